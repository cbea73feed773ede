// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_levels_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/host_format_stores.h"
#include "kernels/noise/combine_levels_pixels.h"
#include "kernels/noise/compose_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/ycc_printing.h"
#include "output_test_support.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

using namespace test;
using parallelsdk::xKernelParam;
using pk::Rgb16;
using pk::YccPixel;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using Rgba32 = pk::HostPixel<float>;

// Calls f(name, body, Store{}) for every member, in key order.
template <class F>
void forEachMember(F f) {
  f("Ycc", combineLevelsKernel_Ycc, WorkingYccStore{});
  f("Vuya8", combineLevelsKernel_Vuya8, pk::Vuya8Store{});
  f("VuyaF32", combineLevelsKernel_VuyaF32, pk::VuyaFloatStore{});
  f("Bgra8", combineLevelsKernel_Bgra8, pk::Bgra8Store{});
  f("BgraF16", combineLevelsKernel_BgraF16, pk::BgraHalfStore{});
  f("BgraF32", combineLevelsKernel_BgraF32, pk::BgraFloatStore{});
  f("Rgba8", combineLevelsKernel_Rgba8, pk::Rgba8Store{});
  f("RgbaF16a", combineLevelsKernel_RgbaF16a, pk::RgbaHalfStore{});
  f("RgbaF16b", combineLevelsKernel_RgbaF16b, pk::RgbaHalfStore{});
  f("RgbaF32", combineLevelsKernel_RgbaF32, pk::RgbaFloatStore{});
  f("Argb8", combineLevelsKernel_Argb8, pk::Argb8Store{});
  f("Argb16", combineLevelsKernel_Argb16, pk::Argb15Store{});
  f("ArgbF32", combineLevelsKernel_ArgbF32, pk::ArgbFloatStore{});
  f("YccGraded", combineLevelsKernel_YccGraded, pk::YccEncodeStore{});
}

// --- One launch's inputs -------------------------------------------------------------------

struct LevelInputs {
  LevelInputs(std::int32_t width, std::int32_t height)
      : source(width, height),
        sourceCoarse(width, height),
        smoothed(width, height),
        resultCoarse(width, height),
        weights(width, height),
        table(kNoiseTableEntries, NoiseLevelEntry{128, 128, 128, 0}),
        curve(identityCurve()) {}

  std::int32_t width() const { return source.width(); }

  void fillWeights(std::uint8_t luma, std::uint8_t red, std::uint8_t blue) {
    weights.fill(LevelEdgeWeights{luma, red, blue, 0});
  }

  // The parameters with `target` written and the table buffer given.
  template <class Pixel>
  std::vector<xKernelParam> params(const HostImage<Pixel>& target, const xKernelParam& tableParam,
                                   const xKernelParam& settingsBlock) const {
    return {inImage(source),  inImage(sourceCoarse), inImage(smoothed), inImage(resultCoarse),
            outImage(target), inImage(weights),      tableParam,        bufferParam(curve),
            settingsBlock};
  }
  template <class Pixel>
  std::vector<xKernelParam> params(const HostImage<Pixel>& target) const {
    return params(target, bufferParam(table), bytesParam(settings));
  }

  HostImage<YccPixel> source;        // S
  HostImage<YccPixel> sourceCoarse;  // U
  HostImage<YccPixel> smoothed;      // E
  HostImage<YccPixel> resultCoarse;  // Q
  HostImage<LevelEdgeWeights> weights;
  std::vector<NoiseLevelEntry> table;
  std::vector<std::int32_t> curve;
  NoiseComposeSettings settings{};
};

template <class Pixel>
HostImage<Pixel> runLaunch(xKernelBody body, const LevelInputs& in) {
  HostImage<Pixel> target(in.width(), in.source.height());
  runBody(body, in.params(target), in.source.height(), in.width());
  return target;
}

NoiseComposeSettings aboveBase(std::int32_t level) {
  NoiseComposeSettings s{};
  s.level = level;
  s.baseLevel = 0;
  return s;
}

