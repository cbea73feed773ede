// Copyright Quorvane. All rights reserved.
// The processed view runs in vectorised passes over chunks of columns, compiled for several
// instruction sets (cpu_clones.h); the before/after views keep the per-pixel row.
#include "kernels/grain/grain_apply_kernels.h"

#include <cstring>

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/grain/grain_apply_pixels.h"
#include "kernels/preview_geometry.h"
#include "kernels/rgb16_output_stores.h"

namespace hx::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;

// The plane rows output row y samples; no grain unless the three planes are 4-byte planes
// of one non-empty size that hold those rows.
QV_HD GrainRows grainRows(const TImageInfo (&planes)[3], std::int32_t y) {
  GrainRows g;
  const parallelsdk::xImageDesc& first = planes[0].desc;
  if (first.width <= 0 || first.height <= 0 || y < 0) return g;
  const PlaneRowPair rows = planeRowsOf(y, first.height);
  for (int k = 0; k < 3; ++k) {
    const parallelsdk::xImageDesc& d = planes[k].desc;
    if (d.pixelSize != 4 || d.width != first.width || d.height != first.height) return g;
    g.at[k] = planes[k].row<const std::int32_t>(rows.at);
    g.below[k] = planes[k].row<const std::int32_t>(rows.below);
    if (g.at[k] == nullptr || g.below[k] == nullptr) return g;
  }
  g.width = first.width;
  return g;
}

#if !defined(__CUDA_ARCH__)
// The processed view on the CPU, in passes over chunks of columns: the chunk's grain, then
// its colours and stores, each a loop the compiler vectorises. Inside the planes' first
// period a column's plane column is x / 2 without grainAt's period test; otherwise the same
// per-pixel functions as the view row, in the same order, so the same results.
constexpr std::int32_t kPassColumns = 256;

template <class Store>
void applyInPasses(const Rgba16Pixel* plainRow, const Rgba16Pixel* gradedRow,
                   const GrainRows& grain, const GrainApplySettings& settings, std::int32_t m,
                   typename Store::Pixel* out, std::int32_t first, std::int32_t n) {
  // A copy no pixel store can reach, so that the response table is read as a vector gather.
  const GrainApplySettings s = settings;
  std::int32_t sample[3][kPassColumns];
  const auto keep = [&](std::int32_t k, const GrainSample& g) {
    sample[0][k] = g.luma;
    sample[1][k] = g.cr;
    sample[2][k] = g.cb;
  };
  if (grain.width > 0 && first + n <= 2 * grain.width) {
    for (std::int32_t k = 0; k < n; ++k) keep(k, grainAtPlaneColumn(grain, (first + k) / 2));
  } else {
    for (std::int32_t k = 0; k < n; ++k) keep(k, grainAt(grain, first + k));
  }
  // The pixels go to a chunk of their own first: byte stores into the row could alias every
  // read, which keeps the compiler from vectorising the loop.
  typename Store::Pixel pixel[kPassColumns];
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t x = first + k;
    const GrainSample g{sample[0][k], sample[1][k], sample[2][k]};
    pixel[k] = Store::store(blended(grainedColour(gradedRow[x], g, s), plainRow[x], m),
                            plainRow[x].c[3]);
  }
  std::memcpy(out + first, pixel, sizeof(pixel[0]) * static_cast<std::size_t>(n));
}
#endif

template <class Store>
QV_HD void grainApplyBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo plain = reader.inImage();
  const TImageInfo graded = reader.inImage();
  const TImageInfo output = reader.outImage();
  const TImageInfo planes[3] = {reader.inImage(), reader.inImage(), reader.inImage()};
  const auto s = reader.value<GrainApplySettings>();
  reader.finish();
  const auto* plainRow = plain.row<const Rgba16Pixel>(span.row);
  const auto* gradedRow = graded.row<const Rgba16Pixel>(span.row);
  auto* out = output.row<typename Store::Pixel>(span.row);
  if (plainRow == nullptr || gradedRow == nullptr || out == nullptr) return;
  const std::int32_t sources = pk::minInt(plain.desc.width, graded.desc.width);
  const GrainRows grain = grainRows(planes, span.row);
  const std::int32_t m = blendAmount(s);
#if !defined(__CUDA_ARCH__)
  const xRowSpan shown = pk::columnsBelow(span, pk::minInt(sources, output.desc.width));
  if (s.previewMode == pk::kViewProcessed && shown.firstColumn >= 0 && shown.endColumn >= 0) {
    for (std::int32_t i = shown.firstColumn; i < shown.endColumn; i += kPassColumns) {
      applyInPasses<Store>(plainRow, gradedRow, grain, s, m, out, i,
                           pk::minInt(kPassColumns, shown.endColumn - i));
    }
    return;
  }
#endif
  const auto processed = [&](std::int32_t x) {
    return blended(grainedColour(gradedRow[x], grainAt(grain, x), s), plainRow[x], m);
  };
  pk::writeViewRow<Store>(
      s.previewMode, s.splitOffset, output, span, sources, out,
      [&](std::int32_t x) { return plainColour(plainRow[x]); }, processed,
      [&](std::int32_t x) { return static_cast<std::int32_t>(plainRow[x].c[3]); });
}

}  // namespace

QV_CPU_CLONES QV_BODY void grainApplyKernel_Vuya8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutVuya8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_VuyaF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutVuyaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_Bgra8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutBgra8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_BgraF16(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutBgraHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_BgraF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutBgraFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_Rgba8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutRgba8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutRgbaHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_RgbaF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutRgbaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_Argb8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutArgb8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_Argb16(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutArgb15Store>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApplyKernel_ArgbF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace hx::kernels
