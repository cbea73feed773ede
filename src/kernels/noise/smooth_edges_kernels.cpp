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

// The processor's gather fetches the walk samples where it has one, chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__CUDACC__)
#define QV_SMOOTHING_GATHER 1
#include <immintrin.h>
#endif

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
void gatherSamples(const SmoothingWindow& w, const MapPixel* codes, const WalkTable& walk,
                   std::int32_t first, std::int32_t n, ChannelChunk& chunk) {
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t x = first + k;
    const std::uint8_t code = codes[x].c[Channel];
    const WalkTaps& taps = walk.code[(code - 1) & (kRingDirections - 1)];
    const YccPixel* centre = w.centre() + x;
    for (int j = 0; j < kWalkSamples; ++j) {
      chunk.sample[j][k] = channelValue(centre[taps.offset[j]], Channel);
    }
  }
}

#if defined(QV_SMOOTHING_GATHER)
// The walk samples of sixteen pixels at a time by the AVX-512 gather, where the processor
// has it: each pixel's samples lie at offsets of its own code, which scalar code fetches
// and stores one by one. A gather reads the 32-bit half of a pixel that holds the channel
// (luma and sign, or both colour differences) at a byte offset from the chunk's first
// centre; lane c - 1 of each sample's offsets is code c's.
struct GatherTaps {
  alignas(64) std::int32_t bytes[kWalkSamples][16];
};

constexpr std::int32_t kGatherLanes = 16;
// Shifts and permutes are taken in their zero-masked forms with every lane kept: the
// unmasked ones start from an undefined vector, which GCC 12 warns of as uninitialised.
constexpr __mmask16 kEveryLane = 0xFFFF;

// False when an offset, with the chunk's columns added, leaves the 32-bit range.
bool gatherTaps(const WalkTable& walk, GatherTaps& taps) {
  constexpr std::ptrdiff_t kLimit = (std::ptrdiff_t{1} << 30) / sizeof(YccPixel);
  for (int j = 0; j < kWalkSamples; ++j) {
    for (int lane = 0; lane < kGatherLanes; ++lane) {
      const std::ptrdiff_t offset = walk.code[lane % kRingDirections].offset[j];
      if (offset <= -kLimit || offset >= kLimit) return false;
      taps.bytes[j][lane] = static_cast<std::int32_t>(offset * std::ptrdiff_t{sizeof(YccPixel)});
    }
  }
  return true;
}

bool processorGathers() {
  static const bool gathers = __builtin_cpu_supports("avx512f");
  return gathers;
}

// The channel value of each lane from the 32 bits gatherSamplesWide read.
template <int Channel>
__attribute__((target("avx512f"))) inline __m512i channelLanes(__m512i v) {
  if constexpr (Channel == kLumaChannel) {
    const __m512i sign = _mm512_maskz_srai_epi32(kEveryLane, v, 31);
    const __m512i magnitude = _mm512_and_si512(v, _mm512_set1_epi32(0xFFFF));
    return _mm512_sub_epi32(_mm512_xor_si512(magnitude, sign), sign);
  } else if constexpr (Channel == kRedChannel) {
    return _mm512_maskz_srai_epi32(kEveryLane, _mm512_maskz_slli_epi32(kEveryLane, v, 16), 16);
  } else {
    return _mm512_maskz_srai_epi32(kEveryLane, v, 16);
  }
}

static_assert(offsetof(YccPixel, luma) == 0 && offsetof(YccPixel, alphaSign) == 2 &&
                  offsetof(YccPixel, cr) == 4 && offsetof(YccPixel, cb) == 6,
              "a gather reads luma and sign, or both colour differences, as 32 bits");