// The base level with the processed result alone and no grading.
NoiseComposeSettings baseLevel(std::int32_t level = 0) {
  NoiseComposeSettings s{};
  s.level = level;
  s.baseLevel = level;
  s.lumaFilter = 128;
  s.colorFilter = 128;
  return s;
}

void randomize(LevelInputs& in, std::mt19937& g) {
  for (HostImage<YccPixel>* image :
       {&in.source, &in.sourceCoarse, &in.smoothed, &in.resultCoarse}) {
    for (std::int32_t r = 0; r < image->height(); ++r) {
      for (std::int32_t c = 0; c < image->width(); ++c) image->at(r, c) = randomYcc(g);
    }
  }
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::int32_t r = 0; r < in.weights.height(); ++r) {
    for (std::int32_t c = 0; c < in.weights.width(); ++c) {
      in.weights.at(r, c) =
          LevelEdgeWeights{static_cast<std::uint8_t>(byte(g)), static_cast<std::uint8_t>(byte(g)),
                           static_cast<std::uint8_t>(byte(g)), 0};
    }
  }
  for (auto& e : in.table) e = NoiseLevelEntry{byte(g), byte(g), byte(g), 0};
}

// --- The level combine as plain formulas ---------------------------------------------------

std::int64_t remappedWeight(std::int64_t w) {
  if (w < 31) w = std::max<std::int64_t>(0, 2 * w - 31);
  if (w < 21) w = std::max<std::int64_t>(0, 2 * w - 21);
  return w;
}

std::int64_t lumaBaseOf(std::int64_t weight, std::int64_t e, std::int64_t q) {
  const std::int64_t w = remappedWeight(weight);
  if (w <= 3) return q;
  const float t = static_cast<float>(w - 255) / 255.0f;
  return static_cast<std::int64_t>(
      std::trunc(static_cast<float>(e) - t * t * t * static_cast<float>(q - e)));
}

std::int64_t chromaBaseOf(std::int64_t u, std::int64_t e, std::int64_t q) {
  if (u <= 3) return q;
  return e - (u - 255) * (u - 255) * (u - 255) * (q - e) / 16581375;
}

std::int64_t strengthOf(std::int64_t m, std::int64_t x, std::int64_t t) {
  return m - (t - 128) * (x - m) / 128;
}

// The level result at (r, idx) for the inputs' settings.
Channels levelOf(const LevelInputs& in, std::int32_t r, std::int32_t idx) {
  const Channels s = channelsOf(in.source.at(r, idx));
  const Channels u = channelsOf(in.sourceCoarse.at(r, idx));
  const Channels q = channelsOf(in.resultCoarse.at(r, idx));
  const Channels x{q.y + s.y - u.y, q.cr + s.cr - u.cr, q.cb + s.cb - u.cb, q.a + s.a - u.a};
  if (in.settings.firstAnalysedLevel != 0 && in.settings.level == 0) return x;
  const Channels e = channelsOf(in.smoothed.at(r, idx));
  const LevelEdgeWeights k = in.weights.at(r, idx);
  const std::int64_t index =
      std::min<std::int64_t>(in.settings.level * 23 + (std::max<std::int64_t>(q.y, 0) >> 11), 229);
  const NoiseLevelEntry t = in.table[index];
  return Channels{strengthOf(lumaBaseOf(k.luma, e.y, q.y), x.y, t.luma),
                  strengthOf(chromaBaseOf(k.red, e.cr, q.cr), x.cr, t.red),
                  strengthOf(chromaBaseOf(k.blue, e.cb, q.cb), x.cb, t.blue), x.a};
}

std::int64_t blendOf(std::int64_t processed, std::int64_t source, std::int64_t amount) {
  return (processed * amount - (amount - 128) * source) / 128;
}

struct BaseOf {
  Rgb16 processed;
  Rgb16 unprocessed;
  std::int32_t alpha;
};

