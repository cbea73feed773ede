// Copyright Quorvane. All rights reserved.
#include "kernels/grain/grain_apply_kernels.h"

#include "kernels/body_support.h"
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
  const auto processed = [&](std::int32_t x) {
    return blended(grainedColour(gradedRow[x], grainAt(grain, x), s), plainRow[x], m);
  };
  pk::writeViewRow<Store>(
      s.previewMode, s.splitOffset, output, span, sources, out,
      [&](std::int32_t x) { return plainColour(plainRow[x]); }, processed,
      [&](std::int32_t x) { return static_cast<std::int32_t>(plainRow[x].c[3]); });
}

}  // namespace

QV_BODY void grainApplyKernel_Vuya8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutVuya8Store>(p, s);
}
QV_BODY void grainApplyKernel_VuyaF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutVuyaFloatStore>(p, s);
}
QV_BODY void grainApplyKernel_Bgra8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutBgra8Store>(p, s);
}
QV_BODY void grainApplyKernel_BgraF16(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutBgraHalfStore>(p, s);
}
QV_BODY void grainApplyKernel_BgraF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutBgraFloatStore>(p, s);
}
QV_BODY void grainApplyKernel_Rgba8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutRgba8Store>(p, s);
}
QV_BODY void grainApplyKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutRgbaHalfStore>(p, s);
}
QV_BODY void grainApplyKernel_RgbaF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutRgbaFloatStore>(p, s);
}
QV_BODY void grainApplyKernel_Argb8(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutArgb8Store>(p, s);
}
QV_BODY void grainApplyKernel_Argb16(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutArgb15Store>(p, s);
}
QV_BODY void grainApplyKernel_ArgbF32(xParamRange p, xRowSpan s) {
  grainApplyBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace hx::kernels
