// Copyright Quorvane. All rights reserved.
#include "kernels/iir_gauss_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernels/iir_gauss_coefficients.h"
#include "kernels/iir_gauss_pixels.h"
#include "support/assertion_capture.h"
#include "support/kernel_harness.h"
#include "ycc_printing.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using U8 = HostPixel<std::uint8_t>;
using U16 = HostPixel<std::uint16_t>;

template <int Lanes>
IirGaussBlock<Lanes> settingsFor(double sigma, std::int32_t sharpen, std::int32_t bandWidth) {
  IirGaussBlock<Lanes> s{};
  for (int lane = 0; lane < Lanes; ++lane) setLane(s, lane, iirGaussCoefficients(sigma));
  s.sharpenAmount = sharpen;
  s.bandWidth = bandWidth;
  return s;
}

struct Passes {
  xKernelBody horizontal;
  xKernelBody vertical;
  xKernelBody final;
};

std::int32_t bandsOf(std::int32_t width, std::int32_t bandWidth) {
  return (width + bandWidth - 1) / bandWidth;
}

// The three calls of a 2-D blur with the launch sizes the pipelines use.
template <int Lanes, class SourcePixel, class OutPixel>
void runChain(const Passes& passes, const HostImage<SourcePixel>& source,
              HostImage<Samples<Lanes>>& work, HostImage<OutPixel>& output,
              const IirGaussBlock<Lanes>& s) {
  const xKernelParam block = bytesParam(s);
  const std::int32_t bands = bandsOf(work.width(), s.bandWidth);
  runBody(passes.horizontal, {inImage(source), outImage(work), block}, source.height(), 1);
  runBody(passes.vertical, {outImage(work), block}, bands, 1);
  runBody(passes.final, {inImage(source), outImage(work), outImage(output), block}, bands, 1);
}

// --- The chains, with their pixel formats spelled out again ----------------------------

std::int32_t truncClamped(double v, std::int32_t lo, std::int32_t hi) {
  const double t = std::trunc(v);
  return static_cast<std::int32_t>(std::clamp(t, static_cast<double>(lo), static_cast<double>(hi)));
}
std::int32_t lumaOf(const YccPixel& p) { return (p.alphaSign & 0x8000) ? -p.luma : p.luma; }

YccPixel randomYcc(std::mt19937& g) {
  std::uniform_int_distribution<int> luma(0, 43983), alpha(0, 0x7FFF), chroma(-22472, 22479);
  const bool negative = g() % 8 == 0;
  return YccPixel{static_cast<std::uint16_t>(luma(g)),
                  static_cast<std::uint16_t>(alpha(g) | (negative ? 0x8000 : 0)),
                  static_cast<std::int16_t>(chroma(g)), static_cast<std::int16_t>(chroma(g))};
}
template <class Channel>
std::array<std::int32_t, 4> channels(const HostPixel<Channel>& p) {
  return {p.c[0], p.c[1], p.c[2], p.c[3]};
}
template <class Channel>
HostPixel<Channel> randomChannels(std::mt19937& g, int top) {
  std::uniform_int_distribution<int> value(0, top);
  HostPixel<Channel> p;
  for (auto& c : p.c) c = static_cast<Channel>(value(g));
  return p;
}

// What most chains share: they sharpen, and their stores write every byte they keep.
struct ChainDefaults {
  static constexpr bool kSharpens = true;
  template <class Source, class Output>
  static bool kept(const Source&, const Output&) {
    return true;
  }
};

struct YccLumaChain : ChainDefaults {
  static constexpr int kLanes = 1;
  using Source = YccPixel;
  using Output = YccPixel;
  static constexpr Passes kPasses{iirGaussMonoBackwardKernel, iirGaussMonoVerticalKernel,
                                  iirGaussMonoBlendYccKernel};
  static constexpr double kRange = 65535;
  static Source random(std::mt19937& g) { return randomYcc(g); }
  static Source constant() { return YccPixel{12345, 0x8000 | 20000, -1234, 777}; }
  static std::array<double, 1> decode(const YccPixel& p) { return {double(lumaOf(p))}; }
  static std::array<std::int32_t, 1> stored(const YccPixel& p) { return {lumaOf(p)}; }
  static std::array<std::int32_t, 1> store(const std::array<double, 1>& b) {
    return {truncClamped(b[0], -65535, 65535)};
  }
  static bool kept(const YccPixel& before, const YccPixel& after) {
    return (before.alphaSign & 0x7FFF) == (after.alphaSign & 0x7FFF) && before.cr == after.cr &&
           before.cb == after.cb;
  }
};

struct YccChain : ChainDefaults {
  static constexpr int kLanes = 4;
  using Source = YccPixel;
  using Output = YccPixel;
  static constexpr Passes kPasses{iirGaussQuadHorizontalKernel, iirGaussQuadVerticalKernel,
                                  iirGaussQuadBlendYccKernel};
  static constexpr double kRange = 65535;
  static Source random(std::mt19937& g) { return randomYcc(g); }
  static Source constant() { return YccPixel{30000, 20000, -1234, 777}; }
  static std::array<double, 4> decode(const YccPixel& p) {
    const int a15 = p.alphaSign & 0x7FFF;
    return {double(lumaOf(p)), double(p.cr), double(p.cb), double((a15 << 1) | (a15 & 1))};
  }
  // Luma, differences and the 15 stored alpha bits.
  static std::array<std::int32_t, 4> stored(const YccPixel& p) {
    return {lumaOf(p), p.cr, p.cb, p.alphaSign & 0x7FFF};
  }
  static std::array<std::int32_t, 4> store(const std::array<double, 4>& b) {
    return {truncClamped(b[0], -65535, 65535), truncClamped(b[1], -32768, 32767),
            truncClamped(b[2], -32768, 32767), truncClamped(b[3], 0, 65535) >> 1};
  }
};

