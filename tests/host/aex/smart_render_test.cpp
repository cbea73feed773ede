// Copyright Quorvane. All rights reserved.
// The smart render on the CPU: the neighbour frames fetched around the current time and held
// to the clip, the job's frame list under the unclamped times, the current frame standing in
// for a neighbour the host cannot hand over or that does not fit, the descriptors of the
// three depths, the job's fields, the scale pair, and the refusals before anything renders.
// Pre-render: the rectangles, the record handed to the host and given back.
#include "host/aex/smart_render.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/video_application.h"
#include "host/aex/adapter_state.h"
#include "host/aex/render_fakes.h"
#include "host/aex/shared_context_pool.h"
#include "host/probe_binding.h"
#include "runner/context.h"

namespace video::test {
namespace {

using parallelsdk::xImageDesc;

// Times are in the host's units, one frame every 100; the clip runs 0 .. 900.
constexpr A_long kStep = 100;
constexpr A_long kTotal = 1000;

class SmartRenderTest : public ::testing::Test {
 protected:
  // Also the start of each case of a table: a new host, a probe that saw nothing.
  void SetUp() override {
    useRenderProbe();
    // The old host goes first: plain assignment would build the new one while the old one still
    // lives, and the callbacks find their host through the single FakeRenderHost::current().
    host.reset();
    host = std::make_unique<FakeRenderHost>();
    _record = std::make_unique<pluginroot::test::ProbeRecord>();
    host->renderInput.pre_render_data = _record.get();
    // Same geometry as the frames frameAt makes by default, 4 x 3 with 16 bytes a row, so
    // neighbours fit the input unless a test changes one.
    host->input = std::make_unique<HostImage>(4, 3, 16, 0xA0);
    host->output = std::make_unique<HostImage>(4, 3, 16, 0);
    // Must follow the making of the input, since the format is filed under that world's address.
    setFormat(PF_PixelFormat_ARGB32);
  }

  void setFormat(PF_PixelFormat format) { host->worldFormats = {{&host->input->world, format}}; }

  PF_Err render(bool gpu = false) { return SmartRender(&host->in, &host->out, &host->renderExtra, gpu); }

  // The frame list of the one job: each time with the time of the frame it shows, the
  // current frame shown as -1.
  std::vector<std::pair<std::int64_t, A_long>> jobFrames() {
    std::vector<std::pair<std::int64_t, A_long>> frames;
    for (const pluginroot::JobFrame& frame : renderProbe().jobs.at(0).job.frames) {
      // The -2 stays when the pixels belong to neither the input nor a frame of the clip; no
      // expected list contains it.
      A_long shown = -2;
      if (frame.pixels == host->input->world.data) shown = -1;
      // frameAt may make frames here that were not fetched, which leaves the logs alone: only the
      // check-out callback writes layerCheckouts. Matching by address works because the host still
      // owns the fetched frames.
      for (A_long t = 0; t < kTotal; t += kStep) {
        if (frame.pixels == host->frameAt(t).world.data) shown = t;
      }
      frames.emplace_back(frame.time, shown);
    }
    return frames;
  }

