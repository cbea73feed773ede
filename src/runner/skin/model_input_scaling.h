// Copyright Quorvane. All rights reserved.
// Bringing a frame region to a detector's input size: the letterbox geometry of a frame in
// a model's input, the choice of the pyramid level to scale from, and the two rescale
// launches into the run context's model-input tensor.
//
// The whole frame goes into the face and person inputs letterboxed: it keeps its aspect,
// centred, with zero bars on two sides. A frame so thin that it would leave no picture
// inside the bars has no letterbox (nothing to run: the caller passes the frame through),
// so no later step divides by the empty area. prepareModelInput likewise refuses an empty
// region or destination and queues nothing. Every step only queues launches; the caller
// executes the queue. Failures are empty results; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/pyramid.h"
#include "runner/skin/skin_contexts.h"

namespace vl {

// Model names of the tensor passes, as their kernel names carry them.
inline constexpr std::string_view kPersonModelInfix = "Human";
inline constexpr std::string_view kFaceModelInfix = "Face3";
inline constexpr std::string_view kFeatureModelInfix = "Feat";

// The face model's input and its model-input slot; the feature model's input and the slot
// of face 0; the person model's slots are its variants 0 .. 2.
inline constexpr std::int32_t kFaceInputWidth = 640;
inline constexpr std::int32_t kFaceInputHeight = 480;
inline constexpr std::int32_t kFaceInputSlot = 3;
inline constexpr std::int32_t kFeatureInputSide = 384;
inline constexpr std::int32_t kFirstFeatureSlot = 4;

struct ModelSize {
  std::int32_t width;
  std::int32_t height;
  friend bool operator==(const ModelSize&, const ModelSize&) = default;
};

// The person model's variant for a frame: 1 (512 x 288) for frames wider than 4:3, else 0
// (512 x 512) for frames wider than 3:4, else 2 (288 x 512).
std::int32_t chooseHumanVariant(std::int32_t frameWidth, std::int32_t frameHeight);

// A frame of w x h centred in a model input of W x H: left = max(0, (W - H w / h) / 2),
// top = max(0, (H - W h / w) / 2), integer quotients; the picture lies inside the bars.
struct Letterbox {
  std::int32_t left;
  std::int32_t top;
  std::int32_t width;   // W - 2 left, above 0
  std::int32_t height;  // H - 2 top, above 0
  friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

// Empty for an empty frame or model size, and when the bars leave no picture.
std::optional<Letterbox> letterbox(std::int32_t frameWidth, std::int32_t frameHeight,
                                   ModelSize model);

// A region of level-0 pixels, right and bottom edges exclusive.
struct InputRegion {
  std::int32_t x0;
  std::int32_t y0;
  std::int32_t x1;
  std::int32_t y1;
};

// The coarsest level below `levelEnd` (the pyramid's first level number plus its count)
// at which `region` still measures at least the target in both directions, 0 when even
// level 0 is smaller, never the last level.
std::int32_t modelInputLevel(const InputRegion& region, std::int32_t targetWidth,
                             std::int32_t targetHeight, std::int64_t levelEnd);

// Keeps `image` among the queue's named images as "keep_" and the count of images it held
// before plus one, unless that name is taken; the image the name holds.
std::shared_ptr<parallelsdk::xImage> keepLevelImage(parallelsdk::xKernel& kernel,
                                                    std::shared_ptr<parallelsdk::xImage> image);

// The pass across into the run context's pooled temporary 0, by area when it narrows and
// linear otherwise, then the pass down into `destination` with the model's values.
void scaleToModelInput(RunContext& run, parallelsdk::xKernel& kernel,
                       const parallelsdk::xImageArg& source,
                       const parallelsdk::xImageArg& destination, std::string_view modelInfix);

// What to scale into which input: the slot of run.modelInputs, the region (absent: the
// whole of level 0), the target size and the bars left clear on each side.
struct ModelInputRequest {
  std::int32_t slot;
  std::optional<InputRegion> region;
  ModelSize target;
  std::int32_t marginX;
  std::int32_t marginY;
  std::string_view modelInfix;
};

// Clears the slot's tensor and queues the region's scaling into it inside the margins;
// the tensor, or null (nothing queued) when the queue's device is gone, the pyramid is
// absent or empty, the slot holds no tensor, or the region or the area inside the margins
// is empty.
std::shared_ptr<parallelsdk::xImage> prepareModelInput(const ModelInputRequest& request,
                                                       RunContext& run,
                                                       const parallelsdk::xPyramid* pyramid,
                                                       parallelsdk::xKernel* kernel);

}  // namespace vl
