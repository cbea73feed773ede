// Copyright Quorvane. All rights reserved.
// The halation and bloom mask view: the light alone in each host format, and the Split
// View and Side-by-Side comparisons with the plain image.
#include "kernels/grain/halation_view_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kernels/grain/rgb16_pixel.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using Image = HostImage<Rgba16Pixel>;

Rgba16Pixel px(int r, int g, int b, int a) {
  return Rgba16Pixel{{static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                      static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(a)}};
}

// A frame w x h of a black plain image (alpha `alpha`) with uniform layers: core red
// `halation`, bloom grey `bloom`.
struct ViewScene {
  Image plain, core, glow, bloom;
  ViewScene(int w, int h, int alpha, int halation, int bloomLight)
      : plain(w, h), core(w / 2, h / 2), glow(w / 2, h / 2), bloom(w / 2, h / 2) {
    plain.fill(px(0, 0, 0, alpha));
    core.fill(px(halation, 0, 0, 65535));
    glow.fill(px(0, 0, 0, 65535));
    bloom.fill(px(bloomLight, bloomLight, bloomLight, 65535));
  }
  template <class Pixel>
  void view(xKernelBody body, HostImage<Pixel>& out, const HalationBloomSettings& s) const {
    runBody(body,
            {inImage(plain), inImage(core), inImage(glow), inImage(bloom), outImage(out),
             bytesParam(s)},
            plain.height(), plain.width());
  }
};

// Grey halation (saturation 0) and bloom, unshaped on the black plain image.
HalationBloomSettings shown(int halation, int bloom, int mode = 0, int offset = 0) {
  return HalationBloomSettings{halation, bloom, 0.0f, 0.0f, 2.0f, 0.0f, mode, offset};
}

template <class Channel>
std::array<Channel, 4> viewed(xKernelBody body, int halation, int bloom,
                              const HalationBloomSettings& s) {
  const ViewScene scene(2, 2, 40000, halation, bloom);
  HostImage<pk::HostPixel<Channel>> out(2, 2);
  scene.view(body, out, s);
  const auto& c = out.at(1, 1).c;
  return {c[0], c[1], c[2], c[3]};
}

// White light (halation 40000 plus bloom 30000, saturated) and no light at all, in the
// channel order of each layout; alpha is the plain image's (40000).
TEST(HalationBloomView, WritesTheLightInEachFormat) {
  using B = std::array<std::uint8_t, 4>;
  using W = std::array<std::uint16_t, 4>;
  using F = std::array<float, 4>;
  const auto white = shown(1, 1);
  const auto none = shown(0, 0);
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Vuya8, 40000, 30000, white),
            (B{127, 127, 255, 156}));
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Vuya8, 40000, 30000, none),
            (B{127, 127, 0, 156}));
  const F vuyaWhite = viewed<float>(halationBloomViewKernel_VuyaF32, 40000, 30000, white);
  EXPECT_FLOAT_EQ(vuyaWhite[2], 1.0f);
  EXPECT_FLOAT_EQ(vuyaWhite[3], 40000.0f / 65535.0f);
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Bgra8, 0, 30000, white),
            (B{117, 117, 117, 156}));
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Rgba8, 20000, 0, white),
            (B{78, 78, 78, 156}));
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Argb8, 20000, 0, white),
            (B{156, 78, 78, 78}));
  EXPECT_EQ(viewed<float>(halationBloomViewKernel_RgbaF32, 40000, 30000, white),
            (F{1.0f, 1.0f, 1.0f, 40000.0f / 65535.0f}));
  EXPECT_EQ(viewed<float>(halationBloomViewKernel_BgraF32, 40000, 30000, none),
            (F{0.0f, 0.0f, 0.0f, 40000.0f / 65535.0f}));
  EXPECT_EQ(viewed<float>(halationBloomViewKernel_ArgbF32, 40000, 30000, white),
            (F{40000.0f / 65535.0f, 1.0f, 1.0f, 1.0f}));
  // Halves: 1.0 is 0x3C00.
  EXPECT_EQ(viewed<std::uint16_t>(halationBloomViewKernel_RgbaF16a, 40000, 30000, white)[0],
            0x3C00);
  EXPECT_EQ(viewed<std::uint16_t>(halationBloomViewKernel_RgbaF16b, 40000, 30000, white)[1],
            0x3C00);
  EXPECT_EQ(viewed<std::uint16_t>(halationBloomViewKernel_BgraF16, 40000, 30000, white)[2],
            0x3C00);
  // ARGB 16-bit: 65535 as 32768, 32767 as 16383.
  EXPECT_EQ(viewed<std::uint16_t>(halationBloomViewKernel_Argb16, 40000, 30000, white),
            (W{20000, 32768, 32768, 32768}));
  EXPECT_EQ(viewed<std::uint16_t>(halationBloomViewKernel_Argb16, 32767, 0, white)[1], 16383);
}

