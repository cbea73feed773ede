// Copyright Quorvane. All rights reserved.
// The skin mask view over white and over black, its split view on a full-HD-wide row, and
// the output stores' worked values that the compose and the mask view share (VUYA red and
// blue, white and black, half-precision values and their rounding ties).
#include "kernels/skin/mask_view_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernels/rgb16_output_stores.h"
#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_test_support.h"
#include "support/half_reference.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using pk::YccPixel;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using test::referenceRgb;
using test::Rgb;
using test::skinBody;
using test::ycc;

using test::FloatPixel;
using test::rgbOf;

// Runs the RGBA32 mask view body over the whole frame and leaves the result in out. The caller
// picks the size of out, so each test sizes it like the frame.
void maskView(const HostImage<YccPixel>& frame, const HostImage<std::uint8_t>& mask,
              HostImage<FloatPixel>& out, const SkinComposeSettings& s) {
  // The body takes its parameters by position: frame, mask, output, then the settings as raw
  // bytes. A swapped pair would still compile, since the vector holds one parameter type.
  const std::vector<parallelsdk::xKernelParam> params = {inImage(frame), inImage(mask),
                                                         outImage(out), bytesParam(s)};
  qv::test::runBody(skinBody(std::string(kMaskViewPrefix) + "RGBA32"), params, frame.height(),
                    frame.width());
}

SkinComposeSettings view(std::int32_t maskMode, std::int32_t previewMode = kSkinPreviewNone) {
  // Value-initialised, so each setting not named here is 0.
  SkinComposeSettings s{};
  s.maskViewMode = maskMode;
  s.previewMode = previewMode;
  return s;
}

// Pixel 0 white (65535 everywhere), pixel 1 black, pixel 2 a colour; one mask byte for all.
TEST(SkinMaskView, OverWhiteAndOverBlack) {
  HostImage<YccPixel> frame(3, 1);
  frame.at(0, 0) = ycc(43983, 0, 0);  // decodes to 65535 in every channel
  frame.at(0, 1) = ycc(0, 0, 0);
  frame.at(0, 2) = ycc(20000, 3000, -2000);
  // The white rows of the table rest on this decode, so the test stops here if it does not hold.
  ASSERT_EQ(referenceRgb(43983, 0, 0), (Rgb{65535, 65535, 65535}));
  const Rgb colour = referenceRgb(20000, 3000, -2000);
  struct Case {
    std::uint8_t m;
    std::int32_t mode;
    Rgb white;
    Rgb black;
  };
  // The multiply and the added white are truncated separately. At m = 255, white gives 65535 x 255
  // / 256 = 65279, and the white view adds 65535 / 256 = 255, which makes 65534 and not 65535.
  const auto scaled = [&](std::int32_t m, std::int32_t plus) {
    return Rgb{colour[0] * m / 256 + plus, colour[1] * m / 256 + plus, colour[2] * m / 256 + plus};
  };
  const Case cases[] = {
      {255, kMaskViewBlack, {65279, 65279, 65279}, {0, 0, 0}},
      {255, kMaskViewWhite, {65534, 65534, 65534}, {255, 255, 255}},
      {0, kMaskViewBlack, {0, 0, 0}, {0, 0, 0}},
      {0, kMaskViewWhite, {65535, 65535, 65535}, {65535, 65535, 65535}},
  };
  for (const Case& c : cases) {
    HostImage<std::uint8_t> mask(3, 1);
    mask.fill(c.m);
    HostImage<FloatPixel> out(3, 1);
    maskView(frame, mask, out, view(c.mode));
    EXPECT_EQ(rgbOf(out.at(0, 0)), c.white) << int(c.m) << " mode " << c.mode;
    EXPECT_EQ(rgbOf(out.at(0, 1)), c.black) << int(c.m) << " mode " << c.mode;
    // The white view fills in the share the mask leaves out: 255 for mask byte 255, 65535 for mask
    // byte 0. The black view adds nothing.
    const std::int32_t white = c.mode == kMaskViewWhite ? (256 - c.m) * 65535 / 256 : 0;
    EXPECT_EQ(rgbOf(out.at(0, 2)), scaled(c.m, white)) << int(c.m) << " mode " << c.mode;
    // Alpha stays at 1 whatever the mask byte or the mode.
    EXPECT_EQ(out.at(0, 2).c[3], 1.0f);
  }
}

