// Copyright Quorvane. All rights reserved.
// The border columns take the per-pixel functions of edge_pixels.h, which clamp or check
// every sample; on the CPU the interior of the detectors and the orientation runs in
// vectorised passes. Every body is compiled for several instruction sets (cpu_clones.h).
#include "kernels/noise/edge_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/edge_pixels.h"
#include "kernels/noise/noise_body_support.h"
#include "kernels/noise/row_passes.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TBufferInfo;
using parallelsdk::TImageInfo;
using parallelsdk::xParamRange;
using parallelsdk::xRowSpan;
using parallelsdk::kernels::forEachColumn;
using parallelsdk::kernels::maxInt;
using parallelsdk::kernels::minInt;

#if !defined(__CUDA_ARCH__)
// The CPU form of the interiors, in passes over chunks of columns: the window's channel
// planes, then per channel a loop over the chunk that the compiler vectorises, then the
// stores. The same results as edgePixel and orientationPixel.

// Map pixels as words (mapWord), in loops the compiler vectorises.
inline void storeMapPixel(MapPixel* out, std::int32_t luma, std::int32_t red, std::int32_t blue) {
  storeMapWord(out, static_cast<std::uint32_t>(luma & 0xFF) |
                        static_cast<std::uint32_t>(red & 0xFF) << 8 |
                        static_cast<std::uint32_t>(blue & 0xFF) << 16);
}

inline std::int32_t mapChannel(const MapPixel& pixel, int c) {
  return static_cast<std::int32_t>((mapWord(pixel) >> (8 * c)) & 0xFF);
}

// The edge strength of channel C of each pixel of a chunk, as edgeResponse gives it for
// the channel's spread: the response's division in double, which is exact here
// (truncatedQuotient), as d x 255 < 2^25 and twice a threshold below 2^33.
template <int C, int Channels>
void chunkResponses(const ChannelPlanes<2, Channels>& p, const NoiseLevelEntry* entries,
                    std::int32_t n, std::int32_t* strength) {
  constexpr int kNeighbours[8][2] = {{0, -2}, {-1, -1}, {1, -1}, {-2, 0},
                                     {2, 0},  {-1, 1},  {1, 1},  {0, 2}};
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t centre = p.value(0, C, k);
    std::int32_t spread = 0;
    for (const auto& o : kNeighbours) {
      const std::int32_t d = p.value(o[1], C, k + o[0]) - centre;
      spread = maxInt(spread, d < 0 ? -d : d);
    }
    const NoiseLevelEntry& e = entries[k];
    const std::int32_t threshold = C == kLumaChannel ? e.luma : (C == kRedChannel ? e.red : e.blue);
    const std::int64_t t = 2 * static_cast<std::int64_t>(threshold);
    // The quotient is taken for every pixel and kept only below t, so a threshold below 1
    // divides by 1 instead: the quotient stays a number within 32 bits.
    const std::int32_t below = truncatedQuotient(static_cast<double>(spread * 255),
                                                 static_cast<double>(t < 1 ? 1 : t));
    strength[k] = t < 1 || spread >= t ? 255 : below;
  }
}

// Columns of `inner` (two columns inside the row at both ends), as detectEdges sets them.
template <bool Colour>
void detectInterior(const RowWindow<YccPixel, 2>& w, const TBufferInfo& table,
                    std::int32_t level, ColumnRange inner, MapPixel* out, MapPixel* out2) {
  constexpr int kChannels = Colour ? kMapChannels : 1;
  // (EY / (L + 1)) / 2, levels below 0 counting as 0 and from 255 on the share is 0.
  const double shareDivisor = 1 + (level < 0 ? 0 : (level > 255 ? 255 : level));
  ChannelPlanes<2, kChannels> planes;
  NoiseLevelEntry entries[kPassColumns];
  std::int32_t strength[kChannels][kPassColumns];
  for (std::int32_t x = inner.begin; x < inner.end; x += kPassColumns) {
    const std::int32_t n = minInt(kPassColumns, inner.end - x);
    planes.fill(w, x, n);
    levelEntries(table, level, w.centre(), x, n, entries);
    chunkResponses<kLumaChannel>(planes, entries, n, strength[kLumaChannel]);
    if constexpr (Colour) {
      chunkResponses<kRedChannel>(planes, entries, n, strength[kRedChannel]);
      chunkResponses<kBlueChannel>(planes, entries, n, strength[kBlueChannel]);
    }
    for (std::int32_t k = 0; k < n; ++k) {
      std::int32_t red = 0;
      std::int32_t blue = 0;
      if constexpr (Colour) {
        const std::int32_t share = truncatedQuotient(strength[kLumaChannel][k], shareDivisor) / 2;
        red = maxInt(share, strength[kRedChannel][k] >> 1);
        blue = maxInt(share, strength[kBlueChannel][k] >> 1);
      }
      storeMapPixel(out + x + k, strength[kLumaChannel][k], red, blue);
      storeMapPixel(out2 + x + k, strength[kLumaChannel][k], red, blue);
    }
  }
}