// Each light shows only with its flag.
TEST(HalationBloomView, ShowsOnlyTheFlaggedLight) {
  using B = std::array<std::uint8_t, 4>;
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Rgba8, 20000, 10000, shown(1, 0)),
            (B{78, 78, 78, 156}));
  EXPECT_EQ(viewed<std::uint8_t>(halationBloomViewKernel_Rgba8, 20000, 10000, shown(0, 1)),
            (B{39, 39, 39, 156}));
}

// One row 1920 wide: the plain image grey 10000, the light 30000 (R of RGBA 8-bit: 39 and
// 117). Returns the R byte of every column.
std::vector<int> viewRow(int mode, int offset, int height = 1080) {
  Image plain(1920, 1), core(960, 1), glow(960, 1), bloom(960, 1);
  plain.fill(px(10000, 10000, 10000, 65535));
  core.fill(px(0, 0, 0, 65535));
  glow.fill(px(0, 0, 0, 65535));
  bloom.fill(px(30000, 30000, 30000, 65535));
  HostImage<pk::HostPixel<std::uint8_t>> out(1920, height);
  runBody(halationBloomViewKernel_Rgba8,
          {inImage(plain), inImage(core), inImage(glow), inImage(bloom), outImage(out),
           bytesParam(shown(0, 1, mode, offset))},
          1, 1920);
  std::vector<int> r(1920);
  for (int x = 0; x < 1920; ++x) r[x] = out.at(0, x).c[0];
  return r;
}

// Split View at offset 0: S = 960, d = 2, white at 958 and 962, black between.
TEST(HalationBloomView, SplitViewDrawsTheBandAtTheSplit) {
  const std::vector<int> r = viewRow(1, 0);
  EXPECT_EQ(r[0], 39);
  EXPECT_EQ(r[957], 39);
  EXPECT_EQ(r[958], 255);
  for (int x = 959; x <= 961; ++x) EXPECT_EQ(r[x], 0) << x;
  EXPECT_EQ(r[962], 255);
  EXPECT_EQ(r[963], 117);
  EXPECT_EQ(r[1919], 117);
}

// The split column moves with the offset between an eighth of the width and W minus it.
TEST(HalationBloomView, SplitOffsetsReachTheirLimits) {
  struct Case {
    int offset, split;
  };
  for (const Case& c : {Case{128, 1680}, Case{-128, 240}, Case{64, 1320}}) {
    const std::vector<int> r = viewRow(1, c.offset);
    EXPECT_EQ(r[c.split - 3], 39) << c.offset;
    EXPECT_EQ(r[c.split - 2], 255) << c.offset;
    EXPECT_EQ(r[c.split], 0) << c.offset;
    EXPECT_EQ(r[c.split + 3], 117) << c.offset;
  }
}

// Side-by-Side at offset 0: plain at 0..959, the divider at 960, the light from 961 on.
TEST(HalationBloomView, SideBySideShowsPlainLeftAndLightRight) {
  const std::vector<int> r = viewRow(2, 0);
  for (int x : {0, 480, 959}) EXPECT_EQ(r[x], 39) << x;
  EXPECT_EQ(r[960], 0);
  for (int x : {961, 1500, 1919}) EXPECT_EQ(r[x], 117) << x;
}

// The plain pixels of Side-by-Side come from the window quarter .. quarter + W - half - 1,
// shifted by the offset.
TEST(HalationBloomView, SideBySideTakesTheMiddleWindow) {
  Image plain(8, 1), core(4, 1), glow(4, 1), bloom(4, 1);
  for (int x = 0; x < 8; ++x) plain.at(0, x) = px(x * 256 * 10, 0, 0, 65535);
  core.fill(px(0, 0, 0, 65535));
  glow.fill(px(0, 0, 0, 65535));
  bloom.fill(px(0, 0, 0, 65535));
  HostImage<pk::HostPixel<std::uint8_t>> out(8, 1);
  runBody(halationBloomViewKernel_Rgba8,
          {inImage(plain), inImage(core), inImage(glow), inImage(bloom), outImage(out),
           bytesParam(shown(0, 0, 2, 0))},
          1, 8);
  // half 4, quarter 2: output x < 4 shows plain column x + 2.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(out.at(0, x).c[0], (x + 2) * 10) << x;
}

}  // namespace
}  // namespace hx::kernels
