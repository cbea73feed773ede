// Copyright Quorvane. All rights reserved.
// The compose sequence: the launch it queues with its images, tables and settings, the
// coarse level for each level count, the reuse of the tone curve and colour tables from
// one render to the next, its refusals, and a CPU run in which a uniform frame with empty
// masks composes back to itself through the level sequences.
#include "runner/skin/compose_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "runner/queue_recording.h"
#include "runner/skin/level_sequences.h"
#include "uniform_frame_run.h"

namespace vl {
namespace {

using namespace parallelsdk;
using filter::test::bufferArg;
using filter::test::hostDesc;
using filter::test::imageArg;
using filter::test::QueueOnlyKernel;
using filter::test::settingsArg;

// Every field a value of its own, so a field read from the wrong place shows.
SkinParameterRecord distinctRecord() {
  // These values return in the expected settings of the first test, 101 at the front and -77 at
  // the back. Warmth 20 is missing from that list because it acts through the colour tables.
  SkinParameterRecord r;
  r.smoothing = 101;
  r.fillLightOn = 1;
  r.fillSpread = 103;
  r.fillIntensity = 104;
  r.fillHarshness = 105;
  r.faceMask = 106;
  r.faceFeatures = 107;
  r.skinMask = 108;
  r.hairMask = 109;
  r.peopleMask = 110;
  r.reduceShine = 111;
  r.toneColorOn = 1;
  r.toneUseMask = 112;
  r.viewMode = 2;
  r.viewOffset = -77;
  r.preview = 2;  // not the compose's
  r.warmth = 20;
  return r;
}

// Members initialise in the order written: the contexts and the queue take the device, and frame
// and run refer into contexts. Moving one above what it uses would read that member before it
// exists.
class ComposeQueue : public ::testing::Test {
 protected:
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel queue{device};
  test::SkinContexts contexts{device};
  FrameContext& frame = contexts.frame;
  RunContext& run = contexts.run;
  SkinLevelTable table = buildLevelTable(distinctRecord());
};

TEST_F(ComposeQueue, QueuesOneLaunchOverTheFrameWithItsTablesAndSettings) {
  // Three different images of the half set serve as masks, so a mask bound in another's place
  // shows as a wrong pointer.
  run.personMask = run.halfSet[0];
  run.personWideMask = run.halfSet[1];
  run.faceMasks[0] = run.halfSet[2];
  frame.faceCount = 3;
  ASSERT_TRUE(runCombineLevel0(frame, run, &queue, distinctRecord(), table, {8, 0}));
  ASSERT_EQ(queue.calls().size(), 1u);
  const xKernelCall& call = queue.calls().at(0);
  EXPECT_EQ(call.publicName, "process_vl_combineLevel0_RGBA8");
  EXPECT_EQ(call.rows, 240);
  EXPECT_EQ(call.columns, 320);
  // Arguments 0 to 7 in order. With 8 levels the coarse level is 3, hence level 3 of the work
  // pyramid at index 3; index 4 is the output.
  const std::shared_ptr<xImage> images[] = {
      frame.framePyramid->level(0), run.frameUp0,    run.workUp0,        run.workPyramid->level(3),
      run.outputImage,              run.halfSet[0], run.halfSet[1], run.halfSet[2]};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(imageArg(call, i, i == 4 ? 0 : 1), images[i]) << "image " << i + 1;
  }
  // Bytes of the tone curve, 4 * 114686 = 458744, and of the three colour tables, 4 * 65536 =
  // 262144 each. They follow the eight images, so table i is argument 8 + i and the settings come
  // after them at 12.
  const std::uint64_t bytes[] = {4 * 114686, 262144, 262144, 262144};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::shared_ptr<xBuffer> buffer = bufferArg(call, 8 + i, 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size(), bytes[i]) << "table " << i + 9;
  }
  // The first colour table is the lightness offsets.
  EXPECT_EQ(std::memcmp(bufferArg(call, 9, 1)->data(),
                        run.colorTablesCache->tables.lightnessOffset->data(), 262144),
            0);
  const auto s = settingsArg<kernels::SkinComposeSettings>(call, 12);
  const std::int32_t expected[18] = {101, 3,   1, 103, 104, 105, 106, 107, 108,
                                     109, 110, 3, 111, 0,   1,   112, 2,   -77};
  // Reading the struct as 18 consecutive 32-bit integers checks the order of its fields too, so a
  // reordered or inserted field fails here.
  const auto* fields = reinterpret_cast<const std::int32_t*>(&s);
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(fields[i], expected[i]) << "field " << i;
  // The level table's two arrays and the four tables live with the queue.
  ASSERT_EQ(queue.keptBuffers().size(), 6u);
  // A queue holds its arguments weakly, so buffers made inside the call would be gone before
  // execution if it did not keep them. The level arrays come first, 8 * 23 * 16 = 2944 bytes each,
  // then the four tables.
  EXPECT_EQ(queue.keptBuffers()[0]->size(), 8u * 23 * 16);
  EXPECT_EQ(queue.keptBuffers()[1]->size(), 8u * 23 * 16);
}

