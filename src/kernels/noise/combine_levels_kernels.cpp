// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_levels_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/host_format_stores.h"
#include "kernels/noise/combine_levels_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {
namespace {

namespace pk = parallelsdk::kernels;

#if !defined(__CUDA_ARCH__)
// The CPU row loop of the processed result, in passes over chunks of columns: the table
// entries, the level result, the blend and decode, the grading and the stores, each in a
// loop of its own that the compiler can vectorise (a chunk is long enough for its vector
// loops to pay). The same per-pixel functions as combineLevelsColumn, so the same results.
// A chunk is read whole before it is written, so E may be the written image.
constexpr std::int32_t kPassColumns = 256;

// Whether passes compute the row: the processed result only, and the table and curve read
// without their fallbacks for buffers without a whole entry.
inline bool combinesInPasses(const CombineLevelsFrame& frame) {
  const bool tableRead = !frame.reconstructOnly;
  return (!frame.baseLevel || frame.previewMode == NoiseComposeSettings::kProcessed) &&
         (!tableRead || frame.tableBytes >= sizeof(NoiseLevelEntry)) &&
         (!frame.baseLevel || !frame.grading.active || frame.grading.entries > 0);
}

// --- 32-bit arithmetic for the usual tables ------------------------------------------------
//
// The per-pixel functions form their products in 64 bits so that any table and filter amount
// is safe. With every strength the level can read in 0..256 and (at the base level) both
// filter amounts in 0..128, which the effect's own tables and parameters always are, every
// intermediate fits 32 bits, so the same values come out of 32-bit lanes, twice as many per
// vector: |X - M| stays below 2^18, so the strength product below 2^25; the result within
// 327679 (luma) and 163840 (colour differences); the blend within 393214 and 196608, so
// the decoded sums below 2^31. The finest level's reconstruction alone is within those.

// A luma of at most 65535 falls in one of 32 bins of 2048.
constexpr std::int32_t kLumaBins = 32;

// The level's table strengths by luma bin, one plane per channel, as noiseTableEntry reads
// them, and whether they and the filter amounts keep the combine within 32 bits.
struct LevelStrengths {
  std::int32_t luma[kLumaBins];
  std::int32_t red[kLumaBins];
  std::int32_t blue[kLumaBins];
  bool narrow;
};

inline bool withinRange(std::int32_t v, std::int32_t low, std::int32_t high) {
  return v >= low && v <= high;
}

inline LevelStrengths levelStrengths(const CombineLevelsFrame& frame) {
  LevelStrengths s{};
  bool narrow = !frame.baseLevel || (withinRange(frame.lumaFilter, 0, 128) &&
                                     withinRange(frame.colorFilter, 0, 128));
  if (!frame.reconstructOnly) {
    for (std::int32_t bin = 0; bin < kLumaBins; ++bin) {
      const NoiseLevelEntry t = noiseTableEntry(frame.table, frame.tableBytes, frame.level, bin << 11);
      s.luma[bin] = t.luma;
      s.red[bin] = t.red;
      s.blue[bin] = t.blue;
      narrow = narrow && withinRange(t.luma, 0, 256) && withinRange(t.red, 0, 256) &&
               withinRange(t.blue, 0, 256);
    }
  }
  s.narrow = narrow;
  return s;
}

// withStrength, filterBlend and decodeYcc within those bounds.
inline std::int32_t narrowWithStrength(std::int32_t m, std::int32_t x, std::int32_t strength) {
  const std::int32_t p = (strength - 128) * (x - m);
  return m - ((p + ((p >> 31) & 127)) >> 7);
}

inline std::int32_t narrowFilterBlend(std::int32_t processed, std::int32_t source,
                                      std::int32_t amount) {
  return (processed * amount - (amount - 128) * source) / 128;
}

inline std::int32_t narrowDecodeChannel(std::int32_t x) {
  return pk::clampToFull16((x >> 10) + ((x >> 9) & 2));
}

// Channels of a chunk's pixels, one plane each.
struct YccPlanes {
  std::int32_t y[kPassColumns];
  std::int32_t cr[kPassColumns];
  std::int32_t cb[kPassColumns];
  std::int32_t a[kPassColumns];
};

// The level results of a chunk in 32-bit lanes, into planes (so that E may be the written
// image: the chunk is read whole first).
template <bool ReconstructOnly, class Pixel>
void narrowLevelResults(const LevelStrengths& strengths, const CombineLevelsRow<Pixel>& row,
                        std::int32_t first, std::int32_t n, YccPlanes& v) {
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i = first + k;
    const Ycc4i q = pk::unpackYcc(row.resultCoarse[i]);
    const Ycc4i x = reconstruction(pk::unpackYcc(row.source[i]), pk::unpackYcc(row.sourceCoarse[i]), q);
    v.a[k] = x.a;
    if constexpr (ReconstructOnly) {
      v.y[k] = x.y;
      v.cr[k] = x.cr;
      v.cb[k] = x.cb;
    } else {
      const Ycc4i e = pk::unpackYcc(row.smoothed[i]);
      const LevelEdgeWeights w = row.weights[i];
      const std::int32_t bin = pk::maxInt(q.y, 0) >> 11;
      v.y[k] = narrowWithStrength(lumaBase(w.luma, e.y, q.y), x.y, strengths.luma[bin]);
      v.cr[k] = narrowWithStrength(chromaBase(w.red, e.cr, q.cr), x.cr, strengths.red[bin]);
      v.cb[k] = narrowWithStrength(chromaBase(w.blue, e.cb, q.cb), x.cb, strengths.blue[bin]);
    }
  }
}