struct Rgba8Chain : ChainDefaults {
  static constexpr int kLanes = 4;
  using Source = U8;
  using Output = U8;
  static constexpr Passes kPasses{iirGaussQuadHorizontalBKernel, iirGaussQuadVerticalBKernel,
                                  iirGaussQuadBlendRgba8Kernel};
  static constexpr double kRange = 255;
  static Source random(std::mt19937& g) { return randomChannels<std::uint8_t>(g, 255); }
  static Source constant() { return U8{{200, 17, 0, 255}}; }
  static std::array<double, 4> decode(const U8& p) {
    return {double(p.c[0]), double(p.c[1]), double(p.c[2]), double(p.c[3])};
  }
  static std::array<std::int32_t, 4> stored(const U8& p) { return channels(p); }
  static std::array<std::int32_t, 4> store(const std::array<double, 4>& b) {
    return {truncClamped(b[0], 0, 255), truncClamped(b[1], 0, 255), truncClamped(b[2], 0, 255),
            truncClamped(b[3], 0, 255)};
  }
};

struct Gray8Chain : ChainDefaults {
  static constexpr int kLanes = 1;
  using Source = U8;
  using Output = U8;
  static constexpr Passes kPasses{iirGaussMonoBackwardBKernel, iirGaussMonoVerticalBKernel,
                                  iirGaussMonoBlendGray8Kernel};
  static constexpr double kRange = 255;
  static Source random(std::mt19937& g) { return randomChannels<std::uint8_t>(g, 255); }
  static Source constant() { return U8{{93, 1, 2, 3}}; }
  static std::array<double, 1> decode(const U8& p) { return {double(p.c[0])}; }
  static std::array<std::int32_t, 1> stored(const U8& p) { return {p.c[0]}; }
  static std::array<std::int32_t, 1> store(const std::array<double, 1>& b) {
    return {truncClamped(b[0], 0, 255)};
  }
  static bool kept(const U8& before, const U8& after) {
    return std::memcmp(before.c + 1, after.c + 1, 3) == 0;
  }
};

// The mask chains: an 8-bit or a 16-bit source in 0..1 and the 16-bit mask store. The
// final pass sharpens against an 8-bit mask, so the 16-bit chain runs unsharpened, as the
// pipelines run every mask blur.
template <class Channel, int FullScale, xKernelBody Horizontal>
struct MaskChain : ChainDefaults {
  static constexpr int kLanes = 4;
  using Source = HostPixel<Channel>;
  using Output = U16;
  static constexpr Passes kPasses{Horizontal, iirGaussQuadVerticalCKernel,
                                  iirGaussQuadBlendMaskKernel};
  static constexpr bool kSharpens = FullScale == 255;
  static constexpr double kRange = 1;
  static Source random(std::mt19937& g) { return randomChannels<Channel>(g, FullScale); }
  static Source constant() { return Source{{FullScale, FullScale / 2 + 1, 0, 1}}; }
  static std::array<double, 4> decode(const Source& p) {
    std::array<double, 4> out;
    for (int k = 0; k < 4; ++k) out[k] = p.c[k] / double{FullScale};
    return out;
  }
  static std::array<std::int32_t, 4> stored(const U16& p) { return channels(p); }
  static std::array<std::int32_t, 4> store(const std::array<double, 4>& b) {
    std::array<std::int32_t, 4> out;
    for (int k = 0; k < 4; ++k) out[k] = truncClamped(b[k] * 32768.0, 0, 32768);
    return out;
  }
};
using Mask8Chain = MaskChain<std::uint8_t, 255, iirGaussQuadHorizontalCKernel>;
using Mask16Chain = MaskChain<std::uint16_t, 65535, iirGaussQuadHorizontalDKernel>;

// --- A plain reference in double precision ---------------------------------------------

// One direction of the recursion. Positions before the first hold the first input sample
// along rows; along columns, which are filtered in place, they hold the first filtered
// sample once it exists.
std::vector<double> direction(const std::vector<double>& x, const IirGaussCoefficients& k,
                              bool inPlace) {
  const int n = static_cast<int>(x.size());
  std::vector<double> y(x.size());
  for (int i = 0; i < n; ++i) {
    const auto before = [&](int d) {
      if (i - d >= 0) return y[i - d];
      return inPlace && i > 0 ? y[0] : x[0];
    };
    y[i] = k.feedback1 * before(1) + k.feedback2 * before(2) + k.feedback3 * before(3) +
           k.gain * x[i];
  }
  return y;
}

std::vector<double> bothWays(std::vector<double> v, const IirGaussCoefficients& k, bool inPlace) {
  v = direction(v, k, inPlace);
  std::reverse(v.begin(), v.end());
  v = direction(v, k, inPlace);
  std::reverse(v.begin(), v.end());
  return v;
}