TEST(SkinMaskView, SplitViewOnAFullHdRow) {
  constexpr std::int32_t kW = 1920;
  HostImage<YccPixel> frame(kW, 1);
  // A grey ramp, 20 luma steps a column, gives neighbouring columns different colours, so a view
  // shifted by one column fails the exact comparisons.
  for (std::int32_t c = 0; c < kW; ++c) frame.at(0, c) = ycc(20 * c, 0, 0);
  HostImage<std::uint8_t> mask(kW, 1);
  // 128 / 256 is one half, so over black the masked side is the source colour halved, with the
  // fraction dropped.
  mask.fill(128);
  HostImage<FloatPixel> out(kW, 1);
  maskView(frame, mask, out, view(kMaskViewBlack, kSkinPreviewSplit));
  const auto own = [](std::int32_t c) { return referenceRgb(20 * c, 0, 0); };
  // The split sits at 1920 / 2 = 960. The divider covers 958 to 962, white at both ends and black
  // at the centre, so 957 is the last source column and 963 the first masked one.
  EXPECT_EQ(rgbOf(out.at(0, 957)), own(957));
  EXPECT_EQ(rgbOf(out.at(0, 958)), (Rgb{65535, 65535, 65535}));
  EXPECT_EQ(rgbOf(out.at(0, 960)), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgbOf(out.at(0, 962)), (Rgb{65535, 65535, 65535}));
  const Rgb c963 = own(963);
  EXPECT_EQ(rgbOf(out.at(0, 963)), (Rgb{c963[0] / 2, c963[1] / 2, c963[2] / 2}));
  // Side by side: mask view of x - 480 on the right, its own colour on the left.
  maskView(frame, mask, out, view(kMaskViewBlack, kSkinPreviewSideBySide));
  // Source column 720 appears twice: at 720 + 480 = 1200 masked and at 720 - 480 = 240 unmasked.
  const Rgb c720 = own(720);
  EXPECT_EQ(rgbOf(out.at(0, 1200)), (Rgb{c720[0] / 2, c720[1] / 2, c720[2] / 2}));
  EXPECT_EQ(rgbOf(out.at(0, 240)), c720);
  EXPECT_EQ(rgbOf(out.at(0, 960)), (Rgb{0, 0, 0}));
}

TEST(SkinMaskView, TheTwoRgbaHalfKeysAreOneBody) {
  // Compares the bodies the two names look up; no image is run.
  EXPECT_EQ(skinBody(std::string(kMaskViewPrefix) + "RGBA16"),
            skinBody(std::string(kMaskViewPrefix) + "RGBAHalf"));
  EXPECT_EQ(skinBody(std::string(kComposePrefix) + "RGBA16"),
            skinBody(std::string(kComposePrefix) + "RGBAHalf"));
}

// --- Output stores -------------------------------------------------------------------------