// sampleTerm in 32 bits, bounded at kNoDirection: a half difference is at most 65535 in
// magnitude, so its square fits, and the sum of two bounded terms stays below 2^32. No sum
// at or above kNoDirection is ever chosen, and below it the bounded sum is the exact one,
// so every comparison of the line search comes out as with the 64-bit terms, in lanes half
// as wide.
inline std::uint32_t boundedTerm(std::int32_t centre, std::int32_t sample) {
  const std::int32_t half = (centre - sample) >> 1;
  const std::uint32_t magnitude = static_cast<std::uint32_t>(half < 0 ? -half : half);
  const std::uint32_t square = magnitude * magnitude;
  constexpr std::uint32_t kBound = kNoDirection;
  return square < kBound ? square : kBound;
}

// The code of the line of least change through each pixel of a chunk in channel c, as
// orientationCodes chooses it from unchecked samples.
template <int Channels>
void chunkCodes(const ChannelPlanes<2, Channels>& p, int c, std::int32_t n, std::int32_t* codes) {
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t centre = p.value(0, c, k);
    std::uint32_t best = kNoDirection;
    std::int32_t code = 0;
    // Unrolled, so that every line's samples lie at fixed offsets.
#pragma GCC unroll 8
    for (std::int32_t line = 1; line <= kRingDirections; ++line) {
      const RingOffset o = orientationOffset(line);
      const std::uint32_t sum = boundedTerm(centre, p.value(o.dy, c, k + o.dx)) +
                                boundedTerm(centre, p.value(-o.dy, c, k - o.dx));
      const bool better = sum < best;
      best = better ? sum : best;
      code = better ? line : code;
    }
    codes[k] = code;
  }
}

// Columns of `inner` (interiorColumns), as orientationPixel<false, Colour> sets them: a
// channel below the oriented strength gets code 0, which covers a pixel without any.
template <bool Colour>
void orientInterior(const RowWindow<YccPixel, 2>& w, const MapPixel* edge, ColumnRange inner,
                    MapPixel* out) {
  constexpr int kChannels = Colour ? kMapChannels : 1;
  ChannelPlanes<2, kChannels> planes;
  std::int32_t codes[kChannels][kPassColumns];
  for (std::int32_t x = inner.begin; x < inner.end; x += kPassColumns) {
    const std::int32_t n = minInt(kPassColumns, inner.end - x);
    planes.fill(w, x, n);
    for (int c = 0; c < kChannels; ++c) chunkCodes(planes, c, n, codes[c]);
    for (std::int32_t k = 0; k < n; ++k) {
      std::int32_t m[kMapChannels];
      for (int c = 0; c < kChannels; ++c) {
        m[c] = mapChannel(edge[x + k], c) < kMinOrientedStrength ? 0 : codes[c][k];
      }
      if (!Colour) m[kRedChannel] = m[kBlueChannel] = m[kLumaChannel];
      storeMapPixel(out + x + k, m[kLumaChannel], m[kRedChannel], m[kBlueChannel]);
    }
  }
}

// voteScore in 16-bit arithmetic, the same values for every byte a voter can hold: the vote
// below runs in 16-bit lanes, twice as many pixels to a vector as in 32-bit ones.
inline std::int16_t narrowVoteScore(std::int16_t candidate, std::int16_t code) {
  const std::int16_t steps = (candidate - code) & (kRingDirections - 1);
  const std::int16_t rest = kRingDirections - steps;
  const std::int16_t closeness = kRingDirections - (steps < rest ? steps : rest);
  return code == 0 ? 0 : closeness * closeness;
}

