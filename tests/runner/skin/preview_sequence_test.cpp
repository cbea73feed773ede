// Copyright Quorvane. All rights reserved.
// The preview and mask-view sequence: the preview mask at frame level 1, its twofold
// enlargement and the mask view over the working frame, with their settings for the
// "White" and "Black" previews and the before/after view, the placeholder for absent masks,
// and its refusals; then a CPU run that draws the mask into the output.
#include "runner/skin/preview_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "runner/queue_recording.h"
#include "runner/skin/skin_run_settings.h"
#include "uniform_frame_run.h"

namespace vl {
namespace {

using namespace parallelsdk;
using filter::test::hostDesc;
using filter::test::imageArg;
using filter::test::QueueOnlyKernel;
using filter::test::settingsArg;
using filter::test::viewArg;

// Most tests here let createPreviewMask fill a queue that only records its calls, then compare
// each call's images, size and settings with the expected ones; the last test executes the queue
// and looks at the pixels. The record made here feeds them all. Its fields hold different numbers,
// 91 to 96 for the mask settings, so a value that lands in the wrong settings field shows up. The
// fill intensity of 50 must not turn up in the mask settings.
SkinParameterRecord previewRecord(std::int32_t preview) {
  SkinParameterRecord r;
  r.preview = preview;
  r.smoothing = 91;
  r.faceMask = 92;
  r.faceFeatures = 93;
  r.skinMask = 94;
  r.hairMask = 95;
  r.peopleMask = 96;
  r.viewMode = 1;
  r.viewOffset = 40;
  r.fillIntensity = 50;  // not the preview's
  return r;
}

class PreviewQueue : public ::testing::Test {
 protected:
  // The device comes first because the queue and the contexts are built from it, and the two
  // references below point into the contexts. Members are initialised in this order, so it has to
  // stay.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel queue{device};
  test::SkinContexts contexts{device, kFormatBGRA};
  FrameContext& frame = contexts.frame;
  RunContext& run = contexts.run;
};

TEST_F(PreviewQueue, QueuesTheMaskItsEnlargementAndTheView) {
  // Two of the run's own half-size images serve as the person and face masks, so the call's
  // arguments can be recognised by identity.
  run.personMask = run.halfSet[0];
  run.faceMasks[0] = run.halfSet[2];
  frame.faceCount = 2;
  for (const std::int32_t preview : {1, 2}) {  // "White", "Black"
    // A new queue for each preview keeps the call positions at 0 to 3.
    QueueOnlyKernel fresh{device};
    ASSERT_TRUE(createPreviewMask(frame, run, &fresh, previewRecord(preview)));
    ASSERT_EQ(fresh.calls().size(), 4u);
    const xKernelCall& mask = fresh.calls().at(0);
    EXPECT_EQ(mask.publicName, "process_vl_createPreviewMask");
    EXPECT_EQ(imageArg(mask, 0, 1), frame.framePyramid->level(1));
    EXPECT_EQ(imageArg(mask, 1, 1), run.halfSet[0]);
    EXPECT_EQ(imageArg(mask, 2, 1), run.halfSet[2]);
    EXPECT_EQ(imageArg(mask, 3, 0), run.previewMaskSmall);
    // One row more than half of the frame's 240.
    EXPECT_EQ(mask.rows, 121);
    EXPECT_EQ(mask.columns, 160);
    const auto s = settingsArg<kernels::SkinPreviewMaskSettings>(mask, 4);
    // Three zeros, the smoothing, the face count of 2 set above, then the five mask settings in
    // order.
    const std::int32_t expected[10] = {0, 0, 0, 91, 2, 92, 93, 94, 95, 96};
    // The settings are read as a row of 32-bit integers, so reordering the struct's fields breaks
    // this check.
    const auto* fields = reinterpret_cast<const std::int32_t*>(&s);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(fields[i], expected[i]) << "field " << i;

    const xKernelCall& up1 = fresh.calls().at(1);
    const xKernelCall& up2 = fresh.calls().at(2);
    EXPECT_EQ(up1.publicName, "process_scaleUp2BilinearMonoMask_stage1");
    EXPECT_EQ(up2.publicName, "process_scaleUp2BilinearMonoMask_stage2");
    EXPECT_EQ(imageArg(up1, 0, 1), run.previewMaskSmall);
    EXPECT_EQ(imageArg(up1, 1, 0), run.previewMaskFull);
    const xImageDesc scratch = viewArg(up1, 2, 0).desc;
    // A row of 320 pixels at four bytes each, 1280 bytes.
    EXPECT_EQ(scratch.pitch, 320 * 4);
    EXPECT_EQ(scratch.format, 0x10);
    EXPECT_EQ(up1.rows, 122);
    EXPECT_EQ(up1.columns, 160);
    EXPECT_EQ(up2.rows, 122);
    EXPECT_EQ(up2.columns, 320);

    const xKernelCall& view = fresh.calls().at(3);
    EXPECT_EQ(view.publicName, "process_vl_combineLevel0Mask_BGRA8");
    EXPECT_EQ(imageArg(view, 0, 1), frame.framePyramid->level(0));
    EXPECT_EQ(imageArg(view, 1, 1), run.previewMaskFull);
    EXPECT_EQ(imageArg(view, 2, 0), run.outputImage);
    EXPECT_EQ(view.rows, 240);
    EXPECT_EQ(view.columns, 320);
    // Starting from zeros and comparing every byte also catches a field that is set without being
    // listed here.
    kernels::SkinComposeSettings want{};
    want.maskViewMode = preview;
    want.previewMode = 1;
    want.splitOffset = 40;
    const auto got = settingsArg<kernels::SkinComposeSettings>(view, 3);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << "preview " << preview;
  }
}

TEST_F(PreviewQueue, RunsWithoutMasksOnThePlaceholder) {
  ASSERT_TRUE(createPreviewMask(frame, run, &queue, previewRecord(1)));
  const xKernelCall& mask = queue.calls().at(0);
  // Neither mask was set in this test, so both inputs must be the one image that emptyImage gives
  // for this queue.
  EXPECT_EQ(imageArg(mask, 1, 1), emptyImage(queue));
  EXPECT_EQ(imageArg(mask, 2, 1), emptyImage(queue));
  EXPECT_EQ(queue.calls().size(), 4u);
}

TEST_F(PreviewQueue, RefusesAndQueuesNothing) {
  EXPECT_FALSE(createPreviewMask(frame, run, nullptr, previewRecord(1)));
  // One row short of the frame's 240.
  run.outputImage = std::make_shared<xImage>(hostDesc(320, 239, 4, kFormatBGRA));
  EXPECT_FALSE(createPreviewMask(frame, run, &queue, previewRecord(1))) << "output too small";
  run.previewMaskFull.reset();
  EXPECT_FALSE(createPreviewMask(frame, run, &queue, previewRecord(1)));
  // The refusals must come before the first call is queued, so that no partial sequence is left
  // behind.
  EXPECT_TRUE(queue.calls().empty());
  QueueOnlyKernel orphan{std::weak_ptr<xDevice>{}};
  EXPECT_FALSE(createPreviewMask(frame, run, &orphan, previewRecord(1))) << "no device";
}

// A uniform frame previewed over black on the CPU: every output pixel is written, and all
// alike, since nothing in a uniform frame tells one pixel from another.
TEST(PreviewSequenceRun, DrawsAUniformMaskIntoTheWholeOutput) {
  test::UniformFrameRun r({200, 150, 120, 255});
  SkinParameterRecord settings = previewRecord(2);
  // The before/after view is switched off, as its two sides need not look alike and the comparison
  // below expects one colour throughout.
  settings.viewMode = 0;
  ASSERT_TRUE(createPreviewMask(r.frame, r.run, r.queue.get(), settings));
  ASSERT_TRUE(r.queue->execute());
  const std::uint8_t* out = r.output();
  std::size_t unlike = 0;
  // Each byte is compared with the same channel of the first pixel; byte 9, for example, with byte
  // 1.
  for (std::size_t p = 4; p < r.bytes.size(); ++p) unlike += out[p] != out[p % 4];
  EXPECT_EQ(unlike, 0u);
  // An untouched output would be uniform too, so the first pixel must differ from the fill value
  // in at least one colour channel. One channel may match it by chance.
  EXPECT_FALSE(out[0] == test::kUnwritten && out[1] == test::kUnwritten &&
               out[2] == test::kUnwritten)
      << "written";
}

}  // namespace
}  // namespace vl
