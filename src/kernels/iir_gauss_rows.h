// Copyright Quorvane. All rights reserved.
// The recursions each build runs: on the device the per-pixel forms of iir_gauss_pixels.h
// (a row per thread, and a band is often a single column there); on the CPU the column
// recursion over sixteen floats of a row at a time, which is as many whole pixels of one or
// four lanes, and the pixels left at the band's end one by one, and the row recursion over
// sixteen or four rows side by side.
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

// The coefficients of a recursion over sixteen floats, float k having those of lane
// k mod Lanes, and one step of it in the order of iirStep (through references: a vector
// passed by value would be passed differently by each instruction set's clone).
template <int Lanes>
struct IirVectorCoefficients {
  static_assert(kIirVectorFloats % Lanes == 0);

  IirVector f1, f2, f3, g;

  explicit IirVectorCoefficients(const IirGaussBlock<Lanes>& s) {
    for (int k = 0; k < kIirVectorFloats; ++k) {
      f1[k] = s.feedback1[k % Lanes];
      f2[k] = s.feedback2[k % Lanes];
      f3[k] = s.feedback3[k % Lanes];
      g[k] = s.gain[k % Lanes];
    }
  }

  void step(IirVector& y, const IirVector& x, const IirVector& y1, const IirVector& y2,
            const IirVector& y3) const {
    y = f1 * y1 + f2 * y2 + f3 * y3 + g * x;
  }
};

// One row of the column recursion, sixteen floats at a time. Each chunk is read whole before
// it is written, so the first row, which is its own three predecessors, needs no copy.
template <int Lanes>
struct IirColumnVectorStep : IirVectorCoefficients<Lanes> {
  static constexpr std::int32_t kPixels = kIirVectorFloats / Lanes;

  using IirVectorCoefficients<Lanes>::IirVectorCoefficients;

  void operator()(const IirGaussBlock<Lanes>& s, Samples<Lanes>* row, const Samples<Lanes>* y1,
                  const Samples<Lanes>* y2, const Samples<Lanes>* y3, ColumnBand band) const {
    std::int32_t j = band.first;
    for (; j + kPixels <= band.end; j += kPixels) {
      IirVector x, a, b, c;
      std::memcpy(&x, row + j, sizeof(x));
      std::memcpy(&a, y1 + j, sizeof(a));
      std::memcpy(&b, y2 + j, sizeof(b));
      std::memcpy(&c, y3 + j, sizeof(c));
      IirVector y;
      this->step(y, x, a, b, c);
      std::memcpy(row + j, &y, sizeof(y));
    }
    IirColumnStep<Lanes>{}(s, row, y1, y2, y3, ColumnBand{j, band.end});
  }
};

// The row recursion of iirHorizontalRow over sixteen floats / Lanes rows side by side: float
// p Lanes + k of a vector is lane k of row p, so each float runs its row's recursion alone.
// The rows pass through a block of columns at a time, transposed into vectors, filtered
// vector after vector and transposed back.
template <class Source, int Lanes = Source::kLanes>
struct IirRowGroup {
  static constexpr int kRows = kIirVectorFloats / Lanes;
  static constexpr std::int32_t kBlockColumns = 32;
  using Pixel = typename Source::Pixel;

  const Pixel* in[kRows];
  Samples<Lanes>* work[kRows];

