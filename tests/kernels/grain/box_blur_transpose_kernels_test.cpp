// Copyright Quorvane. All rights reserved.
// The grain build's transposing box blurs and its recursive Gaussian passes against
// double-precision references: the window weights of fractional and whole radii, the
// edges, each layout's conversions, and single-pixel responses.
#include "kernels/grain/box_blur_transpose_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernels/grain/rgb16_pixel.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/ycc_codec.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using Line = std::vector<double>;

// The fractional box of radius r over a line, ends repeated, in double precision.
Line boxReference(const Line& p, double r) {
  const int n = static_cast<int>(p.size());
  const int ri = static_cast<int>(r);
  const double fr = r - ri;
  const auto at = [&](int i) { return p[std::clamp(i, 0, n - 1)]; };
  Line out(n);
  for (int k = 0; k < n; ++k) {
    double s = fr * (at(k - ri - 1) + at(k + ri + 1));
    for (int j = k - ri; j <= k + ri; ++j) s += at(j);
    out[k] = s / (2 * ri + 1 + 2 * fr);
  }
  return out;
}

// One 16-bit RGBA line (every channel the same values) blurred by `body` into a column.
template <class Settings>
std::vector<int> blurredLine16(xKernelBody body, const Line& values, const Settings& s) {
  const int n = static_cast<int>(values.size());
  HostImage<Rgba16Pixel> in(n, 1);
  for (int k = 0; k < n; ++k) {
    const auto v = static_cast<std::uint16_t>(values[k]);
    in.at(0, k) = Rgba16Pixel{{v, v, v, v}};
  }
  HostImage<Rgba16Pixel> out(1, n);
  runBody(body, {inImage(in), outImage(out), bytesParam(s)}, 1, 1);
  std::vector<int> column(n);
  for (int k = 0; k < n; ++k) {
    column[k] = out.at(k, 0).c[0];
    for (int c = 1; c < 4; ++c) EXPECT_EQ(out.at(k, 0).c[c], column[k]) << "channel " << c;
  }
  return column;
}

TEST(GrainBoxBlur, FractionalRadiiGiveTheWindowWeights) {
  const Line ramp = {0, 1000, 5000, 65535, 200, 7, 30000, 30001, 12345};
  const Line impulse = {0, 0, 0, 0, 60000, 0, 0, 0, 0};
  struct Case {
    const char* label;
    const Line* line;
    float radius;
  };
  const Case cases[] = {
      {"radius 0 copies", &ramp, 0.0f},     {"radius 0.5", &ramp, 0.5f},
      {"radius 2.25", &ramp, 2.25f},        {"radius past the line", &ramp, 14.5f},
      {"single pixel, 1.5", &impulse, 1.5f}, {"single pixel, 3", &impulse, 3.0f},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.line->size());
    const std::vector<int> got = blurredLine16(boxBlurTransposeKernel_Rgb16, *c.line,
                                               BoxBlurSettings{c.radius, n});
    const Line want = boxReference(*c.line, c.radius);
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(got[k], std::floor(want[k] + 0.5), c.radius == 0.0f ? 0.0 : 1.0)
          << c.label << " at " << k;
    }
  }
}

TEST(GrainBoxBlur, AConstantLineStaysConstantWhateverTheRadius) {
  const Line line(5, 4321);
  for (float r : {0.0f, 1.0f, 4.5f, 40.0f}) {
    for (int v : blurredLine16(boxBlurTransposeKernel_Rgb16, line, BoxBlurSettings{r, 5})) {
      EXPECT_EQ(v, 4321) << r;
    }
  }
}

// A block of another size reads as radius 0 and length 0: nothing is written.
TEST(GrainBoxBlur, AMisSizedBlockWritesNothing) {
  HostImage<Rgba16Pixel> in(3, 1), out(1, 3);
  in.fill(Rgba16Pixel{{1, 2, 3, 4}});
  const float wrong[3] = {1.0f, 3.0f, 0.0f};
  runBody(boxBlurTransposeKernel_Rgb16, {inImage(in), outImage(out), bytesParam(wrong)}, 1, 1);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(out.untouched(k, 0));
}

// Whole radii per channel: 1.9 is 1, and each channel has its own.
TEST(GrainBoxBlur, PerChannelRadiiAreTruncated) {
  const Line line = {0, 0, 9000, 0, 0, 0, 0};
  const int n = 7;
  HostImage<Rgba16Pixel> in(n, 1), out(1, n);
  for (int k = 0; k < n; ++k) {
    const auto v = static_cast<std::uint16_t>(line[k]);
    in.at(0, k) = Rgba16Pixel{{v, v, v, v}};
  }
  const BoxBlurChannelsSettings s{{1.9f, 1.0f, 0.0f, 2.0f}, n, {0, 0, 0}};
  runBody(boxBlurChannelsTransposeKernel_Rgb16, {inImage(in), outImage(out), bytesParam(s)}, 1, 1);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(out.at(k, 0).c[0], out.at(k, 0).c[1]) << k;
    EXPECT_EQ(out.at(k, 0).c[0], std::floor(boxReference(line, 1)[k] + 0.5)) << k;
    EXPECT_EQ(out.at(k, 0).c[2], line[k]) << k;
    EXPECT_EQ(out.at(k, 0).c[3], std::floor(boxReference(line, 2)[k] + 0.5)) << k;
  }
}

