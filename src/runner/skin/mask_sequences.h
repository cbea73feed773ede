// Copyright Quorvane. All rights reserved.
// The soft masks of a skin run, made from the models' class-label maps: a label map is
// scaled into a four-channel 8-bit working image at a quarter of the frame's size, its
// outline settled by a thresholded box blur and softened by a second one, then blurred
// per channel by the recursive Gaussian into a 16-bit mask (0 .. 32768 = fully inside),
// optionally once more into a wider mask, and finally enlarged twofold to half the frame's
// size.
//
// The person mask (index -1) and the face masks (0 .. 4) live in the run context. Every
// sequence only queues launches, except the box blur, which executes the queue between its
// two passes because its second pass reads what the first transposed. All of them borrow
// the run context's pooled temporary 0 through views of their own. Failures give an empty
// pair; calls already queued stay queued.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/skin_record.h"

namespace vl {

// The person model's labels are 0 background, 1 skin, 2 hair, 3 other; its mask's channels
// are background, hair, skin and background again, which is what the index variant of the
// label passes gives. The face mask's channels come from the bit-set variant.
inline constexpr std::string_view kPersonMaskName = "Index";
inline constexpr std::string_view kFaceMaskName = "Full";
inline constexpr std::int32_t kPersonMaskIndex = -1;
// Both callers scale the sigmas to the size of the mask's regions against 512 pixels.
inline constexpr float kMaskSizeFactorBase = 512.0f;

// In working-image pixels, right and bottom edges exclusive.
struct MaskRegion {
  std::int32_t x0;
  std::int32_t y0;
  std::int32_t x1;
  std::int32_t y1;
};

struct MaskSize {
  std::int32_t width;
  std::int32_t height;
  friend bool operator==(const MaskSize&, const MaskSize&) = default;
};

using MaskSigmas = std::array<float, 4>;

// The mask images of index k: the working-size mask and wide mask, and the two at output
// size; not valid, all empty, outside -1 .. 4. Only the person mask has wide images.
struct MaskSlotImages {
  std::shared_ptr<parallelsdk::xImage> mask;
  std::shared_ptr<parallelsdk::xImage> wideMask;
  std::shared_ptr<parallelsdk::xImage> maskOut;
  std::shared_ptr<parallelsdk::xImage> wideMaskOut;
  bool valid = false;
};
MaskSlotImages maskSlotImages(const RunContext& run, std::int32_t k);

// Both empty: no mask was built.
struct MaskPair {
  std::shared_ptr<parallelsdk::xImage> mask;
  std::shared_ptr<parallelsdk::xImage> wideMask;
};

// The person mask's per-channel sigmas for a person model whose larger input side is
// `modelSide`, halved in mask preview.
MaskSigmas personMaskSigmas(std::int32_t feathering, std::int32_t modelSide, bool preview);
// A face mask's.
MaskSigmas faceMaskSigmas(std::int32_t feathering);

// The label map resampled into `destination`: across into temporary 0 (by area when it
// narrows), then down into the 8-bit channels (by area when it shortens).
void scaleModelMask(RunContext& run, parallelsdk::xKernel& kernel,
                    const parallelsdk::xImageArg& labelMap,
                    const parallelsdk::xImageArg& destination, std::string_view maskName);

// The box blur of radius `radius` in both directions, from `source` through `transposed`
// into `destination`, executing the queue between the passes; above 0, `threshold` (on the
// 16-bit scale) makes the result two-level. False when that execution fails.
bool boxBlurMask(parallelsdk::xKernel& kernel, const std::shared_ptr<parallelsdk::xImage>& source,
                 const parallelsdk::xImageArg& transposed,
                 const std::shared_ptr<parallelsdk::xImage>& destination, float radius,
                 float threshold);

// The recursive Gaussian with a sigma per channel from an 8-bit or a 16-bit four-channel
// source into a 16-bit mask.
void gaussianBlurMask(RunContext& run, parallelsdk::xKernel& kernel,
                      const parallelsdk::xImageArg& source,
                      const parallelsdk::xImageArg& destination, const MaskSigmas& sigmas,
                      bool eightBitSource);

// The twofold enlargement of a 16-bit mask into `destination`.
void upscaleMask2x(RunContext& run, parallelsdk::xKernel& kernel,
                   const std::shared_ptr<parallelsdk::xImage>& source,
                   const parallelsdk::xImageArg& destination);

struct MaskBuild {
  std::int32_t k;  // -1 person, 0 .. 4 faces
  std::string_view maskName;
  // 1 to 6 label maps, the first present (else nothing is built); an empty entry is
  // skipped.
  std::span<const std::shared_ptr<parallelsdk::xImage>> labelMaps;
  // One per label map; any other count: the first serves every map.
  std::span<const MaskRegion> regions;
  MaskSize working;
  MaskSize output;
  float sizeFactorBase;
  bool wide;
};

// Builds the mask (and with `wide` the wide mask) of `request` from its label maps. The
// sigmas are halved once per label map drawn, so the caller's array ends halved.
MaskPair buildMaskPair(parallelsdk::xKernel* kernel, RunContext& run, const MaskBuild& request,
                       MaskSigmas& sigmas, const SkinParameterRecord& record);

}  // namespace vl
