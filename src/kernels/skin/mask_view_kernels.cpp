// Copyright Quorvane. All rights reserved.
#include "kernels/skin/mask_view_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/preview_geometry.h"
#include "kernels/rgb16_output_stores.h"
#include "kernels/skin/mask_view_pixels.h"
#include "kernels/skin/skin_compose_pixels.h"

namespace vl::kernels {
namespace {

using parallelsdk::ParamReader;

// Store supplies the output's pixel type and its encoding; everything before that is common to all
// formats. Three lambdas give a column's plain colour, masked colour and alpha, and both paths
// below draw from them.
template <class Store>
QV_HD void maskViewBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo frame = reader.inImage();
  const TImageInfo mask = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto s = reader.value<SkinComposeSettings>();
  reader.finish();
  const auto* source = frame.row<const pk::YccPixel>(span.row);
  const auto* maskBytes = mask.row<const std::uint8_t>(span.row);
  auto* out = output.row<typename Store::Pixel>(span.row);
  // Only the frame and the output are required. A missing mask row doesn't end the call.
  if (source == nullptr || out == nullptr) return;
  // Width 0 for a missing row makes the test f < maskWidth fail at every column, so the null
  // pointer is never indexed.
  const std::int32_t maskWidth = maskBytes == nullptr ? 0 : mask.desc.width;
  const auto plain = [&](std::int32_t f) { return toRgb16(ycc3(source[f])); };
  const auto alpha = [&](std::int32_t f) { return pk::unpackYcc(source[f]).a; };
  const auto shownAt = [&](std::int32_t f) {
    // For a channel of 40000 and a mask byte of 128, black mode gives 20000, and white mode adds
    // 128 * 65535 / 256 = 32767 for 52767.
    return maskViewColour(plain(f), f < maskWidth ? maskBytes[f] : 0, s.maskViewMode);
  };
#if !defined(__CUDA_ARCH__)
  // The processed view as a counted loop without the mask's bound over the columns the
  // mask holds, which the compiler vectorises; the same colours as shownAt.
  if (s.previewMode == pk::kViewProcessed) {
    // The second lambda indexes the mask unchecked, so it may run only for columns below
    // maskWidth; the first covers the columns beyond the mask. A change to the colour has to be
    // made in both lambdas, or the image would change at the mask's edge.
    pk::forEachColumnSplit(
        pk::columnsBelow(span, pk::minInt(frame.desc.width, output.desc.width)), 0, maskWidth,
        [&](std::int32_t f) { out[f] = Store::store(shownAt(f), alpha(f)); },
        [&](std::int32_t f) {
          out[f] = Store::store(maskViewColour(plain(f), maskBytes[f], s.maskViewMode), alpha(f));
        });
    // The row is complete here; falling through would write it a second time.
    return;
  }
#endif
  // Reached by the other preview modes, and by the processed view as well in CUDA device code,
  // where the block above is compiled out. It gets both the plain and the masked colour, since a
  // before/after view needs the two.
  pk::writeViewRow<Store>(s.previewMode, s.splitOffset, output, span, frame.desc.width, out, plain,
                          shownAt, alpha);
}

}  // namespace

// This body and those after it differ only in the store they pass, so a change to the view itself
// belongs in maskViewBody.
QV_CPU_CLONES QV_BODY void maskViewKernel_Vuya8(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutVuya8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_VuyaF32(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutVuyaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_Bgra8(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutBgra8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_BgraF16(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutBgraHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_BgraF32(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutBgraFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_Rgba8(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutRgba8Store>(p, s);
}
// Also runs for maskViewKernel_RgbaF16b, which the header defines as an alias of this body.
QV_CPU_CLONES QV_BODY void maskViewKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutRgbaHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_RgbaF32(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutRgbaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_Argb8(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutArgb8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_Argb16(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutArgb15Store>(p, s);
}
QV_CPU_CLONES QV_BODY void maskViewKernel_ArgbF32(xParamRange p, xRowSpan s) {
  maskViewBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace vl::kernels