TEST_F(ComposeQueue, TheCoarseLevelFollowsTheLevelCount) {
  // Indexed by levels - 4: 4 levels read entry 0 and give 2, while 5 to 8 levels give 3.
  const std::int32_t expected[] = {2, 3, 3, 3, 3};  // 4 .. 8 levels
  for (std::int64_t levels = 4; levels <= 8; ++levels) {
    EXPECT_EQ(composeCoarseLevel(frame, {levels, 0}), expected[levels - 4]) << levels;
    // A new queue for each count, so that call 0 is this pass's launch and not the first one's.
    QueueOnlyKernel fresh{device};
    ASSERT_TRUE(runCombineLevel0(frame, run, &fresh, distinctRecord(), table, {levels, 1}));
    const xKernelCall& call = fresh.calls().at(0);
    // The setting and the bound image must name the same level, or the launch would read an image
    // that its settings do not describe.
    EXPECT_EQ(settingsArg<kernels::SkinComposeSettings>(call, 12).coarseLevel,
              expected[levels - 4]);
    EXPECT_EQ(imageArg(call, 3, 1), run.workPyramid->level(expected[levels - 4]));
  }
}

TEST_F(ComposeQueue, ReusesTheTablesWhileTheirInputsStay) {
  SkinParameterRecord settings = distinctRecord();
  ASSERT_TRUE(runCombineLevel0(frame, run, &queue, settings, table, {8, 0}));
  // Taken once the first launch has filled both caches, as the reference for the launches that
  // follow.
  const auto curve = run.toneCurveCache->entries;
  const auto colour = run.colorTablesCache->tables.hueOffset;
  ASSERT_TRUE(runCombineLevel0(frame, run, &queue, settings, table, {8, 0}));
  EXPECT_EQ(run.toneCurveCache->entries, curve);
  EXPECT_EQ(run.colorTablesCache->tables.hueOffset, colour);
  // One input changes at a time: warmth going from 20 to -40 must renew the colour tables alone,
  // then intensity going from 104 to 20 must renew the curve.
  settings.warmth = -40;
  ASSERT_TRUE(runCombineLevel0(frame, run, &queue, settings, table, {8, 0}));
  EXPECT_EQ(run.toneCurveCache->entries, curve) << "the curve keys on the intensity only";
  EXPECT_NE(run.colorTablesCache->tables.hueOffset, colour);
  settings.fillIntensity = 20;
  ASSERT_TRUE(runCombineLevel0(frame, run, &queue, settings, table, {8, 0}));
  EXPECT_NE(run.toneCurveCache->entries, curve);
}

TEST_F(ComposeQueue, WithoutMasksThePlaceholderStandsIn) {
  ASSERT_TRUE(runCombineLevel0(frame, run, &queue, SkinParameterRecord{}, table, {8, 0}));
  const xKernelCall& call = queue.calls().at(0);
  // The comparison relies on emptyImage returning the same image for the same queue each time it
  // is asked.
  const std::shared_ptr<xImage> placeholder = emptyImage(queue);
  for (const std::size_t i : {5u, 6u, 7u}) EXPECT_EQ(imageArg(call, i, 1), placeholder) << i;
}

