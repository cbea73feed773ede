// Copyright Quorvane. All rights reserved.
#include "kernels/iir_gauss_coefficients.h"

#include <cmath>

namespace parallelsdk::kernels {
namespace {

// The pole parameter of the method: linear for sigma of 2.5 and more, a square-root fit
// below.
double poleParameter(double sigma) {
  if (sigma >= 2.5) return 0.98711 * sigma - 0.96330;
  return 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
}

}  // namespace

IirGaussCoefficients iirGaussCoefficients(double sigma) {
  // The comparison is false for NaN, which the square root would otherwise pass on.
  const double q = sigma > 0.0 ? poleParameter(sigma) : 0.0;
  if (!(q > 0.0)) return IirGaussCoefficients{0.0f, 0.0f, 0.0f, 1.0f};
  const double q2 = q * q;
  const double q3 = q2 * q;
  const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
  const double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
  const double b2 = -(1.4281 * q2 + 1.26661 * q3);
  const double b3 = 0.422205 * q3;
  IirGaussCoefficients c{static_cast<float>(b1 / b0), static_cast<float>(b2 / b0),
                         static_cast<float>(b3 / b0), 0.0f};
  // The gain completes the stored feedbacks to 1 rather than being rounded on its own: at
  // large sigma it is tiny beside them, and the rounding of the feedbacks alone would
  // change the response to a constant by a few parts in 10^4 (the recursion's response to
  // a constant is gain / (1 - feedback sum)).
  c.gain = static_cast<float>(1.0 - (static_cast<double>(c.feedback1) + c.feedback2 + c.feedback3));
  return c;
}

}  // namespace parallelsdk::kernels