TEST(SkinOutputStores, WorkedValues) {
  const pk::Rgb16 white{65535, 65535, 65535};
  const pk::Rgb16 black{0, 0, 0};
  struct Case {
    const char* label;
    pk::Rgb16 colour;
    // In the order V, U, Y, A, held as int so that a failure prints numbers and not characters.
    std::array<int, 4> vuya;
  };
  const Case cases[] = {
      {"white", white, {127, 127, 255, 255}},
      {"black", black, {127, 127, 0, 255}},
      {"red", {65535, 0, 0}, {255, 84, 76, 255}},
      {"blue", {0, 0, 65535}, {106, 255, 29, 255}},
  };
  for (const Case& c : cases) {
    const auto p = pk::OutVuya8Store::store(c.colour, 65535);
    EXPECT_EQ((std::array<int, 4>{p.c[0], p.c[1], p.c[2], p.c[3]}), c.vuya) << c.label;
  }
  const auto f = pk::OutVuyaFloatStore::store(white, 65535);
  EXPECT_EQ(f.c[2], 1.0f);
  // White keeps a small red difference of 7 on a scale of 22479, about 0.0003. The comparison is
  // exact, so a store that rounds this division differently fails.
  EXPECT_EQ(f.c[0], 7.0f / 22479.0f);
  EXPECT_EQ(pk::OutArgb15Store::store(white, 65535).c[1], 32768);
  // With white at 32768, 32767 scales to 16383.75; the expected 16383 shows that the fraction is
  // dropped.
  EXPECT_EQ(pk::OutArgb15Store::store({32767, 0, 0}, 0).c[1], 16383);
  // 65280 is 255 x 256, so its high byte is 255, while scaling by 255 / 65535 would give 254. The
  // float store below does divide by 65535.
  EXPECT_EQ(pk::OutRgba8Store::store(white, 65280).c[3], 255);
  EXPECT_EQ(pk::OutRgbaFloatStore::store(white, 65280).c[3], 65280.0f / 65535.0f);
}

// The half encoding written out from its bit recipe: the float's bits plus 0x1000 (half
// up), then the exponent rebiased, the subnormal range shifted in.
std::uint16_t halfHalfUp(float x) {
  // 0x1000 is half of the 13 mantissa bits a half drops. The carry may run into the exponent:
  // 65534 / 65535 is 0x3F7FFF00, becomes 0x3F800F00 and ends as 0x3C00, which is 1.0.
  const std::uint32_t b = std::bit_cast<std::uint32_t>(x) + 0x1000u;
  const std::uint32_t sign = (b >> 16) & 0x8000u;
  const std::uint32_t e = (b >> 23) & 0xFFu;
  const std::uint32_t m = b & 0x7FFFFFu;
  std::uint32_t h = 0;
  // From 2^16 up the result is held at 0x7FFF.
  if (e > 143) {
    h = 0x7FFF;
  } else if (e > 112) {
    h = (((e - 112) & 0x1F) << 10) | (m >> 13);
  } else if (e > 101) {
    // 0x7FF000 is the implicit leading one less the 0x1000 already added. For 1 / 65535, e is 111
    // and the sum 0x800080; shifted by 14 it is 512, and (512 + 1) >> 1 = 256, the 0x0100 of the
    // worked table.
    h = (((m + 0x7FF000u) >> (125 - e)) + 1) >> 1;
  }
  return static_cast<std::uint16_t>(h | sign);
}

TEST(SkinOutputStores, HalfRoundsTiesUp) {
  const std::pair<std::int32_t, std::uint16_t> worked[] = {
      {1, 0x0100}, {255, 0x1BF8}, {256, 0x1C00}, {32768, 0x3800}, {65534, 0x3C00}, {65535, 0x3C00}};
  for (const auto& [v, half] : worked) {
    EXPECT_EQ(pk::OutRgbaHalfStore::store({v, 0, 0}, 0).c[0], half) << v;
  }
  std::vector<std::int32_t> tiesToEvenDiffer;
  for (std::int32_t v = 0; v <= 65535; ++v) {
    const float x = static_cast<float>(v) / 65535.0f;
    // Blue is the first channel in BGRA, so this sweep also checks the channel order.
    const std::uint16_t got = pk::OutBgraHalfStore::store({0, 0, v}, 0).c[0];
    ASSERT_EQ(got, halfHalfUp(x)) << v;
    if (got != qv::test::floatToHalfReference(x)) tiesToEvenDiffer.push_back(v);
  }
  // As a float, 65487 / 65535 is exactly 1 - 1.5 / 2048, halfway between two halves. Rounding up
  // takes 1 - 1 / 2048, ties to even takes 1 - 2 / 2048. 65423 is the same case at 3.5 / 2048; at
  // other ties in the sweep both rules agree.
  EXPECT_EQ(tiesToEvenDiffer, (std::vector<std::int32_t>{65423, 65487}));
}

}  // namespace
}  // namespace vl::kernels
