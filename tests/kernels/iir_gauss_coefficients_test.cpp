// Copyright Quorvane. All rights reserved.
#include "kernels/iir_gauss_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace parallelsdk::kernels {
namespace {

// Values worked out separately from the published formulas, rounded to single precision,
// the gain completing the rounded feedbacks to 1.
TEST(IirGaussCoefficients, Table) {
  struct Case {
    double sigma;
    IirGaussCoefficients want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const IirGaussCoefficients identity{0.0f, 0.0f, 0.0f, 1.0f};
  const Case cases[] = {
      {nan, identity},
      {-1.0, identity},
      {0.0, identity},
      {0.3, identity},  // the pole parameter is below 0 here
      {0.35, {0.0397594422f, -0.000597823411f, 4.47918319e-06f, 0.960833907f}},
      {0.5, {0.170402005f, -0.0110350391f, 0.000339835882f, 0.840293169f}},
      {1.0, {0.570436239f, -0.123131379f, 0.011273575f, 0.541421592f}},
      {2.0, {1.23276758f, -0.553313971f, 0.0932611525f, 0.227285236f}},
      {2.5, {1.45635819f, -0.760221303f, 0.144851863f, 0.159011245f}},  // the linear branch
      {4.0, {2.02370262f, -1.41385949f, 0.34208259f, 0.0480742753f}},
      {10.0, {2.62858295f, -2.3180995f, 0.685887218f, 0.00362932682f}},
      {50.0, {2.93010783f, -2.86262488f, 0.932485938f, 3.11136246e-05f}},
  };
  for (const Case& c : cases) {
    const IirGaussCoefficients got = iirGaussCoefficients(c.sigma);
    EXPECT_FLOAT_EQ(got.feedback1, c.want.feedback1) << c.sigma;
    EXPECT_FLOAT_EQ(got.feedback2, c.want.feedback2) << c.sigma;
    EXPECT_FLOAT_EQ(got.feedback3, c.want.feedback3) << c.sigma;
    EXPECT_FLOAT_EQ(got.gain, c.want.gain) << c.sigma;
  }
}

// Forward and backward over a long signal holding one impulse, in double precision: the
// response keeps the impulse's weight, stays centred and spreads by about sigma (the
// method's response is somewhat wider than sigma, most so for small sigma).
TEST(IirGaussCoefficients, ImpulseResponseIsGaussianLike) {
  for (const double sigma : {0.5, 1.0, 2.0, 4.0, 10.0, 25.0}) {
    const IirGaussCoefficients k = iirGaussCoefficients(sigma);
    EXPECT_NEAR(double{k.feedback1} + k.feedback2 + k.feedback3 + k.gain, 1.0, 1e-6) << sigma;
    const int n = 1201;
    const int centre = n / 2;
    std::vector<double> v(n, 0.0);
    v[centre] = 1.0;
    const auto step = [&](int i, int d) {
      // Samples beyond the ends are 0, which the impulse's far tails never reach.
      const auto at = [&](int j) { return j >= 0 && j < n ? v[j] : 0.0; };
      v[i] = k.feedback1 * at(i - d) + k.feedback2 * at(i - 2 * d) + k.feedback3 * at(i - 3 * d) +
             k.gain * v[i];
    };
    for (int i = 0; i < n; ++i) step(i, 1);
    for (int i = n - 1; i >= 0; --i) step(i, -1);
    double weight = 0.0;
    double mean = 0.0;
    for (int i = 0; i < n; ++i) {
      weight += v[i];
      mean += i * v[i];
    }
    mean /= weight;
    double variance = 0.0;
    for (int i = 0; i < n; ++i) variance += (i - mean) * (i - mean) * v[i];
    const double spread = std::sqrt(variance / weight);
    EXPECT_NEAR(weight, 1.0, 1e-5) << sigma;
    EXPECT_NEAR(mean, centre, 1e-3) << sigma;
    EXPECT_GE(spread, sigma) << sigma;
    EXPECT_LE(spread, 1.25 * sigma) << sigma;
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