TEST_F(ComposeQueue, RefusesWithoutQueueTablesOrAWholeOutput) {
  EXPECT_FALSE(runCombineLevel0(frame, run, nullptr, distinctRecord(), table, {8, 0}));
  EXPECT_FALSE(runCombineLevel0(frame, run, &queue, distinctRecord(), SkinLevelTable{}, {8, 0}));
  EXPECT_FALSE(combineLevel0(frame, run, queue, nullptr, nullptr, 0, distinctRecord(), {8, 0}));
  EXPECT_TRUE(queue.calls().empty());
  // One column short of the 320-column frame is enough for a refusal, although the height matches.
  run.outputImage = std::make_shared<xImage>(hostDesc(319, 240, 4, kFormatRGBA));
  EXPECT_FALSE(runCombineLevel0(frame, run, &queue, distinctRecord(), table, {8, 0}));
  EXPECT_TRUE(queue.calls().empty());
}

TEST(ComposeSequence, RefusesWhenTheDeviceIsGone) {
  auto device = std::make_shared<xCPUDevice>(1);
  test::SkinContexts contexts{device};
  FrameContext& frame = contexts.frame;
  RunContext& run = contexts.run;
  QueueOnlyKernel queue{device};
  const SkinLevelTable table = buildLevelTable(SkinParameterRecord{});
  // The queue and the contexts outlive the device here, so the refusal depends on neither of them
  // owning it. The level table is built beforehand, which leaves the missing device as the reason.
  device.reset();
  EXPECT_FALSE(runCombineLevel0(frame, run, &queue, SkinParameterRecord{}, table, {8, 0}));
  EXPECT_TRUE(queue.calls().empty());
}

// A uniform frame through the level sequences and the compose, with empty masks: the output
// is the frame again within the 8-bit round trip through the working format.
TEST(ComposeSequenceRun, AUniformFrameWithEmptyMasksComposesToItself) {
  test::UniformFrameRun r({180, 130, 110, 255});
  FrameContext& frame = r.frame;
  RunContext& run = r.run;
  xKernel* queue = r.queue.get();
  SkinParameterRecord settings;
  // Nonzero settings, so that the frame does not come back merely because every step was given
  // nothing to do.
  settings.fineDetails = 25;
  settings.strength = 75;
  settings.smoothing = 60;
  settings.uniformity = 2047;
  settings.portraitLevel = 96;
  settings.faceMask = 128;
  settings.faceFeatures = 128;
  settings.skinMask = 128;
  settings.hairMask = 64;
  settings.peopleMask = 128;
  // These masks are real images filled with zeros, unlike absent masks, which the placeholder
  // replaces.
  for (const std::size_t e : {0u, 1u, 2u}) run.halfSet[e]->zero();
  run.personMask = run.halfSet[0];
  run.personWideMask = run.halfSet[1];
  run.faceMasks[0] = run.halfSet[2];
  frame.faceCount = 1;
  const SkinLevelTable table = buildLevelTable(settings);
  const LevelPlan plan{6, 0};
  // The compose is queued last because it follows the level steps, and one execute then runs the
  // whole queue. Each ASSERT stops the test at a refusal, before a partial sequence could be
  // executed.
  ASSERT_TRUE(runEdgeDetection(frame, run, queue, settings, table, plan));
  ASSERT_TRUE(runSmoothLevels(frame, run, queue, settings, table, plan));
  ASSERT_TRUE(runCombineLevel1(frame, run, queue, settings, table, plan));
  ASSERT_TRUE(runCombineLevel0(frame, run, queue, settings, table, plan));
  ASSERT_TRUE(queue->execute());

  const std::uint8_t* out = r.output();
  std::size_t off = 0;
  // Both bytes are promoted to int before the subtraction, so 109 against 110 gives -1 and passes,
  // while 108 against 110 counts as off. Counting first makes a broken run report one failure
  // instead of one per byte.
  for (std::size_t p = 0; p < r.bytes.size(); ++p) off += std::abs(out[p] - r.bytes[p]) > 1;
  EXPECT_EQ(off, 0u) << "first pixel " << int(out[0]) << "," << int(out[1]) << ","
                     << int(out[2]) << "," << int(out[3]);
}

}  // namespace
}  // namespace vl
