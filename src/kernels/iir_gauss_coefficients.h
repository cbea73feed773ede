// Copyright Quorvane. All rights reserved.
// Coefficients of the recursive Gaussian for a wanted sigma, after Young and van Vliet,
// "Recursive implementation of the Gaussian filter" (Signal Processing 44, 1995).
//
// The method maps sigma to a pole parameter q, and q to the recursion's b0..b3; the
// passes take feedback_k = b_k / b0 and gain = 1 - (b1 + b2 + b3) / b0, so the four sum to
// 1. The mapping is fitted for sigma of 0.5 and more; below that its q keeps falling and
// reaches 0 near sigma 0.306, where the filter becomes the identity, and every smaller
// sigma (0, negative, NaN) is the identity too. Computed in double precision, stored as
// single precision, with the gain taken as 1 minus the stored feedbacks so that the four
// single-precision numbers still sum to 1.
#pragma once

#include "kernels/iir_gauss_pixels.h"

namespace parallelsdk::kernels {

struct IirGaussCoefficients {
  float feedback1;
  float feedback2;
  float feedback3;
  float gain;
};

IirGaussCoefficients iirGaussCoefficients(double sigma);

// One lane of a settings block takes the coefficients; the other fields stay as they are.
template <int Lanes>
void setLane(IirGaussBlock<Lanes>& settings, int lane, const IirGaussCoefficients& c) {
  settings.feedback1[lane] = c.feedback1;
  settings.feedback2[lane] = c.feedback2;
  settings.feedback3[lane] = c.feedback3;
  settings.gain[lane] = c.gain;
}

}  // namespace parallelsdk::kernels