template <int Channel>
__attribute__((target("avx512f"))) void gatherSamplesWide(const SmoothingWindow& w,
                                                           const MapPixel* codes,
                                                           const GatherTaps& taps,
                                                           std::int32_t first, std::int32_t n,
                                                           ChannelChunk& chunk) {
  const char* base = reinterpret_cast<const char*>(w.centre() + first) +
                     (Channel == kLumaChannel ? offsetof(YccPixel, luma) : offsetof(YccPixel, cr));
  const __m512i lanes =
      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (std::int32_t k = 0; k < n; k += kGatherLanes) {
    const std::int32_t count = minInt(kGatherLanes, n - k);
    const __mmask16 live = static_cast<__mmask16>((1u << count) - 1);
    const __m512i pixels = _mm512_maskz_loadu_epi32(live, codes + first + k);
    const __m512i code =
        _mm512_and_si512(_mm512_maskz_srli_epi32(kEveryLane, pixels, 8 * Channel), _mm512_set1_epi32(0xFF));
    const __m512i slot = _mm512_and_si512(_mm512_sub_epi32(code, _mm512_set1_epi32(1)),
                                          _mm512_set1_epi32(kRingDirections - 1));
    const __m512i column = _mm512_maskz_slli_epi32(kEveryLane, _mm512_add_epi32(lanes, _mm512_set1_epi32(k)), 3);
    for (int j = 0; j < kWalkSamples; ++j) {
      const __m512i offset = _mm512_add_epi32(
          column, _mm512_maskz_permutexvar_epi32(kEveryLane, slot, _mm512_load_si512(taps.bytes[j])));
      const __m512i v =
          _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), live, offset, base, 1);
      _mm512_mask_storeu_epi32(chunk.sample[j] + k, live, channelLanes<Channel>(v));
    }
  }
}
#endif

// Where the walk samples lie, in the forms the gathers read.
struct SampleTaps {
  WalkTable walk;
#if defined(QV_SMOOTHING_GATHER)
  GatherTaps wide;
  bool gathers;  // the processor gathers and every offset fits
#endif
};

SampleTaps sampleTaps(const SmoothingWindow& w) {
  SampleTaps taps;
  taps.walk = walkTable(w);
#if defined(QV_SMOOTHING_GATHER)
  taps.gathers = processorGathers() && gatherTaps(taps.walk, taps.wide);
#endif
  return taps;
}

// The walk's samples, centre, threshold and keep of every pixel of the chunk.
template <int Channel>
void gatherChannel(const SmoothingWindow& w, const MapPixel* codes, const SampleTaps& taps,
                   const NoiseLevelEntry* entries, std::int32_t first, std::int32_t n,
                   ChannelChunk& chunk) {
#if defined(QV_SMOOTHING_GATHER)
  if (taps.gathers) {
    gatherSamplesWide<Channel>(w, codes, taps.wide, first, n, chunk);
  } else {
    gatherSamples<Channel>(w, codes, taps.walk, first, n, chunk);
  }
#else
  gatherSamples<Channel>(w, codes, taps.walk, first, n, chunk);
#endif
  for (std::int32_t k = 0; k < n; ++k) {
    const std::uint8_t code = codes[first + k].c[Channel];
    chunk.centre[k] = channelValue(w.centre()[first + k], Channel);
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
void smoothChannel(const SmoothingWindow& w, const MapPixel* codes, const SampleTaps& taps,
                   const NoiseLevelEntry* entries, std::int32_t level, std::int32_t first,
                   std::int32_t n, ChannelChunk& chunk, std::int32_t* result) {
  gatherChannel<Channel>(w, codes, taps, entries, first, n, chunk);
  walkChannel(chunk, level, n, result);
}

// Columns first .. first + n - 1, all interior, smoothed as smoothedPixel smooths them.
void smoothChunk(const SmoothingWindow& w, const MapPixel* codes, const TBufferInfo& table,
                 const SmoothEdgesSettings& s, const SampleTaps& taps, std::int32_t first,
                 std::int32_t n, YccPixel* out) {
  const YccPixel* centre = w.centre();
  NoiseLevelEntry entries[kPassColumns];
  levelEntries(table, s.tableLevel, centre, first, n, entries);
  ChannelChunk chunk;
  std::int32_t luma[kPassColumns];
  std::int32_t red[kPassColumns];
  std::int32_t blue[kPassColumns];
  smoothChannel<kLumaChannel>(w, codes, taps, entries, s.tableLevel, first, n, chunk, luma);
  if (s.colour != 0) {
    smoothChannel<kRedChannel>(w, codes, taps, entries, s.tableLevel, first, n, chunk, red);
    smoothChannel<kBlueChannel>(w, codes, taps, entries, s.tableLevel, first, n, chunk, blue);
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
  const SampleTaps taps = sampleTaps(w);
  for (std::int32_t x = inner.begin; x < inner.end; x += kPassColumns) {
    smoothChunk(w, codes, table, s, taps, x, minInt(kPassColumns, inner.end - x), out);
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
