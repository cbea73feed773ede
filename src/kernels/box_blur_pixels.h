// Copyright Quorvane. All rights reserved.
// The running-sum box blur with transposed output, shared by the CPU bodies and the CUDA
// entry points.
//
// One call averages one input row over a window of radius R with a running sum and writes
// the result as one column of the output: input (column k, row l) lands at output
// (column l, row k). Two calls therefore blur along both axes and come back to the
// image's orientation, each reading its input along rows. R is fractional: with
// R = r + f, the window holds 2r + 1 samples at weight 1 and the two just outside it at
// weight f, divided by 2R + 1. Samples beyond the ends of the row repeat the end sample.
//
// Everything runs on the 16-bit scale in single precision: 8-bit samples are read times
// 256 and stored as the high byte of the rounded 16-bit average. The cost per sample does
// not depend on the radius.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/host_format_pixels.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

// One radius for all four channels; a positive threshold turns the average into a
// two-level mask, 0 below it and full scale at or above it (16-bit scale).
struct BoxBlurThresholdSettings {
  float radius;
  std::int32_t rowLength;  // samples read from each input row: the input's width
  float threshold;
};
static_assert(sizeof(BoxBlurThresholdSettings) == 12);

// A radius per channel, no threshold.
struct BoxBlurPerChannelSettings {
  float radius[4];
  std::int32_t rowLength;
};
static_assert(sizeof(BoxBlurPerChannelSettings) == 20);

// Either settings block as the row blur reads it.
struct BoxBlurLanes {
  float radius[4];
  std::int32_t rowLength;
  float threshold;
};

QV_HD BoxBlurLanes boxBlurLanes(const BoxBlurThresholdSettings& s) {
  return BoxBlurLanes{{s.radius, s.radius, s.radius, s.radius}, s.rowLength, s.threshold};
}
QV_HD BoxBlurLanes boxBlurLanes(const BoxBlurPerChannelSettings& s) {
  return BoxBlurLanes{{s.radius[0], s.radius[1], s.radius[2], s.radius[3]}, s.rowLength, 0.0f};
}

// The rounded 16-bit value of one window average: trunc(average + 0.5) limited to
// 0..65535, NaN giving 0.
QV_HD std::int32_t boxRound16(float average) {
  const float v = average + 0.5f;
  if (!(v >= 0.0f)) return 0;
  return v >= 65535.0f ? kFull16 : static_cast<std::int32_t>(v);
}

// A sample format: read gives channel c of a pixel on the 16-bit scale, store makes the
// pixel of four window averages (on that scale, unrounded).
struct Box8Samples {
  using Pixel = HostPixel<std::uint8_t>;
  QV_HD static float read(const Pixel& p, int c) { return static_cast<float>(p.c[c]) * 256.0f; }
  QV_HD static Pixel store(const float (&average)[4]) {
    Pixel p;
    for (int c = 0; c < 4; ++c) p.c[c] = static_cast<std::uint8_t>(boxRound16(average[c]) >> 8);
    return p;
  }
};

struct Box16Samples {
  using Pixel = HostPixel<std::uint16_t>;
  QV_HD static float read(const Pixel& p, int c) { return static_cast<float>(p.c[c]); }
  QV_HD static Pixel store(const float (&average)[4]) {
    Pixel p;
    for (int c = 0; c < 4; ++c) p.c[c] = static_cast<std::uint16_t>(boxRound16(average[c]));
    return p;
  }
};

// Position i of a row whose last sample is `last`, with the ends repeated outward.
QV_HD std::int32_t clampToRow(std::int64_t i, std::int32_t last) {
  return i < 0 ? 0 : (i > last ? last : static_cast<std::int32_t>(i));
}

// One channel's window: whole radius r, fraction f and divisor 2R + 1. A negative or NaN
// radius is taken as 0.
struct BoxWindow {
  std::int32_t whole;
  float fraction;
  float divisor;
};

QV_HD BoxWindow boxWindow(float radius) {
  const float r = radius > 0.0f ? radius : 0.0f;
  const std::int32_t whole = truncToInt32(r);
  return BoxWindow{whole, r - static_cast<float>(whole), 2.0f * r + 1.0f};
}

