// Copyright Quorvane. All rights reserved.
#include "runner/skin/model_input_scaling.h"

#include <algorithm>
#include <string>

#include "compute/device.h"
#include "kernels/kernel_names.h"
#include "runner/images.h"

namespace vl {

using namespace parallelsdk;
namespace pk = parallelsdk::kernels;

namespace {

// Picks where a frame lies in a detector's input, which pyramid level to read, and queues the two
// passes that resample it. prepareModelInput is the main path: it clamps the region, chooses the
// level, shifts the region onto it, clears the slot's tensor and hands two windowed views to
// scaleToModelInput. Its early returns come before the tensor is cleared or a pass is queued. The
// passes share temporary 0, so the one across has to be queued before the one down.
constexpr std::int32_t kScaleTemp = 0;
constexpr std::int32_t kFloat4Bytes = 16;

// max(0, (outer - other x a / b) / 2) with the quotients truncated toward zero.
std::int32_t bar(std::int32_t outer, std::int32_t other, std::int32_t a, std::int32_t b) {
  // Widened before the product, and multiplied before dividing so the ratio loses no more than one
  // truncation.
  const std::int64_t inner = static_cast<std::int64_t>(other) * a / b;
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, (outer - inner) / 2));
}

// Limits each edge on its own, so a region outside the frame collapses to zero width or height and
// one with swapped edges stays swapped; prepareModelInput refuses both.
InputRegion clampedRegion(const std::optional<InputRegion>& region, std::int32_t width,
                          std::int32_t height) {
  const InputRegion r = region.value_or(InputRegion{0, 0, width, height});
  return {std::clamp(r.x0, 0, width), std::clamp(r.y0, 0, height), std::clamp(r.x1, 0, width),
          std::clamp(r.y1, 0, height)};
}

// A view of part of the image: the offset replaces the one in the description, and the remaining
// fields are kept.
xImageArg withWindow(const std::shared_ptr<xImage>& image, std::int32_t x, std::int32_t y,
                     std::int32_t width, std::int32_t height) {
  xImageDesc desc = image->desc();
  desc.x = x;
  desc.y = y;
  desc.width = width;
  desc.height = height;
  return {image, desc};
}

}  // namespace

// Cross products in 64 bits compare the ratios exactly. 1920 x 1080 gives 4320 < 5760, so 1; an
// exact 4:3 frame fails the first test and gives 0, an exact 3:4 frame fails both and gives 2.
std::int32_t chooseHumanVariant(std::int32_t frameWidth, std::int32_t frameHeight) {
  const std::int64_t w = frameWidth;
  const std::int64_t h = frameHeight;
  if (4 * h < 3 * w) return 1;
  if (3 * h < 4 * w) return 0;
  return 2;
}

std::optional<Letterbox> letterbox(std::int32_t frameWidth, std::int32_t frameHeight,
                                   ModelSize model) {
  if (frameWidth <= 0 || frameHeight <= 0 || model.width <= 0 || model.height <= 0) {
    return std::nullopt;
  }
  Letterbox box;
  // A 1920 x 1080 frame in 640 x 480: across, 480 x 1920 / 1080 = 853 exceeds 640, so left is 0;
  // down, 640 x 1080 / 1920 = 360, so top is 60 and the picture is 640 x 360.
  box.left = bar(model.width, model.height, frameWidth, frameHeight);
  box.top = bar(model.height, model.width, frameHeight, frameWidth);
  box.width = model.width - 2 * box.left;
  box.height = model.height - 2 * box.top;
  // A 1 x 1000 frame in 512 x 512 has an inner width of 0, so left is 256 and no columns remain.
  if (box.width <= 0 || box.height <= 0) return std::nullopt;
  return box;
}

std::int32_t modelInputLevel(const InputRegion& region, std::int32_t targetWidth,
                             std::int32_t targetHeight, std::int64_t levelEnd) {
  std::int64_t s = 0;
  for (; s < levelEnd; ++s) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap.
    const auto shift = static_cast<std::int32_t>(std::min<std::int64_t>(s, 31));
    // The edges are shifted separately, just as prepareModelInput does, so the size tested here is
    // the size later read.
    if ((region.x1 >> shift) - (region.x0 >> shift) < targetWidth ||
        (region.y1 >> shift) - (region.y0 >> shift) < targetHeight) {
      break;
    }
  }
  // s is the first level that is too small, so s - 1 is the last that fits. For 1920 x 1080 into
  // 512 x 288 with five levels, level 1 gives 960 x 540 and level 2 only 480 across, so s = 2 and
  // the result is 1.
  return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(s - 1, levelEnd - 2)));
}

