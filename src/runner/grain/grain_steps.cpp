// Copyright Quorvane. All rights reserved.
#include "runner/grain/grain_steps.h"

#include <string>

#include "kernels/grain/grain_kernel_names.h"
#include "runner/kernel_name.h"

namespace filter::hx {
namespace {

using parallelsdk::xImage;
using parallelsdk::xKernel;
using parallelsdk::xKernelCall;

// Callers test this before planeCall, which dereferences the first plane without a check.
bool complete(const GrainPlanes& planes) {
  return planes[0] && planes[1] && planes[2];
}

// Takes the launch size from the first plane alone, so the three planes of a set must share one
// size.
xKernelCall& planeCall(xKernel& kernel, std::string_view name, const GrainPlanes& like) {
  xKernelCall& call = kernel.call(name);
  call.rows = like[0]->desc().height;
  call.columns = like[0]->desc().width;
  return call;
}

// One pass from `from` into `to`.
template <class Settings>
void queuePlanePass(xKernel& kernel, std::string_view name, const GrainPlanes& from,
                    const GrainPlanes& to, const Settings& settings) {
  // The launch covers the destination planes. The arguments go in a fixed order that the kernels
  // rely on: three inputs, three outputs, then the settings.
  xKernelCall& call = planeCall(kernel, name, to);
  for (const auto& p : from) call.argImage(p, true);
  for (const auto& p : to) call.argImage(p, false);
  call.argBytes(settings);
}

}  // namespace

// The plane width goes to the fine grain only; the smoothing and scaling amounts depend on the
// source's size.
GrainSynthesisSettings grainSynthesisSettings(const GrainSetup& setup, std::int64_t clock,
                                              std::int32_t planeWidth, std::int32_t width,
                                              std::int32_t height) {
  return GrainSynthesisSettings{fineGrainSettings(setup, clock, planeWidth),
                                grainSmoothSettings(setup, clock, width, height),
                                grainScaleSettings(setup, clock, width, height)};
}

bool queueGrainSynthesis(xKernel& kernel, const GrainPlanes& work, const GrainPlanes& grain,
                         const GrainSynthesisSettings& settings) {
  // Checked before the first call is made, so a refusal leaves the kernel queue as it was.
  if (!complete(work) || !complete(grain)) return false;
  xKernelCall& fine = planeCall(kernel, ::hx::kFineGrainName, work);
  for (const auto& p : work) fine.argImage(p, false);
  fine.argBytes(settings.fine);
  // Each pass reads the set that the one before it wrote, so the passes cannot be reordered. After
  // the enlargement into the work planes, the number of softenings must stay odd for the result to
  // end in `grain`, which the apply reads.
  queuePlanePass(kernel, ::hx::kSmoothGrainName, work, grain, settings.smooth);
  queuePlanePass(kernel, ::hx::kScaleGrainName, grain, work, settings.scale);
  queuePlanePass(kernel, ::hx::kSmoothGrainName, work, grain, settings.smooth);
  queuePlanePass(kernel, ::hx::kSmoothGrainName, grain, work, settings.smooth);
  queuePlanePass(kernel, ::hx::kSmoothGrainName, work, grain, settings.smooth);
  return true;
}

bool queueGrainApply(xKernel& kernel, const GrainApplyImages& images,
                     const GrainApplySettings& settings) {
  // The grain planes are required even when no grain was synthesised, because they are bound in
  // every case.
  if (!images.plain || !images.graded || !images.output || !complete(images.grain)) {
    return false;
  }
  const parallelsdk::xImageDesc& out = images.output->desc();
  // The variant is chosen by the output's pixel format, while the launch size below comes from the
  // graded image.
  xKernelCall& call =
      kernel.call(std::string(::hx::kApplyGrainPrefix) + pixelFormatSuffix(out.format, out.pixelSize));
  // The binding order is part of the kernel's interface: plain, graded, output, the three grain
  // planes, then the settings.
  call.argImage(images.plain, true).argImage(images.graded, true).argImage(images.output, false);
  for (const auto& p : images.grain) call.argImage(p, true);
  call.argBytes(settings);
  call.rows = images.graded->desc().height;
  call.columns = images.graded->desc().width;
  return true;
}

}  // namespace filter::hx
