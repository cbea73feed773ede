// Copyright Quorvane. All rights reserved.
#include "runner/skin/compose_steps.h"

#include <string>
#include <string_view>

#include "kernels/skin/skin_kernel_names.h"
#include "runner/kernel_name.h"
#include "runner/skin/skin_run_settings.h"

namespace vl {
namespace {

using parallelsdk::xImage;
using parallelsdk::xKernel;
using parallelsdk::xKernelCall;

// Whether the queue can take a launch from `frame` into `output`.
bool launchable(const xKernel& kernel, const std::shared_ptr<xImage>& frame,
                const std::shared_ptr<xImage>& output) {
  // The null tests come before `outputHoldsFrame`, so `desc()` is only read from images that
  // exist.
  return !kernel.device().expired() && frame && output &&
         outputHoldsFrame(output->desc(), frame->desc());
}

// The call under `prefix` and the output's suffix, launched over the frame.
xKernelCall& outputCall(xKernel& kernel, std::string_view prefix, const xImage& frame,
                        const xImage& output) {
  // The suffix comes from the output's format because that is the image written, while rows and
  // columns come from the frame. A 2000x1200 output over a 1920x1080 frame therefore still gets
  // 1080 rows of 1920 columns.
  const parallelsdk::xImageDesc& out = output.desc();
  xKernelCall& call =
      kernel.call(std::string(prefix) + filter::pixelFormatSuffix(out.format, out.pixelSize));
  call.rows = frame.desc().height;
  call.columns = frame.desc().width;
  return call;
}

}  // namespace

bool outputHoldsFrame(const parallelsdk::xImageDesc& output, const parallelsdk::xImageDesc& frame) {
  return output.width >= frame.width && output.height >= frame.height;
}

bool queueCompose(xKernel& kernel, const ComposeImages& images, const ComposeTables& tables,
                  const kernels::SkinComposeSettings& settings) {
  if (!launchable(kernel, images.frame, images.output) || !images.frameUp || !images.workUp ||
      !tables.toneCurve || !tables.lightness || !tables.hue || !tables.saturation) {
    return false;
  }
  // The device takes no absent image argument: the placeholder stands in.
  const std::shared_ptr<xImage> placeholder = emptyImage(kernel);
  if (!placeholder) return false;
  const auto orPlaceholder = [&](const std::shared_ptr<xImage>& image) {
    return image ? image : placeholder;
  };
  const std::shared_ptr<xImage> person = orPlaceholder(images.person);
  // `person` is resolved first, so when both person masks are absent the wide one ends up as the
  // placeholder too. The reference binds either to the caller's struct or to the local above, and
  // both outlive the call.
  const std::shared_ptr<xImage>& wide = images.personWide ? images.personWide : person;
  xKernelCall& call = outputCall(kernel, kernels::kComposePrefix, *images.frame, *images.output);
  // The arguments must keep the order of the kernel's parameters, with the output in fifth place.
  // The flag is true for what the launch reads and false for the one image it writes.
  call.argImage(images.frame, true)
      .argImage(images.frameUp, true)
      .argImage(images.workUp, true)
      .argImage(orPlaceholder(images.coarse), true)
      .argImage(images.output, false)
      .argImage(person, true)
      .argImage(wide, true)
      .argImage(orPlaceholder(images.face), true)
      .argBuffer(tables.toneCurve, true)
      .argBuffer(tables.lightness, true)
      .argBuffer(tables.hue, true)
      .argBuffer(tables.saturation, true)
      .argBytes(settings);
  return true;
}

bool queueMaskView(xKernel& kernel, const MaskViewImages& images,
                   const kernels::SkinComposeSettings& settings) {
  // Unlike the compose, this view has no placeholder for its mask: without one there is nothing to
  // show, so the step is refused.
  if (!launchable(kernel, images.frame, images.output) || !images.mask) return false;
  outputCall(kernel, kernels::kMaskViewPrefix, *images.frame, *images.output)
      .argImage(images.frame, true)
      .argImage(images.mask, true)
      .argImage(images.output, false)
      .argBytes(settings);
  return true;
}

}  // namespace vl