// A plane of width x height samples, rows first, then columns.
std::vector<double> referenceBlur(std::vector<double> plane, int width, int height,
                                  const IirGaussCoefficients& k) {
  for (int r = 0; r < height; ++r) {
    std::vector<double> row(plane.begin() + r * width, plane.begin() + (r + 1) * width);
    row = bothWays(row, k, false);
    std::copy(row.begin(), row.end(), plane.begin() + r * width);
  }
  for (int c = 0; c < width; ++c) {
    std::vector<double> column(height);
    for (int r = 0; r < height; ++r) column[r] = plane[r * width + c];
    column = bothWays(column, k, true);
    for (int r = 0; r < height; ++r) plane[r * width + c] = column[r];
  }
  return plane;
}

template <class Chain>
class IirGaussChain : public testing::Test {
 protected:
  static constexpr int kLanes = Chain::kLanes;
  using Source = typename Chain::Source;
  using Output = typename Chain::Output;

  // Runs the chain; in place (the source is the output) where both have one format.
  struct Run {
    HostImage<Source> source;
    HostImage<Samples<kLanes>> work;
    HostImage<Output> output;

    Run(const HostImage<Source>& s, const IirGaussBlock<kLanes>& settings)
        : source(s), work(s.width(), s.height()), output(s.width(), s.height()) {
      if constexpr (std::is_same_v<Source, Output>) {
        runChain(Chain::kPasses, source, work, source, settings);
        output = source;
      } else {
        runChain(Chain::kPasses, source, work, output, settings);
      }
    }
  };

  static std::vector<double> plane(const HostImage<Source>& image, int lane) {
    std::vector<double> out;
    for (int r = 0; r < image.height(); ++r) {
      for (int c = 0; c < image.width(); ++c) out.push_back(Chain::decode(image.at(r, c))[lane]);
    }
    return out;
  }
};

using Chains =
    testing::Types<YccLumaChain, YccChain, Rgba8Chain, Gray8Chain, Mask8Chain, Mask16Chain>;
TYPED_TEST_SUITE(IirGaussChain, Chains);

// Every pixel of a generated image against the reference: the working image within
// single-precision rounding, the stored pixel within the one step truncation may take.
TYPED_TEST(IirGaussChain, MatchesThePlainRecursion) {
  using Chain = TypeParam;
  constexpr int kLanes = Chain::kLanes;
  struct Case {
    int width, height;
    double sigma;
    std::int32_t sharpen, bandWidth;
  };
  const Case cases[] = {
      {23, 17, 1.5, 0, 8},   // three bands, the last one partial
      {23, 17, 3.0, 150, 8},  // sharpened past the range of every store
      {9, 5, 2.0, 0, 64},    // one band holds every column
      {1, 6, 2.0, 96, 16},
      {7, 1, 2.0, 0, 4},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    const std::int32_t sharpen = Chain::kSharpens ? c.sharpen : 0;
    HostImage<typename Chain::Source> source(c.width, c.height);
    for (int r = 0; r < c.height; ++r) {
      for (int col = 0; col < c.width; ++col) source.at(r, col) = Chain::random(random);
    }
    const auto settings = settingsFor<kLanes>(c.sigma, sharpen, c.bandWidth);
    const typename TestFixture::Run run(source, settings);
    const IirGaussCoefficients k = iirGaussCoefficients(c.sigma);
    std::array<std::vector<double>, kLanes> blurred;
    for (int lane = 0; lane < kLanes; ++lane) {
      blurred[lane] = referenceBlur(TestFixture::plane(source, lane), c.width, c.height, k);
    }
    for (int r = 0; r < c.height; ++r) {
      for (int col = 0; col < c.width; ++col) {
        const auto s = Chain::decode(source.at(r, col));
        std::array<double, kLanes> b;
        for (int lane = 0; lane < kLanes; ++lane) {
          b[lane] = blurred[lane][r * c.width + col];
          ASSERT_NEAR(run.work.at(r, col).c[lane], b[lane], 2e-5 * Chain::kRange)
              << c.width << "x" << c.height << " at " << r << "," << col << " lane " << lane;
          if (sharpen > 0) b[lane] = (s[lane] - b[lane]) * sharpen / 192.0 + s[lane];
        }
        const auto want = Chain::store(b);
        const auto got = Chain::stored(run.output.at(r, col));
        for (int lane = 0; lane < kLanes; ++lane) {
          ASSERT_NEAR(got[lane], want[lane], 1)
              << c.width << "x" << c.height << " at " << r << "," << col << " lane " << lane;
        }
        ASSERT_TRUE(Chain::kept(source.at(r, col), run.output.at(r, col))) << r << "," << col;
      }
    }
  }
}

// The coefficients sum to 1, so a constant survives every border and every image shape, up
// to the rounding of a single-precision recursion, which grows with sigma (about 1e-5 of
// the value at sigma 10).
TYPED_TEST(IirGaussChain, ConstantImageStaysConstant) {
  using Chain = TypeParam;
  constexpr int kLanes = Chain::kLanes;
  const auto value = Chain::decode(Chain::constant());
  const auto want = Chain::store(value);
  for (const auto& [width, height] : {std::pair{1, 1}, {1, 9}, {9, 1}, {13, 7}}) {
    for (const double sigma : {1.0, 4.0, 10.0}) {
      HostImage<typename Chain::Source> source(width, height);
      source.fill(Chain::constant());
      const typename TestFixture::Run run(source, settingsFor<kLanes>(sigma, 0, 4));
      for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
          const auto got = Chain::stored(run.output.at(r, c));
          for (int lane = 0; lane < kLanes; ++lane) {
            ASSERT_NEAR(run.work.at(r, c).c[lane], value[lane], 5e-5 * Chain::kRange)
                << width << "x" << height << " sigma " << sigma << " lane " << lane;
            ASSERT_NEAR(got[lane], want[lane], 1) << width << "x" << height << " sigma " << sigma;
          }
        }
      }
    }
  }
}

