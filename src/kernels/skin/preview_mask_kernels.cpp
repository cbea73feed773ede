// Copyright Quorvane. All rights reserved.
#include "kernels/skin/preview_mask_kernels.h"

#include "kernels/body_support.h"
#include "kernels/skin/mask_view_pixels.h"

namespace vl::kernels {

// Works on one row: it locates the luma, mask and output rows once, then computes each byte from
// the pixels at the same column, so rows don't depend on each other.
QV_BODY void previewMaskKernel(xParamRange params, xRowSpan span) {
  parallelsdk::ParamReader reader(params);
  const TImageInfo frame = reader.inImage();
  const TImageInfo person = reader.inImage();
  const TImageInfo face = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto s = reader.value<SkinPreviewMaskSettings>();
  reader.finish();
  const auto* luma = frame.row<const pk::YccPixel>(span.row);
  auto* out = output.row<std::uint8_t>(span.row);
  if (luma == nullptr || out == nullptr) return;
  const MaskRow personRow = maskRow(person, span.row);
  // Without faces the row stays default-constructed, and the face image's contents are not
  // consulted.
  const MaskRow faceRow = s.faceCount > 0 ? maskRow(face, span.row) : MaskRow{};
  // The mask widths are left out because at(x) handles columns beyond a mask, while luma and out
  // are indexed directly.
  const std::int32_t columns = pk::minInt(frame.desc.width, output.desc.width);
  pk::forEachColumn(pk::columnsBelow(span, columns), [&](std::int32_t x) {
    out[x] = previewMaskByte(s, pk::signedLuma(luma[x]), personRow.at(x), faceRow.at(x));
  });
}

}  // namespace vl::kernels
