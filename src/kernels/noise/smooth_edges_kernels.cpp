// Copyright Quorvane. All rights reserved.
// The border columns and rows take the per-pixel functions of smooth_edges_pixels.h, which
// check every sample; on the CPU the interior runs in vectorised passes, compiled for
// several instruction sets (cpu_clones.h).
#include "kernels/noise/smooth_edges_kernels.h"

#include "kernels/cpu_clones.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_body_support.h"
#include "kernels/noise/row_passes.h"
#include "kernels/noise/smooth_edges_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TBufferInfo;
using parallelsdk::TImageInfo;
using parallelsdk::xParamRange;
using parallelsdk::xRowSpan;
using parallelsdk::kernels::minInt;

using SmoothingWindow = RowWindow<YccPixel, kSmoothingReach>;

#if !defined(__CUDA_ARCH__)
// The CPU form of the interior, in passes over chunks of columns (row_passes.h): the table
// entries, then per channel the samples of each pixel's walk gathered into rows of their
// own, the walk itself and the quotient, each a loop the compiler vectorises, and last the
// stores.
//
// The walk is branch-free: a sample counts while every sample before it in its direction
// did, so the direction's end is a mask instead of an exit. The arithmetic is in double,
// which is exact here: T is at most 4 (2^31 - 1) < 2^33 in magnitude and a sample at most
// 2^16, so every product of a weight and a sample stays below 2^49 and the sums of the
// centre's and ten samples' terms below 11 x 2^49 < 2^53, integers that double holds
// exactly, and so is the quotient (truncatedQuotient). The step limits are compared
// without their divisions: for integers d >= 0 and T, d < trunc(2T / 3) exactly when
// 3 (d + 1) <= 2T, and d < trunc(T / 2) exactly when 2 (d + 1) <= T.
constexpr int kWalkSamples = 2 * kSmoothingReach;

// Where each code's walk samples lie, in pixels from the centre: the first direction's
// five steps, then the opposite direction's. The window's rows are rows of one image.
struct WalkTaps {
  std::ptrdiff_t offset[kWalkSamples];
};

struct WalkTable {
  WalkTaps code[kRingDirections];  // codes 1 .. 8
};

WalkTable walkTable(const SmoothingWindow& w) {
  WalkTable table;
  for (std::int32_t code = 1; code <= kRingDirections; ++code) {
    const RingOffset first = orientationOffset(code);
    const RingOffset directions[2] = {first, opposite(first)};
    WalkTaps& taps = table.code[code - 1];
    for (int d = 0; d < 2; ++d) {
      for (int k = 1; k <= kSmoothingReach; ++k) {
        const YccPixel* row = w.at(k * directions[d].dy / 2);
        taps.offset[d * kSmoothingReach + k - 1] = row - w.centre() + k * directions[d].dx / 2;
      }
    }
  }
  return table;
}

// One channel of a chunk: every pixel's centre, walk samples and table threshold, and
// whether its code keeps the value (0 or above 8).
struct ChannelChunk {
  std::int32_t sample[kWalkSamples][kPassColumns];
  std::int32_t centre[kPassColumns];
  std::int32_t threshold[kPassColumns];
  std::int32_t keep[kPassColumns];
};

std::int32_t entryThreshold(const NoiseLevelEntry& e, int channel) {
  if (channel == kLumaChannel) return e.luma;
  return channel == kRedChannel ? e.red : e.blue;
}

// Interior pixels only: any code's taps lie inside the window, so a code that keeps its
// value may read those of another code.
template <int Channel>
void gatherChannel(const SmoothingWindow& w, const MapPixel* codes, const WalkTable& walk,
                   const NoiseLevelEntry* entries, std::int32_t first, std::int32_t n,
                   ChannelChunk& chunk) {
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t x = first + k;
    const std::uint8_t code = codes[x].c[Channel];
    const WalkTaps& taps = walk.code[(code - 1) & (kRingDirections - 1)];
    const YccPixel* centre = w.centre() + x;
    for (int j = 0; j < kWalkSamples; ++j) {
      chunk.sample[j][k] = channelValue(centre[taps.offset[j]], Channel);
    }
    chunk.centre[k] = channelValue(w.centre()[x], Channel);
    chunk.threshold[k] = entryThreshold(entries[k], Channel);
    chunk.keep[k] = code == 0 || code > kRingDirections;
  }
}