BaseOf baseOf(const LevelInputs& in, std::int32_t r, std::int32_t idx) {
  const Channels s = channelsOf(in.source.at(r, idx));
  const Channels v = levelOf(in, r, idx);
  const Rgb16 rgb = rgbOf(std::max<std::int64_t>(0, blendOf(v.y, s.y, in.settings.lumaFilter)),
                          blendOf(v.cr, s.cr, in.settings.colorFilter),
                          blendOf(v.cb, s.cb, in.settings.colorFilter));
  return BaseOf{graded(rgb, in.settings, in.curve), rgbOf(s.y, s.cr, s.cb),
                static_cast<std::int32_t>(s.a)};
}

YccPixel workingStore(const Channels& v) {
  return YccPixel{static_cast<std::uint16_t>(std::max<std::int64_t>(v.y, 0)),
                  static_cast<std::uint16_t>((v.a >> 1) & 0x7FFF),
                  static_cast<std::int16_t>(static_cast<std::uint16_t>(v.cr)),
                  static_cast<std::int16_t>(static_cast<std::uint16_t>(v.cb))};
}

// --- Whole launches against the formulas ---------------------------------------------------

// Above the base level the YCC member works in place over the smoothed level. The wide
// rows take the CPU's vectorised passes through whole chunks and a remainder.
TEST(CombineLevels, AboveTheBaseLevelInPlace) {
  for (const std::int32_t width : {53, 600}) {
    std::mt19937 g(7104);
    LevelInputs in(width, 3);
    randomize(in, g);
    in.settings = aboveBase(3);
    in.settings.firstAnalysedLevel = 1;  // acts on level 0 only
    std::vector<YccPixel> want;
    for (std::int32_t r = 0; r < 3; ++r) {
      for (std::int32_t c = 0; c < width; ++c) want.push_back(workingStore(levelOf(in, r, c)));
    }
    runBody(combineLevelsKernel_Ycc, in.params(in.smoothed), 3, width);
    for (std::int32_t r = 0; r < 3; ++r) {
      for (std::int32_t c = 0; c < width; ++c) {
        ASSERT_EQ(in.smoothed.at(r, c), want[r * width + c]) << width << ": " << r << ", " << c;
      }
    }
  }
}

// At the base level every member stores the blended, decoded and graded result of the
// same formulas; the two RGBA half members therefore agree. The wide rows take the CPU's
// vectorised passes, smoothed and (level 0 kept out of the analysis) reconstructed only.
TEST(CombineLevels, BaseLevelInEveryMember) {
  struct Case {
    std::int32_t width;
    std::int32_t level;
    std::int32_t firstAnalysedLevel;
  };
  for (const Case& c : {Case{61, 1, 0}, Case{600, 1, 0}, Case{600, 0, 1}}) {
    std::mt19937 g(3069);
    LevelInputs in(c.width, 2);
    randomize(in, g);
    in.curve = overshootingCurve();
    in.settings = baseLevel(c.level);
    in.settings.firstAnalysedLevel = c.firstAnalysedLevel;
    in.settings.lumaFilter = 100;
    in.settings.colorFilter = 77;
    in.settings.light = 40;
    in.settings.whiteBalance = 64;
    in.settings.redGain = 1.08f;
    in.settings.blueGain = 0.9f;
    forEachMember([&](const char* name, xKernelBody body, auto store) {
      using Store = decltype(store);
      const auto out = runLaunch<typename Store::Pixel>(body, in);
      for (std::int32_t r = 0; r < 2; ++r) {
        for (std::int32_t i = 0; i < c.width; ++i) {
          const BaseOf b = baseOf(in, r, i);
          ASSERT_TRUE(samePixel(out.at(r, i), Store::store(b.processed, b.alpha)))
              << name << ", " << c.width << " wide, level " << c.level << ", at " << r << ", " << i;
        }
      }
    });
  }
}

// --- The level result, case by case --------------------------------------------------------

// One pixel above the base level through the YCC member: (luma, cr, cb) of the result.
struct Result {
  std::int32_t y;
  std::int32_t cr;
  std::int32_t cb;
};
Result resultOf(LevelInputs& in) {
  const auto out = runLaunch<YccPixel>(combineLevelsKernel_Ycc, in);
  const YccPixel p = out.at(0, 0);
  return Result{p.luma, p.cr, p.cb};
}

