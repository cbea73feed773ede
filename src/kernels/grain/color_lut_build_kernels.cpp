// Copyright Quorvane. All rights reserved.
#include "kernels/grain/color_lut_build_kernels.h"

#include "kernels/cpu_clones.h"
#include "kernels/grain/color_lut_build_pixels.h"

namespace hx::kernels {

QV_CPU_CLONES QV_BODY void colorLutBuildKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span) {
  parallelsdk::ParamReader reader(params);
  const auto settings = reader.value<ColorLutSettings>();
  // Both sets have the same type, so swapping these reads would still compile but grade each stage
  // with the other's tables.
  const parallelsdk::TBufferInfo set1 = reader.inBuffer();
  const parallelsdk::TBufferInfo set2 = reader.inBuffer();
  const parallelsdk::TBufferInfo inputLut = reader.inBuffer();
  const parallelsdk::TBufferInfo cube = reader.outBuffer();
  reader.finish();
  // A settings block of the wrong size reads as zeros, and its cube size of 0 makes this call
  // return without writing.
  colorLutPointEvaluate(settings, set1, set2, inputLut, cube, span);
}

}  // namespace hx::kernels
