// Copyright Quorvane. All rights reserved.
#include "kernels/grain/threshold_mask_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "kernels/host_format_pixels.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using Mask = std::array<float, 4>;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

template <class Channel, class Settings>
Mask maskOf(xKernelBody body, const std::array<Channel, 4>& memory, const Settings& settings) {
  HostImage<pk::HostPixel<Channel>> source(1, 1);
  for (int k = 0; k < 4; ++k) source.at(0, 0).c[k] = memory[k];
  HostImage<pk::HostPixel<float>> mask(1, 1);
  runBody(body, {inImage(source), outImage(mask), bytesParam(settings)}, 1, 1);
  const auto& m = mask.at(0, 0).c;
  return {m[0], m[1], m[2], m[3]};
}

constexpr Mask kLumaOn{1.0f, 1.0f, 0.0f, 0.0f};
constexpr Mask kLumaOff{0.0f, 0.0f, 0.0f, 0.0f};

// All four channels are on where channel 0 lies strictly above the threshold.
TEST(FloatThresholdMask, OnStrictlyAboveTheThreshold) {
  struct Case {
    float threshold;
    float channel0;
    float mask;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.0f},   {0.5f, 0.50001f, 1.0f}, {0.5f, kNan, 0.0f},
      {kNan, 1.0f, 0.0f},   {-1.0f, -0.5f, 1.0f},   {0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const Mask m = maskOf<float>(floatThresholdMaskKernel, {c.channel0, 9.0f, 9.0f, 9.0f},
                                 FloatThresholdSettings{c.threshold, {7, 7, 7}});
    EXPECT_EQ(m, (Mask{c.mask, c.mask, c.mask, c.mask})) << c.threshold << " " << c.channel0;
  }
  // A block of another size reads as threshold 0.
  const Mask m = maskOf<float>(floatThresholdMaskKernel, {0.25f, 0, 0, 0}, std::int32_t{100});
  EXPECT_EQ(m, (Mask{1.0f, 1.0f, 1.0f, 1.0f}));
}

template <class Channel>
struct LumaCase {
  const char* label;
  xKernelBody body;
  std::array<Channel, 4> memory;  // the source pixel's channels in memory order
  std::int32_t threshold;
  Mask mask;
};

template <class Channel>
void expectLumaMasks(const std::vector<LumaCase<Channel>>& cases) {
  for (const LumaCase<Channel>& c : cases) {
    EXPECT_EQ(maskOf(c.body, c.memory, LumaThresholdSettings{c.threshold}), c.mask) << c.label;
  }
}

// The threshold in luma units is (t x 43983) >> 7: 0 lets every pixel through, 128 only
// luma 43983 (16-bit white; 8-bit white is 43811).
TEST(LumaThresholdMask, EightBitSources) {
  expectLumaMasks<std::uint8_t>({
      {"black, threshold 0", lumaThresholdMaskKernel_Rgba8, {0, 0, 0, 0}, 0, kLumaOn},
      {"8-bit white, threshold 128", lumaThresholdMaskKernel_Rgba8, {255, 255, 255, 255}, 128,
       kLumaOff},
      {"8-bit white, threshold 127", lumaThresholdMaskKernel_Bgra8, {255, 255, 255, 255}, 127,
       kLumaOn},
      // Luma (1645 R + 3226 G + 627 B) >> 13 of green 255 alone: 25707; threshold 74: 25427,
      // 75: 25771. Blue 255 alone has luma 4996, red 13108; threshold 20: 6872.
      {"ARGB green, threshold 74", lumaThresholdMaskKernel_Argb8, {0, 0, 255, 0}, 74, kLumaOn},
      {"ARGB green, threshold 75", lumaThresholdMaskKernel_Argb8, {0, 0, 255, 0}, 75, kLumaOff},
      {"BGRA blue is not red", lumaThresholdMaskKernel_Bgra8, {255, 0, 0, 0}, 20, kLumaOff},
      {"BGRA red", lumaThresholdMaskKernel_Bgra8, {0, 0, 255, 0}, 20, kLumaOn},
      // V = U = 128 and Y = 255 decode to 65535, 65404, 65535: luma 43931, above 43639.
      {"VUYA white, threshold 127", lumaThresholdMaskKernel_Vuya8, {128, 128, 255, 0}, 127,
       kLumaOn},
      {"VUYA white, threshold 128", lumaThresholdMaskKernel_Vuya8, {128, 128, 255, 0}, 128,
       kLumaOff},
  });
}

TEST(LumaThresholdMask, FloatAndSixteenBitSources) {
  expectLumaMasks<float>({
      {"RGBA float white", lumaThresholdMaskKernel_RgbaF32, {1.0f, 1.0f, 1.0f, 0.0f}, 128, kLumaOn},
      {"BGRA float above white is limited", lumaThresholdMaskKernel_BgraF32, {4.0f, 4.0f, 4.0f, 0},
       129, kLumaOff},
      {"ARGB float NaN is black", lumaThresholdMaskKernel_ArgbF32, {0, kNan, kNan, kNan}, 1,
       kLumaOff},
      {"VUYA float luma 1", lumaThresholdMaskKernel_VuyaF32, {0.0f, 0.0f, 1.0f, 0.0f}, 128,
       kLumaOn},
      {"VUYA float luma 0.5", lumaThresholdMaskKernel_VuyaF32, {0.0f, 0.0f, 0.5f, 0.0f}, 65,
       kLumaOff},
  });
  // Half RGBA is not limited before the luma, half BGRA is: 2.0 gives luma 87966 or 43983
  // against the threshold 200 (68723); the 16-bit layout is not limited either.
  expectLumaMasks<std::uint16_t>({
      {"RGBA half 2.0, first layout", lumaThresholdMaskKernel_RgbaF16a,
       {0x4000, 0x4000, 0x4000, 0}, 200, kLumaOn},
      {"RGBA half 2.0, second layout", lumaThresholdMaskKernel_RgbaF16b,
       {0x4000, 0x4000, 0x4000, 0}, 200, kLumaOn},
      {"BGRA half 2.0", lumaThresholdMaskKernel_BgraF16, {0x4000, 0x4000, 0x4000, 0}, 200,
       kLumaOff},
      {"ARGB 16-bit 65535", lumaThresholdMaskKernel_Argb16, {0, 65535, 65535, 65535}, 200,
       kLumaOn},
      {"ARGB 16-bit 32768", lumaThresholdMaskKernel_Argb16, {0, 32768, 32768, 32768}, 128,
       kLumaOn},
      {"ARGB 16-bit 32767", lumaThresholdMaskKernel_Argb16, {0, 32767, 32767, 32767}, 128,
       kLumaOff},
  });
}

// A block of another size reads as threshold 0; a threshold beyond the 32-bit luma range
// lets nothing through rather than wrapping.
TEST(LumaThresholdMask, OddBlocksAndExtremeThresholds) {
  EXPECT_EQ(maskOf<std::uint8_t>(lumaThresholdMaskKernel_Rgba8, {0, 0, 0, 0}, std::int64_t{128}),
            kLumaOn);
  EXPECT_EQ(maskOf<std::uint8_t>(lumaThresholdMaskKernel_Rgba8, {255, 255, 255, 255},
                                 LumaThresholdSettings{std::numeric_limits<std::int32_t>::max()}),
            kLumaOff);
  EXPECT_EQ(maskOf<std::uint8_t>(lumaThresholdMaskKernel_Rgba8, {0, 0, 0, 0},
                                 LumaThresholdSettings{std::numeric_limits<std::int32_t>::min()}),
            kLumaOn);
}

}  // namespace
}  // namespace hx::kernels
