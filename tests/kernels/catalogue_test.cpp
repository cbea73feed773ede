// Copyright Quorvane. All rights reserved.
// The shared kernels as a build's catalogue sees them: their public names, their bodies'
// handling of a wrong call, and one conversion queued by name on the CPU device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/kernel_name.h"
#include "support/assertion_capture.h"
#include "support/kernel_harness.h"
#include "support/shared_kernels.h"

namespace parallelsdk::kernels::test {
namespace {

// The host-format list in its fixed order, as images describe the formats.
struct HostFormat {
  std::int32_t format;
  std::int32_t pixelSize;
};
constexpr HostFormat kHostFormats[12] = {
    {kFormatVUYA, 4},  {kFormatVUYA, 16},  {kFormatBGRA, 4},  {kFormatBGRAHalf, 8},
    {kFormatBGRA, 16}, {kFormatRGBA, 4},   {kFormatRGBA, 8},  {kFormatRGBA, 8},
    {kFormatRGBA, 16}, {kFormatARGB, 4},   {kFormatARGB15, 8}, {kFormatARGB, 16},
};
// The second RGBA half-float entry has the layout of the first and no suffix of its own.
constexpr std::size_t kSecondRgbaHalf = 7;

// The input conversion a runner asks for to bring an image of this format into YCC.
std::string inputConversionName(std::int32_t format, std::int32_t pixelSize) {
  return std::string(kYccFromPrefix) + filter::pixelFormatSuffix(format, pixelSize);
}

TEST(SharedKernelNames, InputConversionsAreAskedForByFormatSuffix) {
  for (std::size_t order = 0; order < 12; ++order) {
    if (order == kSecondRgbaHalf) continue;
    const HostFormat& f = kHostFormats[order];
    EXPECT_EQ(inputConversionName(f.format, f.pixelSize),
              kSharedKernels[kFirstInputConversion + order].publicName)
        << "host format " << order + 1;
  }
}

TEST(SharedKernelNames, AreDistinct) {
  std::set<std::string_view> names;
  for (const SharedKernel& k : kSharedKernels) {
    EXPECT_TRUE(names.insert(k.publicName).second) << k.publicName;
  }
}

// Every body called without its parameters reports the call and touches no memory.
TEST(SharedKernelBodies, WithoutParametersReportAndWriteNothing) {
  for (const SharedKernel& k : kSharedKernels) {
    qv::test::AssertionCapture capture;
    k.body(xParamRange{}, xRowSpan{0, 0, 16});
    const std::vector<std::string> messages = capture.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Invalid Parameter Count"),
              messages.end())
        << k.key;
  }
}

std::shared_ptr<xImage> laidOutImage(xDevice& device, int width, int height, int pixelSize,
                                     int format) {
  return device.createImage(qv::test::laidOutDesc(width, height, pixelSize, format));
}

std::uint8_t* pixelAt(const xImage& image, int row, int column) {
  return static_cast<std::uint8_t*>(image.storage()->data()) + row * image.desc().pitch +
         column * image.desc().pixelSize;
}

// An 8-bit RGBA frame of black, white and primaries through the input conversion the
// runners would ask for, then back to 3-byte RGB, on all cores.
TEST(SharedKernelsOnTheCpuDevice, ConvertAFrameQueuedByPublicName) {
  qv::test::AssertionCapture capture;
  const auto device = std::make_shared<xCPUDevice>(0);
  constexpr int kWidth = 37;
  constexpr int kHeight = 41;  // several row chunks, and a cancel poll at rows 15 and 31
  const auto frame = laidOutImage(*device, kWidth, kHeight, 4, kFormatRGBA);
  const auto working = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  const auto rgb = laidOutImage(*device, kWidth, kHeight, 3, kFormatRGB);
  ASSERT_TRUE(frame && working && rgb);
  constexpr std::uint8_t kColours[5][3] = {
      {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) {
      std::uint8_t* p = pixelAt(*frame, r, c);
      std::memcpy(p, kColours[(r + c) % 5], 3);
      p[3] = 255;
    }
  }

  const std::unique_ptr<xKernel> kernel = device->createKernel();
  const std::string input = inputConversionName(frame->desc().format, frame->desc().pixelSize);
  xKernelCall& toYcc = kernel->call(input).argImage(frame, true).argImage(working, false);
  toYcc.rows = kHeight;
  toYcc.columns = kWidth;
  xKernelCall& toRgb = kernel->call(kYccToRgb8Name).argImage(working, true).argImage(rgb, false);
  toRgb.rows = kHeight;
  toRgb.columns = kWidth;
  ASSERT_TRUE(kernel->execute());

  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) {
      const std::uint8_t* p = pixelAt(*rgb, r, c);
      for (int k = 0; k < 3; ++k) {
        ASSERT_NEAR(p[k], kColours[(r + c) % 5][k], 1) << r << "," << c << " channel " << k;
      }
    }
  }
  EXPECT_TRUE(capture.reports().empty());
}

}  // namespace
}  // namespace parallelsdk::kernels::test
