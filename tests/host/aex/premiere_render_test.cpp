// Copyright Quorvane. All rights reserved.
// Premiere's CPU render: the job over the host's input and output in the four declared
// formats, each image addressed with its own pointer and row bytes (bottom-up rows from their
// first row in memory), the scale pair, and the refusals: an unknown format, a binding that
// cannot process, and any host other than Premiere, where the command does nothing.
#include "host/aex/premiere_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/aex/render_fakes.h"

namespace video::test {
namespace {

using parallelsdk::xImageDesc;

class PremiereRenderTest : public ::testing::Test {
 protected:
  // Also the start of each case of a table: a new host, a probe that saw nothing.
  void SetUp() override {
    useRenderProbe();
    host.reset();
    host = std::make_unique<FakeRenderHost>();
    host->in.appl_id = PF_APPL_ID_PREMIERE;
    setImages(PrPixelFormat_BGRA_4444_8u, 4, 3, 16 + 8, 16);
  }

  // Input and output of `width` x `height` with their own row bytes (negative: bottom-up).
  void setImages(PrPixelFormat format, A_long width, A_long height, A_long inputRowBytes, A_long outputRowBytes) {
    _input = std::make_unique<HostImage>(width, height, inputRowBytes, 0x11);
    host->output = std::make_unique<HostImage>(width, height, outputRowBytes, 0x22);
    _layer = PF_ParamDef{};
    _layer.param_type = PF_Param_LAYER;
    _layer.u.ld = _input->world;
    host->premiereFormats = {{&host->output->world, format}};
  }

  PF_Err render() {
    PF_ParamDef* params[] = {&_layer, &_settings};
    return PremiereRender(&host->in, &host->out, params, &host->output->world);
  }