// Content away from the borders keeps its weight: the blurred sum is the source's sum, and
// the stored sum differs from it by less than one truncation step per pixel.
TYPED_TEST(IirGaussChain, BlurKeepsTheSum) {
  using Chain = TypeParam;
  constexpr int kLanes = Chain::kLanes;
  constexpr int kWidth = 70;
  constexpr int kHeight = 60;
  constexpr int kMargin = 27;
  std::mt19937 random(11);
  HostImage<typename Chain::Source> source(kWidth, kHeight);
  source.fill(typename Chain::Source{});
  for (int r = kMargin; r < kHeight - kMargin; ++r) {
    for (int c = kMargin; c < kWidth - kMargin; ++c) source.at(r, c) = Chain::random(random);
  }
  const typename TestFixture::Run run(source, settingsFor<kLanes>(2.0, 0, 16));
  for (int lane = 0; lane < kLanes; ++lane) {
    double in = 0.0, blurred = 0.0, storedIn = 0.0, storedOut = 0.0;
    for (int r = 0; r < kHeight; ++r) {
      for (int c = 0; c < kWidth; ++c) {
        in += Chain::decode(source.at(r, c))[lane];
        blurred += run.work.at(r, c).c[lane];
        storedIn += Chain::store(Chain::decode(source.at(r, c)))[lane];
        storedOut += Chain::stored(run.output.at(r, c))[lane];
      }
    }
    EXPECT_NEAR(blurred, in, 1e-5 * std::abs(in) + 1e-6) << "lane " << lane;
    EXPECT_NEAR(storedOut, storedIn, kWidth * kHeight) << "lane " << lane;
  }
}

// A settings block of the wrong size reads as zero: the horizontal pass writes zeros,
// the vertical and final passes, whose band is then empty, leave everything alone.
TYPED_TEST(IirGaussChain, WrongSizedSettingsChangeNothingButTheHorizontalOutput) {
  using Chain = TypeParam;
  constexpr int kLanes = Chain::kLanes;
  const xKernelParam wrong = bytesParam(std::array<std::uint8_t, sizeof(IirGaussBlock<kLanes>) + 1>{});
  HostImage<typename Chain::Source> source(5, 3);
  source.fill(Chain::constant());
  HostImage<Samples<kLanes>> work(5, 3);
  HostImage<typename Chain::Output> output(5, 3);
  runBody(Chain::kPasses.horizontal, {inImage(source), outImage(work), wrong}, 3, 1);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) {
      for (int lane = 0; lane < kLanes; ++lane) ASSERT_EQ(work.at(r, c).c[lane], 0.0f);
    }
  }
  Samples<kLanes> marker;
  for (float& v : marker.c) v = 42.0f;
  work.fill(marker);
  runBody(Chain::kPasses.vertical, {outImage(work), wrong}, 5, 1);
  runBody(Chain::kPasses.final, {inImage(source), outImage(work), outImage(output), wrong}, 5, 1);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) {
      for (int lane = 0; lane < kLanes; ++lane) ASSERT_EQ(work.at(r, c).c[lane], 42.0f);
      ASSERT_TRUE(output.untouched(r, c));
    }
  }
}

// --- Stores and sharpening, through the final pass of a 1 x 1 image ---------------------

// The final pass over one pixel whose working value is b, with coefficients that pass b
// through unchanged.
template <int Lanes, class Source, class Output>
Output finalPixel(xKernelBody body, const Samples<Lanes>& b, const Output& before,
                  const Source& sourcePixel, std::int32_t sharpen) {
  IirGaussBlock<Lanes> s{};
  for (int lane = 0; lane < Lanes; ++lane) s.gain[lane] = 1.0f;
  s.sharpenAmount = sharpen;
  s.bandWidth = 1;
  HostImage<Source> source(1, 1);
  source.at(0, 0) = sourcePixel;
  HostImage<Samples<Lanes>> work(1, 1);
  work.at(0, 0) = b;
  HostImage<Output> output(1, 1);
  output.at(0, 0) = before;
  runBody(body, {inImage(source), outImage(work), outImage(output), bytesParam(s)}, 1, 1);
  return output.at(0, 0);
}

TEST(IirGaussStore, YccLumaReplacesMagnitudeAndSignOnly) {
  struct Case {
    float b;
    YccPixel before, want;
  };
  const Case cases[] = {
      {-3.7f, {500, 0x1234, 11, -12}, {3, 0x9234, 11, -12}},
      {3.7f, {500, 0x9234, 11, -12}, {3, 0x1234, 11, -12}},
      {-0.5f, {500, 0x9234, 0, 0}, {0, 0x1234, 0, 0}},  // truncates to 0, which is not negative
      {70000.0f, {0, 0x7FFF, 0, 0}, {65535, 0x7FFF, 0, 0}},  // saturated, not wrapped to 4464
      {-1e9f, {0, 0, 0, 0}, {65535, 0x8000, 0, 0}},
  };
  for (const Case& c : cases) {
    const YccPixel got =
        finalPixel<1>(iirGaussMonoBlendYccKernel, Samples<1>{{c.b}}, c.before, c.before, 0);
    EXPECT_EQ(got, c.want) << c.b;
  }
}

