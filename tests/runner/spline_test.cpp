// Copyright Quorvane. All rights reserved.
#include "runner/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace filter {
namespace {

// Checks splineSecondDerivatives and splineValue on unevenly spaced knots in two ways. Given a
// cubic's own end slopes, the spline must reproduce that cubic; for each mix of end conditions, it
// must match a dense solve evaluated by a separate formula. In the reference solver an end value
// above 0.99e30, such as this 1e31, selects the natural end, and a smaller one is taken as a
// slope.
constexpr double kNatural = 1e31;

// The spline's second derivatives from the full linear system, solved by Gaussian
// elimination: continuity of the first derivative at every inner knot, and at each end
// either a zero second derivative or the given slope.
std::vector<double> denseSecondDerivatives(const std::vector<double>& x,
                                           const std::vector<double>& y, double start, double end) {
  const std::size_t n = x.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  const auto h = [&](std::size_t i) { return x[i + 1] - x[i]; };
  const auto slope = [&](std::size_t i) { return (y[i + 1] - y[i]) / h(i); };
  if (start > 0.99e30) {
    a[0][0] = 1.0;
  } else {
    a[0][0] = 2.0 * h(0);
    a[0][1] = h(0);
    a[0][n] = 6.0 * (slope(0) - start);
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    a[i][i - 1] = h(i - 1);
    a[i][i] = 2.0 * (h(i - 1) + h(i));
    a[i][i + 1] = h(i);
    // With cubicValues the first three knots 0, 1 and 2.5 hold -5, -5 and 10, so the slopes are 0
    // and 10 and row 1 reads 1, 5, 1.5 with right side 60.
    a[i][n] = 6.0 * (slope(i) - slope(i - 1));
  }
  if (end > 0.99e30) {
    a[n - 1][n - 1] = 1.0;
  } else {
    a[n - 1][n - 2] = h(n - 2);
    a[n - 1][n - 1] = 2.0 * h(n - 2);
    a[n - 1][n] = 6.0 * (end - slope(n - 2));
  }
  // No row swaps are needed: with increasing knots each diagonal entry outweighs the rest of its
  // row, so no pivot becomes zero.
  for (std::size_t c = 0; c < n; ++c) {
    for (std::size_t r = c + 1; r < n; ++r) {
      const double k = a[r][c] / a[c][c];
      for (std::size_t j = c; j <= n; ++j) a[r][j] -= k * a[c][j];
    }
  }
  std::vector<double> m(n);
  for (std::size_t r = n; r-- > 0;) {
    double v = a[r][n];
    for (std::size_t j = r + 1; j < n; ++j) v -= a[r][j] * m[j];
    m[r] = v / a[r][r];
  }
  return m;
}

// The cubic of the interval holding t, from the knots' values and second derivatives.
double cubicBetweenKnots(const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& m, double t) {
  // The loop bound keeps x[i + 1] valid, so t = 7 stays in the last interval; an inner knot
  // belongs to the interval on its right, so t = 2.5 gives i = 2.
  std::size_t i = 0;
  while (i + 2 < x.size() && t >= x[i + 1]) ++i;
  const double h = x[i + 1] - x[i];
  const double u = t - x[i];
  const double w = x[i + 1] - t;
  return (m[i] * w * w * w + m[i + 1] * u * u * u) / (6.0 * h) + (y[i] / h - m[i] * h / 6.0) * w +
         (y[i + 1] / h - m[i + 1] * h / 6.0) * u;
}

double cubic(double t) { return 2.0 * t * t * t - 3.0 * t * t + t - 5.0; }
double cubicSlope(double t) { return 6.0 * t * t - 6.0 * t + 1.0; }

const std::vector<double> kX = {0.0, 1.0, 2.5, 4.0, 7.0};

std::vector<double> cubicValues() {
  std::vector<double> y;
  for (const double t : kX) y.push_back(cubic(t));
  return y;
}

// With the cubic's own end slopes the spline is the cubic itself.
TEST(Spline, ClampedSplineThroughACubicIsTheCubic) {
  const std::vector<double> y = cubicValues();
  const std::vector<double> y2 = splineSecondDerivatives(kX, y, cubicSlope(0.0), cubicSlope(7.0));
  // The step 0.125 is exact in binary, so the loop reaches 7.0 itself; the cubic is 541 there and
  // the tolerance grows to about 5.4e-7.
  for (double t = 0.0; t <= 7.0; t += 0.125) {
    EXPECT_NEAR(splineValue(kX, y, y2, t), cubic(t), 1e-9 * (1.0 + std::abs(cubic(t)))) << t;
  }
}

TEST(Spline, MatchesTheFullSystemForEveryEndCondition) {
  struct Case {
    const char* name;
    double start;
    double end;
  };
  // A start of 0.0 is a real clamp to a flat slope, not a natural end.
  const Case cases[] = {{"natural", kNatural, kNatural},
                        {"clamped", 0.5, -2.0},
                        {"clamped start, natural end", 0.0, kNatural},
                        {"natural start, clamped end", kNatural, 1.0}};
  const std::vector<double> y = cubicValues();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> y2 = splineSecondDerivatives(kX, y, c.start, c.end);
    const std::vector<double> want = denseSecondDerivatives(kX, y, c.start, c.end);
    ASSERT_EQ(y2.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(y2[i], want[i], 1e-9) << i;
    for (double t = 0.0; t <= 7.0; t += 0.25) {
      EXPECT_NEAR(splineValue(kX, y, y2, t), cubicBetweenKnots(kX, y, want, t), 1e-9) << t;
    }
    for (std::size_t i = 0; i < kX.size(); ++i) {
      // The 0.25 grid already lands on every knot; this bound is a thousand times tighter.
      EXPECT_NEAR(splineValue(kX, y, y2, kX[i]), y[i], 1e-12) << "passes through knot " << i;
    }
  }
}

}  // namespace
}  // namespace filter
