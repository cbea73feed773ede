// Copyright Quorvane. All rights reserved.
#include "runner/skin/mask_upscale_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/queue_recording.h"

namespace vl {
namespace {

using namespace parallelsdk;

// Queues a twofold enlargement of the small preview mask and checks it in two stages: first the
// recorded calls, then the pixels after execution. The 101 x 61 source sizes the expected scratch
// image: a pitch of 101 x 4 = 404 bytes and 61 + 4 = 65 rows.
TEST(MonoMaskUpscale, FillsTheWholeDestinationThroughTheFrameTemporary) {
  const auto device = std::make_shared<xCPUDevice>(0);
  const xImageDesc source = filter::test::hostDesc(101, 61, 4, kFormatRGBA);
  RunContext run;
  ASSERT_TRUE(run.allocate(device, source, source));
  // The small preview mask enlarged into the full one, as the preview sequence does.
  const std::vector<std::uint8_t> grey(run.previewMaskSmall->storage()->size(), 0x5A);
  run.previewMaskSmall->write(grey.data(), grey.size());
  // Zeroing the target first makes a pixel the upscale misses read 0 instead of 0x5A.
  run.previewMaskFull->zero();
  const std::unique_ptr<xKernel> queue = device->createKernel();
  filter::queueTwofoldUpscale(run, *queue, kMonoMaskUpscale, run.previewMaskSmall,
                              xImageArg{run.previewMaskFull, run.previewMaskFull->desc()});
  // Recording comes before execution, so the arguments can be inspected here while the destination
  // is still zero.
  ASSERT_EQ(queue->calls().size(), 2u);
  const xImageArg scratch = filter::test::viewArg(queue->calls().at(0), 2, 0);
  EXPECT_EQ(scratch.image.lock(), run.tempImage(nullptr, kFrameTemp, {}));
  EXPECT_EQ(scratch.desc.pixelSize, 4);
  EXPECT_EQ(scratch.desc.pitch, 101 * 4);
  EXPECT_EQ(scratch.desc.height, 61 + 4);
  EXPECT_EQ(scratch.desc.format, 0x10);
  ASSERT_TRUE(queue->execute());

  const xImageDesc& full = run.previewMaskFull->desc();
  const auto* bytes = static_cast<const std::uint8_t*>(run.previewMaskFull->storage()->data());
  for (std::int32_t r = 0; r < full.height; ++r) {
    for (std::int32_t c = 0; c < full.width; ++c) {
      // A weighted mean of equal samples is that same value, so exact equality holds at the edges
      // too. Rows advance by pitch, which may exceed the width.
      ASSERT_EQ(bytes[static_cast<std::size_t>(r) * full.pitch + c], 0x5A) << r << ", " << c;
    }
  }
}

}  // namespace
}  // namespace vl
