// Copyright Quorvane. All rights reserved.
#include "runner/frame_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "recording_device.h"

namespace filter {
namespace {

using namespace parallelsdk;

// A host frame of 8-bit RGBA pixels whose storage may hold more rows than the image.
struct HostFrame {
  // The larger of the two row counts sizes the storage: (4, 0) gives 4 * 32 = 128 bytes and (4, 6)
  // gives 192. The frame's pixel pointer leads into this object's own vector, so a copied
  // HostFrame would still point at the bytes of the original.
  HostFrame(std::int32_t height, std::int32_t storageRows, std::int32_t bottomUp)
      : bytes(static_cast<std::size_t>(kPitch) * std::max(height, storageRows)) {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    frame.valid = 1;
    frame.desc = xImageDesc{0, 0, bottomUp, 5, height, kPitch, 4, 1, storageRows, kFormatRGBA};
    frame.pixels = bytes.data();
  }

  // Five pixels of four bytes fill 20 bytes of a row; the other 12 are padding, so code that takes
  // the width for the pitch lands on the wrong row.
  static constexpr std::int32_t kPitch = 32;
  std::vector<std::uint8_t> bytes;
  FrameSource frame;
};

TEST(BindFrame, WrapsTheHostBytesInPlace) {
  struct Case {
    const char* name;
    std::int32_t height;
    std::int32_t storageRows;
    std::int32_t bottomUp;
  };
  const Case cases[] = {
      {"top-down, no storage rows", 4, 0, 0},
      {"bottom-up, storage rows as tall", 4, 4, 1},
      {"bottom-up, storage rows beyond the height", 4, 6, 1},
  };
  auto device = std::make_shared<xCPUDevice>(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostFrame host(c.height, c.storageRows, c.bottomUp);
    xImage image(host.frame.desc);
    ASSERT_TRUE(bindFrame(*device, host.frame, image));
    ASSERT_NE(image.storage(), nullptr);
    EXPECT_EQ(image.storage()->data(), host.bytes.data());
    EXPECT_EQ(image.storage()->size(), host.bytes.size());
    // The rows beyond the height add to the storage size but not to this count: the third case has
    // 192 bytes, six rows, and still reports 4.
    EXPECT_EQ(image.allocatedRows(), c.height);
    // Kernels write straight into the host's memory.
    image.zero();
    // All of the storage is cleared, padding and surplus rows included, and the vector shows it
    // with no copy back.
    EXPECT_EQ(host.bytes, std::vector<std::uint8_t>(host.bytes.size(), 0));
  }
}

TEST(BindFrame, BottomUpRowZeroIsTheLastStorageRow) {
  HostFrame host(4, 6, 1);
  auto device = std::make_shared<xCPUDevice>(1);
  xImage image(host.frame.desc);
  ASSERT_TRUE(bindFrame(*device, host.frame, image));
  const auto* data = static_cast<std::uint8_t*>(image.storage()->data());
  // The offset counts from the six storage rows, not from the height: row 0 starts at 5 * 32 =
  // 160, where a count from the height would give 3 * 32 = 96.
  EXPECT_EQ(data + rowOffset(image.desc(), 0), host.bytes.data() + 5 * HostFrame::kPitch);
}

TEST(BindFrame, DeviceMemoryIsWrappedAsDeviceMemoryAndHostMemoryAsHostMemory) {
  HostFrame host(4, 0, 0);
  test::RecordingGpuDevice device;
  xImage image(host.frame.desc);
  host.frame.deviceMemory = 1;
  ASSERT_TRUE(bindFrame(device, host.frame, image));
  EXPECT_EQ(device.deviceWraps, 1);
  EXPECT_EQ(device.hostWraps, 0);
  host.frame.deviceMemory = 0;
  // The same image is bound a second time. The counters add up over both calls, so the device
  // count has to stay at 1 while the host count rises.
  ASSERT_TRUE(bindFrame(device, host.frame, image));
  EXPECT_EQ(device.deviceWraps, 1);
  EXPECT_EQ(device.hostWraps, 1);
}

TEST(BindFrame, AFrameWithoutBytesUnbindsTheImage) {
  auto device = std::make_shared<xCPUDevice>(1);
  HostFrame host(4, 0, 0);
  xImage image(host.frame.desc);
  FrameSource noPixels = host.frame;
  noPixels.pixels = nullptr;
  FrameSource noPitch = host.frame;
  noPitch.desc.pitch = 0;
  for (const FrameSource& frame : {noPixels, noPitch}) {
    // A good frame is bound before each bad one; on a fresh image the checks for missing storage
    // could pass without anything having been unbound.
    ASSERT_TRUE(bindFrame(*device, host.frame, image));
    EXPECT_FALSE(bindFrame(*device, frame, image));
    // Nothing still points at the last frame's memory.
    EXPECT_EQ(image.storage(), nullptr);
    EXPECT_EQ(image.allocatedRows(), 0);
  }
}

}  // namespace
}  // namespace filter
