// Copyright Quorvane. All rights reserved.
// CPU bodies of the noise level combine, one per written format.
//
// Parameters, in order: source level S, up-scaled coarser source level U, smoothed level
// E, up-scaled coarser result Q (YCC, read); the written image (write: the host's output
// at the base level, E itself above it); the level's edge-strength map K (read); the
// combine table (NoiseLevelTable) and the Light curve (LightCurveTable), read; the
// NoiseComposeSettings block. Launch: the level's rows and columns. A body writes only
// the columns every image it reads holds and skips a row one of them lacks; the table
// and curve are read only within their buffers. The arithmetic is in
// combine_levels_pixels.h.
//
// Above the base level only the Ycc member is launched; it stores the working values
// unchanged. At the base level each host-format member stores the graded RGB in its
// layout, and YccGraded stores it encoded as YCC again. The two RGBA half members are one
// body.
#pragma once

#include "kernels/noise/compose_args.h"
#include "kernels/noise/noise_body_signature.h"

namespace mz::kernels {

// Pixel by pixel.
inline constexpr xBodySignature kCombineLevelsSignature =
    pixelBody(kInImage, kInImage, kInImage, kInImage, kOutImage, kInImage, kInBuffer, kInBuffer,
              kBlock<NoiseComposeSettings>);

QV_BODY void combineLevelsKernel_Ycc(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_Vuya8(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_VuyaF32(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_Bgra8(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_BgraF16(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_BgraF32(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_Rgba8(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_RgbaF16a(xParamRange params, xRowSpan span);
inline constexpr xKernelBody combineLevelsKernel_RgbaF16b = combineLevelsKernel_RgbaF16a;
QV_BODY void combineLevelsKernel_RgbaF32(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_Argb8(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_Argb16(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_ArgbF32(xParamRange params, xRowSpan span);
QV_BODY void combineLevelsKernel_YccGraded(xParamRange params, xRowSpan span);

}  // namespace mz::kernels