// Channel c of centre-row columns first .. first + n - 1, each with a column on either
// side, as correctRun votes them, in plain arithmetic (orientation_vote.h): per candidate,
// each column's support from its three codes, then each block's from its three columns.
// Every value fits 16 bits: a block's ranked support is below 2^15 (kFieldBits).
void correctChunk(const RowWindow<MapPixel, 1>& w, int c, std::int32_t first, std::int32_t n,
                  MapPixel* out) {
  constexpr int kRows = 3;
  std::int16_t codes[kRows][kPassColumns + 2];
  for (int r = 0; r < kRows; ++r) {
    const MapPixel* row = w.rows[r] + first - 1;
    for (std::int32_t i = 0; i < n + 2; ++i) codes[r][i] = row[i].c[c];
  }
  const std::int16_t* centre = codes[1] + 1;
  std::int16_t column[kPassColumns + 2];
  std::int16_t best[kPassColumns];
  for (std::int32_t i = 0; i < n; ++i) best[i] = 0;
  for (std::int16_t k = 1; k <= kRingDirections; ++k) {
    for (std::int32_t i = 0; i < n + 2; ++i) {
      column[i] = narrowVoteScore(k, codes[0][i]) + narrowVoteScore(k, codes[1][i]) +
                  narrowVoteScore(k, codes[2][i]);
    }
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int16_t support = column[i] + column[i + 1] + column[i + 2];
      const std::int16_t field = rankedSupport(k, support, centre[i]);
      best[i] = best[i] > field ? best[i] : field;
    }
  }
  for (std::int32_t i = 0; i < n; ++i) {
    out[first + i].c[c] = centre[i] == 0 ? 0 : rankedWinner(best[i]);
  }
}

// correctedRow's CPU form: the copy, then the votes in chunks.
void correctRowInChunks(const RowWindow<MapPixel, 1>& w, ColumnRange columns,
                        std::int32_t width, bool colour, MapPixel* out) {
  for (std::int32_t x = columns.begin; x < columns.end; ++x) out[x] = w.centre()[x];
  const ColumnRange inner{maxInt(columns.begin, 1), minInt(columns.end, width - 1)};
  const int channels = colour ? kMapChannels : 1;
  for (std::int32_t x = inner.begin; x < inner.end; x += kPassColumns) {
    const std::int32_t n = minInt(kPassColumns, inner.end - x);
    for (int c = 0; c < channels; ++c) correctChunk(w, c, x, n, out);
  }
}
#endif

template <bool Colour>
QV_HD void detectEdges(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo ycc = reader.inImage();
  const TImageInfo edges = reader.outImage();
  const TImageInfo second = reader.outImage();
  const TBufferInfo table = reader.inBuffer();
  const auto settings = reader.value<EdgeDetectorSettings>();
  reader.finish();
  MapPixel* out = edges.row<MapPixel>(span.row);
  MapPixel* out2 = second.row<MapPixel>(span.row);
  const auto window = clampedRows<YccPixel, 2>(ycc, span.row);
  if (out == nullptr || out2 == nullptr || !window.complete()) return;
  const std::int32_t width = minInt(ycc.desc.width, minInt(edges.desc.width, second.desc.width));
  const auto pixel = [&](std::int32_t x) {
    out[x] = out2[x] = edgePixel<Colour>(window, x, table, settings.tableLevel);
  };
#if defined(__CUDA_ARCH__)
  forEachColumn(columnsBelow(span, width), pixel);
#else
  // The columns whose neighbours need no clamping.
  const ColumnRange unclamped{kRingReach, window.width - kRingReach};
  const SplitColumns columns = splitColumns(columnsBelow(span, width), unclamped);
  forEachColumnIn(columns.left, pixel);
  detectInterior<Colour>(window, table, settings.tableLevel, columns.inner, out, out2);
  forEachColumnIn(columns.right, pixel);
#endif
}