// Float RGBA is blurred on the 16-bit scale: the fractional blur unrounded, the per-channel
// blur rounded; values beyond 0..1 are limited on the way in.
TEST(GrainBoxBlur, FloatLinesRunOnTheSixteenBitScale) {
  using F = pk::HostPixel<float>;
  HostImage<F> in(3, 1), out(1, 3);
  in.at(0, 0) = F{{0.0f, 2.0f, -1.0f, 0.5f}};
  in.at(0, 1) = F{{1.0f, 1.0f, 0.0f, 0.5f}};
  in.at(0, 2) = F{{0.0f, 1.0f, 0.0f, 0.5f}};
  runBody(boxBlurTransposeKernel_Float,
          {inImage(in), outImage(out), bytesParam(BoxBlurSettings{1.0f, 3})}, 1, 1);
  EXPECT_FLOAT_EQ(out.at(1, 0).c[0], 65535.0f / 3.0f / 65535.0f);
  EXPECT_FLOAT_EQ(out.at(1, 0).c[1], 1.0f);
  EXPECT_FLOAT_EQ(out.at(1, 0).c[2], 0.0f);
  EXPECT_FLOAT_EQ(out.at(1, 0).c[3], 32767.0f / 65535.0f);
  runBody(boxBlurChannelsTransposeKernel_Float,
          {inImage(in), outImage(out),
           bytesParam(BoxBlurChannelsSettings{{1, 1, 1, 1}, 3, {0, 0, 0}})},
          1, 1);
  EXPECT_FLOAT_EQ(out.at(1, 0).c[0], 21845.0f / 65535.0f);
}

// YCC: signed luma keeps its sign bit; the fractional blur truncates toward zero, the
// per-channel blur rounds.
TEST(GrainBoxBlur, YccKeepsTheLumaSignAndTruncates) {
  HostImage<pk::YccPixel> in(2, 1), out(1, 2);
  in.at(0, 0) = pk::packYcc(pk::Ycc4i{-1001, -7, 5, 65535});
  in.at(0, 1) = pk::packYcc(pk::Ycc4i{-2000, 0, 0, 65535});
  runBody(boxBlurTransposeKernel_Ycc,
          {inImage(in), outImage(out), bytesParam(BoxBlurSettings{0.5f, 2})}, 1, 1);
  // Position 0: (0.5 p0 + p0 + 0.5 p1) / 2.
  const pk::Ycc4i v = pk::unpackYcc(out.at(0, 0));
  EXPECT_EQ(v.y, static_cast<int>((1.5 * -1001 + 0.5 * -2000) / 2));
  EXPECT_TRUE(out.at(0, 0).alphaSign & pk::kLumaSignBit);
  EXPECT_EQ(v.cr, static_cast<int>(1.5 * -7 / 2));  // -5.25 to -5
  EXPECT_EQ(v.cb, static_cast<int>(1.5 * 5 / 2));   // 3.75 to 3
  EXPECT_EQ(v.a, 65535);
  runBody(boxBlurChannelsTransposeKernel_Ycc,
          {inImage(in), outImage(out),
           bytesParam(BoxBlurChannelsSettings{{1, 1, 1, 1}, 2, {0, 0, 0}})},
          1, 1);
  // Position 0: (2 p0 + p1) / 3, then trunc(v + 0.5).
  EXPECT_EQ(pk::unpackYcc(out.at(0, 0)).cb, static_cast<int>(10.0 / 3 + 0.5));
}

// --- Recursive Gaussian -----------------------------------------------------------------

pk::IirGaussQuadSettings recursion(int sharpen, int bandWidth) {
  pk::IirGaussQuadSettings s{};
  for (int k = 0; k < 4; ++k) {
    s.feedback1[k] = 0.9f;
    s.feedback2[k] = -0.3f;
    s.feedback3[k] = 0.05f;
    s.gain[k] = 0.35f;
  }
  s.sharpenAmount = sharpen;
  s.bandWidth = bandWidth;
  return s;
}

