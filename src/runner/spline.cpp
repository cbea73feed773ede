// Copyright Quorvane. All rights reserved.
// The classic tridiagonal solve: a forward sweep that eliminates the sub-diagonal into the
// decomposition terms u, then back-substitution from the end condition.
#include "runner/spline.h"

#include <cstddef>

namespace filter {

// Computes cubic splines in two steps: the knots' second derivatives are solved once, then
// splineValue finds the interval around t by bisection and blends its two knots with them. Both
// steps need the same x and y, with one derivative per knot.
std::vector<double> splineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                            double startSlope, double endSlope) {
  const std::size_t n = x.size();
  std::vector<double> y2(n, 0.0);
  std::vector<double> u(n, 0.0);
  if (startSlope <= kNaturalEnd) {
    const double h = x[1] - x[0];
    y2[0] = -0.5;
    u[0] = (3.0 / h) * ((y[1] - y[0]) / h - startSlope);
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // The left interval's share of the two around the knot: 0.25 for knots at 0, 1 and 4.
    const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const double p = sig * y2[i - 1] + 2.0;
    y2[i] = (sig - 1.0) / p;
    const double d = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    u[i] = (6.0 * d / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
  }
  double qn = 0.0;
  double un = 0.0;
  if (endSlope <= kNaturalEnd) {
    const double h = x[n - 1] - x[n - 2];
    qn = 0.5;
    un = (3.0 / h) * (endSlope - (y[n - 1] - y[n - 2]) / h);
  }
  y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
  // Runs from right to left, because each entry still holds its sweep factor and needs the
  // finished value after it.
  for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
  return y2;
}

double splineValue(std::span<const double> x, std::span<const double> y,
                   std::span<const double> secondDerivatives, double t) {
  std::size_t lo = 0;
  std::size_t hi = x.size() - 1;
  // For t before the first knot this ends on the first interval, for t past the last knot on the
  // last.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (x[mid] > t) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const double h = x[hi] - x[lo];
  const double a = (x[hi] - t) / h;
  const double b = (t - x[lo]) / h;
  const std::span<const double> y2 = secondDerivatives;
  return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * h * h / 6.0;
}

}  // namespace filter
