// Copyright Quorvane. All rights reserved.
// Cubic interpolating splines over a few knots, in double precision: the curves of the
// grain colour LUT's tables and of the skin colour tables. Each curve solves for its knots'
// second derivatives once and is then evaluated at every table index.
#pragma once

#include <span>
#include <utility>
#include <vector>

namespace filter {

// An end slope above this leaves that end natural (second derivative 0).
inline constexpr double kNaturalEnd = 0.99e30;

// The second derivatives at the knots (x ascending, at least two knots) of the spline
// through (x, y) with the given start and end slopes, each natural when above kNaturalEnd.
std::vector<double> splineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                            double startSlope, double endSlope);

// The spline's value at t; beyond the knots, the cubic of the outer interval.
double splineValue(std::span<const double> x, std::span<const double> y,
                   std::span<const double> secondDerivatives, double t);

// A spline solved once through its knots and then read at any t.
class SplineCurve {
 public:
  SplineCurve(std::vector<double> x, std::vector<double> y, double startSlope, double endSlope)
      : _x(std::move(x)),
        _y(std::move(y)),
        _y2(splineSecondDerivatives(_x, _y, startSlope, endSlope)) {}

  double operator()(double t) const { return splineValue(_x, _y, _y2, t); }

 private:
  std::vector<double> _x;
  std::vector<double> _y;
  std::vector<double> _y2;
};

}  // namespace filter
