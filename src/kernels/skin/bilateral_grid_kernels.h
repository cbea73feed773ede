// Copyright Quorvane. All rights reserved.
// CPU bodies of the bilateral grid, which smooths a level image edge-aware
// through a coarse grid over position and brightness (layout in
// bilateral_grid_args.h).
//
// Parameters, in order, and launches (rows x columns):
//   gridClearKernel        (grid 1, write; grid 2, write)            cells x 1
//   gridSplatKernel        (YCC image, read; grid, write; settings)  image
//   height x width gridBlurYKernel, gridBlurXKernel, gridBlurRangeKernel
//                          (grid, read; grid, write; settings)       grid
//                          height x width (or 2 less of each): launch (j, i)
//                          blurs the cells of grid position (i + 1, j + 1)
//                          along its axis, margins left alone
//   gridNormaliseKernel    (grid, write)                              cells x 1
//   gridSliceKernel        (YCC image, read; YCC image, write; grid, read;
//   settings)
//                                                                     image
//                                                                     height x
//                                                                     width
// The clearing and normalising kernels take the grids as flat arrays of cells;
// the splat adds into a cleared grid (one invocation per cell column:
// bilateral_grid_pixels.h); the blur reads one grid and writes the other; the
// slice reads only its own pixel of the image, so it may write into its input.
// Settings: BilateralGridSettings.
#pragma once

#include "kernels/skin/bilateral_grid_args.h"
#include "kernels/skin/skin_body_signature.h"

namespace vl::kernels {

inline constexpr xBodySignature kGridClearSignature =
    parallelsdk::elementBody(kOutImage, kOutImage);
inline constexpr xBodySignature kGridSplatSignature =
    pixelBody(kInImage, kOutImage, kBlock<BilateralGridSettings>);
inline constexpr xBodySignature kGridBlurSignature =
    pixelBody(kInImage, kOutImage, kBlock<BilateralGridSettings>);
inline constexpr xBodySignature kGridNormaliseSignature = parallelsdk::elementBody(kOutImage);
inline constexpr xBodySignature kGridSliceSignature =
    pixelBody(kInImage, kOutImage, kInImage, kBlock<BilateralGridSettings>);

QV_BODY void gridClearKernel(xParamRange params, xRowSpan span);
QV_BODY void gridSplatKernel(xParamRange params, xRowSpan span);
QV_BODY void gridBlurYKernel(xParamRange params, xRowSpan span);
QV_BODY void gridBlurXKernel(xParamRange params, xRowSpan span);
QV_BODY void gridBlurRangeKernel(xParamRange params, xRowSpan span);
QV_BODY void gridNormaliseKernel(xParamRange params, xRowSpan span);
QV_BODY void gridSliceKernel(xParamRange params, xRowSpan span);

}  // namespace vl::kernels
