// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_sources_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "kernels/noise/combine_sources_pixels.h"
#include "kernels/noise/temporal_args.h"
#include "kernels/ycc_printing.h"
#include "map_pixel_printing.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

using parallelsdk::kernels::packYcc;
using parallelsdk::kernels::signedLuma;
using parallelsdk::kernels::YccPixel;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

// Slots 1 and 2 share the weight near, slots 3 and 4 middle, slots 5 and 6 far. The scale of 32
// has to agree with the factor 32 written into plainPixel, or the oracle and the kernel would
// disagree; fields not set here stay 0 through the value initialisation.
CombineSourcesSettings settings(std::int32_t level, float near, float middle, float far) {
  CombineSourcesSettings s{};
  s.level = level;
  s.scale = 32;
  s.pairWeight[0] = near;
  s.pairWeight[1] = middle;
  s.pairWeight[2] = far;
  return s;
}

// The images of one call: the current level, its six slots, its edge map, an output.
struct Window {
  // slots[k] is slot k + 1 of the comments and case names. A test may replace a slot or the edge
  // map by an image of another width, but must do so before fillSeeded, which fills the images the
  // window holds at that moment.
  HostImage<YccPixel> current;
  std::vector<HostImage<YccPixel>> slots;
  HostImage<MapPixel> edges;
  HostImage<YccPixel> target;

  Window(int width, int height)
      : current(width, height),
        slots(6, HostImage<YccPixel>(width, height)),
        edges(width, height),
        target(width, height) {}

  // The parameters go in a fixed order: current level, six slots, edge map, output, settings
  // block. Negative rows or columns stand for the current image's own size; larger values launch
  // beyond the images, as StopsAtTheNarrowestImageAndTheLastRow does.
  template <class Settings>
  void run(const Settings& s, bool inPlace = false, int rows = -1, int columns = -1) {
    std::vector<parallelsdk::xKernelParam> params{inImage(current)};
    for (const auto& slot : slots) params.push_back(inImage(slot));
    params.push_back(inImage(edges));
    params.push_back(outImage(inPlace ? current : target));
    params.push_back(bytesParam(s));
    runBody(combineSources7Kernel, params, rows < 0 ? current.height() : rows,
            columns < 0 ? current.width() : columns);
  }
};

// The default alpha 0x7FFF fills the 15 alpha bits. The top bit of the same word carries the sign
// of luma, so a negative y changes that word without changing alpha.
YccPixel ycc(std::int32_t y, std::int32_t cr = 0, std::int32_t cb = 0,
             std::int32_t alpha = 0x7FFF) {
  return packYcc(y, cr, cb, alpha);
}

// A slot so far from the pixels below, in every channel and at every level, that it adds
// nothing and makes the later slots of its chain add nothing either.
const YccPixel kFar = ycc(30000, 20000, 20000);

// The per-level reciprocal gives exactly the truncated quotient for every difference a
// luma or colour-difference pair can have.
TEST(CombineSources, DissimilarityEqualsTheTruncatedQuotientAtEveryLevel) {
  for (std::int32_t level = 0; level < kTemporalLevels; ++level) {
    const TemporalThresholds t = temporalThresholds(level);
    for (int c = 0; c < 3; ++c) {
      const std::int32_t divisor = t.divisor[c];
      // Luma runs from -65535 to 65535, so two values differ by at most 131070. That times 255 is
      // 33422850, so the plain quotient below stays within 32 bits.
      for (std::int32_t d = 0; d <= 2 * 65535; ++d) {
        // At level 2 the luma divisor is 5461: a difference of 21 gives 5355 / 5461 = 0, 5460
        // gives 254, and 5461 is the first to give 255. A reciprocal that is off by a little shows
        // at such steps.
        const std::int32_t want = std::min(255, d * 255 / divisor);
        ASSERT_EQ(dissimilarity(d, 0, divisor, t.reciprocal[c]), want)
            << "level " << level << ", channel " << c << ", difference " << d;
        ASSERT_EQ(dissimilarity(-d, 0, divisor, t.reciprocal[c]), want);
      }
    }
  }
}