// Forward then backward along a line with the ends' histories repeating the first input
// and the last forward value.
Line recursiveReference(const Line& x) {
  const double b1 = 0.9f, b2 = -0.3f, b3 = 0.05f, g = 0.35f;
  const int n = static_cast<int>(x.size());
  Line w(n), y(n);
  double y1 = x[0], y2 = x[0], y3 = x[0];
  for (int i = 0; i < n; ++i) {
    w[i] = g * x[i] + b1 * y1 + b2 * y2 + b3 * y3;
    y3 = y2, y2 = y1, y1 = w[i];
  }
  y1 = y2 = y3 = w[n - 1];
  for (int i = n - 1; i >= 0; --i) {
    y[i] = g * w[i] + b1 * y1 + b2 * y2 + b3 * y3;
    y3 = y2, y2 = y1, y1 = y[i];
  }
  return y;
}

// A single bright pixel in a float image through the float chain (horizontal, the shared
// downward pass, upward), and through the 16-bit chain, against the separable reference.
TEST(GrainRecursiveGaussian, SinglePixelResponsesFollowTheRecursion) {
  constexpr int kSize = 9;
  using F = pk::HostPixel<float>;
  HostImage<F> source(kSize, kSize), work(kSize, kSize), out(kSize, kSize);
  HostImage<Rgba16Pixel> source16(kSize, kSize), out16(kSize, kSize);
  source.fill(F{{0, 0, 0, 0}});
  source16.fill(Rgba16Pixel{{0, 0, 0, 0}});
  source.at(4, 4) = F{{0.8f, 0.8f, 0.8f, 0.8f}};
  source16.at(4, 4) = Rgba16Pixel{{52428, 52428, 52428, 52428}};
  const auto s = recursion(0, 4);
  const int bands = (kSize + 3) / 4;
  const auto run = [&](xKernelBody horizontal, xKernelBody final, const auto& src, auto& dst) {
    runBody(horizontal, {inImage(src), outImage(work), bytesParam(s)}, kSize, 1);
    runBody(pk::iirGaussQuadVerticalKernel, {outImage(work), bytesParam(s)}, bands, 1);
    runBody(final, {inImage(src), outImage(work), outImage(dst), bytesParam(s)}, bands, 1);
  };
  run(pk::iirGaussFloatHorizontalKernel, pk::iirGaussFloatFinalKernel, source, out);
  run(pk::iirGaussRgb16HorizontalKernel, pk::iirGaussRgb16FinalKernel, source16, out16);
  Line impulse(kSize, 0.0);
  impulse[4] = 52428;  // trunc(0.8 x 65535)
  const Line line = recursiveReference(impulse);
  const Line unit = [] {
    Line u(kSize, 0.0);
    u[4] = 1.0;
    return recursiveReference(u);
  }();
  for (int r = 0; r < kSize; ++r) {
    for (int c = 0; c < kSize; ++c) {
      const double want = line[c] * unit[r];
      EXPECT_NEAR(out.at(r, c).c[0], std::clamp(want / 65535.0, 0.0, 1.0), 1e-5) << r << "," << c;
      EXPECT_NEAR(out16.at(r, c).c[0], std::clamp(std::floor(want + 0.5), 0.0, 65535.0), 1.0)
          << r << "," << c;
    }
  }
}

// Sharpening by 192 gives u + (u - blurred); only the output clamps.
TEST(GrainRecursiveGaussian, SharpeningAmount192DoublesTheDetail) {
  HostImage<Rgba16Pixel> source(3, 1), out(3, 1);
  source.at(0, 0) = Rgba16Pixel{{0, 0, 0, 0}};
  source.at(0, 1) = Rgba16Pixel{{30000, 30000, 30000, 30000}};
  source.at(0, 2) = Rgba16Pixel{{0, 0, 0, 0}};
  using F = pk::HostPixel<float>;
  HostImage<F> blurredWork(3, 1);
  const auto s = recursion(192, 3);
  runBody(pk::iirGaussRgb16HorizontalKernel,
          {inImage(source), outImage(blurredWork), bytesParam(s)}, 1, 1);
  runBody(pk::iirGaussRgb16FinalKernel,
          {inImage(source), outImage(blurredWork), outImage(out), bytesParam(s)}, 1, 1);
  // One row: the upward pass at the only row starts from the row itself.
  const Line h = recursiveReference({0, 30000, 0});
  const double b1 = 0.9f, b2 = -0.3f, b3 = 0.05f, g = 0.35f;
  for (int c = 0; c < 3; ++c) {
    const double blurred = (g + b1 + b2 + b3) * h[c];
    const double u = c == 1 ? 30000 : 0;
    const double want = std::clamp(std::floor(u + (u - blurred) + 0.5), 0.0, 65535.0);
    EXPECT_NEAR(out.at(0, c).c[0], want, 1.0) << c;
  }
}

}  // namespace
}  // namespace hx::kernels