// Hands a row of map pixels a clamped window of one row above and below, the span's
// columns below the width the images share, that width and the output row.
template <class MakeRow>
QV_HD void mapRowWindow(const TImageInfo& input, const TImageInfo& output, xRowSpan span,
                        MakeRow row) {
  MapPixel* out = output.row<MapPixel>(span.row);
  const auto window = clampedRows<MapPixel, 1>(input, span.row);
  if (out == nullptr || !window.complete()) return;
  const std::int32_t width = minInt(input.desc.width, output.desc.width);
  row(window, columnsBelow(span, width), width, out);
}

// Sets a map pixel per column from a clamped window of one row above and below.
template <class MakePixel>
QV_HD void mapRow(const TImageInfo& input, const TImageInfo& output, xRowSpan span,
                  MakePixel pixel) {
  mapRowWindow(input, output, span,
               [&](const RowWindow<MapPixel, 1>& w, xRowSpan columns, std::int32_t width,
                   MapPixel* out) {
                 forEachColumn(columns, [&](std::int32_t x) { out[x] = pixel(w, x, width); });
               });
}

// Orients the columns of one row: the interior without sample checks.
template <bool Colour>
QV_HD void orientRow(const RowWindow<YccPixel, 2>& window, const MapPixel* edge,
                     MapPixel* out, xRowSpan span) {
  const auto checked = [&](std::int32_t x) {
    out[x] = orientationPixel<true, Colour>(window, x, edge[x]);
  };
  const SplitColumns columns = splitColumns(span, interiorColumns(window, kRingReach));
  forEachColumnIn(columns.left, checked);
#if defined(__CUDA_ARCH__)
  forEachColumnIn(columns.inner, [&](std::int32_t x) {
    out[x] = orientationPixel<false, Colour>(window, x, edge[x]);
  });
#else
  orientInterior<Colour>(window, edge, columns.inner, out);
#endif
  forEachColumnIn(columns.right, checked);
}

}  // namespace

QV_CPU_CLONES QV_BODY void edgeDetectorKernel(xParamRange params, xRowSpan span) {
  detectEdges<true>(params, span);
}

QV_CPU_CLONES QV_BODY void edgeDetectorFastKernel(xParamRange params, xRowSpan span) {
  detectEdges<false>(params, span);
}

QV_CPU_CLONES QV_BODY void edgeStrengthKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<EdgeAttenuateSettings>();
  reader.finish();
  // The whole row, whatever the launch width.
  span.endColumn = input.desc.width;
  mapRow(input, output, span,
         [&](const RowWindow<MapPixel, 1>& w, std::int32_t x, std::int32_t width) {
           return attenuatedPixel(w, x, width, settings);
         });
}

QV_CPU_CLONES QV_BODY void gradientTempBufferKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo ycc = reader.inImage();
  const TImageInfo edges = reader.inImage();
  const TImageInfo orientation = reader.outImage();
  const auto settings = reader.value<GradientSettings>();
  reader.finish();
  const auto window = boundedRows<YccPixel, 2>(ycc, span.row);
  const MapPixel* edge = edges.row<MapPixel>(span.row);
  MapPixel* out = orientation.row<MapPixel>(span.row);
  if (window.centre() == nullptr || edge == nullptr || out == nullptr) return;
  const std::int32_t width =
      minInt(ycc.desc.width, minInt(edges.desc.width, orientation.desc.width));
  if (settings.colour != 0) {
    orientRow<true>(window, edge, out, columnsBelow(span, width));
  } else {
    orientRow<false>(window, edge, out, columnsBelow(span, width));
  }
}

QV_CPU_CLONES QV_BODY void gradientCorrectionKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<GradientSettings>();
  reader.finish();
  const bool colour = settings.colour != 0;
  mapRowWindow(input, output, span,
               [&](const RowWindow<MapPixel, 1>& w, xRowSpan columns, std::int32_t width,
                   MapPixel* out) {
                 const ColumnRange range{maxInt(columns.firstColumn, 0), columns.endColumn};
#if defined(__CUDA_ARCH__)
                 correctedRow(w, range, width, colour, out);
#else
                 correctRowInChunks(w, range, width, colour, out);
#endif
               });
}

}  // namespace mz::kernels