TEST(CombineSources, LevelDivisors) {
  struct Case {
    std::int32_t level;
    std::int32_t luma;
    std::int32_t colour;
    std::int32_t pull;
  };
  // Luma divisors are 16384 over the level's table value, colour divisors 8192 over theirs, both
  // truncated: level 3 gives 16384 / 5 = 3276 and 8192 / 4 = 2048. The pull divisor is 32 + 16 x
  // level. Luma does not fall steadily with the level: level 8 has 630, level 11 has 682.
  const Case cases[] = {{0, 8192, 4096, 32}, {2, 5461, 2048, 64},  {3, 3276, 2048, 80},
                        {4, 2730, 2048, 96}, {5, 2048, 2048, 112}, {6, 1638, 2048, 128},
                        {7, 1365, 341, 144}, {8, 630, 341, 160},   {11, 682, 341, 208}};
  for (const Case& c : cases) {
    const TemporalThresholds t = temporalThresholds(c.level);
    EXPECT_EQ(t.divisor[0], c.luma) << c.level;
    EXPECT_EQ(t.divisor[1], c.colour) << c.level;
    EXPECT_EQ(t.divisor[2], c.colour) << c.level;
    EXPECT_EQ(t.pullDivisor, c.pull) << c.level;
  }
}

TEST(CombineSources, SinglePixels) {
  struct Case {
    const char* what;
    std::int32_t level;
    float weights[3];
    YccPixel current;
    YccPixel slots[6];
    MapPixel edge;
    YccPixel want;
  };
  const YccPixel y1000 = ycc(1000);
  // A slot of dissimilarity e counts (255 - e) x its pair weight, the current pixel 255. In the
  // first case a difference of 21 gives e = 0, so the mean is (1000 + 1021) / 2 = 1010 after
  // truncation; at 5460 e is 254, giving (255 x 1000 + 6460) / 256 = 1021. Means truncate towards
  // zero, so 10 against -30 gives -5070 / 509 = -9.
  const Case cases[] = {
      {"a slot within one unit weighs as much as the current pixel",
       2,
       {1, 0, 0},
       y1000,
       {ycc(1021), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(1010)},
      {"a slot 5461 away at level 2 adds nothing",
       2,
       {1, 0, 0},
       y1000,
       {ycc(6461), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       y1000},
      {"a slot 5460 away weighs 1",
       2,
       {1, 0, 0},
       y1000,
       {ycc(6460), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(1021)},
      {"slot 3 counts as dissimilar as slot 1, slot 4 as slot 2",
       2,
       {1, 1, 0},
       y1000,
       {ycc(6461), y1000, ycc(1021), ycc(1021), kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(1007)},
      {"slots 5 and 6 take the third weight",
       2,
       {0, 0, 1},
       y1000,
       {y1000, y1000, y1000, y1000, ycc(1021), kFar},
       {{0, 0, 0, 0}},
       ycc(1010)},
      {"edge pull 255 at level 2: (3 x0 + 252 A) / 255 in each channel",
       2,
       {1, 0, 0},
       ycc(0),
       {ycc(5000, 1000, 1000), kFar, kFar, kFar, kFar, kFar},
       {{255, 255, 127, 0}},
       ycc(392, 335, 337)},
      {"edge pull 255 at level 6: (x0 + 254 A) / 255",
       6,
       {1, 0, 0},
       ycc(0),
       {ycc(1000), kFar, kFar, kFar, kFar, kFar},
       {{255, 0, 0, 0}},
       ycc(279)},
      {"a negative average of a positive pixel sets the sign, keeps alpha",
       2,
       {1, 0, 0},
       ycc(10, 0, 0, 0x1234),
       {ycc(-30), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(-9, 0, 0, 0x1234)},
      {"a negative pixel stays negative",
       2,
       {1, 0, 0},
       ycc(-100, 0, 0, 0),
       {ycc(-300), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(-198, 0, 0, 0)},
      {"a positive average of a negative pixel clears the sign",
       2,
       {1, 0, 0},
       ycc(-10, 0, 0, 0x7FFF),
       {ycc(30), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(9, 0, 0, 0x7FFF)},
      {"negative colour differences",
       2,
       {1, 0, 0},
       ycc(0, -100, -100),
       {ycc(0, -300, 100), kFar, kFar, kFar, kFar, kFar},
       {{0, 0, 0, 0}},
       ycc(0, -195, -4)},
  };
  for (const Case& c : cases) {
    // Images of one pixel suffice because the blend uses the same position in each image and no
    // neighbours.
    Window w(1, 1);
    w.current.at(0, 0) = c.current;
    for (int k = 0; k < 6; ++k) w.slots[k].at(0, 0) = c.slots[k];
    w.edges.at(0, 0) = c.edge;
    w.run(settings(c.level, c.weights[0], c.weights[1], c.weights[2]));
    EXPECT_EQ(w.target.at(0, 0), c.want) << c.what;
  }
}

// Weights the pipeline never sets (a denominator of 0, NaN) still give defined pixels: the
// mean saturates to the 32-bit range or becomes 0, and the blend cannot overflow.
TEST(CombineSources, MeaninglessWeightsGiveDefinedPixels) {
  // The pair weight applies to slots 1 and 2 alone; the other two weights are 0. At -0.5 the
  // denominator is 255 - 127.5 - 127.5 = 0, since a difference of 10 at level 2 still has
  // dissimilarity 0.
  struct Case {
    const char* what;
    float weight;
    YccPixel nearest;  // slots 1 and 2; the others are far
    YccPixel want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      // Luma: -2550 / 0 saturates to -2^31, whose low bits are 0 with the sign set; the
      // colour differences: 0 / 0 gives 0.
      {"two close slots at -0.5 cancel the current pixel's weight", -0.5f, ycc(1010),
       YccPixel{0, 0xFFFF, 0, 0}},
      {"NaN weights", nan, kFar, ycc(0)},
  };
  for (const Case& c : cases) {
    Window w(1, 1);
    w.current.at(0, 0) = ycc(1000);
    for (auto& slot : w.slots) slot.at(0, 0) = kFar;
    // In the NaN case these slots are far as well. Their share is then 0, but 0 times NaN is still
    // NaN, so distance does not keep a NaN weight out of the mean.
    w.slots[0].at(0, 0) = c.nearest;
    w.slots[1].at(0, 0) = c.nearest;
    // With edge bytes of 0 the pull is 0, so the result shows the mean without any share of the
    // current pixel blended back in.
    w.edges.at(0, 0) = MapPixel{{0, 0, 0, 0}};
    w.run(settings(2, c.weight, 0, 0));
    EXPECT_EQ(w.target.at(0, 0), c.want) << c.what;
  }
}

// Seeded levels whose slots differ from the current pixel by up to 6000 in each channel,
// so every dissimilarity from 0 to 255 occurs, and a seeded edge map.
void fillSeeded(Window& w, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Both bounds are included. The result depends on nothing but the generator's state, so two
  // windows of the same shape filled with the same seed hold the same pixels, which
  // LevelsOutsideTheTableTakeItsNearestLevel needs.
  auto in = [&](int lo, int hi) { return lo + static_cast<int>(random() % (hi - lo + 1)); };
  for (int r = 0; r < w.current.height(); ++r) {
    for (int x = 0; x < w.current.width(); ++x) {
      const int y = in(-3000, 60000);
      const int cr = in(-20000, 20000);
      const int cb = in(-20000, 20000);
      w.current.at(r, x) = ycc(y, cr, cb, in(0, 0x7FFF));
      for (auto& slot : w.slots) {
        // A slot may be narrower than the current level; writing past its last column would leave
        // the image. The skipped pixels draw no numbers, so changing one width also changes the
        // values that follow.
        if (x >= slot.width()) continue;
        slot.at(r, x) =
            ycc(y + in(-6000, 6000), cr + in(-6000, 6000), cb + in(-6000, 6000), in(0, 0x7FFF));
      }
      if (x < w.edges.width()) {
        w.edges.at(r, x) =
            MapPixel{{static_cast<std::uint8_t>(in(0, 255)), static_cast<std::uint8_t>(in(0, 255)),
                      static_cast<std::uint8_t>(in(0, 255)), 0}};
      }
    }
  }
}

// With all weights 0 the mean is 255 x0 / 255, and blending x0 with itself gives x0 again. The
// product stays exact in float, since 255 x 65535 = 16711425 lies below 2^24.
TEST(CombineSources, NoWeightReturnsEveryPixelBitForBit) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> block;
  };
  const CombineSourcesSettings zero = settings(4, 0, 0, 0);
  // These weights are not 0, so a kernel that used the bytes of the shortened block would mix the
  // slots in and fail the comparison.
  const CombineSourcesSettings strong = settings(4, 1, 1, 1);
  std::vector<std::uint8_t> zeroBytes(sizeof zero);
  std::memcpy(zeroBytes.data(), &zero, sizeof zero);
  std::vector<std::uint8_t> shortBytes(sizeof strong - 4);
  std::memcpy(shortBytes.data(), &strong, shortBytes.size());
  const Case cases[] = {
      {"weights (0, 0, 0)", zeroBytes},
      {"a block of the wrong size reads as zeros", shortBytes},
  };
  for (const Case& c : cases) {
    Window w(7, 5);
    fillSeeded(w, 4711);
    std::vector<parallelsdk::xKernelParam> params{inImage(w.current)};
    for (const auto& slot : w.slots) params.push_back(inImage(slot));
    params.push_back(inImage(w.edges));
    params.push_back(outImage(w.target));
    // The block goes in as raw bytes because bytesParam takes a whole settings object and could
    // not pass one that is 4 bytes short.
    params.emplace_back(std::in_place_index<parallelsdk::kParamBytes>, c.block);
    runBody(combineSources7Kernel, params, 5, 7);
    for (int r = 0; r < 5; ++r) {
      for (int x = 0; x < 7; ++x) {
        ASSERT_EQ(w.target.at(r, x), w.current.at(r, x)) << c.what << " at " << r << "," << x;
      }
    }
  }
}

// The plain formula of one channel, written out for the oracle.
std::int32_t plainChannel(std::int32_t x0, const std::int32_t (&x)[6], std::int32_t divisor,
                          std::int32_t pull, const float (&w)[3]) {
  std::int32_t e[6];
  for (int k = 0; k < 6; ++k) e[k] = std::min(255, std::abs(x0 - x[k]) * 255 / divisor);
  // The order matters: e[4] takes the e[2] already raised by e[0]. Slots 1, 3, 5 form one chain
  // and 2, 4, 6 the other, so a dissimilar slot 1 also silences slot 5.
  e[2] = std::max(e[2], e[0]);
  e[3] = std::max(e[3], e[1]);
  e[4] = std::max(e[4], e[2]);
  e[5] = std::max(e[5], e[3]);
  const float weight[6] = {w[0], w[0], w[1], w[1], w[2], w[2]};
  float values = 0.0f;
  float weights = 0.0f;
  for (int k = 0; k < 6; ++k) {
    // e - 255 is zero or negative, so with positive weights both sums are negative and the
    // subtractions below add the slots to the current pixel. The sums run in slot order, because
    // float addition in another order may round differently and the comparison is exact.
    values += static_cast<float>(x[k]) * static_cast<float>(e[k] - 255) * weight[k];
    weights += static_cast<float>(e[k] - 255) * weight[k];
  }
  const auto a =
      static_cast<std::int32_t>((255.0f * static_cast<float>(x0) - values) / (255.0f - weights));
  // pull is the current pixel's share in 255ths. With x0 = 0, a = 397 and pull = 3 this is 252 x
  // 397 / 255 = 392.
  return (x0 * pull + (255 - pull) * a) / 255;
}

YccPixel plainPixel(const YccPixel& c, const YccPixel (&s)[6], const MapPixel& k,
                    std::int32_t level, const float (&w)[3]) {
  // Both tables have 12 entries and are read without a bounds check, so level must lie in 0 .. 11
  // here.
  const std::int32_t luma[12] = {2, 2, 3, 5, 6, 8, 10, 12, 26, 24, 24, 24};
  const std::int32_t colour[12] = {2, 2, 4, 4, 4, 4, 4, 24, 24, 24, 24, 24};
  const float f = (0.5f * static_cast<float>(level) + 1.0f) * 32.0f;
  std::int32_t xy[6], xr[6], xb[6];
  for (int i = 0; i < 6; ++i) {
    xy[i] = signedLuma(s[i]);
    xr[i] = s[i].cr;
    xb[i] = s[i].cb;
  }
  // Each channel is pulled by its own edge byte. At level 2 f is 64, so a byte of 255 gives 3, 127
  // gives 1, and anything below 64 gives 0.
  const auto pull = [&](int channel) { return static_cast<std::int32_t>(k.c[channel] / f); };
  return ycc(plainChannel(signedLuma(c), xy, 16384 / luma[level], pull(0), w),
             plainChannel(c.cr, xr, 8192 / colour[level], pull(1), w),
             plainChannel(c.cb, xb, 8192 / colour[level], pull(2), w), c.alphaSign & 0x7FFF);
}

// Each image is read through its own descriptor: slot 2 and the edge map have wider rows,
// slot 4 lies bottom-up in its storage. The wider level's rows span several of the CPU
// loop's chunks.
TEST(CombineSources, WholeLevelFollowsThePlainFormula) {
  constexpr int kH = 4;
  for (const auto& [kW, level] : {std::pair{6, 2}, {6, 3}, {6, 6}, {6, 9}, {300, 3}}) {
    Window w(kW, kH);
    // The wider images must be in place before the fill. Their extra columns stay unfilled, and a
    // kernel that used the current image's row length for them would read the wrong pixels from
    // row 1 on.
    w.slots[1] = HostImage<YccPixel>(kW + 3, kH);
    w.edges = HostImage<MapPixel>(kW + 5, kH);
    fillSeeded(w, 99 + level);
    // Slot 4 stored bottom-up: image row r is storage row kH - 1 - r.
    HostImage<YccPixel> flipped(kW, kH);
    // The slot itself stays the right way up, since the oracle reads it below; the kernel gets the
    // flipped copy.
    for (int r = 0; r < kH; ++r) {
      for (int x = 0; x < kW; ++x) flipped.at(kH - 1 - r, x) = w.slots[3].at(r, x);
    }
    const float weights[3] = {0.75f, 0.5f, 0.25f};
    const CombineSourcesSettings s = settings(level, weights[0], weights[1], weights[2]);
    std::vector<parallelsdk::xKernelParam> params{inImage(w.current)};
    for (int k = 0; k < 6; ++k) {
      parallelsdk::TImageInfo info = (k == 3 ? flipped : w.slots[k]).info();
      if (k == 3) info.desc.bottomUp = 1;
      params.emplace_back(std::in_place_index<parallelsdk::kParamInImage>, info);
    }
    params.push_back(inImage(w.edges));
    params.push_back(outImage(w.current));  // in place, as the pipeline runs it
    params.push_back(bytesParam(s));
    // The expected pixels have to be computed before the run, because the output is the current
    // image and the run overwrites the oracle's input.
    std::vector<YccPixel> want;
    for (int r = 0; r < kH; ++r) {
      for (int x = 0; x < kW; ++x) {
        YccPixel slots[6];
        for (int k = 0; k < 6; ++k) slots[k] = w.slots[k].at(r, x);
        want.push_back(plainPixel(w.current.at(r, x), slots, w.edges.at(r, x), level, weights));
      }
    }
    runBody(combineSources7Kernel, params, kH, kW);
    for (int r = 0; r < kH; ++r) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(w.current.at(r, x), want[r * kW + x])
            << "width " << kW << ", level " << level << " at " << r << "," << x;
      }
    }
  }
}

// The thresholds are a table of levels 0 .. 11; a level outside it takes the nearest
// table level rather than reading past the table.
TEST(CombineSources, LevelsOutsideTheTableTakeItsNearestLevel) {
  struct Case {
    std::int32_t level;
    std::int32_t tableLevel;
  };
  // Besides the first levels outside, the extremes of the 32-bit range catch arithmetic done
  // before the clamp. Level -2 is special too: unclamped, (0.5 x -2 + 1) x 32 gives a pull divisor
  // of 0.
  const Case cases[] = {{12, 11}, {100, 11}, {std::numeric_limits<std::int32_t>::max(), 11},
                        {-1, 0},  {-2, 0},   {std::numeric_limits<std::int32_t>::min(), 0}};
  for (const Case& c : cases) {
    // Equal sizes and equal seeds give both windows the same input, so any difference in the
    // outputs comes from the level.
    Window outside(5, 3);
    fillSeeded(outside, 5);
    Window inside(5, 3);
    fillSeeded(inside, 5);
    outside.run(settings(c.level, 1, 0.5f, 0.25f));
    inside.run(settings(c.tableLevel, 1, 0.5f, 0.25f));
    for (int r = 0; r < 3; ++r) {
      for (int x = 0; x < 5; ++x) {
        ASSERT_EQ(outside.target.at(r, x), inside.target.at(r, x))
            << "level " << c.level << " at " << r << "," << x;
      }
    }
  }
}

TEST(CombineSources, StopsAtTheNarrowestImageAndTheLastRow) {
  Window w(6, 2);
  // Slot 6 is the narrow one although its pair weight is 0 in this run: an image limits the
  // columns by its width, whether or not it adds to the result.
  w.slots[5] = HostImage<YccPixel>(4, 2);
  fillSeeded(w, 8);
  // The launch asks for 5 rows of 9 columns on images of 2 rows, so it exceeds them both ways;
  // columns 0 .. 3 of the two rows may be written.
  w.run(settings(3, 1, 1, 0), false, 5, 9);
  for (int r = 0; r < 2; ++r) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(w.target.untouched(r, x), x >= 4) << r << "," << x;
  }
}

}  // namespace
}  // namespace mz::kernels