TEST(IirGaussStore, YccFourWords) {
  struct Case {
    const char* what;
    Samples<4> b;
    YccPixel want;
  };
  const Case cases[] = {
      {"negative luma, full alpha", {{-100.0f, -5.0f, 7.0f, 65535.0f}}, {100, 0xFFFF, -5, 7}},
      {"alpha drops its lowest bit", {{43983.0f, 0.0f, 0.0f, 32769.9f}}, {43983, 0x4000, 0, 0}},
      {"overshoots saturate", {{70000.0f, 40000.0f, -40000.0f, 70000.0f}}, {65535, 0x7FFF, 32767, -32768}},
      {"undershoots saturate", {{-70000.0f, 0.0f, 0.0f, -10.0f}}, {65535, 0x8000, 0, 0}},
  };
  const YccPixel before{1, 2, 3, 4};
  for (const Case& c : cases) {
    const YccPixel got = finalPixel<4>(iirGaussQuadBlendYccKernel, c.b, before, before, 0);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(IirGaussStore, EightBitSaturates) {
  const U8 before{{9, 8, 7, 6}};
  const U8 rgba =
      finalPixel<4>(iirGaussQuadBlendRgba8Kernel, Samples<4>{{300.0f, -20.0f, 254.9f, 0.5f}},
                    before, before, 0);
  EXPECT_EQ((std::array<int, 4>{rgba.c[0], rgba.c[1], rgba.c[2], rgba.c[3]}),
            (std::array<int, 4>{255, 0, 254, 0}));
  struct Case {
    float b;
    int want;
  };
  for (const Case& c : {Case{3.7f, 3}, Case{256.5f, 255}, Case{-1.0f, 0}}) {
    const U8 gray =
        finalPixel<1>(iirGaussMonoBlendGray8Kernel, Samples<1>{{c.b}}, before, before, 0);
    EXPECT_EQ((std::array<int, 4>{gray.c[0], gray.c[1], gray.c[2], gray.c[3]}),
              (std::array<int, 4>{c.want, 8, 7, 6}))
        << c.b;
  }
}

TEST(IirGaussStore, MaskScalesAndLimits) {
  const U8 source{};
  const U16 got = finalPixel<4>(iirGaussQuadBlendMaskKernel, Samples<4>{{1.0f, 1.5f, 0.5f, -0.25f}},
                                U16{}, source, 0);
  EXPECT_EQ((std::array<int, 4>{got.c[0], got.c[1], got.c[2], got.c[3]}),
            (std::array<int, 4>{32768, 32768, 16384, 0}));
  const U16 high = finalPixel<4>(iirGaussQuadBlendMaskKernel, Samples<4>{{2.5f, 1.00001f, 0, 0}},
                                 U16{}, source, 0);
  EXPECT_EQ(high.c[0], 32768);
  EXPECT_EQ(high.c[1], 32768);
}

TEST(IirGaussStore, SharpeningAgainstTheSource) {
  struct Case {
    const char* what;
    float source, blurred;
    std::int32_t amount;
    int want;
  };
  const Case cases[] = {
      {"192 gives 2s - b", 100, 80, 192, 120},
      {"96 gives s + (s - b) / 2", 100, 80, 96, 110},
      {"0 stores the blur", 100, 80, 0, 80},
      {"a negative amount stores the blur", 100, 80, -5, 80},
      {"an overshoot stays bright", 250, 100, 192, 255},
      {"an undershoot stays dark", 10, 200, 192, 0},
  };
  for (const Case& c : cases) {
    const U8 source{{static_cast<std::uint8_t>(c.source), 0, 0, 0}};
    const U8 got =
        finalPixel<1>(iirGaussMonoBlendGray8Kernel, Samples<1>{{c.blurred}}, U8{}, source, c.amount);
    EXPECT_EQ(got.c[0], c.want) << c.what;
  }
  // Sharpened white luma, 2 x 43983 - 10000, saturates instead of wrapping to 12430.
  const YccPixel white{43983, 0, 0, 0};
  const YccPixel got =
      finalPixel<1>(iirGaussMonoBlendYccKernel, Samples<1>{{10000.0f}}, white, white, 192);
  EXPECT_EQ(got.luma, 65535);
  EXPECT_EQ(got.alphaSign, 0);
}

// With no positive amount the source is not read: a source without rows changes nothing.
TEST(IirGaussStore, UnsharpenedFinalPassNeedsNoSource) {
  IirGaussSettings s{};
  s.gain[0] = 1.0f;
  s.bandWidth = 4;
  HostImage<U8> noSource(0, 0);
  HostImage<Samples<1>> work(3, 2);
  work.fill(Samples<1>{{77.0f}});
  HostImage<U8> output(3, 2);
  output.fill(U8{});
  runBody(iirGaussMonoBlendGray8Kernel,
          {inImage(noSource), outImage(work), outImage(output), bytesParam(s)}, 1, 1);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(output.at(r, c).c[0], 77) << r << "," << c;
  }
  s.sharpenAmount = 1;
  output.fill(U8{});
  runBody(iirGaussMonoBlendGray8Kernel,
          {inImage(noSource), outImage(work), outImage(output), bytesParam(s)}, 1, 1);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(output.at(r, c).c[0], 0) << r << "," << c;
  }
}

// --- Geometry --------------------------------------------------------------------------

