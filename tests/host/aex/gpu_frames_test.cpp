// Copyright Quorvane. All rights reserved.
// The GPU filter's frame plan: the dependency queries for each temporal window, the host
// buffers that become the job's frames, and the downsample factor as the render's scale.
#include "host/aex/gpu_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace video {
namespace {

// Round numbers make the results easy to read: one frame back is 999'000 and two frames forward is
// 1'002'000.
constexpr std::int64_t kTime = 1'000'000;
constexpr std::int64_t kTick = 1'000;  // the frame duration

// One call and its answer: set says whether a time was given, and advance whether the host's index
// should move on. The time counts only when set is true, so rows with nothing to ask for leave it
// at 0.
struct Query {
  std::int32_t index;
  bool set;
  std::int64_t time;
  bool advance;
};

struct DependencyCase {
  std::int32_t frameCount;
  std::vector<Query> queries;
};

class FrameDependencyTest : public ::testing::TestWithParam<DependencyCase> {};

// Each query is checked on its own, since the answer depends only on the arguments. For 5 frames,
// index 2 gives two frames back, 998'000, and advances; index 3 gives 1'002'000 and does not.
TEST_P(FrameDependencyTest, AsksForEachNeighbourOfTheWindowAndEndsAfterTheLast) {
  for (const Query& q : GetParam().queries) {
    const FrameDependencyAnswer answer = frameDependency(GetParam().frameCount, q.index, kTime, kTick);
    EXPECT_EQ(answer.set, q.set) << "query " << q.index;
    if (q.set) {
      EXPECT_EQ(answer.time, q.time) << "query " << q.index;
    }
    EXPECT_EQ(answer.advance, q.advance) << "query " << q.index;
  }
}

// Windows of 3 and 5 end on their last neighbour, which is set but does not advance. The window of
// 7 advances there too and ends with the empty query at index 6. Indices past the end and the
// negative index in the last row set nothing and do not advance.
INSTANTIATE_TEST_SUITE_P(
    Windows, FrameDependencyTest,
    ::testing::Values(
        DependencyCase{3, {{0, true, kTime - kTick, true}, {1, true, kTime + kTick, false}, {2, false, 0, false}}},
        DependencyCase{5,
                       {{0, true, kTime - kTick, true},
                        {1, true, kTime + kTick, true},
                        {2, true, kTime - 2 * kTick, true},
                        {3, true, kTime + 2 * kTick, false},
                        {4, false, 0, false}}},
        DependencyCase{7,
                       {{0, true, kTime - kTick, true},
                        {1, true, kTime + kTick, true},
                        {2, true, kTime - 2 * kTick, true},
                        {3, true, kTime + 2 * kTick, true},
                        {4, true, kTime - 3 * kTick, true},
                        {5, true, kTime + 3 * kTick, true},
                        {6, false, 0, false},
                        {7, false, 0, false}}},
        // Not temporal: the current frame alone, no query sets anything.
        DependencyCase{0, {{0, false, 0, false}, {1, false, 0, false}}},
        DependencyCase{1, {{0, false, 0, false}}},
        DependencyCase{7, {{-1, false, 0, false}}}));

// Host buffers stand in by address only: nothing is read through them.
struct Buffers {
  // Separate members have separate addresses, which is all the mapping compares.
  int output = 0, a = 0, b = 0, c = 0, d = 0;
};

// The first input stands for the current frame and always produces an entry, falling back to the
// output when it is absent or has no buffer. Neighbours have no such fallback and are dropped.
// With inputs a, output, null and d, the last keeps its own place, two frames back at 998'000,
// although the two before it vanish.
TEST(GpuJobFramesTest, MapsTheCurrentFrameToTheSeparateInputOrElseToTheOutput) {
  Buffers buf;
  struct Case {
    const char* what;
    std::vector<void*> inputs;
    std::vector<pluginroot::JobFrame> expected;
  };
  const std::vector<Case> cases = {
      {"no input frame: in place on the output", {}, {{kTime, &buf.output}}},
      {"a single separate input frame is the source", {&buf.a}, {{kTime, &buf.a}}},
      {"a single input frame sharing the output's buffer", {&buf.output}, {{kTime, &buf.output}}},
      {"a single input frame without a buffer", {nullptr}, {{kTime, &buf.output}}},
      {"three frames",
       {&buf.a, &buf.b, &buf.c},
       {{kTime, &buf.a}, {kTime - kTick, &buf.b}, {kTime + kTick, &buf.c}}},
      {"a neighbour sharing the output's buffer and a missing one add nothing",
       {&buf.a, &buf.output, nullptr, &buf.d},
       {{kTime, &buf.a}, {kTime - 2 * kTick, &buf.d}}},
      {"the current frame in the output's buffer, neighbours separate",
       {&buf.output, &buf.b, &buf.c},
       {{kTime, &buf.output}, {kTime - kTick, &buf.b}, {kTime + kTick, &buf.c}}},
  };
  for (const Case& c : cases) {
    const std::vector<pluginroot::JobFrame> frames = gpuJobFrames(kTime, kTick, &buf.output, c.inputs);
    // Fatal, because the loop below indexes the expected list by the size of the actual one.
    ASSERT_EQ(frames.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].time, c.expected[i].time) << c.what << ", frame " << i;
      EXPECT_EQ(frames[i].pixels, c.expected[i].pixels) << c.what << ", frame " << i;
    }
  }
}