// With strength 128 the result is the base M; E = 10000, Q = 30000 in every channel.
TEST(CombineLevels, EdgeWeightsChooseTheBase) {
  struct Case {
    std::uint8_t weight;
    std::int32_t remapped;  // the luma weight the cube uses
  };
  const Case cases[] = {{255, 255}, {128, 128}, {31, 31}, {30, 29}, {26, 21}, {25, 17},
                        {22, 5},    {21, 1},    {20, 0},  {3, 0},   {0, 0}};
  for (const auto& c : cases) {
    LevelInputs in(1, 1);
    in.settings = aboveBase(1);
    in.smoothed.fill(ycc(10000, 10000, 10000, 0));
    in.resultCoarse.fill(ycc(30000, 30000, 30000, 0));
    in.source.fill(ycc(5000, 5000, 5000, 0));
    in.sourceCoarse.fill(ycc(5000, 5000, 5000, 0));
    in.fillWeights(c.weight, c.weight, c.weight);
    const Result got = resultOf(in);
    const std::int32_t wantLuma =
        c.remapped <= 3
            ? 30000
            : static_cast<std::int32_t>(std::trunc(
                  10000.0f -
                  std::pow(static_cast<float>(c.remapped - 255) / 255.0f, 3.0f) * 20000.0f));
    EXPECT_NEAR(got.y, wantLuma, 1) << int{c.weight};  // the cube's last bit aside
    EXPECT_EQ(got.y, lumaBaseOf(c.weight, 10000, 30000)) << int{c.weight};
    const std::int64_t d = c.weight - 255;
    const std::int32_t wantChroma =
        c.weight <= 3 ? 30000 : static_cast<std::int32_t>(10000 - d * d * d * 20000 / 16581375);
    EXPECT_EQ(got.cr, wantChroma) << int{c.weight};
    EXPECT_EQ(got.cb, wantChroma) << int{c.weight};
  }
  EXPECT_EQ(lumaBaseOf(255, 10000, 30000), 10000);
}

// The chroma base without a 64-bit division: the 64-bit formula's value for every weight
// and every difference two colour differences can have, at both ends of their range.
TEST(CombineLevels, ChromaBaseOfEveryWeightAndDifference) {
  for (std::int32_t weight = 0; weight <= 255; ++weight) {
    for (std::int32_t d = -65535; d <= 65535; ++d) {
      const std::int32_t e = d < 0 ? 32767 : -32768;
      const std::int32_t got = chromaBase(weight, e, e + d);
      if (got != chromaBaseOf(weight, e, e + d)) {
        FAIL() << "weight " << weight << ", e " << e << ", q " << e + d << ": " << got;
      }
    }
  }
}

// K = 255 makes the base E; X = Q + S - U. Strength 128 gives E, 0 gives X, 192 half a
// step beyond E away from X, 300 beyond that. Each channel has its own strength.
TEST(CombineLevels, TableStrengths) {
  struct Case {
    NoiseLevelEntry strengths;
    Result want;
  };
  // E = (20000, 1000, -1000), X = (26000, 4000, -4000).
  const Case cases[] = {
      {{128, 0, 192, 0}, {20000, 1000 + 3000, -1000 - (64 * (-3000)) / 128}},
      {{0, 192, 128, 0}, {26000, 1000 - (64 * 3000) / 128, -1000}},
      {{192, 128, 0, 0}, {20000 - (64 * 6000) / 128, 1000, -1000 - 3000}},
      // A strength past 256 is outside what the narrow arithmetic covers.
      {{300, 128, 0, 0}, {20000 - (172 * 6000) / 128, 1000, -1000 - 3000}},
  };
  for (const auto& c : cases) {
    LevelInputs in(1, 1);
    in.settings = aboveBase(1);
    for (auto& e : in.table) e = c.strengths;
    in.smoothed.fill(ycc(20000, 1000, -1000, 0));
    in.resultCoarse.fill(ycc(17000, 3000, -3000, 0));
    in.source.fill(ycc(10000, 2000, -2000, 0));
    in.sourceCoarse.fill(ycc(1000, 1000, -1000, 0));
    in.fillWeights(255, 255, 255);
    const Result got = resultOf(in);
    EXPECT_EQ(got.y, c.want.y) << c.strengths.luma;
    EXPECT_EQ(got.cr, c.want.cr) << c.strengths.red;
    EXPECT_EQ(got.cb, c.want.cb) << c.strengths.blue;
  }
}

