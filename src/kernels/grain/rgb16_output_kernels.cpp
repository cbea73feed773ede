// Copyright Quorvane. All rights reserved.
#include "kernels/grain/rgb16_output_kernels.h"

#include "kernels/body_support.h"
#include "kernels/grain/rgb16_pixel.h"
#include "kernels/rgb16_output_stores.h"
#include "kernels/scalar_math.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

// Shared body of the kernels below, which differ only in the Store they name. It converts one row:
// the span gives the row and its columns, and each output pixel depends only on the source pixel
// in the same column, so nothing carries over between pixels.
template <class Store>
QV_HD void rgb16ToHostBody(xParamRange params, xRowSpan span) {
  const auto [source, target] = pk::takeSourceAndTarget(params);
  const auto* in = source.row<Rgba16Pixel>(span.row);
  auto* out = target.row<typename Store::Pixel>(span.row);
  // The images may differ in height, so both rows are checked before either is touched.
  if (in == nullptr || out == nullptr) return;
  // With widths 1920 and 1280, only columns below 1280 are converted.
  pk::forEachColumnCounted(
      pk::columnsBelow(span, pk::minInt(source.desc.width, target.desc.width)),
      [&](std::int32_t c) {
        const Rgba16Pixel& p = in[c];
        // Colour and alpha go in as 16-bit values; channel order and scaling are left to Store.
        out[c] = Store::store(pk::Rgb16{p.c[0], p.c[1], p.c[2]}, p.c[3]);
      });
}

}  // namespace

QV_BODY void rgb16ToHostKernel_Vuya8(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutVuya8Store>(p, s);
}
QV_BODY void rgb16ToHostKernel_VuyaF32(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutVuyaFloatStore>(p, s);
}
QV_BODY void rgb16ToHostKernel_Bgra8(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutBgra8Store>(p, s);
}
QV_BODY void rgb16ToHostKernel_BgraF16(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutBgraHalfStore>(p, s);
}
QV_BODY void rgb16ToHostKernel_BgraF32(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutBgraFloatStore>(p, s);
}
QV_BODY void rgb16ToHostKernel_Rgba8(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutRgba8Store>(p, s);
}
// Also serves as the second RGBA half member through the header's alias, so a change here changes
// both.
QV_BODY void rgb16ToHostKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutRgbaHalfStore>(p, s);
}
QV_BODY void rgb16ToHostKernel_RgbaF32(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutRgbaFloatStore>(p, s);
}
QV_BODY void rgb16ToHostKernel_Argb8(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutArgb8Store>(p, s);
}
QV_BODY void rgb16ToHostKernel_Argb16(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutArgb15Store>(p, s);
}
QV_BODY void rgb16ToHostKernel_ArgbF32(xParamRange p, xRowSpan s) {
  rgb16ToHostBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace hx::kernels
