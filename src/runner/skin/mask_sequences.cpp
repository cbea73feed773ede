// Copyright Quorvane. All rights reserved.
#include "runner/skin/mask_sequences.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "kernels/box_blur_pixels.h"
#include "kernels/iir_gauss_pixels.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_pixels.h"
#include "kernels/mask_combine_pixels.h"
#include "kernels/skin/skin_kernel_names.h"
#include "runner/gaussian_steps.h"
#include "runner/images.h"

namespace vl {

using namespace parallelsdk;
namespace pk = parallelsdk::kernels;

namespace {

// One temporary serves the scaling, box and Gaussian passes, so its content lasts only until the
// next of them.
constexpr std::int32_t kMaskTemp = 0;
constexpr std::int32_t kFloat4Bytes = 16;
constexpr std::size_t kMostLabelMaps = 6;
constexpr std::size_t kMaskSetEnd = 10;  // the last entry of the mask sets

// The box blur's radius in the kernel's units, and the majority threshold of its first
// run: half of the 16-bit scale.
constexpr float kBoxRadiusScale = 4.0f / 15.0f;
constexpr float kMajorityThreshold = 32767.5f;

constexpr float kLeastSizeFactor = 0.1f;
constexpr float kMostSizeFactor = 4.0f;
constexpr float kLeastSigma = 2.5f;
constexpr float kMostSigma = 212.1321f;

// The enlargement of the four-channel masks, with int32 sums per channel as its scratch.
constexpr filter::TwofoldUpscale kMultiMaskUpscale{kernels::kMultiMaskUp2Stage1Name,
                                                   kernels::kMultiMaskUp2Stage2Name, 16,
                                                   kMask4Format};

std::string labelPassName(bool narrower, std::string_view maskName) {
  return std::string(narrower ? "process_scaleDownModelMask" : "process_scaleBilinearModelMask")
      .append(maskName)
      .append("_stage1");
}

xImageArg wholeImage(const std::shared_ptr<xImage>& image) {
  return {image, image ? image->desc() : xImageDesc{}};
}

// The view of `image` over `region` clipped to the working size; width and height come
// from the unclipped corners.
xImageArg regionView(const std::shared_ptr<xImage>& image, const MaskRegion& region,
                     MaskSize working) {
  // A region that starts left of the image keeps its full width: x0 = -10 and x1 = 50 give x = 0
  // and width 60. One that starts past the right edge gets width 0. The image must not be null.
  xImageDesc desc = image->desc();
  desc.x = std::min(std::max(region.x0, 0), working.width);
  desc.y = std::min(std::max(region.y0, 0), working.height);
  desc.width = std::min(std::max(region.x1 - region.x0, 0), working.width - desc.x);
  desc.height = std::min(std::max(region.y1 - region.y0, 0), working.height - desc.y);
  return {image, desc};
}

// The outline's blur radius grows with the region's smaller side and the feathering.
float outlineRadius(const MaskRegion& region, std::int32_t feathering) {
  const std::int32_t side = std::min(region.x1 - region.x0, region.y1 - region.y0);
  // The integer part maps feathering 0 to 20 and 100 to 100. A smaller side of 400 at feathering
  // 50 gives 400 x 60 / 2000 = 12. Reversed corners give a negative radius, for which
  // buildMaskPair skips the blur.
  return static_cast<float>(side) * static_cast<float>(feathering * 80 / 100 + 20) / 2000.0f;
}

// The regions' largest side against the base, held to 0.1 .. 4.
float sizeFactor(std::span<const MaskRegion> regions, float base) {
  // Starting from 0 makes reversed regions count as size 0, which ends at the lower limit. A side
  // of 300 against a base of 200 gives 1.5.
  std::int32_t largest = 0;
  for (const MaskRegion& r : regions) {
    largest = std::max({largest, r.x1 - r.x0, r.y1 - r.y0});
  }
  return std::clamp(static_cast<float>(largest) / base, kLeastSizeFactor, kMostSizeFactor);
}

void queueCombine(xKernel& kernel, const std::vector<std::shared_ptr<xImage>>& entries) {
  // Two or three entries use the three-input kernel, four or five the other. Unfilled or null
  // inputs repeat the first entry, so with two entries it counts twice out of three. The first
  // entry must exist, since it also receives the result.
  const bool five = entries.size() >= 4;
  const std::size_t inputs = five ? 5 : 3;
  const std::shared_ptr<xImage>& first = entries.front();
  xKernelCall& call =
      kernel.call(five ? pk::kMaskAverage5Name : pk::kMaskAverage3Name);
  for (std::size_t i = 0; i < inputs; ++i) {
    const bool present = i < entries.size() && entries[i];
    call.argImage(present ? entries[i] : first, true);
  }
  call.argImage(first, false).argBytes(pk::MaskAverageSettings{{1.0f, 1.0f, 1.0f, 1.0f}});
  // The launch is flat, one column over pitch / 4 units per row, so it follows the pitch and not
  // the width.
  call.rows = first->desc().pitch / 4 * first->desc().height;
  call.columns = 1;
}

}  // namespace

MaskSlotImages maskSlotImages(const RunContext& run, std::int32_t k) {
  // Each slot takes two neighbouring entries, the mask and the wide mask. k = -1 maps to entry 0
  // and k = 4 to entry 10, whose partner is 11; k = 5 gives 12 and is refused. The 64-bit product
  // keeps a large k from overflowing before the test.
  const std::int64_t entry = 2 * static_cast<std::int64_t>(k) + 2;
  if (entry < 0 || entry > static_cast<std::int64_t>(kMaskSetEnd)) return {};
  const auto at = static_cast<std::size_t>(entry);
  return {run.quarterSet[at], run.quarterSet[at + 1], run.halfSet[at], run.halfSet[at + 1], true};
}

MaskSigmas personMaskSigmas(std::int32_t feathering, std::int32_t modelSide, bool preview) {
  // At feathering 100 and a model side of 512 the sigmas are 33, 33, 52.5 and 55; a side of 256 or
  // the preview halves them.
  const float f = static_cast<float>(feathering);
  const float scale = static_cast<float>(modelSide) / 512.0f * (preview ? 0.5f : 1.0f);
  const float narrow = (1.0f + f / 1000.0f) * 30.0f * scale;
  return {narrow, narrow, (1.0f + f / 2000.0f) * 50.0f * scale,
          (1.0f + f / 1000.0f) * 50.0f * scale};
}

MaskSigmas faceMaskSigmas(std::int32_t feathering) {
  // Unlike the person's sigmas, these do not depend on a model side. Feathering 100 gives 100, 50,
  // 150 and 200, the last being fixed.
  const float f = static_cast<float>(feathering);
  return {(1.0f + f / 400.0f) * 80.0f, (1.0f + f / 400.0f) * 40.0f, (1.0f + f / 200.0f) * 100.0f,
          200.0f};
}

void scaleModelMask(RunContext& run, xKernel& kernel, const xImageArg& labelMap,
                    const xImageArg& destination, std::string_view maskName) {
  // The temporary has the destination's width but still the label map's height, so each pass
  // resamples one axis. The kernel is chosen per axis: 512 x 512 to 300 x 700 takes the scale-down
  // kernel across and the linear one down. Equal sizes count as enlarging.
  const xImageArg temp =
      run.tempView(kMaskTemp, filter::contiguousDesc(destination.desc.width,
                                                     labelMap.desc.height, kFloat4Bytes,
                                                     kTensorFormat));
  xKernelCall& across =
      kernel.call(labelPassName(destination.desc.width < labelMap.desc.width, maskName))
          .argView(labelMap, true)
          .argView(temp, false)
          .argBytes(pk::ModelMaskSettings{});
  across.rows = labelMap.desc.height;
  across.columns = destination.desc.width;
  xKernelCall& down = kernel
                          .call(destination.desc.height < labelMap.desc.height
                                    ? pk::kAreaResampleRgba8Name
                                    : pk::kLinearResampleRgba8Name)
                          .argView(temp, true)
                          .argView(destination, false);
  down.rows = destination.desc.height;
  down.columns = destination.desc.width;
}

bool boxBlurMask(xKernel& kernel, const std::shared_ptr<xImage>& source,
                 const xImageArg& transposed, const std::shared_ptr<xImage>& destination,
                 float radius, float threshold) {
  // Both passes use one kernel that blurs along lines and writes them transposed, so the second
  // pass covers the other axis and restores the orientation. The first pass runs to its end before
  // the second writes, which lets the destination be the source image.
  const xImageDesc desc = source ? source->desc() : xImageDesc{};
  const float scaled = radius * kBoxRadiusScale;
  xKernelCall& rows = kernel.call(pk::kBoxBlurMask8Name)
                          .argImage(source, true)
                          .argView(transposed, false)
                          .argBytes(pk::BoxBlurThresholdSettings{scaled, desc.width, 0.0f});
  rows.rows = desc.height;
  rows.columns = 1;
  // The first pass is executed here while the second is only queued, so a true result does not
  // mean that the destination is ready.
  if (!kernel.execute()) return false;
  xKernelCall& columns =
      kernel.call(pk::kBoxBlurMask8Name)
          .argView(transposed, true)
          .argImage(destination, false)
          .argBytes(pk::BoxBlurThresholdSettings{scaled, desc.height, threshold});
  // Lines of the transposed image are columns of the source, hence the width as the number of
  // lines.
  columns.rows = desc.width;
  columns.columns = 1;
  return true;
}

void gaussianBlurMask(RunContext& run, xKernel& kernel, const xImageArg& source,
                      const xImageArg& destination, const MaskSigmas& sigmas,
                      bool eightBitSource) {
  const std::int32_t width = source.desc.width;
  // One strip width feeds the coefficients, the settings and the strip count, which have to agree.
  const std::int32_t strip = filter::gaussianStrip(kernel, width);
  pk::IirGaussQuadSettings settings{};
  for (int lane = 0; lane < 4; ++lane) {
    // Each channel takes the one-lane coefficients of its own sigma.
    const filter::GaussianSettings one = filter::gaussianSettings<1>(sigmas[lane], 0, strip);
    settings.feedback1[lane] = one.feedback1[0];
    settings.feedback2[lane] = one.feedback2[0];
    settings.feedback3[lane] = one.feedback3[0];
    settings.gain[lane] = one.gain[0];
  }
  settings.sharpenAmount = 0;
  settings.bandWidth = strip;
  const std::int32_t strips = filter::gaussianStripCount(width, strip);
  const xImageArg temp = run.tempView(
      kMaskTemp, filter::contiguousDesc(width, source.desc.height, kFloat4Bytes, kTensorFormat));

  filter::queueGaussianPasses(
      kernel,
      {eightBitSource ? pk::kIirGaussMask8Stage1Name : pk::kIirGaussMask16Stage1Name,
       pk::kIirGaussMaskStage2Name, pk::kIirGaussMaskStage3Name},
      source, temp, destination,
      std::span(reinterpret_cast<const std::uint8_t*>(&settings), sizeof settings), strips);
}

void upscaleMask2x(RunContext& run, xKernel& kernel, const std::shared_ptr<xImage>& source,
                   const xImageArg& destination) {
  filter::queueTwofoldUpscale(run, kernel, kMultiMaskUpscale, source, destination);
}

// The stages are scaling and outline, mean, blur per channel, optional wider blur and optional
// enlargement. `sigmas` is modified in the caller's array. An empty pair on failure does not take
// back passes already queued or run.
MaskPair buildMaskPair(xKernel* kernel, RunContext& run, const MaskBuild& request,
                       MaskSigmas& sigmas, const SkinParameterRecord& record) {
  // The front map is required because its entry is the source of the final blur and stands in for
  // absent ones; sizeFactorBase is a divisor.
  if (kernel == nullptr || request.labelMaps.empty() ||
      request.labelMaps.size() > kMostLabelMaps || !request.labelMaps.front() ||
      request.sizeFactorBase == 0.0f ||
      request.regions.empty() || kernel->device().expired()) {
    return {};
  }
  const std::size_t slot = static_cast<std::size_t>(request.k + 1);
  if (request.k < kPersonMaskIndex || slot >= run.quarterMasks.size()) return {};
  const MaskSize working = request.working;
  std::vector<std::shared_ptr<xImage>> entries(request.labelMaps.size());
  for (std::size_t i = 0; i < request.labelMaps.size(); ++i) {
    const std::shared_ptr<xImage>& labels = request.labelMaps[i];
    if (!labels) continue;
    const MaskRegion& region =
        request.regions.size() == request.labelMaps.size() ? request.regions[i]
                                                           : request.regions.front();
    const std::shared_ptr<xImage> image = run.quarterMasks[slot];
    if (!image) return {};
    entries[i] = image;
    // scaleModelMask writes only the region's view, so the area around it has to be cleared first.
    image->zero();
    scaleModelMask(run, *kernel, wholeImage(labels), regionView(image, region, working),
                   request.maskName);
    const float radius = outlineRadius(region, record.feathering);
    // Two blurs in place shape the outline: the first applies the majority threshold, the second
    // takes half the radius and a threshold of 0. A radius of 12 is followed by one of 6.
    if (radius > 0.0f) {
      const xImageArg transposed = run.tempView(
          kMaskTemp, filter::contiguousDesc(working.height, working.width, 4, kTempFormat));
      if (!boxBlurMask(*kernel, image, transposed, image, radius, kMajorityThreshold)) return {};
      if (radius * 0.5f > 0.0f &&
          !boxBlurMask(*kernel, image, transposed, image, radius * 0.5f, 0.0f)) {
        return {};
      }
    }
    for (float& sigma : sigmas) sigma *= 0.5f;
  }
  // One map needs no combining, and six are more than the five-way mean takes.
  if (entries.size() >= 2 && entries.size() <= 5) {
    queueCombine(*kernel, entries);
  }

  const MaskSlotImages images = maskSlotImages(run, request.k);
  if (!images.valid || !images.mask) return {};
  const float factor = sizeFactor(request.regions, request.sizeFactorBase);
  MaskSigmas scaled;
  for (std::size_t j = 0; j < scaled.size(); ++j) {
    // The limits apply after the size factor: factor 4 and sigma 100 give 400, held to 212.1321.
    scaled[j] = std::clamp(factor * sigmas[j], kLeastSigma, kMostSigma);
  }
  gaussianBlurMask(run, *kernel, wholeImage(entries.front()), wholeImage(images.mask), scaled,
                   true);
  if (request.wide) {
    if (!images.wideMask) return {};
    MaskSigmas doubled;
    // The doubled sigmas are not limited again and may reach 424.2642. The source is the mask just
    // blurred, hence the first stage for 16-bit input.
    for (std::size_t j = 0; j < doubled.size(); ++j) doubled[j] = scaled[j] * 2.0f;
    gaussianBlurMask(run, *kernel, wholeImage(images.mask), wholeImage(images.wideMask), doubled,
                     false);
  }
  // At the working size the pair comes from the quarter set, otherwise from the half set after
  // enlargement. Without `wide` the second image is still the slot's, but nothing was queued into
  // it here.
  if (request.output == working) return {images.mask, images.wideMask};
  if (!images.maskOut) return {};
  upscaleMask2x(run, *kernel, images.mask, wholeImage(images.maskOut));
  if (request.wide) {
    if (!images.wideMaskOut) return {};
    upscaleMask2x(run, *kernel, images.wideMask, wholeImage(images.wideMaskOut));
  }
  return {images.maskOut, images.wideMaskOut};
}

}  // namespace vl
