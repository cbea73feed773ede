// Copyright Quorvane. All rights reserved.
// The column recursion each build runs: on the device the per-pixel form of
// iir_gauss_pixels.h (a band is often a single column there), on the CPU the same
// recursion over sixteen floats of a row at a time, which is as many whole pixels of one or
// four lanes, and the pixels left at the band's end one by one.
//
// Every float computes what the per-pixel form computes for its lane, in the same order and
// in single precision: ((f1 y1 + f2 y2) + f3 y3) + g x. The sources are compiled without
// contraction, so the bits are the same.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernels/iir_gauss_pixels.h"

namespace parallelsdk::kernels {

#if !defined(__CUDACC__)

inline constexpr int kIirVectorFloats = 16;
using IirVector = float __attribute__((vector_size(kIirVectorFloats * sizeof(float))));

// One row of the column recursion, sixteen floats at a time. Each chunk is read whole before
// it is written, so the first row, which is its own three predecessors, needs no copy.
template <int Lanes>
struct IirColumnVectorStep {
  static_assert(kIirVectorFloats % Lanes == 0);
  static constexpr std::int32_t kPixels = kIirVectorFloats / Lanes;

  // The coefficients of float k are those of lane k mod Lanes.
  IirVector f1, f2, f3, g;

  explicit IirColumnVectorStep(const IirGaussBlock<Lanes>& s) {
    for (int k = 0; k < kIirVectorFloats; ++k) {
      f1[k] = s.feedback1[k % Lanes];
      f2[k] = s.feedback2[k % Lanes];
      f3[k] = s.feedback3[k % Lanes];
      g[k] = s.gain[k % Lanes];
    }
  }

  void operator()(const IirGaussBlock<Lanes>& s, Samples<Lanes>* row, const Samples<Lanes>* y1,
                  const Samples<Lanes>* y2, const Samples<Lanes>* y3, ColumnBand band) const {
    std::int32_t j = band.first;
    for (; j + kPixels <= band.end; j += kPixels) {
      IirVector x, a, b, c;
      std::memcpy(&x, row + j, sizeof(x));
      std::memcpy(&a, y1 + j, sizeof(a));
      std::memcpy(&b, y2 + j, sizeof(b));
      std::memcpy(&c, y3 + j, sizeof(c));
      const IirVector y = f1 * a + f2 * b + f3 * c + g * x;
      std::memcpy(row + j, &y, sizeof(y));
    }
    IirColumnStep<Lanes>{}(s, row, y1, y2, y3, ColumnBand{j, band.end});
  }
};

#endif

// The column recursion of a band in the build's form; see iirColumnPass.
template <int Lanes, bool Downward, class RowDone>
QV_HD void iirColumns(const IirGaussBlock<Lanes>& s, const TImageInfo& work, ColumnBand band,
                      RowDone rowDone) {
#if defined(__CUDACC__)
  iirColumnPass<Lanes, Downward>(s, work, band, IirColumnStep<Lanes>{}, rowDone);
#else
  iirColumnPass<Lanes, Downward>(s, work, band, IirColumnVectorStep<Lanes>(s), rowDone);
#endif
}

}  // namespace parallelsdk::kernels
