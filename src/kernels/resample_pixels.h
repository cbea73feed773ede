// Copyright Quorvane. All rights reserved.
// Per-sample arithmetic of the separable rescalers, shared by the CPU bodies and the CUDA
// entry points.
//
// A rescale is two passes: across each row into a float intermediate of the destination's
// width and the source's height, then down its columns into the destination's format. Both
// passes use the same one-dimensional filters. With n_s source and n_d destination samples,
// s = n_s / n_d and destination sample i sits at source position p = s x i (no half-pixel
// offset); the area filter covers [s x i, s x (i + 1)). A filter is a short list of taps,
// source sample and weight, decided once per column across and once per row down:
//   area    the coverage of at most three samples, from one before trunc(s x i); what lies
//           beyond them is left out (for s above 2 always), so the result is the mean of
//           the covered part of those three. The model inputs are made this way.
//   linear  the two neighbours of p, with weights 1 - f and f.
//   cubic   four taps of the cubic convolution kernel with a = -1, each weighted at its
//           unclamped position and read at the nearest existing sample. It sharpens:
//           results overshoot the source range.
// Every filter yields the mean of its taps weighted by their weights, formed relative to
// the value v0 of the sample nearest the position (v0 + sum w (v - v0) / sum w), so that a
// flat region returns its value exactly and a later truncation cannot step it down by one. Single precision, each
// product rounded on its own so that both devices round alike.
//
// Destination stores: the float passes keep the filtered value as it is; integer stores
// truncate after linear filtering and round (+ 0.5, then truncation) after area and cubic
// filtering, as the filter says. The stored 8-bit plane saturates to 0..255, since a cubic
// overshoot kept in its low 8 bits would turn a bright pixel dark.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/host_format_pixels.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

// The four-channel float intermediate (Y, Cr, Cb, 16-bit alpha when made from YCC; four
// mask channels when made from a label map) and 8-bit four-channel.
using Float4 = HostPixel<float>;
using Byte4 = HostPixel<std::uint8_t>;

// The byte gather's settings: the stride in bytes between gathered bytes.
struct GatherSettings {
  std::int32_t stride;
};
static_assert(sizeof(GatherSettings) == 4);

QV_HD Float4 operator+(const Float4& l, const Float4& r) {
  return Float4{{l.c[0] + r.c[0], l.c[1] + r.c[1], l.c[2] + r.c[2], l.c[3] + r.c[3]}};
}
QV_HD Float4 operator-(const Float4& l, const Float4& r) {
  return Float4{{l.c[0] - r.c[0], l.c[1] - r.c[1], l.c[2] - r.c[2], l.c[3] - r.c[3]}};
}
QV_HD Float4 operator/(const Float4& v, float d) {
  return Float4{{v.c[0] / d, v.c[1] / d, v.c[2] / d, v.c[3] / d}};
}
QV_HD float weighted(float w, float v) { return productRn(w, v); }
QV_HD Float4 weighted(float w, const Float4& v) {
  return Float4{
      {productRn(w, v.c[0]), productRn(w, v.c[1]), productRn(w, v.c[2]), productRn(w, v.c[3])}};
}

// --- Taps ------------------------------------------------------------------------------

// A filter's taps for one destination sample: a fixed count per filter, so the loops
// unroll; samples that take no part carry weight 0 (and still name an existing sample).
// The first tap is the sample nearest the position, which the mean is formed around.
template <std::int32_t N>
struct Taps {
  std::int32_t index[N];  // source samples, inside 0 .. n_s - 1
  float weight[N];
  float total;  // the divisor of the weighted sum
};

QV_HD float resampleScale(std::int32_t sourceSamples, std::int32_t destSamples) {
  return static_cast<float>(sourceSamples) / static_cast<float>(destSamples);
}

// The window j0 = max(trunc(a) - 1, 0) .. min(j0 + 2, n - 1) over [a, b) = [s i, s (i + 1)),
// each sample weighted by its coverage min(b, j + 1) - max(a, j) where that is positive:
// samples t = trunc(a), t + 1 and t - 1 (which [a, b) never covers), or 0, 1, 2 when
// t = 0.
QV_HD Taps<3> areaTaps(float s, std::int32_t i, std::int32_t n) {
  const float a = s * static_cast<float>(i);
  const float b = s * static_cast<float>(i + 1);
  const std::int32_t t = truncToInt32(a);
  const std::int32_t samples[3] = {t, t + 1, t == 0 ? 2 : t - 1};
  Taps<3> taps{};
  for (std::int32_t m = 0; m < 3; ++m) {
    const std::int32_t j = samples[m];
    const float w = minFloat(b, static_cast<float>(j + 1)) - maxFloat(a, static_cast<float>(j));
    taps.index[m] = minInt(j, n - 1);
    taps.weight[m] = j < n && w > 0.0f ? w : 0.0f;
    taps.total += taps.weight[m];
  }
  return taps;
}

// k = min(trunc(p), n - 1) with weight 1 - f, and k + 1 (limited to n - 1) with weight f,
// f = p - k; the weights sum to 1.
QV_HD Taps<2> linearTaps(float s, std::int32_t i, std::int32_t n) {
  const float p = s * static_cast<float>(i);
  const std::int32_t k = minInt(truncToInt32(p), n - 1);
  const float f = p - static_cast<float>(k);
  return Taps<2>{{k, minInt(k + 1, n - 1)}, {1.0f - f, f}, 1.0f};
}