// A vertical call touches only the columns of its own band.
TEST(IirGaussGeometry, CallsStayInTheirBand) {
  const auto s = settingsFor<4>(2.0, 0, 4);
  std::mt19937 random(3);
  HostImage<YccPixel> source(10, 6);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 10; ++c) source.at(r, c) = randomYcc(random);
  }
  HostImage<Samples<4>> work(10, 6);
  runBody(iirGaussQuadHorizontalKernel, {inImage(source), outImage(work), bytesParam(s)}, 6, 1);
  const HostImage<Samples<4>> horizontal = work;
  HostImage<YccPixel> output(10, 6);
  const std::vector<xKernelParam> vertical{outImage(work), bytesParam(s)};
  const std::vector<xKernelParam> final{inImage(source), outImage(work), outImage(output),
                                        bytesParam(s)};
  iirGaussQuadVerticalKernel({vertical.data(), vertical.data() + vertical.size()}, xRowSpan{1, 0, 1});
  iirGaussQuadBlendYccKernel({final.data(), final.data() + final.size()}, xRowSpan{1, 0, 1});
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 10; ++c) {
      const bool inBand = c >= 4 && c < 8;
      EXPECT_EQ(output.untouched(r, c), !inBand) << r << "," << c;
      EXPECT_EQ(std::memcmp(&work.at(r, c), &horizontal.at(r, c), sizeof(Samples<4>)) == 0, !inBand)
          << r << "," << c;
    }
  }
}

// Images of one chain should have one size; where they do not, nothing is read or written
// past what each image holds.
TEST(IirGaussGeometry, MismatchedSizesStayInsideEachImage) {
  const auto s = settingsFor<1>(2.0, 0, 16);
  HostImage<YccPixel> wide(12, 1);
  wide.fill(YccPixel{1000, 0, 0, 0});
  HostImage<Samples<1>> narrowWork(3, 2);
  runBody(iirGaussMonoBackwardKernel, {inImage(wide), outImage(narrowWork), bytesParam(s)}, 1, 1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(narrowWork.at(0, c).c[0], 1000.0f, 0.01f) << c;
    EXPECT_TRUE(narrowWork.untouched(1, c)) << c;
  }

  HostImage<Samples<1>> wideWork(12, 1);
  wideWork.fill(Samples<1>{{1000.0f}});
  HostImage<YccPixel> narrowOutput(3, 2);
  runBody(iirGaussMonoBlendYccKernel,
          {inImage(wide), outImage(wideWork), outImage(narrowOutput), bytesParam(s)}, 1, 1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(narrowOutput.at(0, c).luma, 1000, 1) << c;
    EXPECT_TRUE(narrowOutput.untouched(1, c)) << c;
  }
}

// Vertical passes registered under several keys compute the same.
TEST(IirGaussVertical, SharedComputationsAgree) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  const auto agree = [&](auto lanesTag, std::initializer_list<xKernelBody> bodies) {
    constexpr int kLanes = decltype(lanesTag)::value;
    HostImage<Samples<kLanes>> start(21, 9);
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 21; ++c) {
        for (float& v : start.at(r, c).c) v = value(random);
      }
    }
    const xKernelParam block = bytesParam(settingsFor<kLanes>(3.0, 0, 8));
    std::vector<HostImage<Samples<kLanes>>> results;
    for (const xKernelBody body : bodies) {
      results.push_back(start);
      runBody(body, {outImage(results.back()), block}, bandsOf(21, 8), 1);
    }
    for (std::size_t i = 1; i < results.size(); ++i) {
      for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 21; ++c) {
          ASSERT_EQ(std::memcmp(&results[i].at(r, c), &results[0].at(r, c), sizeof(Samples<kLanes>)), 0)
              << "body " << i << " at " << r << "," << c;
        }
      }
    }
  };
  agree(std::integral_constant<int, 1>{}, {iirGaussMonoVerticalKernel, iirGaussMonoVerticalBKernel});
  agree(std::integral_constant<int, 4>{},
        {iirGaussQuadVerticalKernel, iirGaussQuadVerticalBKernel, iirGaussQuadVerticalCKernel});
}

// The downward pass down each column, bit for bit, against the single-precision recursion
// in the order the passes use, ((f1 y1 + f2 y2) + f3 y3) + g x, with the rows above the
// first repeating it (as it is for its own step, as filtered for the steps after): bands of whole sixteen-float chunks, of chunks and leftover pixels,
// and a last band cut short by the image's edge.
TEST(IirGaussVertical, DownwardPassIsTheSinglePrecisionRecursion) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-40000.0f, 40000.0f);
  const auto check = [&](auto lanesTag, xKernelBody body, int width, std::int32_t bandWidth) {
    constexpr int kLanes = decltype(lanesTag)::value;
    constexpr int kHeight = 7;
    HostImage<Samples<kLanes>> work(width, kHeight);
    for (int r = 0; r < kHeight; ++r) {
      for (int c = 0; c < width; ++c) {
        for (float& v : work.at(r, c).c) v = value(random);
      }
    }
    IirGaussBlock<kLanes> s{};
    for (int lane = 0; lane < kLanes; ++lane) {
      setLane(s, lane, iirGaussCoefficients(1.5 + lane));  // every lane its own
    }
    s.bandWidth = bandWidth;
    const HostImage<Samples<kLanes>> start = work;
    runBody(body, {outImage(work), bytesParam(s)}, bandsOf(width, bandWidth), 1);
    for (int c = 0; c < width; ++c) {
      for (int lane = 0; lane < kLanes; ++lane) {
        float y1 = start.at(0, c).c[lane];
        float y2 = y1;
        float y3 = y1;
        for (int r = 0; r < kHeight; ++r) {
          const float x = start.at(r, c).c[lane];
          const float y = s.feedback1[lane] * y1 + s.feedback2[lane] * y2 +
                          s.feedback3[lane] * y3 + s.gain[lane] * x;
          ASSERT_EQ(std::memcmp(&work.at(r, c).c[lane], &y, sizeof(float)), 0)
              << kLanes << " lanes, width " << width << ", band " << bandWidth << " at " << r
              << "," << c << " lane " << lane;
          y3 = r == 0 ? y : y2;
          y2 = r == 0 ? y : y1;
          y1 = y;
        }
      }
    }
  };
  for (const auto& [width, bandWidth] : {std::pair{64, 32}, {45, 21}, {50, 16}}) {
    check(std::integral_constant<int, 1>{}, iirGaussMonoVerticalKernel, width, bandWidth);
    check(std::integral_constant<int, 4>{}, iirGaussQuadVerticalKernel, width, bandWidth);
  }
}