// The entry is level x 23 + the luma bin of Q (2048 codes each, negative luma in bin 0),
// never past the table's last entry nor past the buffer: a super-white coarsest level
// reads entry 229, a shorter buffer its own last entry. Entries past the buffer hold 255
// and must not show.
TEST(CombineLevels, TableEntryOfLevelAndBrightness) {
  struct Case {
    const char* what;
    std::int32_t level;
    std::int32_t coarseLuma;
    std::size_t bufferEntries;
    std::size_t entryRead;
  };
  const Case cases[] = {
      {"level 2, luma 5000", 2, 5000, 230, 2 * 23 + 2},
      {"negative luma", 2, -5000, 230, 2 * 23},
      {"white", 7, 43983, 230, 7 * 23 + 21},
      {"super-white on the coarsest table level", 9, 65535, 230, 229},
      {"short buffer", 2, 5000, 10, 9},
  };
  for (const auto& c : cases) {
    LevelInputs in(1, 1);
    in.settings = aboveBase(c.level);
    in.table.assign(240, NoiseLevelEntry{255, 255, 255, 0});
    for (std::size_t i = 0; i < c.bufferEntries; ++i)
      in.table[i] = NoiseLevelEntry{128, 128, 128, 0};
    in.table[c.entryRead] = NoiseLevelEntry{0, 0, 0, 0};
    in.smoothed.fill(ycc(1000, 0, 0, 0));
    in.resultCoarse.fill(ycc(c.coarseLuma, 0, 0, 0));
    in.source.fill(ycc(60000, 0, 0, 0));
    in.sourceCoarse.fill(ycc(60000, 0, 0, 0));
    in.fillWeights(255, 255, 255);
    HostImage<YccPixel> target(1, 1);
    runBody(combineLevelsKernel_Ycc,
            in.params(target, bufferParam(in.table, c.bufferEntries * sizeof(NoiseLevelEntry)),
                      bytesParam(in.settings)),
            1, 1);
    // Strength 0 gives X = Q.
    EXPECT_EQ(pk::signedLuma(target.at(0, 0)), std::max(c.coarseLuma, 0)) << c.what;
  }
}

// With firstAnalysedLevel set, level 0 is the reconstruction alone: E, K and the table
// are not read (here: E and K garbage, no table buffer). Other levels are smoothed.
TEST(CombineLevels, FirstAnalysedLevelKeepsLevelZeroUnsmoothed) {
  struct Case {
    std::int32_t firstAnalysed;
    std::int32_t level;
    bool reconstructed;
  };
  const Case cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}};
  for (const auto& c : cases) {
    LevelInputs in(1, 1);
    in.settings = baseLevel(c.level);
    in.settings.firstAnalysedLevel = c.firstAnalysed;
    in.source.fill(ycc(9000, 800, -700, 0x7FFF));
    in.sourceCoarse.fill(ycc(1000, 100, -100, 0x7FFF));
    in.resultCoarse.fill(ycc(2000, 200, -200, 0x7FFF));  // X = (10000, 900, -800)
    in.smoothed.fill(ycc(30000, -5000, 5000, 0));
    in.fillWeights(255, 255, 255);
    HostImage<Rgba32> target(1, 1);
    const xKernelParam table = c.reconstructed ? noBuffer() : bufferParam(in.table);
    runBody(combineLevelsKernel_RgbaF32, in.params(target, table, bytesParam(in.settings)), 1, 1);
    const Rgb16 want = c.reconstructed ? rgbOf(10000, 900, -800) : rgbOf(30000, -5000, 5000);
    EXPECT_TRUE(samePixel(target.at(0, 0), pk::RgbaFloatStore::store(want, 65535)))
        << c.firstAnalysed << " at level " << c.level;
  }
}

