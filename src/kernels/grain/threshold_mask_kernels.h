// Copyright Quorvane. All rights reserved.
// CPU bodies of the grain build's threshold masks: a 0/1 float mask from the first channel
// of a float RGBA image, and one from the luma of a host frame, one body per host format.
// No grain step launches them; the catalogue registers them for any pipeline that asks.
//
// Parameters, in order: the source (float RGBA, or the host frame; read), the mask (four
// floats per pixel; write), the threshold block (FloatThresholdSettings or
// LumaThresholdSettings; another size reads as threshold 0). Launch: the image's rows and
// columns. A body writes only the columns both images hold and skips a row either lacks.
// The luma members follow the host-format order except that the RGBA float member comes
// before the second RGBA half one; the two RGBA half members are one body. The arithmetic
// is in threshold_mask_pixels.h.
#pragma once

#include "kernels/grain/grain_body_signature.h"
#include "kernels/grain/threshold_args.h"

namespace hx::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kFloatThresholdSignature =
    pixelBody(kInImage, kOutImage, kBlock<FloatThresholdSettings>);
inline constexpr xBodySignature kLumaThresholdSignature =
    pixelBody(kInImage, kOutImage, kBlock<LumaThresholdSettings>);

QV_BODY void floatThresholdMaskKernel(xParamRange params, xRowSpan span);

QV_BODY void lumaThresholdMaskKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_RgbaF16a(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_RgbaF32(xParamRange params, xRowSpan span);
inline constexpr xKernelBody lumaThresholdMaskKernel_RgbaF16b = lumaThresholdMaskKernel_RgbaF16a;
QV_BODY void lumaThresholdMaskKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void lumaThresholdMaskKernel_ArgbF32(xParamRange params, xRowSpan span);

}  // namespace hx::kernels
