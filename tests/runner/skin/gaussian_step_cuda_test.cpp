// Copyright Quorvane. All rights reserved.
// The shared recursive Gaussian step, queued over a YCC image on the CPU device and through
// the CUDA launcher on the fake driver: the CPU walks strips of columns, the launcher one
// column per work item, and each family's passes must read the settings block of their
// own lane count on both, so both blur and both give the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/skin/skin_kernel_table.h"
#include "runner/context.h"
#include "runner/gaussian_steps.h"
#include "runner/images.h"
#include "support/cuda_table_checks.h"

namespace vl {
namespace {

using namespace parallelsdk;

// Not a multiple of the CPU strip, so the last strip is a narrow one.
constexpr std::int32_t kWidth = 37;
constexpr std::int32_t kHeight = 23;
constexpr std::int32_t kYccBytes = 8;

// YCC pixels whose luma, colour differences and alpha all vary, with a sign bit on some.
std::vector<std::uint8_t> patternBytes() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * kYccBytes);
  std::uint32_t seed = 777;
  for (std::uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// The image's bytes after one blur of `family` queued over it on `device`.
std::vector<std::uint8_t> blurred(const std::shared_ptr<xDevice>& device,
                                  const filter::GaussianFamily& family, std::int32_t amount) {
  const xImageDesc desc = filter::contiguousDesc(kWidth, kHeight, kYccBytes, kFormatYCC);
  filter::vContext context;
  EXPECT_NE(context.tempImage(device, 0, filter::contiguousDesc(kWidth, kHeight, 16, 0x100)),
            nullptr);
  const std::shared_ptr<xImage> image = device->createImage(desc);
  const std::vector<std::uint8_t> bytes = patternBytes();
  image->write(bytes.data(), bytes.size());
  const std::unique_ptr<xKernel> queue = device->createKernel();
  filter::queueGaussianBlur(context, family, *queue, xImageArg{image, desc}, 6.0, amount);
  EXPECT_TRUE(queue->execute());
  const std::unique_ptr<xBuffer> host = image->storage()->keep();
  const auto* data = static_cast<const std::uint8_t*>(host->data());
  return std::vector<std::uint8_t>(data, data + bytes.size());
}

using GaussianStepCuda = qv::test::CudaTableTest<kernels::kSkinKernels>;

TEST_F(GaussianStepCuda, EachFamilyBlursAlikeOnTheCpuAndThroughTheCudaLauncher) {
  struct Case {
    filter::GaussianFamily family;
    std::int32_t amount;
  };
  for (const Case& c : {Case{filter::kGaussianYcc, 0}, Case{filter::kGaussianYcc, 96},
                        Case{filter::kGaussianLuma, 0}, Case{filter::kGaussianLuma, 96}}) {
    const std::string what =
        std::string(c.family.nameSuffix) + ", amount " + std::to_string(c.amount);
    const std::vector<std::uint8_t> onCpu =
        blurred(std::make_shared<xCPUDevice>(0), c.family, c.amount);
    EXPECT_NE(onCpu, patternBytes()) << what;
    EXPECT_EQ(blurred(_cuda, c.family, c.amount), onCpu) << what;
  }
}

}  // namespace
}  // namespace vl
