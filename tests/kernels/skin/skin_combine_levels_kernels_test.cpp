// Copyright Quorvane. All rights reserved.
// The skin level combine: the pull toward the smoothed level by the weights,
// the detail weights by the base's luma bin, the first-level kernel's copy of
// the base, and the packing of results without clamping.
#include "kernels/skin/skin_combine_levels_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kernels/map_pixel.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/skin/skin_test_support.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using Weights = pk::MapPixel;
using qv::test::bufferParam;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using Frame = HostImage<pk::YccPixel>;

// One pixel per image: level, coarser level enlarged, smoothed, base.
struct Inputs {
  pk::YccPixel l;
  pk::YccPixel u;
  pk::YccPixel s;
  pk::YccPixel b;
};

// Base plus detail has luma 6000 + 9000 - 8000 = 7000, the same as the smoothed level. Only the
// colour differences tell the two results apart: red 400 against 50, blue 0 against -400. Keep
// them different when changing these numbers.
const Inputs kInputs{test::ycc(9000, 300, -200, 1000), test::ycc(8000, 100, -100, 2000),
                     test::ycc(7000, 50, -400, 3000), test::ycc(6000, 200, 100, 4000)};

SkinLevelCombineSettings settings(std::int32_t level, std::int32_t base = 0,
                                  std::int32_t pullFrom = 2) {
  SkinLevelCombineSettings s{};
  s.level = level;
  s.baseLevel = base;
  s.pullFromLevel = pullFrom;
  return s;
}

// Runs a combine body on one pixel and returns the result. Block is a template parameter so that a
// test can pass a settings block of the wrong size; null weights stand for a missing weights
// image.
template <class Block>
pk::YccPixel combined(xKernelBody body, const Inputs& in, const Weights* weights,
                      const std::vector<LevelTableEntry>& table, const Block& block) {
  const auto one = [](const pk::YccPixel& p) {
    Frame f(1, 1);
    f.at(0, 0) = p;
    return f;
  };
  const Frame l = one(in.l), u = one(in.u), s = one(in.s), b = one(in.b);
  Frame out(1, 1);
  HostImage<Weights> w(1, 1);
  if (weights != nullptr) w.at(0, 0) = *weights;
  // A missing weights image is passed as an empty image description, so the later parameters keep
  // their positions.
  const parallelsdk::xKernelParam weightsParam =
      weights != nullptr
          ? inImage(w)
          : parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInImage>,
                                      parallelsdk::TImageInfo{});
  qv::test::runBody(body,
                    {inImage(l), inImage(u), inImage(s), inImage(b), outImage(out), weightsParam,
                     bufferParam(table), bytesParam(block)},
                    1, 1);
  return out.at(0, 0);
}

std::vector<LevelTableEntry> detail(std::int32_t t) {
  // Eight levels of bins with the same weight in each channel, so the bin a pixel falls into does
  // not matter until a test changes an entry.
  return std::vector<LevelTableEntry>(8 * kLevelTableBins, LevelTableEntry{t, t, t, t});
}

// The channels of a pixel as the combine handles them: signed luma, red, blue,
// 16-bit alpha.
std::array<std::int32_t, 4> channels(const pk::YccPixel& p) {
  // The low 15 bits of alphaSign are alpha and the top bit is the luma's sign. Alpha is widened by
  // repeating its lowest bit: 1000 becomes 2000 and 0x7FFF becomes 0xFFFF.
  const std::int32_t a15 = p.alphaSign & 0x7FFF;
  return {pk::signedLuma(p), p.cr, p.cb, (a15 << 1) | (a15 & 1)};
}

TEST(SkinCombineLevels, EdgeCasesOfWeightsAndDetail) {
  const auto l = channels(kInputs.l), u = channels(kInputs.u), s = channels(kInputs.s),
             b = channels(kInputs.b);
  std::array<std::int32_t, 4> reconstruction;
  // The detail is the level less the enlarged coarser level, added to the base in each channel,
  // alpha included.
  for (int k = 0; k < 4; ++k) reconstruction[k] = b[k] + l[k] - u[k];
  const Weights none{{0, 0, 0, 0}};
  const Weights full{{64, 64, 64, 64}};
  struct Case {
    const char* label;
    const Weights* weights;
    std::int32_t t;
    SkinLevelCombineSettings block;
    std::array<std::int32_t, 4> expected;
  };
  // Detail weight 128 removes the detail and 0 keeps it whole; mask weight 64 is a full pull. With
  // pullFromLevel at 2, level 4 pulls and level 2 does not, so the pull starts above that level.
  const Case cases[] = {
      {"weights 0, detail weight 128: the base", &none, 128, settings(4), b},
      {"no weights image: the base", nullptr, 128, settings(4), b},
      {"weights 0, detail weight 0: base plus detail", &none, 0, settings(4), reconstruction},
      {"weights 64 where the level pulls: the smoothed level", &full, 128, settings(4), s},
      {"weights 64 where it does not pull: the base", &full, 128, settings(2), b},
  };
  for (const Case& c : cases) {
    const pk::YccPixel out =
        combined(skinCombineLevelsKernel, kInputs, c.weights, detail(c.t), c.block);
    const auto got = channels(out);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], c.expected[k]) << c.label << " channel " << k;
    // Only 15 bits of alpha are stored, so the lowest of the 16 bits is left out of the
    // comparison.
    EXPECT_EQ(got[3] >> 1, c.expected[3] >> 1) << c.label << " alpha";
  }
}