// The channel's smoothed values of a gathered chunk, as smoothedChannel computes them.
void walkChannel(const ChannelChunk& chunk, std::int32_t level, std::int32_t n,
                 std::int32_t* result) {
  const double scale = level < 2 ? 4.0 : 2.0;
  for (std::int32_t k = 0; k < n; ++k) {
    const double scaled = scale * chunk.threshold[k];
    const double t = scaled == 0.0 ? 1.0 : scaled;
    const double c = chunk.centre[k];
    double sum = t * c;
    double weight = t;
    for (int d = 0; d < 2; ++d) {
      bool walking = true;
      for (int step = 0; step < kSmoothingReach; ++step) {
        const double s = chunk.sample[d * kSmoothingReach + step][k];
        const double distance = s > c ? s - c : c - s;
        const bool inside = step < 2   ? distance < t
                            : step < 3 ? 3.0 * (distance + 1.0) <= 2.0 * t
                                       : 2.0 * (distance + 1.0) <= t;
        walking = walking && inside;
        const double w = walking ? t - distance : 0.0;
        weight += w;
        sum += w * s;
      }
    }
    const std::int32_t smoothed = truncatedQuotient(sum, weight);
    result[k] = chunk.keep[k] != 0 ? chunk.centre[k] : smoothed;
  }
}

template <int Channel>
void smoothChannel(const SmoothingWindow& w, const MapPixel* codes, const WalkTable& walk,
                   const NoiseLevelEntry* entries, std::int32_t level, std::int32_t first,
                   std::int32_t n, ChannelChunk& chunk, std::int32_t* result) {
  gatherChannel<Channel>(w, codes, walk, entries, first, n, chunk);
  walkChannel(chunk, level, n, result);
}

// Columns first .. first + n - 1, all interior, smoothed as smoothedPixel smooths them.
void smoothChunk(const SmoothingWindow& w, const MapPixel* codes, const TBufferInfo& table,
                 const SmoothEdgesSettings& s, const WalkTable& walk, std::int32_t first,
                 std::int32_t n, YccPixel* out) {
  const YccPixel* centre = w.centre();
  NoiseLevelEntry entries[kPassColumns];
  levelEntries(table, s.tableLevel, centre, first, n, entries);
  ChannelChunk chunk;
  std::int32_t luma[kPassColumns];
  std::int32_t red[kPassColumns];
  std::int32_t blue[kPassColumns];
  smoothChannel<kLumaChannel>(w, codes, walk, entries, s.tableLevel, first, n, chunk, luma);
  if (s.colour != 0) {
    smoothChannel<kRedChannel>(w, codes, walk, entries, s.tableLevel, first, n, chunk, red);
    smoothChannel<kBlueChannel>(w, codes, walk, entries, s.tableLevel, first, n, chunk, blue);
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const YccPixel& p = centre[first + k];
    YccPixel q = p;
    q.luma = static_cast<std::uint16_t>(luma[k] > 0 ? luma[k] : 0);
    q.alphaSign = static_cast<std::uint16_t>(p.alphaSign & ~parallelsdk::kernels::kLumaSignBit);
    if (s.colour != 0) {
      q.cr = static_cast<std::int16_t>(red[k]);
      q.cb = static_cast<std::int16_t>(blue[k]);
    }
    parallelsdk::kernels::storeYcc(out + first + k, q);
  }
}

void smoothInterior(const SmoothingWindow& w, const MapPixel* codes, const TBufferInfo& table,
                    const SmoothEdgesSettings& s, ColumnRange inner, YccPixel* out) {
  const WalkTable walk = walkTable(w);
  for (std::int32_t x = inner.begin; x < inner.end; x += kPassColumns) {
    smoothChunk(w, codes, table, s, walk, x, minInt(kPassColumns, inner.end - x), out);
  }
}
#endif

}  // namespace

QV_CPU_CLONES QV_BODY void smoothEdgesKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const TImageInfo orientation = reader.inImage();
  const TBufferInfo table = reader.inBuffer();
  const auto settings = reader.value<SmoothEdgesSettings>();
  reader.finish();
  const auto window = boundedRows<YccPixel, kSmoothingReach>(input, span.row);
  const MapPixel* codes = orientation.row<MapPixel>(span.row);
  YccPixel* out = output.row<YccPixel>(span.row);
  if (window.centre() == nullptr || codes == nullptr || out == nullptr) return;
  const std::int32_t width =
      minInt(input.desc.width, minInt(output.desc.width, orientation.desc.width));
  const auto border = [&](std::int32_t x) {
    out[x] = smoothedPixel<true>(window, x, codes[x], table, settings);
  };
  const SplitColumns columns =
      splitColumns(columnsBelow(span, width), interiorColumns(window, kSmoothingReach));
  forEachColumnIn(columns.left, border);
#if defined(__CUDA_ARCH__)
  forEachColumnIn(columns.inner, [&](std::int32_t x) {
    out[x] = smoothedPixel<false>(window, x, codes[x], table, settings);
  });
#else
  if (settings.copyOnly != 0) {
    forEachColumnIn(columns.inner, border);
  } else {
    smoothInterior(window, codes, table, settings, columns.inner, out);
  }
#endif
  forEachColumnIn(columns.right, border);
}

}  // namespace mz::kernels
