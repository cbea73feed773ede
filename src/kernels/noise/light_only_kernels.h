// Copyright Quorvane. All rights reserved.
// CPU bodies of the noise light-only output, one per written format: a YCC working image
// decoded, graded by White Balance and Light and stored in the host's layout, or encoded
// as YCC again.
//
// Parameters, in order: the YCC image (read), the written image (write), the Light curve
// (LightCurveTable, read), the NoiseComposeSettings block (only Light, White Balance and
// the two gains are read). Launch: the YCC image's rows and columns. A body writes only
// the columns both images hold and skips a row either lacks. The two RGBA half members
// are one body. The arithmetic is in light_only_pixels.h.
#pragma once

#include "kernels/noise/compose_args.h"
#include "kernels/noise/noise_body_signature.h"

namespace mz::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kApplyLightOnlySignature =
    pixelBody(kInImage, kOutImage, kInBuffer, kBlock<NoiseComposeSettings>);

QV_BODY void applyLightOnlyKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody applyLightOnlyKernel_RgbaF16b = applyLightOnlyKernel_RgbaF16a;
QV_BODY void applyLightOnlyKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_ArgbF32(xParamRange params, xRowSpan span);
QV_BODY void applyLightOnlyKernel_Ycc(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