// The chunk's results stored from column `skip` on: above the base level as they are; at the
// base level blended with the source, decoded, graded and stored in the host's layout.
template <class Store>
void storeNarrowResults(const CombineLevelsFrame& frame,
                        const CombineLevelsRow<typename Store::Pixel>& row, std::int32_t first,
                        std::int32_t n, std::int32_t skip, const YccPlanes& v) {
  if (!frame.baseLevel) {
    for (std::int32_t k = skip; k < n; ++k) {
      pk::storePixel(row.out + first + k,
                     storedAboveBase<Store>(Ycc4i{v.y[k], v.cr[k], v.cb[k], v.a[k]}));
    }
    return;
  }
  const std::int32_t lumaAmount = frame.lumaFilter;
  const std::int32_t colorAmount = frame.colorFilter;
  const auto blended = [&](std::int32_t k, const Ycc4i& s) {
    const std::int32_t y = pk::maxInt(0, narrowFilterBlend(v.y[k], s.y, lumaAmount));
    const std::int32_t cr = narrowFilterBlend(v.cr[k], s.cr, colorAmount);
    const std::int32_t cb = narrowFilterBlend(v.cb[k], s.cb, colorAmount);
    const std::int32_t t = 1526 * y;
    return Rgb16{narrowDecodeChannel(t + 2092 * cr), narrowDecodeChannel(t - 1066 * cr - 516 * cb),
                 narrowDecodeChannel(t + 2644 * cb)};
  };
  if (!frame.grading.active) {
    for (std::int32_t k = skip; k < n; ++k) {
      const Ycc4i s = pk::unpackYcc(row.source[first + k]);
      pk::storePixel(row.out + first + k, Store::store(blended(k, s), s.a));
    }
    return;
  }
  Rgb16 c[kPassColumns];
  for (std::int32_t k = skip; k < n; ++k) c[k] = blended(k, pk::unpackYcc(row.source[first + k]));
  for (std::int32_t k = skip; k < n; ++k) c[k] = gradeRgb(c[k], frame.grading);
  for (std::int32_t k = skip; k < n; ++k) {
    pk::storePixel(row.out + first + k, Store::store(c[k], pk::unpackYcc(row.source[first + k]).a));
  }
}

template <class Store>
void combineNarrowChunk(const CombineLevelsFrame& frame, const LevelStrengths& strengths,
                        const CombineLevelsRow<typename Store::Pixel>& row, std::int32_t first,
                        std::int32_t n, std::int32_t skip) {
  YccPlanes v;
  if (frame.reconstructOnly) {
    narrowLevelResults<true>(strengths, row, first, n, v);
  } else {
    narrowLevelResults<false>(strengths, row, first, n, v);
  }
  storeNarrowResults<Store>(frame, row, first, n, skip, v);
}

// Columns first .. first + n - 1 of a call whose columns start at `start`. A short last
// chunk is computed as a whole one ending where it ends, when the call holds one, so that
// every loop runs a constant count, without a scalar remainder. Above the base level only
// its own columns are stored (E is the written image there, and the columns before it
// already hold results); at the base level those columns are stored again, the same values.
template <class Store>
void combineNarrow(const CombineLevelsFrame& frame, const LevelStrengths& strengths,
                   const CombineLevelsRow<typename Store::Pixel>& row, std::int32_t start,
                   std::int32_t first, std::int32_t n) {
  const std::int32_t from = first + n - kPassColumns;
  if (n == kPassColumns || from >= start) {
    combineNarrowChunk<Store>(frame, strengths, row, from, kPassColumns,
                              frame.baseLevel ? 0 : kPassColumns - n);
  } else {
    combineNarrowChunk<Store>(frame, strengths, row, first, n, 0);
  }
}

