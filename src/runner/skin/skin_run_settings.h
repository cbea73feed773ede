// Copyright Quorvane. All rights reserved.
// The settings a skin run fixes before it queues its kernels: how many pyramid levels it
// builds, how far a neighbour frame lies from the current one, and the effective record,
// in which the portrait size follows the largest face and the detail and uniformity
// settings follow the portrait size. Also the placeholder image the kernel steps pass
// where an optional image is missing.
//
// Everything here is a pure function of its arguments except emptyImage, which asks the
// kernel queue. Integer arithmetic truncates toward zero; values that leave the 32-bit
// range on the way (absurd render heights, huge face boxes, far-apart frame times) are
// held inside it instead of wrapping.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "runner/frame_source.h"
#include "runner/skin/detection_results.h"
#include "runner/skin/skin_record.h"

namespace parallelsdk {
class xImage;
class xKernel;
}  // namespace parallelsdk

namespace vl {

// The two heights of a render job. When the host renders at a reduced resolution,
// sourceHeight is the larger.
struct RenderHeights {
  std::int32_t renderHeight = 0;
  std::int32_t sourceHeight = 0;
};

// The pyramid of a run. Frame level i is absolute level i + halfSize; settings blocks and
// table rows use absolute levels.
struct LevelPlan {
  std::int64_t levelCount = 0;
  std::int32_t halfSize = 0;  // 1 for a render at half the source's resolution or less

  friend bool operator==(const LevelPlan&, const LevelPlan&) = default;
};

// Eight levels above 960 pixels on the frame's shorter side, one fewer for each halving of
// that side down to 138, one fewer again for a half-size render, never fewer than one;
// none for an empty frame.
LevelPlan pyramidLevelCount(const RenderHeights& heights, const filter::FrameSource& frame);

// The position of the frame at time `other` relative to the frame at time `current`, in
// frame durations (negative when earlier): only for a positive duration and a different
// frame at most two whole durations away.
std::optional<std::int32_t> frameOffset(std::int64_t other, std::int64_t current,
                                        std::int64_t duration);

// The portrait size level 10 .. 100 of the largest face box side: 10 up to 1000 pixels,
// rising by 65 over the next 2000.
std::int32_t faceSizeLevel(std::span<const model::Face> faces);

// The effective record of a frame: `params` with portraitLevel taken from the faces (boxes
// in frame pixels) or, while the portrait size is not automatic, from portraitSize; then
// fineDetails, baseDetail and uniformity adjusted to that portrait level. Without faces, a
// square of half the frame's shorter side stands for the face.
SkinParameterRecord effectiveSkinSettings(const SkinParameterRecord& params,
                                          const RenderHeights& heights,
                                          const filter::FrameSource& frame,
                                          std::span<const model::Face> faces);

// The queue's placeholder image "image_e", made empty on the first request and returned
// again afterwards; null when the queue's device is gone before it was made.
std::shared_ptr<parallelsdk::xImage> emptyImage(parallelsdk::xKernel& kernel);

}  // namespace vl
