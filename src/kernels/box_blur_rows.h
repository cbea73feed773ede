// Copyright Quorvane. All rights reserved.
// The row blur each build runs: on the device the per-pixel form of box_blur_pixels.h, on
// the CPU the same sums, averages and stores with a pixel's four channels side by side in
// one vector and the positions that lie inside the row read without clamping; only the
// outputs near the row's ends take clamped reads.
//
// Every lane computes what the per-pixel form computes for its channel, in the same order
// and in single precision: (f x before + sum + f x after) / (2R + 1), then sum - leaving +
// after. The sources are compiled without contraction, so the bits are the same. The cost
// is bound by that running sum, two dependent adds per output pixel.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernels/box_blur_pixels.h"
#include "kernels/scalar_math.h"

namespace parallelsdk::kernels {

#if !defined(__CUDACC__)

using BoxLanes = float __attribute__((vector_size(16)));
using BoxWords = std::int32_t __attribute__((vector_size(16)));

// A pixel's four channels on the 16-bit scale; 8- and 16-bit samples convert as a vector.
template <class In>
inline BoxLanes boxReadLanes(In, const typename In::Pixel& p) {
  return BoxLanes{In::read(p, 0), In::read(p, 1), In::read(p, 2), In::read(p, 3)};
}
inline BoxLanes boxReadLanes(Box16Samples, const Box16Samples::Pixel& p) {
  using Words16 = std::uint16_t __attribute__((vector_size(8)));
  Words16 w;
  std::memcpy(&w, p.c, sizeof(w));
  // Through 32-bit integers, which convert to float as one vector.
  return __builtin_convertvector(__builtin_convertvector(w, BoxWords), BoxLanes);
}
inline BoxLanes boxReadLanes(Box8Samples, const Box8Samples::Pixel& p) {
  using Bytes = std::uint8_t __attribute__((vector_size(4)));
  Bytes b;
  std::memcpy(&b, p.c, sizeof(b));
  return __builtin_convertvector(__builtin_convertvector(b, BoxWords), BoxLanes) * 256.0f;
}

// boxRound16 of every lane.
inline BoxWords boxRound16Lanes(BoxLanes average) {
  const BoxLanes v = average + 0.5f;
  const BoxLanes zero = {};
  const BoxLanes limited = v >= 65535.0f ? zero + 65535.0f : v;
  return __builtin_convertvector(v >= 0.0f ? limited : zero, BoxWords);
}

// Stores the pixel of four window averages; 8- and 16-bit pixels round as a vector.
template <class Out>
inline void boxStoreLanes(Out, BoxLanes average, typename Out::Pixel* to) {
  const float lanes[4] = {average[0], average[1], average[2], average[3]};
  *to = Out::store(lanes);
}
inline void boxStoreLanes(Box16Samples, BoxLanes average, Box16Samples::Pixel* to) {
  using Words16 = std::uint16_t __attribute__((vector_size(8)));
  const Words16 w = __builtin_convertvector(boxRound16Lanes(average), Words16);
  std::memcpy(to->c, &w, sizeof(w));
}
inline void boxStoreLanes(Box8Samples, BoxLanes average, Box8Samples::Pixel* to) {
  using Bytes = std::uint8_t __attribute__((vector_size(4)));
  const Bytes b = __builtin_convertvector(boxRound16Lanes(average) >> 8, Bytes);
  std::memcpy(to->c, &b, sizeof(b));
}

// The three samples output position k reads per channel: the one just before the window,
// the one just after it, and the window's first, which leaves it. Clamped repeats the row's
// end samples; otherwise every position must lie inside the row.
struct BoxStepSamples {
  BoxLanes before;
  BoxLanes after;
  BoxLanes leaving;
};

template <class In, bool Uniform, bool Clamped>
inline BoxStepSamples boxStepSamples(const typename In::Pixel* row, std::int64_t k,
                                     const std::int32_t (&whole)[4], std::int32_t last) {
  const auto at = [&](std::int64_t i) -> const typename In::Pixel& {
    return row[Clamped ? clampToRow(i, last) : i];
  };
  if constexpr (Uniform) {
    const std::int64_t w = whole[0];
    return BoxStepSamples{boxReadLanes(In{}, at(k - w - 1)), boxReadLanes(In{}, at(k + w + 1)),
                          boxReadLanes(In{}, at(k - w))};
  } else {
    float before[4];
    float after[4];
    float leaving[4];
    for (int c = 0; c < 4; ++c) {
      before[c] = In::read(at(k - whole[c] - 1), c);
      after[c] = In::read(at(k + whole[c] + 1), c);
      leaving[c] = In::read(at(k - whole[c]), c);
    }
    const auto lanes = [](const float (&v)[4]) { return BoxLanes{v[0], v[1], v[2], v[3]}; };
    return BoxStepSamples{lanes(before), lanes(after), lanes(leaving)};
  }
}

// boxBlurRowWindows in lanes.
template <class In, class Out, bool Uniform>
inline void boxBlurRowLanes(const typename In::Pixel* row, std::int32_t length,
                            const TImageInfo& output, std::int32_t l,
                            const BoxWindow (&window)[4], float threshold) {
  const std::int32_t last = length - 1;
  BoxLanes sum;
  BoxLanes fraction;
  BoxLanes divisor;
  std::int32_t whole[4];
  std::int32_t reach = 0;
  for (int c = 0; c < 4; ++c) {
    const BoxWindow& w = window[Uniform ? 0 : c];
    sum[c] = boxFirstSum<In>(row, c, w.whole, last);
    fraction[c] = w.fraction;
    divisor[c] = w.divisor;
    whole[c] = w.whole;
    reach = whole[c] > reach ? whole[c] : reach;
  }
  // Output rows exist up to the image's height; positions from innerBegin to innerEnd read
  // only inside the row.
  const std::int64_t rows = output.data == 0 ? 0 : minInt(length, output.desc.height);
  const std::int64_t innerBegin = std::int64_t{reach} + 1 < rows ? std::int64_t{reach} + 1 : rows;
  const std::int64_t innerLimit = std::int64_t{length} - 1 - reach;
  const std::int64_t innerEnd =
      innerLimit < innerBegin ? innerBegin : (innerLimit < rows ? innerLimit : rows);
  const auto step = [&](std::int64_t k, const BoxStepSamples& s) {
    BoxLanes average = (fraction * s.before + sum + fraction * s.after) / divisor;
    if (threshold > 0.0f) {
      const BoxLanes zero = {};
      average = average < threshold ? zero : zero + 65535.0f;
    }
    sum = sum - s.leaving + s.after;
    boxStoreLanes(Out{}, average,
                  output.row<typename Out::Pixel>(static_cast<std::int32_t>(k)) + l);
  };
  std::int64_t k = 0;
  for (; k < innerBegin; ++k) step(k, boxStepSamples<In, Uniform, true>(row, k, whole, last));
  if (k < innerEnd) {
    // Inside the row, the sample before position k's window is the one that left the
    // window of position k - 1: each position reads two new samples.
    BoxStepSamples s = boxStepSamples<In, Uniform, false>(row, k, whole, last);
    for (;;) {
      step(k, s);
      if (++k == innerEnd) break;
      const BoxLanes before = s.leaving;
      s = boxStepSamples<In, Uniform, false>(row, k, whole, last);
      s.before = before;
    }
  }
  for (; k < rows; ++k) step(k, boxStepSamples<In, Uniform, true>(row, k, whole, last));
}

#endif

// Blurs input row l into output column l, as boxBlurRowTransposed does.
template <class In, class Out>
QV_HD void boxBlurRow(const TImageInfo& input, const TImageInfo& output, std::int32_t l,
                      const BoxBlurLanes& lanes) {
#if defined(__CUDACC__)
  boxBlurRowTransposed<In, Out>(input, output, l, lanes);
#else
  const BoxRowSetup<typename In::Pixel> s = boxRowSetup<In>(input, output, l, lanes);
  if (s.row == nullptr) return;
  if (s.uniform) {
    boxBlurRowLanes<In, Out, true>(s.row, s.length, output, l, s.window, lanes.threshold);
  } else {
    boxBlurRowLanes<In, Out, false>(s.row, s.length, output, l, s.window, lanes.threshold);
  }
#endif
}

}  // namespace parallelsdk::kernels