std::shared_ptr<xImage> keepLevelImage(xKernel& kernel, std::shared_ptr<xImage> image) {
  return kernel.keepNamedImage("keep_" + std::to_string(kernel.namedImageCount() + 1),
                               std::move(image));
}

// The temporary is as wide as the destination and as high as the source: 960 x 540 into 512 x 288
// goes through 512 x 540.
void scaleToModelInput(RunContext& run, xKernel& kernel, const xImageArg& source,
                       const xImageArg& destination, std::string_view modelInfix) {
  const xImageArg temp =
      run.tempView(kScaleTemp, filter::contiguousDesc(destination.desc.width, source.desc.height,
                                                      kFloat4Bytes, kTensorFormat));
  const bool narrower = destination.desc.width < source.desc.width;
  xKernelCall& across = kernel.call(narrower ? pk::kYccAreaDownscaleName
                                             : pk::kYccLinearToFloatName)
                            .argView(source, true)
                            .argView(temp, false);
  across.rows = source.desc.height;
  across.columns = destination.desc.width;
  const bool lower = destination.desc.height < source.desc.height;
  // The infix selects the model's own kernel, as in "process_scaleDownFloatHuman_stage2"; an equal
  // height takes the bilinear one.
  const std::string down = std::string(lower ? "process_scaleDownFloat"
                                             : "process_scaleBilinearFloat") +
                           std::string(modelInfix) + "_stage2";
  xKernelCall& pass = kernel.call(down).argView(temp, true).argView(destination, false);
  pass.rows = destination.desc.height;
  pass.columns = destination.desc.width;
}

std::shared_ptr<xImage> prepareModelInput(const ModelInputRequest& request, RunContext& run,
                                          const xPyramid* pyramid, xKernel* kernel) {
  if (kernel == nullptr || pyramid == nullptr || pyramid->levels().empty()) return nullptr;
  const std::shared_ptr<xImage> base = pyramid->level(0);
  if (!base) return nullptr;
  const InputRegion region =
      clampedRegion(request.region, base->desc().width, base->desc().height);
  const auto levelEnd =
      static_cast<std::int64_t>(pyramid->tag() + pyramid->levels().size());
  const std::int32_t level =
      modelInputLevel(region, request.target.width, request.target.height, levelEnd);

  const std::shared_ptr<xDevice> device = kernel->device().lock();
  if (!device) return nullptr;
  if (request.slot < 0 || request.slot >= static_cast<std::int32_t>(run.modelInputs.size())) {
    return nullptr;
  }
  const std::shared_ptr<xImage> destination = run.modelInputs[request.slot];
  if (!destination) return nullptr;

  // From here on coordinates are in pixels of the chosen level, no longer of level 0.
  const std::int32_t x0 = region.x0 >> level;
  const std::int32_t y0 = region.y0 >> level;
  const std::int32_t width = (region.x1 >> level) - x0;
  const std::int32_t height = (region.y1 >> level) - y0;
  // The margins are taken off both sides, so the picture is centred in the tensor.
  const std::int32_t innerWidth = destination->desc().width - 2 * request.marginX;
  const std::int32_t innerHeight = destination->desc().height - 2 * request.marginY;
  // An empty side would make the passes divide by it: nothing to run.
  if (width <= 0 || height <= 0 || innerWidth <= 0 || innerHeight <= 0 || request.marginX < 0 ||
      request.marginY < 0) {
    return nullptr;
  }
  std::shared_ptr<xImage> source = pyramid->level(level);
  // On the CPU the launch reads the level through an image of the queue's own, which
  // shares the level's bytes.
  if (source && device->isHostMemory()) source = keepLevelImage(*kernel, source->keep());
  if (!source) return nullptr;
  // The bars stay zero.
  destination->zero();
  scaleToModelInput(run, *kernel, withWindow(source, x0, y0, width, height),
                    withWindow(destination, request.marginX, request.marginY, innerWidth,
                               innerHeight),
                    request.modelInfix);
  return destination;
}

}  // namespace vl