template <class Store>
void combineInPasses(const CombineLevelsFrame& frame,
                     const CombineLevelsRow<typename Store::Pixel>& row, std::int32_t first,
                     std::int32_t n) {
  Ycc4i v[kPassColumns];
  if (frame.reconstructOnly) {
    for (std::int32_t k = 0; k < n; ++k) {
      v[k] = reconstructionAt(row, pk::unpackYcc(row.source[first + k]), first + k);
    }
  } else {
    NoiseLevelEntry t[kPassColumns];
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t luma = pk::signedLuma(row.resultCoarse[first + k]);
      t[k] = noiseTableEntry(frame.table, frame.tableBytes, frame.level, luma);
    }
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t i = first + k;
      const Ycc4i q = pk::unpackYcc(row.resultCoarse[i]);
      const Ycc4i e = pk::unpackYcc(row.smoothed[i]);
      const LevelEdgeWeights w = row.weights[i];
      v[k] = smoothedResult(reconstructionAt(row, pk::unpackYcc(row.source[i]), i), q, e, w.luma,
                            chromaBases(w, e, q), t[k]);
    }
  }
  if (!frame.baseLevel) {
    for (std::int32_t k = 0; k < n; ++k) pk::storePixel(row.out + first + k, storedAboveBase<Store>(v[k]));
    return;
  }
  Rgb16 c[kPassColumns];
  for (std::int32_t k = 0; k < n; ++k) {
    c[k] = blendedRgb(frame, v[k], pk::unpackYcc(row.source[first + k]));
  }
  if (frame.grading.active) {
    for (std::int32_t k = 0; k < n; ++k) c[k] = gradeRgb(c[k], frame.grading);
  }
  for (std::int32_t k = 0; k < n; ++k) {
    pk::storePixel(row.out + first + k, Store::store(c[k], pk::unpackYcc(row.source[first + k]).a));
  }
}
#endif

template <class Store>
QV_HD void combineLevelsBody(xParamRange params, xRowSpan span) {
  parallelsdk::ParamReader reader(params);
  CombineLevelsImages images;
  images.source = reader.inImage();
  images.sourceCoarse = reader.inImage();
  images.smoothed = reader.inImage();
  images.resultCoarse = reader.inImage();
  images.target = reader.outImage();
  images.weights = reader.inImage();
  const parallelsdk::TBufferInfo table = reader.inBuffer();
  const parallelsdk::TBufferInfo curve = reader.inBuffer();
  const auto settings = reader.value<NoiseComposeSettings>();
  reader.finish();
  const CombineLevelsFrame frame = combineLevelsFrame(settings, images.target, table, curve);
  const auto row = combineLevelsRow<typename Store::Pixel>(frame, images, span.row);
  // In increasing order: an odd width's last unprocessed copy lands on the divider.
  const std::int32_t end = pk::minInt(span.endColumn, row.columns);
#if !defined(__CUDA_ARCH__)
  if (combinesInPasses(frame)) {
    const LevelStrengths strengths = levelStrengths(frame);
    const std::int32_t start = pk::maxInt(span.firstColumn, 0);
    for (std::int32_t i = start; i < end; i += kPassColumns) {
      const std::int32_t n = pk::minInt(kPassColumns, end - i);
      if (strengths.narrow) {
        combineNarrow<Store>(frame, strengths, row, start, i, n);
      } else {
        combineInPasses<Store>(frame, row, i, n);
      }
    }
    return;
  }
#endif
  for (std::int32_t i = pk::maxInt(span.firstColumn, 0); i < end; ++i) {
    combineLevelsColumn<Store>(frame, row, i);
  }
}

}  // namespace

QV_CPU_CLONES QV_BODY void combineLevelsKernel_Ycc(xParamRange p, xRowSpan s) {
  combineLevelsBody<WorkingYccStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Vuya8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Vuya8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_VuyaF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::VuyaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Bgra8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Bgra8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_BgraF16(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::BgraHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_BgraF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::BgraFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Rgba8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Rgba8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::RgbaHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_RgbaF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::RgbaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Argb8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Argb8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Argb16(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Argb15Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_ArgbF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::ArgbFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_YccGraded(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::YccEncodeStore>(p, s);
}

}  // namespace mz::kernels