  std::unique_ptr<FakeRenderHost> host;
  std::unique_ptr<pluginroot::test::ProbeRecord> _record;
};

// The fetch walks the times from earliest to latest, while the job lists the current frame and
// then the neighbours in pairs going outwards, earlier before later. A time outside the clip is
// held to 0 or 900 for the fetch but keeps its own value in the list.
TEST_F(SmartRenderTest, FetchesNeighboursInAscendingOrderHeldToTheClipAndListsThemCurrentFirstUnderUnclampedTimes) {
  // For 7 frames at 800 the times run from 500 to 1100. 1000 and 1100 clamp to 900, so 900 is
  // fetched three times and shown under 900, 1000 and 1100. At 900 the later three clamp to the
  // current time, which needs no fetch. A count of 9 still lists seven entries, three neighbours a
  // side.
  const struct {
    std::int32_t frameCount;
    A_long time;
    std::vector<A_long> fetched;                            // in fetch order
    std::vector<std::pair<std::int64_t, A_long>> frames;  // listed time, frame shown (-1 current)
  } cases[] = {
      {0, 400, {}, {{400, -1}}},
      {1, 400, {}, {{400, -1}}},
      // At the clip's start t - d clamps to t itself and uses the current frame.
      {3, 0, {100}, {{0, -1}, {-100, -1}, {100, 100}}},
      {3, 400, {300, 500}, {{400, -1}, {300, 300}, {500, 500}}},
      {5, 100, {0, 0, 200, 300}, {{100, -1}, {0, 0}, {200, 200}, {-100, 0}, {300, 300}}},
      // On the last frame every later neighbour clamps to t: seven entries all the same.
      {7, 900, {600, 700, 800},
       {{900, -1}, {800, 800}, {1000, -1}, {700, 700}, {1100, -1}, {600, 600}, {1200, -1}}},
      {7, 800, {500, 600, 700, 900, 900, 900},
       {{800, -1}, {700, 700}, {900, 900}, {600, 600}, {1000, 900}, {500, 500}, {1100, 900}}},
      {9, 400, {100, 200, 300, 500, 600, 700},
       {{400, -1}, {300, 300}, {500, 500}, {200, 200}, {600, 600}, {100, 100}, {700, 700}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frames " << c.frameCount << " at " << c.time);
    SetUp();
    host->setClip(c.time, kStep, kTotal);
    renderProbe().frameCount = c.frameCount;
    host->layerCheckouts.clear();
    host->layerCheckins.clear();
    ASSERT_EQ(render(), PF_Err_NONE);
    EXPECT_EQ(host->layerCheckouts, c.fetched);
    EXPECT_EQ(host->layerCheckins, c.fetched) << "every fetched frame is checked in again";
    ASSERT_EQ(renderProbe().jobs.size(), 1u);
    EXPECT_EQ(jobFrames(), c.frames);
  }
}

// Only the frame at 500 is altered, so 300 must still be used: the choice is made for each
// neighbour by itself. A misfit keeps its place and time in the list, shows the current frame's
// pixels and is still checked in.
TEST_F(SmartRenderTest, ACurrentFrameStandsInForANeighbourThatDoesNotFitTheInput) {
  const struct {
    const char* what;
    A_long width, height, rowBytes;
    bool pixels;
  } cases[] = {
      {"another width", 5, 3, 16, true},
      {"another height", 4, 2, 16, true},
      {"other row bytes", 4, 3, 32, true},
      {"no pixels", 4, 3, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    host->setClip(400, kStep, kTotal);
    renderProbe().frameCount = 3;
    // Made ahead of the render, so the check-out at 500 hands out the altered world. Only the
    // description changes; the bytes behind it stay as they are.
    HostImage& later = host->frameAt(500);
    later.world.width = c.width;
    later.world.height = c.height;
    later.world.rowbytes = c.rowBytes;
    if (!c.pixels) later.world.data = nullptr;
    host->layerCheckins.clear();
    ASSERT_EQ(render(), PF_Err_NONE);
    EXPECT_EQ(jobFrames(), (std::vector<std::pair<std::int64_t, A_long>>{{400, -1}, {300, 300}, {500, -1}}));
    EXPECT_EQ(host->layerCheckins, (std::vector<A_long>{300, 500}));
  }
}

// With 7 frames at 400 the fetch would go 100, 200, 300, 500, 600, 700. The failure at 200 ends it
// there: 100 is kept and checked in, the others fall back to the current frame, and the job still
// renders before the error comes back.
TEST_F(SmartRenderTest, AFailedFetchStopsTheFetchingAndIsReturnedAfterTheRender) {
  host->setClip(400, kStep, kTotal);
  renderProbe().frameCount = 7;
  host->layerCheckoutErrors[200] = PF_Err_OUT_OF_MEMORY;
  EXPECT_EQ(render(), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host->layerCheckouts, (std::vector<A_long>{100, 200}));
  EXPECT_EQ(host->layerCheckins, (std::vector<A_long>{100}));
  ASSERT_EQ(renderProbe().jobs.size(), 1u);
  EXPECT_EQ(jobFrames(), (std::vector<std::pair<std::int64_t, A_long>>{
                             {400, -1}, {300, -1}, {500, -1}, {200, -1}, {600, -1}, {100, 100}, {700, -1}}));
  EXPECT_EQ(host->pixelCheckins, 1);
}

// Input and output differ in size and the input rows carry 8 spare bytes, so each descriptor has
// to come from its own world: at 4 bytes a pixel the row bytes are 5 * 4 + 8 = 28 and 6 * 4 = 24.
TEST_F(SmartRenderTest, DescribesEachDepthWithItsFormatCodeAndPixelSize) {
  const struct {
    PF_PixelFormat format;
    std::int32_t pixelSize;
    std::int32_t code;
  } cases[] = {
      {PF_PixelFormat_ARGB32, 4, 0x1001},
      {PF_PixelFormat_ARGB64, 8, 0x10000},
      {PF_PixelFormat_ARGB128, 16, 0x1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelSize);
    SetUp();
    host->input = std::make_unique<HostImage>(5, 3, 5 * c.pixelSize + 8, 1);
    host->output = std::make_unique<HostImage>(6, 2, 6 * c.pixelSize, 0);
    // Needed again because the new input has a new address. The output gets no entry.
    setFormat(c.format);
    ASSERT_EQ(render(), PF_Err_NONE);
    ASSERT_EQ(renderProbe().jobs.size(), 1u);
    const pluginroot::ProcessJob& job = renderProbe().jobs[0].job;
    EXPECT_EQ(job.sourceDesc, (xImageDesc{0, 0, 0, 5, 3, 5 * c.pixelSize + 8, c.pixelSize, 1, 0, c.code}));
    EXPECT_EQ(job.outputDesc, (xImageDesc{0, 0, 0, 6, 2, 6 * c.pixelSize, c.pixelSize, 1, 0, c.code}));
  }
}

TEST_F(SmartRenderTest, FillsTheJobOverTheHostsPixelsWithTheSequenceNumberAndTheHostsScale) {
  AexSequenceData sequence{42};
  void* block = &sequence;
  host->in.sequence_data = &block;
  host->setClip(300, 50, 1000);
  // Only the vertical scale is changed, so the expected 1 and 2 come from downsample_y.
  host->in.downsample_y = {1, 2};
  qv::app::setRenderEngineHost(true);
  ASSERT_EQ(render(), PF_Err_NONE);
  // The recorded job holds the flag as it was inside ProcessData, so it can be switched off again
  // before the checks.
  qv::app::setRenderEngineHost(false);
  ASSERT_EQ(renderProbe().jobs.size(), 1u);
  const ReceivedJob& received = renderProbe().jobs[0];
  const pluginroot::ProcessJob& job = received.job;
  // The CPU smart render makes its contexts afresh for each frame.
  expectCpuJob(job);
  EXPECT_EQ(job.outputPixels, host->output->world.data);
  EXPECT_EQ(job.instanceId, 42u);
  EXPECT_EQ(job.auxValue, 50);
  EXPECT_EQ(received.extents.renderExtent, 1);
  EXPECT_EQ(received.extents.sourceExtent, 2);
  EXPECT_EQ(received.record, _record.get());
  EXPECT_TRUE(received.renderEngineHost);
}

// in.sequence_data stays null here, so the number has to come through the sequence data suite. It
// is 0 when that has no block either.
TEST_F(SmartRenderTest, ReadsTheSequenceNumberFromTheHostsReadOnlyCopyWhenTheRenderHasNone) {
  AexSequenceData sequence{7};
  host->constSequenceBlock = &sequence;
  ASSERT_EQ(render(), PF_Err_NONE);
  ASSERT_EQ(renderProbe().jobs.size(), 1u);
  EXPECT_EQ(renderProbe().jobs[0].job.instanceId, 7u);

  SetUp();
  host->constSequenceBlock = nullptr;
  ASSERT_EQ(render(), PF_Err_NONE);
  EXPECT_EQ(renderProbe().jobs.at(0).job.instanceId, 0u);
}

// A zero or negative numerator or a zero denominator turns the whole pair into 1 / 1, not just the
// half that is out of range: 0 / 2 does not become 1 / 2.
TEST_F(SmartRenderTest, AScaleTheBindingCannotDivideByRendersAtFullScale) {
  const struct {
    PF_RationalScale scale;
    std::int32_t render, source;
  } cases[] = {
      {{1, 1}, 1, 1}, {{1, 4}, 1, 4}, {{1, 0}, 1, 1}, {{0, 2}, 1, 1}, {{-1, 2}, 1, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    host->in.downsample_y = c.scale;
    ASSERT_EQ(render(), PF_Err_NONE);
    const pluginroot::RenderExtents& extents = renderProbe().jobs.at(0).extents;
    EXPECT_EQ(extents.renderExtent, c.render) << c.scale.num << "/" << c.scale.den;
    EXPECT_EQ(extents.sourceExtent, c.source) << c.scale.num << "/" << c.scale.den;
  }
}

// The zero in the first case shows that the pre-render data is looked at before the input is
// checked out. From there on each exit has to check it in, even when the check-out itself reported
// an error.
TEST_F(SmartRenderTest, RefusesBeforeRenderingAndChecksTheInputInOnEveryWayOut) {
  const struct {
    const char* what;
    PF_Err expected;
    int pixelCheckouts;
  } cases[] = {
      {"no pre-render data", PF_Err_INTERNAL_STRUCT_DAMAGED, 0},
      {"an unknown pixel format", PF_Err_UNRECOGNIZED_PARAM_TYPE, 1},
      {"no output world", PF_Err_UNRECOGNIZED_PARAM_TYPE, 1},
      {"no input world", PF_Err_UNRECOGNIZED_PARAM_TYPE, 1},
      {"a failed check-out", PF_Err_OUT_OF_MEMORY, 1},
      {"no world suite", A_Err_MISSING_SUITE, 1},
      {"a binding that cannot process", PF_Err_UNRECOGNIZED_PARAM_TYPE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string what = c.what;
    if (what == "no pre-render data") host->renderInput.pre_render_data = nullptr;
    if (what == "an unknown pixel format") setFormat(PF_PixelFormat_INVALID);
    if (what == "no output world") host->output.reset();
    if (what == "no input world") host->input.reset();
    if (what == "a failed check-out") host->layerPixelsError = PF_Err_OUT_OF_MEMORY;
    if (what == "no world suite") host->missingSuites = {kPFWorldSuite};
    if (what == "a binding that cannot process") renderProbe().processes = false;
    const std::vector<std::uint8_t> before = host->output ? host->output->bytes : std::vector<std::uint8_t>{};
    EXPECT_EQ(render(), c.expected);
    EXPECT_EQ(host->pixelCheckouts, c.pixelCheckouts);
    EXPECT_EQ(host->pixelCheckins, c.pixelCheckouts);
    // This refusal is the binding's own answer, so a job has been recorded by then.
    if (what != "a binding that cannot process") {
      EXPECT_TRUE(renderProbe().jobs.empty());
    }
    if (host->output) {
      EXPECT_EQ(host->output->bytes, before);
    }
  }
}

// The CPU render accepts ARGB128, but gpuData has no entry, so the fake reports null GPU data for
// the world. The input is checked in on this path too.
TEST_F(SmartRenderTest, AGpuRenderRefusesAWorldThatIsNotInGpuMemory) {
  setFormat(PF_PixelFormat_ARGB128);
  EXPECT_EQ(render(true), PF_Err_UNRECOGNIZED_PARAM_TYPE);
  EXPECT_TRUE(renderProbe().jobs.empty());
  EXPECT_EQ(host->pixelCheckins, 1);
}

class PreRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRenderProbe();
    host.reset();
    host = std::make_unique<FakeRenderHost>();
  }

  PF_Err preRender() { return PreRender(&host->in, &host->out, &host->preExtra); }

  std::unique_ptr<FakeRenderHost> host;
};

// The result is the union of both rectangles: {2, 2, 4, 4} with {0, 1, 3, 8} gives left 0, top 1,
// right 4, bottom 8. One without area does not take part: {5, 5, 5, 9} has no width and adds
// nothing, and {3, 3, 1, 9}, whose right is less than its left, is replaced by the input.
TEST_F(PreRenderTest, GrowsTheOutputRectanglesByTheInputsAndHandsTheRecordToTheHost) {
  const struct {
    PF_LRect own, input, expected;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 8, 6}, {0, 0, 8, 6}},
      {{2, 2, 4, 4}, {0, 1, 3, 8}, {0, 1, 4, 8}},
      {{2, 2, 4, 4}, {5, 5, 5, 9}, {2, 2, 4, 4}},
      {{3, 3, 1, 9}, {1, 1, 2, 2}, {1, 1, 2, 2}},
  };
  for (const auto& c : cases) {
    SetUp();
    host->preOutput = PF_PreRenderOutput{};
    host->preOutput.result_rect = c.own;
    host->preOutput.max_result_rect = c.own;
    host->layerResult.result_rect = c.input;
    host->layerResult.max_result_rect = c.input;
    ASSERT_EQ(preRender(), PF_Err_NONE);
    const PF_LRect& r = host->preOutput.result_rect;
    const PF_LRect& m = host->preOutput.max_result_rect;
    EXPECT_EQ((std::vector<A_long>{r.left, r.top, r.right, r.bottom}),
              (std::vector<A_long>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
    EXPECT_EQ((std::vector<A_long>{m.left, m.top, m.right, m.bottom}),
              (std::vector<A_long>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
    EXPECT_TRUE(host->preOutput.flags & PF_RenderOutputFlag_GPU_RENDER_POSSIBLE);
    ASSERT_EQ(host->layerRequests.size(), 1u);
    EXPECT_EQ(host->layerRequests[0], &host->preInput.output_request);
    ASSERT_NE(host->preOutput.pre_render_data, nullptr);
    EXPECT_EQ(host->preOutput.delete_pre_render_data_func, &releasePreRenderData);
    EXPECT_EQ(renderProbe().releasedRecords, 0);
    // The host owns the record after the pre-render; the function it was given must release it
    // once, through the binding.
    host->preOutput.delete_pre_render_data_func(host->preOutput.pre_render_data);
    EXPECT_EQ(renderProbe().releasedRecords, 1);
  }
}

TEST_F(PreRenderTest, ReturnsTheInputCheckOutsError) {
  host->layerError = PF_Interrupt_CANCEL;
  host->preOutput.result_rect = {1, 1, 2, 2};
  // Would widen the rectangle to {0, 0, 9, 9} if it were used despite the error.
  host->layerResult.result_rect = {0, 0, 9, 9};
  EXPECT_EQ(preRender(), PF_Interrupt_CANCEL);
  const PF_LRect& r = host->preOutput.result_rect;
  EXPECT_EQ((std::vector<A_long>{r.left, r.top, r.right, r.bottom}), (std::vector<A_long>{1, 1, 2, 2}));
  // The record is the host's already and goes back through the deletion function.
  ASSERT_NE(host->preOutput.pre_render_data, nullptr);
  host->preOutput.delete_pre_render_data_func(host->preOutput.pre_render_data);
}

// Two draws with the same key, type and descriptors share one context, so the maker runs once. The
// reset empties the pool but keeps the object, so pointers held to it stay valid and the third
// draw makes a context anew.
TEST(SharedContextPoolTest, IsOnePoolWhoseResetDropsItsContexts) {
  const std::shared_ptr<pluginroot::ContextPool> pool = getSharedContextPool(false);
  EXPECT_EQ(getSharedContextPool(false), pool);
  int made = 0;
  const pluginroot::ContextMaker make = [&](const xImageDesc&, const xImageDesc&) {
    ++made;
    return std::make_shared<filter::vContext>();
  };
  const xImageDesc desc{0, 0, 0, 4, 4, 64, 16, 1, 0, 0x1001};
  pool->draw(pluginroot::kCpuPoolKey, typeid(filter::vContext), {desc}, desc, make);
  pool->draw(pluginroot::kCpuPoolKey, typeid(filter::vContext), {desc}, desc, make);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(getSharedContextPool(true), pool);
  pool->draw(pluginroot::kCpuPoolKey, typeid(filter::vContext), {desc}, desc, make);
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace video::test
