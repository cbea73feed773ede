// Copyright Quorvane. All rights reserved.
#include "runner/grain/light_steps.h"

#include <string>

#include "kernels/grain/grain_kernel_names.h"
#include "runner/grain/halation_settings.h"
#include "runner/kernel_name.h"

namespace filter::hx {
namespace {

using namespace ::hx;
using parallelsdk::xImage;
using parallelsdk::xImageArg;
using parallelsdk::xKernel;
using parallelsdk::xKernelCall;
using ImagePtr = std::shared_ptr<xImage>;

// One pass pair: rows of `from` blurred into the transposed scratch, then the scratch's
// rows (the columns of `from`) blurred back into `to`.
bool blurPassPair(xKernel& kernel, const xImageArg& transposed, const ImagePtr& from,
                  const ImagePtr& to, const BoxBlurPlan& plan) {
  // The launch settings take the length of the line being blurred: the width for the rows on the
  // way there, the height for the columns on the way back.
  const parallelsdk::xImageDesc& d = from->desc();
  const std::string name = kernelName(kBoxBlurTransposePrefix, d);
  xKernelCall& there = kernel.call(name);
  there.argImage(from, true)
      .argView(transposed, false)
      .argBytes(boxBlurLaunchSettings(plan, d.width));
  there.rows = d.height;
  there.columns = 1;
  // This execution also runs whatever was queued earlier, such as the shaping that made `from`.
  // The second launch is only queued when the function returns, so its result reaches `to` at the
  // next execution.
  if (!kernel.execute()) return false;
  xKernelCall& back = kernel.call(name);
  back.argView(transposed, true)
      .argImage(to, false)
      .argBytes(boxBlurLaunchSettings(plan, d.height));
  back.rows = d.width;
  back.columns = 1;
  return true;
}

// A layer made from the half-size input: the input blurred into it, then shaped in place.
template <class Settings>
void queueShaping(xKernel& kernel, std::string_view name, const LightImages& images,
                  const ImagePtr& layer, const Settings& settings) {
  xKernelCall& call = kernel.call(name);
  // The layer is bound once for reading and once for writing, so the shaping replaces the blurred
  // input with the light made from it.
  call.argImage(images.source, true)
      .argImage(layer, true)
      .argImage(layer, false)
      .argBytes(settings);
  call.rows = images.source->desc().height;
  call.columns = images.source->desc().width;
}

// All five images are required even when a single light is active, since the final launch binds
// every layer.
bool complete(const LightImages& i) { return i.graded && i.source && i.core && i.glow && i.bloom; }

bool queueHalation(xKernel& kernel, const LightImages& images, const ImagePtr& scratch,
                   const GrainRecord& p, const LightBlurRadii& r) {
  images.core->zero();
  if (!blurImage(kernel, scratch, images.source, images.core, r.halationSource, 2, true))
    return false;
  queueShaping(kernel, kHalationColorName, images, images.core, halationColorSettings(p));
  // Source and target may be the same layer because each pair goes through the scratch first.
  if (!blurImage(kernel, scratch, images.core, images.core, r.halationColor, 2, true)) return false;
  images.glow->zero();
  // The glow is a further blur of the finished core, so it has to follow the core's shaping and
  // second blur. The core itself stays as it is for the final launch.
  if (!blurImage(kernel, scratch, images.core, images.glow, r.halationGlow, 2, true)) return false;
  xKernelCall& scale = kernel.call(kScaleRgbName);
  scale.argImage(images.glow, true).argImage(images.glow, false).argBytes(glowScaleSettings(p));
  scale.rows = images.glow->desc().height;
  scale.columns = images.glow->desc().width;
  return true;
}

bool queueBloom(xKernel& kernel, const LightImages& images, const ImagePtr& scratch,
                const GrainRecord& p, const LightBlurRadii& r) {
  images.bloom->zero();
  if (!blurImage(kernel, scratch, images.source, images.bloom, r.bloomSource, 2, true))
    return false;
  queueShaping(kernel, kBloomColorName, images, images.bloom, bloomColorSettings(p));
  // With a smoothness of 0 the shaped bloom is used directly and its launch just stays in the
  // queue. Otherwise the layer is blurred once more in place.
  return p[kFieldBloomSmoothness] == 0 ||
         blurImage(kernel, scratch, images.bloom, images.bloom, r.bloomSmoothing, 2, true);
}

// The last light launch: the graded image and the three layers, then the written image.
xKernelCall& lightCall(xKernel& kernel, std::string_view name, const LightImages& images,
                       const ImagePtr& first, const ImagePtr& written) {
  xKernelCall& call = kernel.call(name);
  call.argImage(first, true).argImage(images.core, true).argImage(images.glow, true);
  call.argImage(images.bloom, true).argImage(written, false);
  // The launch covers the first image: the graded image when the lights are added, the plain one
  // in the mask view.
  call.rows = first->desc().height;
  call.columns = first->desc().width;
  return call;
}

}  // namespace

bool blurImage(xKernel& kernel, const ImagePtr& scratch, const ImagePtr& source,
               const ImagePtr& target, double radius, std::int32_t passes, bool scaled) {
  if (!scratch || !source || !target) return false;
  // The plan is made once from the source's width and serves every pair, so both directions of the
  // blur use the same radius.
  const std::optional<BoxBlurPlan> plan = boxBlurPlan(radius, passes, scaled, source->desc().width);
  if (!plan) return false;
  const xImageArg transposed{scratch, transposedDesc(source->desc())};
  for (std::int32_t pair = 0; pair < plan->pairs; ++pair) {
    // Only the first pair reads the source; later ones blur the target again. With two pairs the
    // path is source, scratch, target, scratch, target, and the second pair's execution also runs
    // the first pair's way back.
    if (!blurPassPair(kernel, transposed, pair == 0 ? source : target, target, *plan)) return false;
  }
  return true;
}

bool queueLightLayers(xKernel& kernel, const LightImages& images, const ImagePtr& scratch,
                      const GrainRecord& p) {
  const bool halation = halationActive(p);
  const bool bloom = bloomActive(p);
  // This comes before the image check, so a run without lights may pass empty images and still
  // succeeds.
  if (!halation && !bloom) return true;
  if (!complete(images)) return false;
  images.source->zero();
  xKernelCall& down = kernel.call(kHalationInputName);
  down.argImage(images.graded, true).argImage(images.source, false);
  down.rows = images.source->desc().height;
  down.columns = images.source->desc().width;
  const LightBlurRadii r = lightBlurRadii(p);
  // Both lights start from the same half-size input, which neither of them writes. A failed
  // halation ends the step before any bloom work is queued.
  return (!halation || queueHalation(kernel, images, scratch, p, r)) &&
         (!bloom || queueBloom(kernel, images, scratch, p, r));
}

bool applyLights(xKernel& kernel, const LightImages& images, const GrainRecord& p) {
  if (!complete(images)) return false;
  // The graded image is both read and written here. The execution below also carries what the
  // layer steps left queued, so its result covers those launches too.
  lightCall(kernel, kHalationBloomApplyName, images, images.graded, images.graded)
      .argBytes(halationBloomApplySettings(p));
  return kernel.execute();
}

bool showLightMask(xKernel& kernel, const LightImages& images, const ImagePtr& plain,
                   const ImagePtr& output, const GrainRecord& p) {
  if (!complete(images) || !plain || !output) return false;
  // The kernel is chosen by the output's description, while the launch size comes from `plain`.
  lightCall(kernel, kernelName(kHalationBloomViewPrefix, output->desc()), images, plain, output)
      .argBytes(halationBloomMaskSettings(p));
  return kernel.execute();
}

}  // namespace filter::hx