// --- Several rows per horizontal call -------------------------------------------------------

// The row recursion in single precision, in the order the passes use,
// ((f1 y1 + f2 y2) + f3 y3) + g x: forward with the samples before the row repeating the
// first, then backward over the forward results with those after it repeating the last.
std::vector<float> rowRecursion(const std::vector<float>& x, float f1, float f2, float f3,
                                float g) {
  std::vector<float> y(x.size());
  float y1 = x[0], y2 = y1, y3 = y1;
  for (std::size_t n = 0; n < x.size(); ++n) {
    y[n] = f1 * y1 + f2 * y2 + f3 * y3 + g * x[n];
    y3 = y2;
    y2 = y1;
    y1 = y[n];
  }
  y2 = y1;
  y3 = y1;
  for (std::size_t n = x.size(); n-- > 0;) {
    y[n] = f1 * y1 + f2 * y2 + f3 * y3 + g * y[n];
    y3 = y2;
    y2 = y1;
    y1 = y[n];
  }
  return y;
}

// Calls of several rows (the block's reserved[0]) give every row, bit for bit, the
// single-precision recursion, whether the call's rows fill whole groups side by side or
// not, over widths around the columns a call moves at a time; rows that either image lacks
// are neither read nor written.
TEST(IirGaussHorizontal, RowsPerCallGiveEachRowItsOwnRecursion) {
  struct Case {
    int width, sourceHeight, workHeight;
    std::int32_t rowsPerCall;
  };
  const Case cases[] = {{45, 23, 23, 0},  {45, 23, 23, 16}, {70, 23, 23, 5}, {1, 23, 23, 20},
                        {32, 36, 36, 36}, {33, 23, 18, 16}, {64, 18, 23, 16}};
  std::mt19937 random(13);
  const double sigmas[4] = {1.5, 4.0, 9.0, 0.7};
  for (const Case& c : cases) {
    const int rows = std::min(c.sourceHeight, c.workHeight);
    const std::int32_t calls = (c.workHeight + std::max(c.rowsPerCall, 1) - 1) /
                               std::max(c.rowsPerCall, 1);
    const auto trace = testing::Message() << c.width << "x" << c.sourceHeight << " into "
                                          << c.workHeight << " rows, " << c.rowsPerCall
                                          << " per call";
    // One lane: the signed luma of YCC.
    IirGaussSettings mono = settingsFor<1>(sigmas[1], 0, 16);
    mono.reserved[0] = c.rowsPerCall;
    HostImage<YccPixel> ycc(c.width, c.sourceHeight);
    for (int r = 0; r < c.sourceHeight; ++r) {
      for (int x = 0; x < c.width; ++x) ycc.at(r, x) = randomYcc(random);
    }
    HostImage<Samples<1>> monoWork(c.width, c.workHeight);
    runBody(iirGaussMonoBackwardKernel, {inImage(ycc), outImage(monoWork), bytesParam(mono)},
            calls, 1);
    // Four lanes, each with coefficients of its own: 16-bit channels as they are.
    IirGaussQuadSettings quad{};
    for (int lane = 0; lane < 4; ++lane) setLane(quad, lane, iirGaussCoefficients(sigmas[lane]));
    quad.reserved[0] = c.rowsPerCall;
    HostImage<U16> rgb(c.width, c.sourceHeight);
    for (int r = 0; r < c.sourceHeight; ++r) {
      for (int x = 0; x < c.width; ++x) rgb.at(r, x) = randomChannels<std::uint16_t>(random, 65535);
    }
    HostImage<Samples<4>> quadWork(c.width, c.workHeight);
    runBody(iirGaussRgb16HorizontalKernel, {inImage(rgb), outImage(quadWork), bytesParam(quad)},
            calls, 1);

    // Row r, lane `lane` of a working image against the recursion of its source samples.
    const auto expectRow = [&](const auto& work, const auto& block, int r, int lane,
                               const std::vector<float>& samples) {
      const std::vector<float> want =
          rowRecursion(samples, block.feedback1[lane], block.feedback2[lane],
                       block.feedback3[lane], block.gain[lane]);
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(std::memcmp(&work.at(r, x).c[lane], &want[x], sizeof(float)), 0)
            << trace << ", lane " << lane << " of " << sizeof(work.at(r, x)) / 4 << " at " << r
            << "," << x;
      }
    };
    for (int r = 0; r < c.workHeight; ++r) {
      if (r >= rows) {
        for (int x = 0; x < c.width; ++x) {
          ASSERT_TRUE(monoWork.untouched(r, x) && quadWork.untouched(r, x))
              << trace << " at " << r << "," << x;
        }
        continue;
      }
      std::vector<float> luma;
      for (int x = 0; x < c.width; ++x) luma.push_back(float(lumaOf(ycc.at(r, x))));
      expectRow(monoWork, mono, r, 0, luma);
      for (int lane = 0; lane < 4; ++lane) {
        std::vector<float> channel;
        for (int x = 0; x < c.width; ++x) channel.push_back(float(rgb.at(r, x).c[lane]));
        expectRow(quadWork, quad, r, lane, channel);
      }
    }
  }
}