// Nine inputs are offered and the last two are ignored, as the widest window is the current frame
// and three on either side. The vector is not resized once its addresses have been taken, so they
// stay valid.
TEST(GpuJobFramesTest, TakesNoMoreThanSevenInputFramesInCandidateOrder) {
  std::vector<int> buffers(9);
  std::vector<void*> inputs;
  for (int& b : buffers) inputs.push_back(&b);
  int output = 0;
  const std::vector<pluginroot::JobFrame> frames = gpuJobFrames(kTime, kTick, &output, inputs);
  // The frame at position i lies offsets[i] frames from the current one: position 3 is two frames
  // back, and position 6 is three frames ahead.
  const std::int64_t offsets[] = {0, -1, 1, -2, 2, -3, 3};
  ASSERT_EQ(frames.size(), 7u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].time, kTime + offsets[i] * kTick);
    EXPECT_EQ(frames[i].pixels, &buffers[i]);
  }
}

// The factor becomes the ratio of render extent to source extent, in lowest terms: 0.75 gives 3/4.
// Values such as 0.6f and one third have no exact float, so the conversion has to settle on the
// nearby simple fraction 3/5 or 1/3.
TEST(DownsampleExtentsTest, CarriesTheFactorAsAFractionWithoutAZeroDenominator) {
  struct Case {
    float factor;
    std::int32_t render, source;
  };
  // Zero, negative, infinite and NaN factors, and those above 1, all fall back to 1/1, so neither
  // extent is ever zero or negative in these results.
  const Case cases[] = {
      {1.0f, 1, 1},   {0.5f, 1, 2},   {0.25f, 1, 4},  {0.125f, 1, 8},
      {0.75f, 3, 4},  {1.0f / 3.0f, 1, 3},            {0.6f, 3, 5},
      // A factor too small for the finest fraction keeps a render extent of 1.
      {1e-6f, 1, kMaxDownsampleDenominator},
      // No downsample at all: full scale.
      {2.0f, 1, 1},   {0.0f, 1, 1},   {-0.5f, 1, 1},
      {std::numeric_limits<float>::quiet_NaN(), 1, 1},
      {std::numeric_limits<float>::infinity(), 1, 1},
  };
  for (const Case& c : cases) {
    const pluginroot::RenderExtents extents = downsampleExtents(c.factor);
    EXPECT_EQ(extents.renderExtent, c.render) << c.factor;
    EXPECT_EQ(extents.sourceExtent, c.source) << c.factor;
  }
}

}  // namespace
}  // namespace video