  void operator()(const IirGaussBlock<Lanes>& s, std::int32_t width) const {
    if (width <= 0) return;
    const IirVectorCoefficients<Lanes> c(s);
    IirVector block[kBlockColumns];
    // Forward, with the samples before each row repeating its first one.
    decode(0, 1, block);
    IirVector y1 = block[0];
    IirVector y2 = y1;
    IirVector y3 = y1;
    for (std::int32_t first = 0; first < width; first += kBlockColumns) {
      const std::int32_t count = minInt(kBlockColumns, width - first);
      decode(first, count, block);
      for (std::int32_t i = 0; i < count; ++i) {
        IirVector y;
        c.step(y, block[i], y1, y2, y3);
        block[i] = y;
        y3 = y2;
        y2 = y1;
        y1 = y;
      }
      store(first, count, block);
    }
    // Backward over the forward results, the samples after each row repeating its last one.
    y2 = y1;
    y3 = y1;
    for (std::int32_t end = width; end > 0; end -= kBlockColumns) {
      const std::int32_t first = end > kBlockColumns ? end - kBlockColumns : 0;
      const std::int32_t count = end - first;
      load(first, count, block);
      for (std::int32_t i = count - 1; i >= 0; --i) {
        IirVector z;
        c.step(z, block[i], y1, y2, y3);
        block[i] = z;
        y3 = y2;
        y2 = y1;
        y1 = z;
      }
      store(first, count, block);
    }
  }

 private:
  // Columns [first, first + count) of the source rows, decoded row by row (a loop the
  // compiler vectorises) and gathered into block[0, count).
  void decode(std::int32_t first, std::int32_t count, IirVector* block) const {
    Samples<Lanes> decoded[kRows][kBlockColumns];
    const Samples<Lanes>* rows[kRows];
    for (int p = 0; p < kRows; ++p) {
      for (std::int32_t i = 0; i < count; ++i) decoded[p][i] = Source::decode(in[p][first + i]);
      rows[p] = decoded[p];
    }
    gather(rows, count, block);
  }

  // Columns [first, first + count) of the working rows, into and out of block[0, count).
  void load(std::int32_t first, std::int32_t count, IirVector* block) const {
    const Samples<Lanes>* rows[kRows];
    for (int p = 0; p < kRows; ++p) rows[p] = work[p] + first;
    gather(rows, count, block);
  }

  // block[i] from pixel i of every row.
  static void gather(const Samples<Lanes>* const* rows, std::int32_t count, IirVector* block) {
    for (int p = 0; p < kRows; ++p) {
      for (std::int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < Lanes; ++k) block[i][p * Lanes + k] = rows[p][i].c[k];
      }
    }
  }

  void store(std::int32_t first, std::int32_t count, const IirVector* block) const {
    for (int p = 0; p < kRows; ++p) {
      for (std::int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < Lanes; ++k) work[p][first + i].c[k] = block[i][p * Lanes + k];
      }
    }
  }
};

// Rows per horizontal call, where several rows filtered side by side share the vector
// registers. The device build filters one row per thread and never reads the field.
template <int Lanes>
std::int32_t iirRowsPerCall(const IirGaussBlock<Lanes>& s) {
  return s.reserved[0] > 1 ? s.reserved[0] : 1;
}

// The horizontal recursion of the rows [first, end) of the images: IirRowGroup's rows side by
// side while every row of a group exists in both images, the others one by one.
template <class Source, int Lanes = Source::kLanes>
void iirHorizontalRows(const IirGaussBlock<Lanes>& s, const TImageInfo& source,
                       const TImageInfo& work, std::int32_t first, std::int32_t end) {
  using Group = IirRowGroup<Source>;
  const std::int32_t width = minInt(source.desc.width, work.desc.width);
  std::int32_t r = first;
  for (; r + Group::kRows <= end; r += Group::kRows) {
    Group group;
    bool whole = true;
    for (int p = 0; p < Group::kRows; ++p) {
      group.in[p] = source.row<typename Source::Pixel>(r + p);
      group.work[p] = work.row<Samples<Lanes>>(r + p);
      whole = whole && group.in[p] != nullptr && group.work[p] != nullptr;
    }
    if (whole) {
      group(s, width);
    } else {
      for (int p = 0; p < Group::kRows; ++p) iirHorizontalRowOf<Source>(s, source, work, r + p);
    }
  }
  for (; r < end; ++r) iirHorizontalRowOf<Source>(s, source, work, r);
}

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