  std::unique_ptr<FakeRenderHost> host;
  std::unique_ptr<HostImage> _input;
  PF_ParamDef _layer{};
  PF_ParamDef _settings{};
};

TEST_F(PremiereRenderTest, DescribesEachDeclaredFormatAndFillsTheJobOverTheHostsPixels) {
  const struct {
    PrPixelFormat format;
    std::int32_t pixelSize;
    std::int32_t code;
  } cases[] = {
      {PrPixelFormat_BGRA_4444_8u, 4, 0x3002},
      {PrPixelFormat_BGRA_4444_32f, 16, 0x3002},
      {PrPixelFormat_VUYA_4444_8u, 4, 0x3200},
      {PrPixelFormat_VUYA_4444_32f, 16, 0x3200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    setImages(c.format, 5, 3, 5 * c.pixelSize + 12, 5 * c.pixelSize);
    host->in.current_time = 700;
    host->in.time_step = 25;
    ASSERT_EQ(render(), PF_Err_NONE);
    ASSERT_EQ(renderProbe().jobs.size(), 1u);
    const ReceivedJob& received = renderProbe().jobs[0];
    const pluginroot::ProcessJob& job = received.job;
    EXPECT_EQ(job.sourceDesc, (xImageDesc{0, 0, 0, 5, 3, 5 * c.pixelSize + 12, c.pixelSize, 1, 3, c.code}));
    EXPECT_EQ(job.outputDesc, (xImageDesc{0, 0, 0, 5, 3, 5 * c.pixelSize, c.pixelSize, 1, 3, c.code}));
    ASSERT_EQ(job.frames.size(), 1u);
    EXPECT_EQ(job.frames[0].time, 700);
    EXPECT_EQ(job.frames[0].pixels, _input->world.data);
    EXPECT_EQ(job.outputPixels, host->output->world.data);
    expectCpuJob(job);
    EXPECT_EQ(job.instanceId, 0u);
    EXPECT_EQ(job.auxValue, 25);
    EXPECT_NE(received.record, nullptr);
  }
}

TEST_F(PremiereRenderTest, AddressesBottomUpRowsFromTheirFirstRowInMemoryWithAPositivePitch) {
  const struct {
    A_long inputRowBytes, outputRowBytes;
  } cases[] = {
      {-24, -16},
      {-32, 16},
      {24, -16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inputRowBytes << " " << c.outputRowBytes);
    SetUp();
    setImages(PrPixelFormat_BGRA_4444_8u, 4, 3, c.inputRowBytes, c.outputRowBytes);
    // Bottom-up worlds point at their top row, the last in memory.
    auto* inputStart = _input->bytes.data();
    auto* outputStart = host->output->bytes.data();
    if (c.inputRowBytes < 0) _layer.u.ld.data = reinterpret_cast<PF_PixelPtr>(inputStart + 2 * -c.inputRowBytes);
    if (c.outputRowBytes < 0) {
      host->output->world.data = reinterpret_cast<PF_PixelPtr>(outputStart + 2 * -c.outputRowBytes);
    }
    ASSERT_EQ(render(), PF_Err_NONE);
    ASSERT_EQ(renderProbe().jobs.size(), 1u);
    const pluginroot::ProcessJob& job = renderProbe().jobs[0].job;
    const bool inputUp = c.inputRowBytes < 0;
    const bool outputUp = c.outputRowBytes < 0;
    EXPECT_EQ(job.frames.at(0).pixels, inputUp ? static_cast<void*>(inputStart) : _layer.u.ld.data);
    EXPECT_EQ(job.outputPixels, outputUp ? static_cast<void*>(outputStart) : host->output->world.data);
    EXPECT_EQ(job.sourceDesc, (xImageDesc{0, 0, inputUp ? 1 : 0, 4, 3, std::abs(c.inputRowBytes), 4, 1, 3, 0x3002}));
    EXPECT_EQ(job.outputDesc,
              (xImageDesc{0, 0, outputUp ? 1 : 0, 4, 3, std::abs(c.outputRowBytes), 4, 1, 3, 0x3002}));
    // Image row 0 is the world's top row: where the host's pointer pointed.
    EXPECT_EQ(static_cast<std::uint8_t*>(job.frames[0].pixels) + parallelsdk::rowOffset(job.sourceDesc, 0),
              reinterpret_cast<std::uint8_t*>(_layer.u.ld.data));
    EXPECT_EQ(static_cast<std::uint8_t*>(job.outputPixels) + parallelsdk::rowOffset(job.outputDesc, 0),
              reinterpret_cast<std::uint8_t*>(host->output->world.data));
  }
}

TEST_F(PremiereRenderTest, PassesTheHostsScaleAndNeverAZeroDenominator) {
  const struct {
    PF_RationalScale scale;
    std::int32_t render, source;
  } cases[] = {{{1, 2}, 1, 2}, {{1, 0}, 1, 1}, {{0, 1}, 1, 1}};
  for (const auto& c : cases) {
    SetUp();
    host->in.downsample_y = c.scale;
    ASSERT_EQ(render(), PF_Err_NONE);
    EXPECT_EQ(renderProbe().jobs.at(0).extents.renderExtent, c.render);
    EXPECT_EQ(renderProbe().jobs.at(0).extents.sourceExtent, c.source);
  }
}

TEST_F(PremiereRenderTest, RefusesAFormatItDoesNotDeclareAndAFrameTheBindingCannotProcess) {
  host->premiereFormats = {{&host->output->world, PrPixelFormat_Invalid}};
  EXPECT_EQ(render(), PF_Err_UNRECOGNIZED_PARAM_TYPE);
  EXPECT_TRUE(renderProbe().jobs.empty());

  SetUp();
  renderProbe().processes = false;
  EXPECT_EQ(render(), PF_Err_UNRECOGNIZED_PARAM_TYPE);
  EXPECT_EQ(renderProbe().jobs.size(), 1u);
}

TEST_F(PremiereRenderTest, DoesNothingInAfterEffects) {
  host->in.appl_id = PF_APPL_ID_AFTER_EFFECTS;
  const std::vector<std::uint8_t> before = host->output->bytes;
  EXPECT_EQ(render(), PF_Err_NONE);
  EXPECT_TRUE(renderProbe().jobs.empty());
  EXPECT_TRUE(host->acquired.empty());
  EXPECT_EQ(host->output->bytes, before);
}

}  // namespace
}  // namespace video::test
