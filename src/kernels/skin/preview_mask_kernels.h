// Copyright Quorvane. All rights reserved.
// CPU body of the preview mask: the one-byte skin mask (0 untouched .. 255 fully
// retouched) that the mask view shows, from the frame's luma, the person mask and the
// face mask, at half size.
//
// Parameters, in order: the frame at half size (YCC, read), the person mask and the face
// mask (four 16-bit channels, read; the face mask only while the face count is above 0),
// the preview mask (one byte per pixel, write), SkinPreviewMaskSettings. Launch: the
// preview mask's rows and columns. The body writes only bytes the preview mask holds and
// reads only columns the frame holds; mask pixels outside their images read as zeros. The
// arithmetic is in mask_view_pixels.h.
#pragma once

#include "kernels/skin/preview_mask_args.h"
#include "kernels/skin/skin_body_signature.h"

namespace vl::kernels {

inline constexpr xBodySignature kPreviewMaskSignature =
    pixelBody(kInImage, kInImage, kInImage, kOutImage, kBlock<SkinPreviewMaskSettings>);

QV_BODY void previewMaskKernel(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