// --- The base level ------------------------------------------------------------------------

// Inputs whose processed result is E (edge weights 255, strength 128) and whose source S
// differs from it in every column and channel.
LevelInputs processedIsSmoothed(std::int32_t width, std::int32_t height = 1) {
  LevelInputs in(width, height);
  for (std::int32_t c = 0; c < width; ++c) {
    in.source.at(0, c) = ycc(1000 + 500 * c, 300 - 10 * c, -200 + 10 * c, 0x7000 + c);
    in.sourceCoarse.at(0, c) = ycc(800, 0, 0, 0);
    in.resultCoarse.at(0, c) = ycc(900, 0, 0, 0);
    in.smoothed.at(0, c) = ycc(30000 - 300 * c, -900 + 20 * c, 700 - 20 * c, 0x100);
  }
  in.fillWeights(255, 255, 255);
  in.settings = baseLevel();
  return in;
}

Rgb16 rgbAt(const HostImage<Rgba32>& image, std::int32_t c) {
  const auto& p = image.at(0, c).c;
  const auto to16 = [](float v) { return static_cast<std::int32_t>(std::lround(v * 65535.0f)); };
  return Rgb16{to16(p[0]), to16(p[1]), to16(p[2])};
}

bool sameRgb(const Rgb16& a, const Rgb16& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Luma and Color Filter 0 give the source, 128 the processed result; in between each part
// blends by its own amount. Gains and an inverting curve are set but grading is off.
TEST(CombineLevels, FilterAmounts) {
  const std::int32_t width = 5;
  struct Case {
    std::int32_t luma;
    std::int32_t color;
  };
  const Case cases[] = {{0, 0}, {128, 128}, {128, 0}, {0, 128}, {64, 32}};
  for (const auto& c : cases) {
    LevelInputs in = processedIsSmoothed(width);
    in.curve = invertingCurve();
    in.settings.redGain = 2.0f;
    in.settings.blueGain = 0.5f;
    in.settings.lumaFilter = c.luma;
    in.settings.colorFilter = c.color;
    const auto out = runLaunch<Rgba32>(combineLevelsKernel_RgbaF32, in);
    for (std::int32_t i = 0; i < width; ++i) {
      const Channels s = channelsOf(in.source.at(0, i));
      const Channels e = channelsOf(in.smoothed.at(0, i));
      const Rgb16 want = rgbOf(std::max<std::int64_t>(0, blendOf(e.y, s.y, c.luma)),
                               blendOf(e.cr, s.cr, c.color), blendOf(e.cb, s.cb, c.color));
      EXPECT_TRUE(sameRgb(rgbAt(out, i), want)) << c.luma << "/" << c.color << " column " << i;
      if (c.luma == 0 && c.color == 0) {
        EXPECT_TRUE(sameRgb(want, rgbOf(in.source.at(0, i))));
      }
      if (c.luma == 128 && c.color == 128) {
        EXPECT_TRUE(sameRgb(want, rgbOf(in.smoothed.at(0, i))));
      }
    }
  }
}

enum class Shows { kUnprocessed, kProcessed, kWhite, kBlack };

// Split view: unprocessed left of the split column, processed from it on, a divider of
// 2 x max(2, H / 540) + 1 columns around it: black with white edge columns.
TEST(CombineLevels, SplitViewGeometry) {
  struct Case {
    std::int32_t height;
    std::int32_t offset;
    std::int32_t split;
    std::int32_t dividerWidth;
  };
  const std::int32_t width = 64;
  const Case cases[] = {
      {1080, 0, 32, 5}, {1080, -128, 8, 5}, {1080, 128, 56, 5},  {2160, 0, 32, 9},
      {539, 64, 44, 5}, {2160, 64, 44, 9},  {1080, -1000, 8, 5}, {1080, 1000, 56, 5},
  };
  for (const auto& c : cases) {
    LevelInputs in = processedIsSmoothed(width);
    in.settings.previewMode = NoiseComposeSettings::kSplitView;
    in.settings.splitOffset = c.offset;
    HostImage<Rgba32> target(width, c.height);
    runBody(combineLevelsKernel_RgbaF32, in.params(target), 1, width);
    const std::int32_t hw = (c.dividerWidth - 1) / 2;
    for (std::int32_t i = 0; i < width; ++i) {
      const std::int32_t d = std::abs(i - c.split);
      const Shows want = d == hw       ? Shows::kWhite
                         : d < hw      ? Shows::kBlack
                         : i < c.split ? Shows::kUnprocessed
                                       : Shows::kProcessed;
      const Rgb16 rgb = rgbAt(target, i);
      const Rgb16 expected = want == Shows::kWhite         ? Rgb16{65535, 65535, 65535}
                             : want == Shows::kBlack       ? Rgb16{0, 0, 0}
                             : want == Shows::kUnprocessed ? rgbOf(in.source.at(0, i))
                                                           : rgbOf(in.smoothed.at(0, i));
      EXPECT_TRUE(sameRgb(rgb, expected))
          << "offset " << c.offset << " height " << c.height << " column " << i;
      EXPECT_EQ(target.at(0, i).c[3],
                static_cast<float>(channelsOf(in.source.at(0, i)).a) / 65535.0f);
    }
  }
}

// An output no wider than the preview's divider (2 x max(2, H / 540) + 1 columns in the
// split view, one column side by side) would show the divider alone: it shows the
// processed frame. One column more and the preview is drawn.
TEST(CombineLevels, AnOutputNoWiderThanThePreviewsDividerShowsTheProcessedFrame) {
  struct Case {
    std::int32_t mode;
    std::int32_t height;
    std::int32_t width;
    bool preview;
  };
  const Case cases[] = {
      {NoiseComposeSettings::kSplitView, 1, 1, false},
      {NoiseComposeSettings::kSplitView, 12, 5, false},
      {NoiseComposeSettings::kSplitView, 12, 6, true},
      {NoiseComposeSettings::kSplitView, 2160, 9, false},
      {NoiseComposeSettings::kSplitView, 2160, 10, true},
      {NoiseComposeSettings::kSideBySide, 12, 1, false},
      {NoiseComposeSettings::kSideBySide, 12, 2, true},
  };
  for (const auto& c : cases) {
    LevelInputs in = processedIsSmoothed(c.width);
    in.settings.previewMode = c.mode;
    HostImage<Rgba32> target(c.width, c.height);
    runBody(combineLevelsKernel_RgbaF32, in.params(target), 1, c.width);
    bool allProcessed = true;
    for (std::int32_t i = 0; i < c.width; ++i) {
      allProcessed = allProcessed && sameRgb(rgbAt(target, i), rgbOf(in.smoothed.at(0, i)));
    }
    EXPECT_EQ(allProcessed, !c.preview)
        << "mode " << c.mode << ", " << c.width << " x " << c.height;
  }
}

// Side by side: the same source window on both halves, unprocessed on the left, processed
// on the right; offset 0 shows the centre half, -128 the right half, +128 the left half,
// and offsets beyond the range as far as the range goes. Column half is the black divider.
TEST(CombineLevels, SideBySideWindows) {
  const std::int32_t width = 64;
  struct Case {
    std::int32_t offset;
    std::int32_t firstShown;  // the source column at the left edge of each half
  };
  const Case cases[] = {{0, 16}, {-128, 32}, {128, 0}, {64, 8}, {1000, 0}, {-1000, 32}};
  for (const auto& c : cases) {
    LevelInputs in = processedIsSmoothed(width);
    in.settings.previewMode = NoiseComposeSettings::kSideBySide;
    in.settings.splitOffset = c.offset;
    const auto out = runLaunch<Rgba32>(combineLevelsKernel_RgbaF32, in);
    for (std::int32_t j = 0; j < width / 2; ++j) {
      const std::int32_t shown = c.firstShown + j;
      EXPECT_TRUE(sameRgb(rgbAt(out, j), rgbOf(in.source.at(0, shown))))
          << "offset " << c.offset << " left column " << j;
      const Rgb16 right = j == 0 ? Rgb16{0, 0, 0} : rgbOf(in.smoothed.at(0, shown));
      EXPECT_TRUE(sameRgb(rgbAt(out, width / 2 + j), right))
          << "offset " << c.offset << " right column " << j;
      const float alpha = static_cast<float>(channelsOf(in.source.at(0, shown)).a) / 65535.0f;
      EXPECT_EQ(out.at(0, j).c[3], alpha);
      EXPECT_EQ(out.at(0, width / 2 + j).c[3], alpha);
    }
  }
}

// For an odd width the last column's unprocessed copy lands on column half, over the
// divider stored there before.
TEST(CombineLevels, SideBySideOddWidth) {
  LevelInputs in = processedIsSmoothed(9);  // half 4, shift 2
  in.settings.previewMode = NoiseComposeSettings::kSideBySide;
  const auto out = runLaunch<Rgba32>(combineLevelsKernel_RgbaF32, in);
  EXPECT_TRUE(sameRgb(rgbAt(out, 4), rgbOf(in.source.at(0, 6))));
  for (std::int32_t j = 0; j < 4; ++j) {
    EXPECT_TRUE(sameRgb(rgbAt(out, j), rgbOf(in.source.at(0, j + 2)))) << j;
  }
  for (std::int32_t i = 5; i < 9; ++i) {
    EXPECT_TRUE(sameRgb(rgbAt(out, i), rgbOf(in.smoothed.at(0, i - 2)))) << i;
  }
}

// A block that is not 60 bytes reads as zeros: a base-level launch with Luma and Color
// Filter 0 (the source), no grading, no preview.
TEST(CombineLevels, WrongSizeSettingsReadAsZeros) {
  struct Longer {
    NoiseComposeSettings s;
    std::int32_t extra;
  };
  LevelInputs in = processedIsSmoothed(6);
  in.curve = invertingCurve();
  in.settings = aboveBase(2);
  in.settings.previewMode = NoiseComposeSettings::kSplitView;
  in.settings.whiteBalance = 64;
  for (const xKernelParam& block :
       {bytesParam(Longer{in.settings, 0}), bytesParam(std::int32_t{2})}) {
    HostImage<Rgba32> target(6, 1);
    runBody(combineLevelsKernel_RgbaF32, in.params(target, bufferParam(in.table), block), 1, 6);
    for (std::int32_t i = 0; i < 6; ++i) {
      EXPECT_TRUE(sameRgb(rgbAt(target, i), rgbOf(in.source.at(0, i)))) << i;
    }
  }
}

// Columns are written only where every image has them; a row that an input lacks is
// skipped.
TEST(CombineLevels, StaysInsideEveryImage) {
  LevelInputs in = processedIsSmoothed(8);
  HostImage<pk::HostPixel<std::uint8_t>> target(4, 3);  // rows of 16 bytes: 4 pixels
  runBody(combineLevelsKernel_Rgba8, in.params(target), 2, 8);
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_FALSE(target.untouched(0, c)) << c;
    EXPECT_TRUE(target.untouched(1, c)) << c;  // no input has row 1
  }
  LevelInputs narrow = processedIsSmoothed(8);
  narrow.weights = HostImage<LevelEdgeWeights>(4, 1);  // 4 columns of weights
  narrow.fillWeights(255, 255, 255);
  HostImage<Rgba32> wide(8, 1);
  runBody(combineLevelsKernel_RgbaF32, narrow.params(wide), 1, 8);
  EXPECT_FALSE(wide.untouched(0, 3));
  EXPECT_TRUE(wide.untouched(0, 4));
}

}  // namespace
}  // namespace mz::kernels
