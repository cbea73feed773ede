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
    for (std::int32_t i = pk::maxInt(span.firstColumn, 0); i < end; i += kPassColumns) {
      combineInPasses<Store>(frame, row, i, pk::minInt(kPassColumns, end - i));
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
