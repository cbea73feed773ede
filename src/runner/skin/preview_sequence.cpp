// Copyright Quorvane. All rights reserved.
#include "runner/skin/preview_sequence.h"

#include <memory>

#include "compute/pyramid.h"
#include "kernels/skin/skin_kernel_names.h"
#include "runner/gaussian_steps.h"
#include "runner/skin/compose_sequence.h"
#include "runner/skin/compose_steps.h"
#include "runner/skin/mask_upscale_step.h"
#include "runner/skin/skin_run_settings.h"

namespace vl {

using namespace parallelsdk;

// Queues a mask preview as three stages that feed one another: a kernel writes the mask into
// previewMaskSmall, a twofold upscale carries it to previewMaskFull, and the mask view combines
// that with frame level 0 in the output. The two settings builders turn the same parameter record
// into the blocks of the first and the last stage. Every image is tested before the first kernel
// call, so a missing one leaves the queue untouched.
kernels::SkinPreviewMaskSettings previewMaskSettings(const SkinParameterRecord& settings,
                                                     std::int32_t faceCount) {
  kernels::SkinPreviewMaskSettings s{};
  setMaskWeights(s, settings, faceCount);
  return s;
}

// The names cross over here: the record's preview goes to maskViewMode, while previewMode takes
// viewMode. Fields not assigned stay zero from the value initialisation.
kernels::SkinComposeSettings maskViewSettings(const SkinParameterRecord& settings) {
  kernels::SkinComposeSettings s{};
  s.maskViewMode = settings.preview;
  s.previewMode = settings.viewMode;
  s.splitOffset = settings.viewOffset;
  return s;
}

bool createPreviewMask(FrameContext& frame, RunContext& run, xKernel* kernel,
                       const SkinParameterRecord& settings) {
  if (kernel == nullptr || kernel->device().expired() || !run.previewMaskSmall ||
      !run.previewMaskFull) {
    return false;
  }
  const xPyramid* pyramid = frame.framePyramid.get();
  const std::shared_ptr<xImage> level0 = pyramid ? pyramid->level(0) : nullptr;
  const std::shared_ptr<xImage> level1 = pyramid ? pyramid->level(1) : nullptr;
  const MaskViewImages view{level0, run.previewMaskFull, run.outputImage};
  // The mask view refuses an output smaller than the frame; finding that out first keeps
  // the mask's launches out of the queue too.
  if (!level0 || !level1 || !run.outputImage ||
      !outputHoldsFrame(run.outputImage->desc(), level0->desc())) {
    return false;
  }
  // The person and face masks are optional, since RunContext::bind clears them at the start of a
  // render. The kernel's arguments are positional, so an absent mask is replaced by this image
  // rather than left out.
  const std::shared_ptr<xImage> placeholder = emptyImage(*kernel);
  if (!placeholder) return false;
  const std::shared_ptr<xImage>& person = run.personMask ? run.personMask : placeholder;
  const std::shared_ptr<xImage>& face = run.faceMasks[0] ? run.faceMasks[0] : placeholder;
  const xImageDesc& small = run.previewMaskSmall->desc();
  xKernelCall& mask = kernel->call(kernels::kPreviewMaskName)
                          .argImage(level1, true)
                          .argImage(person, true)
                          .argImage(face, true)
                          .argImage(run.previewMaskSmall, false)
                          .argBytes(previewMaskSettings(settings, frame.faceCount));
  // The launch covers the mask being written, not the frame: a 1920 x 1080 frame gives 960 x 540
  // positions.
  mask.rows = small.height;
  mask.columns = small.width;
  filter::queueTwofoldUpscale(run, *kernel, kMonoMaskUpscale, run.previewMaskSmall,
                              {run.previewMaskFull, run.previewMaskFull->desc()});
  return queueMaskView(*kernel, view, maskViewSettings(settings));
}

}  // namespace vl