// The window sum for output position 0: (r + 1) x[0] + x[1] + .. + x[r], positions past
// the row counting as the last sample.
template <class In>
QV_HD float boxFirstSum(const typename In::Pixel* row, int c, std::int32_t whole,
                        std::int32_t last) {
  float sum = (static_cast<float>(whole) + 1.0f) * In::read(row[0], c);
  const std::int32_t inside = whole < last ? whole : last;
  for (std::int32_t j = 1; j <= inside; ++j) sum += In::read(row[j], c);
  if (whole > inside) sum += static_cast<float>(whole - inside) * In::read(row[last], c);
  return sum;
}

// One window's average, after the threshold when there is one.
QV_HD float boxThresholded(float average, float threshold) {
  if (threshold > 0.0f) return average < threshold ? 0.0f : 65535.0f;
  return average;
}

// The running sums of one row, written as output column l. With Uniform, every channel
// uses window[0], so the positions read are shared and the channels run side by side.
template <class In, class Out, bool Uniform>
QV_HD void boxBlurRowWindows(const typename In::Pixel* row, std::int32_t length,
                             const TImageInfo& output, std::int32_t l,
                             const BoxWindow (&window)[4], float threshold) {
  const std::int32_t last = length - 1;
  float sum[4];
  for (int c = 0; c < 4; ++c) {
    sum[c] = boxFirstSum<In>(row, c, window[Uniform ? 0 : c].whole, last);
  }
  for (std::int32_t k = 0; k < length; ++k) {
    typename Out::Pixel* out = output.row<typename Out::Pixel>(k);
    if (out == nullptr) return;
    float average[4];
    for (int c = 0; c < 4; ++c) {
      const BoxWindow& w = window[Uniform ? 0 : c];
      const float before = In::read(row[clampToRow(std::int64_t{k} - w.whole - 1, last)], c);
      const float after = In::read(row[clampToRow(std::int64_t{k} + w.whole + 1, last)], c);
      const float leaving = In::read(row[clampToRow(std::int64_t{k} - w.whole, last)], c);
      average[c] = boxThresholded(
          (w.fraction * before + sum[c] + w.fraction * after) / w.divisor, threshold);
      sum[c] = sum[c] - leaving + after;
    }
    out[l] = Out::store(average);
  }
}

// What one call blurs: input row l (null when the row or the output column does not
// exist, or the row is empty), the samples read from it and each channel's window.
template <class Pixel>
struct BoxRowSetup {
  const Pixel* row;
  std::int32_t length;
  BoxWindow window[4];
  bool uniform;  // one radius for all four channels
};

template <class In>
QV_HD BoxRowSetup<typename In::Pixel> boxRowSetup(const TImageInfo& input,
                                                  const TImageInfo& output, std::int32_t l,
                                                  const BoxBlurLanes& lanes) {
  BoxRowSetup<typename In::Pixel> s;
  s.length = lanes.rowLength < input.desc.width ? lanes.rowLength : input.desc.width;
  s.row = input.row<typename In::Pixel>(l);
  if (s.length <= 0 || l >= output.desc.width) s.row = nullptr;
  for (int c = 0; c < 4; ++c) s.window[c] = boxWindow(lanes.radius[c]);
  s.uniform = lanes.radius[0] == lanes.radius[1] && lanes.radius[0] == lanes.radius[2] &&
              lanes.radius[0] == lanes.radius[3];
  return s;
}

// Blurs input row l into output column l. Reads rowLength samples of the row (no more than
// the input holds) and writes output rows 0 .. rowLength - 1 that exist; nothing when the
// row or the output column does not exist.
template <class In, class Out>
QV_HD void boxBlurRowTransposed(const TImageInfo& input, const TImageInfo& output,
                                std::int32_t l, const BoxBlurLanes& lanes) {
  const BoxRowSetup<typename In::Pixel> s = boxRowSetup<In>(input, output, l, lanes);
  if (s.row == nullptr) return;
  if (s.uniform) {
    boxBlurRowWindows<In, Out, true>(s.row, s.length, output, l, s.window, lanes.threshold);
  } else {
    boxBlurRowWindows<In, Out, false>(s.row, s.length, output, l, s.window, lanes.threshold);
  }
}

}  // namespace parallelsdk::kernels