// --- The horizontal pass of 16-bit RGB ----------------------------------------------------

// One call per row of four 16-bit channels into the float working image.
HostImage<Samples<4>> rgb16Horizontal(const HostImage<U16>& source, const xKernelParam& block) {
  HostImage<Samples<4>> work(source.width(), source.height());
  runBody(iirGaussRgb16HorizontalKernel, {inImage(source), outImage(work), block},
          source.height(), 1);
  return work;
}

// The channels are taken as they are, 0..65535, each with the coefficients of its lane.
TEST(IirGaussRgb16Horizontal, MatchesThePlainRecursionPerChannel) {
  std::mt19937 random(8);
  HostImage<U16> source(37, 3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 37; ++c) source.at(r, c) = randomChannels<std::uint16_t>(random, 65535);
  }
  IirGaussQuadSettings s{};
  const double sigmas[4] = {1.5, 3.0, 6.0, 0.8};
  for (int lane = 0; lane < 4; ++lane) setLane(s, lane, iirGaussCoefficients(sigmas[lane]));
  const HostImage<Samples<4>> work = rgb16Horizontal(source, bytesParam(s));
  for (int r = 0; r < 3; ++r) {
    for (int lane = 0; lane < 4; ++lane) {
      std::vector<double> row;
      for (int c = 0; c < 37; ++c) row.push_back(source.at(r, c).c[lane]);
      const std::vector<double> want = bothWays(row, iirGaussCoefficients(sigmas[lane]), false);
      for (int c = 0; c < 37; ++c) {
        ASSERT_NEAR(work.at(r, c).c[lane], want[c], 0.5) << r << ", " << c << " lane " << lane;
      }
    }
  }
}

// Coefficients a, b, c, d summing to s: a constant row stays constant when s is 1, and a
// row of one pixel v ends as s^2 v, every value before and after it being v's own.
TEST(IirGaussRgb16Horizontal, ConstantRowsAndSinglePixels) {
  const auto block = [](float a, float b, float c, float d) {
    IirGaussQuadSettings s{};
    for (int lane = 0; lane < 4; ++lane) setLane(s, lane, IirGaussCoefficients{a, b, c, d});
    return bytesParam(s);
  };
  HostImage<U16> constant(23, 1);
  constant.fill(U16{{40000, 1, 0, 65535}});
  const HostImage<Samples<4>> flat = rgb16Horizontal(constant, block(0.5f, 0.25f, 0.125f, 0.125f));
  for (int c = 0; c < 23; ++c) {
    EXPECT_EQ(flat.at(0, c).c[0], 40000.0f) << c;
    EXPECT_EQ(flat.at(0, c).c[1], 1.0f) << c;
    EXPECT_EQ(flat.at(0, c).c[2], 0.0f) << c;
    EXPECT_EQ(flat.at(0, c).c[3], 65535.0f) << c;
  }
  HostImage<U16> single(1, 1);
  single.fill(U16{{1000, 65535, 0, 2}});
  const HostImage<Samples<4>> one = rgb16Horizontal(single, block(0.5f, 0.25f, 0.25f, 0.25f));
  const float s2 = 1.25f * 1.25f;
  EXPECT_FLOAT_EQ(one.at(0, 0).c[0], s2 * 1000.0f);
  EXPECT_FLOAT_EQ(one.at(0, 0).c[1], s2 * 65535.0f);
  EXPECT_FLOAT_EQ(one.at(0, 0).c[2], 0.0f);
  EXPECT_FLOAT_EQ(one.at(0, 0).c[3], s2 * 2.0f);
  // A block of another size leaves every coefficient 0.
  const HostImage<Samples<4>> none = rgb16Horizontal(constant, bytesParam(std::int32_t{1}));
  for (int c = 0; c < 23; ++c) EXPECT_EQ(none.at(0, c).c[0], 0.0f) << c;
}

// A call without its settings reports it and writes nothing.
TEST(IirGaussParameters, MissingSettingsReportAndWriteNothing) {
  qv::test::AssertionCapture capture;
  HostImage<YccPixel> source(2, 2);
  source.fill(YccPixel{5, 0, 0, 0});
  HostImage<Samples<1>> work(2, 2);
  work.fill(Samples<1>{{1.0f}});
  HostImage<YccPixel> output(2, 2);
  runBody(iirGaussMonoBlendYccKernel, {inImage(source), outImage(work), outImage(output)}, 1, 1);
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"Invalid Parameter Count", "Invalid Parameter Type"}));
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_TRUE(output.untouched(r, c));
      EXPECT_EQ(work.at(r, c).c[0], 1.0f);
    }
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