// W(x) = 1 - 2x^2 + x^3 up to 1, 4 - 8x + 5x^2 - x^3 up to 2, then 0.
QV_HD float cubicWeight(float x) {
  const float x2 = productRn(x, x);
  const float x3 = productRn(x2, x);
  if (x <= 1.0f) return 1.0f - productRn(2.0f, x2) + x3;
  if (x < 2.0f) return 4.0f - productRn(8.0f, x) + productRn(5.0f, x2) - x3;
  return 0.0f;
}

// Taps k, k - 1, k + 1, k + 2 around p = s i, k = trunc(p) limited to n - 1 (the limit
// only acts when p rounds up to n, where it gives the same result), each weighted at its
// own position and read at the nearest existing sample.
QV_HD Taps<4> cubicTaps(float s, std::int32_t i, std::int32_t n) {
  const float p = s * static_cast<float>(i);
  const std::int32_t k = minInt(truncToInt32(p), n - 1);
  const std::int32_t taps[4] = {k, k - 1, k + 1, k + 2};
  Taps<4> t{};
  for (std::int32_t m = 0; m < 4; ++m) {
    const float d = p - static_cast<float>(taps[m]);
    t.index[m] = maxInt(minInt(taps[m], n - 1), 0);
    t.weight[m] = cubicWeight(d < 0.0f ? -d : d);
    t.total += t.weight[m];
  }
  return t;
}

// The weighted mean of the taps' values, relative to the first tap's value (whose own
// term is 0 whatever its weight); 0 when no sample is covered.
template <std::int32_t N, class Value>
QV_HD Value weightedMean(const Taps<N>& t, const Value* values) {
  Value sum{};
  if (t.total == 0.0f) return sum;
  for (std::int32_t k = 1; k < N; ++k) sum = sum + weighted(t.weight[k], values[k] - values[0]);
  return values[0] + sum / t.total;
}

// --- Filters and their integer rounding -------------------------------------------------

QV_HD std::int32_t roundedHalfUp(float v) { return truncToInt32(v + 0.5f); }

struct AreaFilter {
  QV_HD static Taps<3> taps(float s, std::int32_t i, std::int32_t n) { return areaTaps(s, i, n); }
  QV_HD static std::int32_t toInteger(float v) { return roundedHalfUp(v); }
};
struct LinearFilter {
  QV_HD static Taps<2> taps(float s, std::int32_t i, std::int32_t n) { return linearTaps(s, i, n); }
  QV_HD static std::int32_t toInteger(float v) { return truncToInt32(v); }
};
struct CubicFilter {
  QV_HD static Taps<4> taps(float s, std::int32_t i, std::int32_t n) { return cubicTaps(s, i, n); }
  QV_HD static std::int32_t toInteger(float v) { return roundedHalfUp(v); }
};

// --- Source samples as the filters see them ---------------------------------------------

struct SampleValue {
  QV_HD float operator()(std::uint8_t v) const { return static_cast<float>(v); }
  // Y (signed), Cr, Cb and the 16-bit alpha.
  QV_HD Float4 operator()(const YccPixel& p) const {
    const Ycc4i v = unpackYcc(p);
    return Float4{{static_cast<float>(v.y), static_cast<float>(v.cr), static_cast<float>(v.cb),
                   static_cast<float>(v.a)}};
  }
};

// Source sample i of a row filtered across: the taps of column i, read through valueOf.
template <class Filter, class Value, class Sample, class ValueOf>
QV_HD Value filterAcross(const Sample* row, float s, std::int32_t i, std::int32_t width,
                         const ValueOf& valueOf) {
  const auto t = Filter::taps(s, i, width);
  constexpr std::int32_t n = sizeof(t.index) / sizeof(t.index[0]);
  Value values[n];
  for (std::int32_t k = 0; k < n; ++k) values[k] = valueOf(row[t.index[k]]);
  return weightedMean(t, values);
}

// Column c of the rows the taps of one destination row name, already located.
template <std::int32_t N, class Value>
QV_HD Value filterDown(const Taps<N>& t, const Value* const* rows, std::int32_t c) {
  Value values[N];
  for (std::int32_t k = 0; k < N; ++k) values[k] = rows[k][c];
  return weightedMean(t, values);
}

// --- Destination stores, from the filtered value and the filter's integer rounding -------

// An 8-bit plane, saturated to 0..255.
template <class Filter>
QV_HD std::uint8_t gray8From(float v) {
  const std::int32_t i = Filter::toInteger(v);
  return static_cast<std::uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

// Filtered Y, Cr, Cb as a YCC pixel, each by the filter's integer rounding (luma as a 16-bit
// magnitude with its sign, differences in their low 16 bits); alpha is not used.
template <class Filter>
QV_HD YccPixel yccFrom(const Float4& v) {
  return packYcc(Filter::toInteger(v.c[0]), Filter::toInteger(v.c[1]),
                 Filter::toInteger(v.c[2]), 0);
}

// That YCC pixel decoded and reduced to 8 bits.
template <class Filter>
QV_HD Rgb8Pixel rgb8From(const Float4& v) {
  return yccToRgb8(yccFrom<Filter>(v));
}

// Four channels on a 0..65535 scale to bytes: >> 8, low 8 bits kept.
template <class Filter>
QV_HD Byte4 bytesFrom(const Float4& v) {
  Byte4 out;
  for (std::int32_t k = 0; k < 4; ++k) {
    out.c[k] = static_cast<std::uint8_t>(Filter::toInteger(v.c[k]) >> 8);
  }
  return out;
}

// Gathered byte m: image byte m x stride, the product taken as an unsigned 32-bit value.
QV_HD std::uint8_t gatheredByte(const std::uint8_t* image, std::uint32_t m, std::int32_t stride) {
  return image[m * static_cast<std::uint32_t>(stride)];
}

}  // namespace parallelsdk::kernels
