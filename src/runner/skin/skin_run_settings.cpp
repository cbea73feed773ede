// Copyright Quorvane. All rights reserved.
#include "runner/skin/skin_run_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "compute/kernel.h"

namespace vl {
namespace {

// Both limits are 64-bit so that std::clamp compares wide values with them before anything is
// narrowed.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t saturate(std::int64_t x) {
  return static_cast<std::int32_t>(std::clamp(x, kInt32Min, kInt32Max));
}

// Truncates toward zero; a value outside the 32-bit range (or not a number) is held at
// the range's end (or 0) instead of being converted.
std::int32_t truncSaturate(float x) {
  if (std::isnan(x)) return 0;
  if (x <= static_cast<float>(kInt32Min)) return static_cast<std::int32_t>(kInt32Min);
  // As a float, kInt32Max rounds up to 2147483648, so >= is needed: that value itself no longer
  // fits an int32, while the next lower float does.
  if (x >= static_cast<float>(kInt32Max)) return static_cast<std::int32_t>(kInt32Max);
  return static_cast<std::int32_t>(x);
}

// How many source pixels one render pixel stands for, at least 1.
float renderScale(const RenderHeights& heights) {
  // Source height 2160 rendered at 1080 gives 2. A render height of 0 or less counts as full size,
  // and a ratio below 1 is raised to 1.
  const float r = heights.renderHeight > 0 ? static_cast<float>(heights.sourceHeight) /
                                                 static_cast<float>(heights.renderHeight)
                                           : 1.0f;
  return std::max(r, 1.0f);
}

model::Rect scaledBox(const model::Rect& box, float factor) {
  const auto scale = [factor](std::int32_t v) {
    return truncSaturate(static_cast<float>(v) * factor);
  };
  return {scale(box.x0), scale(box.y0), scale(box.x1), scale(box.y1)};
}

}  // namespace

LevelPlan pyramidLevelCount(const RenderHeights& heights, const filter::FrameSource& frame) {
  const std::int32_t m = std::min(frame.desc.width, frame.desc.height);
  // An empty frame must leave here, since m divides below.
  if (m <= 0) return {};
  const std::int64_t render = heights.renderHeight;
  const std::int64_t source = heights.sourceHeight;
  const std::int32_t halfSize = render > 0 && source > render && source >= 2 * render ? 1 : 0;
  // The quotient is an integer: a shorter side of 1080 loses no level, 960 loses one, 480 two and
  // 240 four. At 100 the difference turns negative and the maximum holds the count at 1.
  return {.levelCount = std::max<std::int64_t>(1, 8 - 960 / m - halfSize), .halfSize = halfSize};
}

std::optional<std::int32_t> frameOffset(std::int64_t other, std::int64_t current,
                                        std::int64_t duration) {
  if (duration <= 0 || other == current) return std::nullopt;
  // The distance in unsigned arithmetic, which holds any difference of two int64 values.
  const auto a = static_cast<std::uint64_t>(other);
  const auto b = static_cast<std::uint64_t>(current);
  const std::uint64_t distance = other > current ? a - b : b - a;
  const auto step = static_cast<std::uint64_t>(duration);
  // With a duration of 40, a frame 80 earlier yields -2, while distances of 50 (not a multiple)
  // and 120 (three steps) yield nothing.
  if (distance % step != 0 || distance / step > 2) return std::nullopt;
  const auto steps = static_cast<std::int32_t>(distance / step);
  return other > current ? steps : -steps;
}

// Width and height are maximised separately, so they may come from different faces. No faces, or
// only inverted boxes, count as side 0 and give level 10.
std::int32_t faceSizeLevel(std::span<const model::Face> faces) {
  std::int64_t width = 0;
  std::int64_t height = 0;
  for (const model::Face& face : faces) {
    // Widened before subtracting, because corners held at the 32-bit limits could overflow an
    // int32 difference.
    width = std::max<std::int64_t>(width, std::int64_t{face.box.x1} - face.box.x0);
    height = std::max<std::int64_t>(height, std::int64_t{face.box.y1} - face.box.y0);
  }
  const auto side = static_cast<float>(std::max(width, height));
  // A side of 2000 gives 1000 * 65 / 2000 + 10 = 42.5, returned as 42.
  const float level = std::clamp((side - 1000.0f) * 65.0f / 2000.0f + 10.0f, 10.0f, 100.0f);
  return static_cast<std::int32_t>(level);
}

SkinParameterRecord effectiveSkinSettings(const SkinParameterRecord& params,
                                          const RenderHeights& heights,
                                          const filter::FrameSource& frame,
                                          std::span<const model::Face> faces) {
  SkinParameterRecord settings = params;
  const float r = renderScale(heights);

  // The detectors see the frame at a third of its size; the boxes go back to source pixels.
  const float factor = 3.0f * r;
  std::vector<model::Face> scaled;
  if (faces.empty()) {
    const std::int32_t c = std::min(frame.desc.width, frame.desc.height) / 2;
    scaled.push_back({.id = -1, .box = {0, 0, c, c}, .score = 0.0f});
  } else {
    scaled.assign(faces.begin(), faces.end());
  }
  for (model::Face& face : scaled) face.box = scaledBox(face.box, factor);

  if (params.portraitAutomatic != 0) {
    settings.portraitLevel = std::clamp(faceSizeLevel(scaled) * 192 / 100, 16, 192);
  } else {
    settings.portraitLevel = params.portraitSize;
  }

  // Above level 96 (in render pixels) the finest detail is handed from fineDetails over to
  // baseDetail.
  const float f = static_cast<float>(settings.portraitLevel) / r;
  const std::int64_t k = std::max(0, truncSaturate(f - 96.0f));
  // At full size and level 192, k is 96, so a fineDetails of 20 drops to 10.
  const std::int64_t fine = std::max<std::int64_t>(0, params.fineDetails - k * 10 / 96);
  const std::int64_t base = params.baseDetail;
  settings.fineDetails = saturate(fine);
  // A quarter of base stays fixed and three quarters blend toward the already reduced fine. With
  // base 20, k = 0 returns 20; k = 96 with fine 10 gives 7 + 5 = 12.
  settings.baseDetail = saturate(3 * ((96 - k) * base + k * fine) / 384 + base / 4);

  const float uniformity = static_cast<float>(params.uniformity);
  // A quarter is constant and the rest grows with f: 4000 stays 4000 at f = 192 and becomes 2000
  // at f = 64.
  settings.uniformity =
      truncSaturate(uniformity * f * 3.0f / 768.0f + static_cast<float>(params.uniformity / 4));
  return settings;
}

std::shared_ptr<parallelsdk::xImage> emptyImage(parallelsdk::xKernel& kernel) {
  return kernel.namedImage(false, "image_e", parallelsdk::xImageDesc{});
}

}  // namespace vl