TEST(SkinCombineLevels, WorkedValueOfPullAndDetail) {
  // Luma with weight 32 and detail weight 64: p = 7000 - (-32)(6000 - 7000) /
  // 64 = 6500; r = 6500 - (-64)(6000 + 9000 - 6500 - 8000) / 128 = 6750.
  const Weights w{{32, 0, 0, 0}};
  // Level 5 is above pullFromLevel 2, so the pull applies. Each channel has its own weight: luma
  // is pulled halfway, red not at all.
  const pk::YccPixel out = combined(skinCombineLevelsKernel, kInputs, &w, detail(64), settings(5));
  EXPECT_EQ(pk::signedLuma(out), 6750);
  // Red with weight 0: p = 200; r = 200 + 64 (200 + 300 - 200 - 100) / 128 =
  // 300.
  EXPECT_EQ(out.cr, 300);
}

TEST(SkinCombineLevels, TheDetailWeightComesFromTheBasesLumaBin) {
  struct Case {
    const char* label;
    std::int32_t baseLuma;
    std::int32_t index;
  };
  // A table index is level x 23 + bin, so at level 3 the two cases read entries 69 and 90.
  // Negative luma uses the first bin of its own level and does not reach back into level 2.
  const Case cases[] = {{"negative base luma: bin 0", -500, 3 * 23},
                        {"base luma 43983: bin 21", 43983, 3 * 23 + 21}};
  const Weights none{{0, 0, 0, 0}};
  for (const Case& c : cases) {
    Inputs in = kInputs;
    in.b = test::ycc(c.baseLuma, 0, 0);
    std::vector<LevelTableEntry> table = detail(128);
    table[c.index].luma = 0;  // only this entry adds the detail back
    // The level's luma detail is 9000 - 8000 = 1000. Any other entry has weight 128 and would
    // return the base luma alone, so the added 1000 proves which entry was read.
    EXPECT_EQ(pk::signedLuma(combined(skinCombineLevelsKernel, in, &none, table, settings(3))),
              c.baseLuma + 1000)
        << c.label;
  }
}

TEST(SkinCombineLevels, ResultsArePackedWithoutClamping) {
  Inputs in = kInputs;
  in.l = test::ycc(100, 30000, 0, 7);
  in.u = test::ycc(9000, -30000, 0, 7);
  in.b = test::ycc(200, 0, 0, 0x5555);
  const Weights none{{0, 0, 0, 0}};
  const pk::YccPixel out = combined(skinCombineLevelsKernel, in, &none, detail(0), settings(3));
  // The sum is -8700. It is not raised to 0 but stored as magnitude 8700 with the sign in
  // alphaSign.
  EXPECT_EQ(pk::signedLuma(out), 200 + 100 - 9000);  // magnitude and sign bit
  EXPECT_EQ(out.alphaSign & 0x8000, 0x8000);
  // Red sums to 0 + 30000 + 30000 = 60000, which becomes 60000 - 65536 = -5536.
  EXPECT_EQ(out.cr, static_cast<std::int16_t>(60000));  // wraps to 16 bits
}

TEST(SkinCombineLevel1, CombinesOnlyTheFirstLevelAboveTheBase) {
  const Weights w{{32, 0, 0, 0}};
  const pk::YccPixel first =
      combined(skinCombineLevel1Kernel, kInputs, &w, detail(64), settings(5, 4, 2));
  EXPECT_EQ(pk::signedLuma(first), 6750);
  Inputs in = kInputs;
  in.b.luma = 0;
  in.b.alphaSign = 0x8000 | 1234;  // a negative zero luma
  // Level 3 is more than one above base 0, and level 1 equals its base, so both copy the base even
  // with weights and detail present.
  for (const SkinLevelCombineSettings& s : {settings(3, 0, 2), settings(1, 1, 0)}) {
    const pk::YccPixel out = combined(skinCombineLevel1Kernel, in, &w, detail(0), s);
    EXPECT_EQ(out.luma, 0);
    // The copy goes through the signed luma: a zero luma comes back with its sign bit cleared, and
    // the 15 alpha bits are kept.
    EXPECT_EQ(out.alphaSign, 1234);
    EXPECT_EQ(out.cr, in.b.cr);
    EXPECT_EQ(out.cb, in.b.cb);
  }
  // A block of another size: level 0, base 0, so the base again.
  const pk::YccPixel wrong = combined(skinCombineLevel1Kernel, kInputs, &w, detail(0),
                                      std::array<std::int32_t, 9>{1, 0, 0});
  // Compares all 8 bytes, alpha and sign included. The base luma here is positive, so the cleared
  // sign of a negative zero does not come into play.
  EXPECT_EQ(std::memcmp(&wrong, &kInputs.b, 8), 0);
}

}  // namespace
}  // namespace vl::kernels
