// Copyright Quorvane. All rights reserved.
// The three contexts of a skin run: one per source frame, one per render, one per run.
//
// A binding keeps a FrameContext per frame of the window and a RunContext per render
// geometry in its pool and calls their allocate once; every working image a run needs is
// made there and reused by every later render of that geometry. A run binds the host
// frames in place (prepare with 0 levels, RunContext::bind), never copying them, and
// queues the conversion of the frames it needs into their working pyramids (prepare with
// a level count). The MaskContext is made fresh by every run and shared with its
// detection threads. Failures are false; nothing throws.
//
// Images are described as width x height, bytes per pixel and format code; L0 is the
// source frame's size, L1 and L2 the next two pyramid levels (parallelsdk::halfSize).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "compute/buffer.h"
#include "compute/image.h"
#include "compute/pyramid.h"
#include "runner/context.h"
#include "runner/frame_source.h"
#include "runner/skin/detection_results.h"
#include "runner/skin/skin_tables.h"

namespace parallelsdk {
class xKernel;
}  // namespace parallelsdk

namespace vl {

// Format codes of the skin working images besides YCC.
inline constexpr std::int32_t kMaskFormat = 0x10;       // one-byte masks and label maps
inline constexpr std::int32_t kMask4Format = 0x20;      // four-channel masks
inline constexpr std::int32_t kTensorFormat = 0x40;     // float data: grid cells, tensors
inline constexpr std::int32_t kLevelDataFormat = 0x80;  // edge and orientation data
inline constexpr std::int32_t kTempFormat = 0x100;      // the pooled temporaries

inline constexpr std::int32_t kFramePyramidLevels = 8;
inline constexpr std::int32_t kWorkPyramidLevels = 7;  // levels 1 .. 7
inline constexpr std::int32_t kLevelDataLevels = 8;    // levels 2 .. 9
inline constexpr std::uint64_t kHashBufferBytes = 4096;

// The pooled temporaries: 0 at frame size, 1 and 2 at half the frame size.
inline constexpr std::int32_t kFrameTemp = 0;
inline constexpr std::int32_t kHalfTemp1 = 1;
inline constexpr std::int32_t kHalfTemp2 = 2;

inline constexpr std::size_t kFaceSlots = 5;
inline constexpr std::size_t kMaskSetSlots = 12;
inline constexpr std::size_t kQuarterMaskSlots = 6;  // mask indices -1 .. 4
inline constexpr std::size_t kModelInputSlots = 9;

// One source frame: its host pixels, wrapped, its YCC pyramid and the buffer its content
// hash samples go to.
class FrameContext : public filter::vContext {
 public:
  // Makes the pyramid (8 levels from a YCC image of L0) and the hash buffer; the output
  // descriptor is not used.
  bool allocate(const std::shared_ptr<parallelsdk::xDevice>& device,
                const parallelsdk::xImageDesc& sourceDesc,
                const parallelsdk::xImageDesc& outputDesc) override;

  // levels 0: binds `frame` as inputImage's storage and resets faceCount; false when the
  // queue's device is gone or the frame cannot be wrapped. levels > 0: queues the bound
  // frame's conversion into pyramid level 0 and the reduction of the first `levels`
  // levels; false without level 0. `output` is not used.
  bool prepare(parallelsdk::xKernel& kernel, const filter::FrameSource& frame,
               const filter::FrameSource& output, std::int32_t levels);

  std::shared_ptr<parallelsdk::xImage> inputImage;  // the host frame, wrapped
  std::shared_ptr<parallelsdk::xPyramid> framePyramid;
  std::shared_ptr<parallelsdk::xBuffer> hashBuffer;
  std::int32_t faceCount = 0;  // of the current frame, set by the face-mask step
};

// The output, wrapped, and every working image of the render's sequences.
class RunContext : public filter::vContext {
 public:
  // Makes the pooled temporaries and every image below; false on the first that cannot be
  // made (those made so far stay).
  bool allocate(const std::shared_ptr<parallelsdk::xDevice>& device,
                const parallelsdk::xImageDesc& sourceDesc,
                const parallelsdk::xImageDesc& outputDesc) override;

  // Binds `output` as outputImage's storage and clears what must not leak from the last
  // render into this one: the table holders, the level-1 references, the masks and the
  // tracked faces. False, with nothing cleared, when the queue's device is gone or the
  // output cannot be wrapped.
  bool bind(parallelsdk::xKernel& kernel, const filter::FrameSource& current,
            const filter::FrameSource& output);

  std::shared_ptr<parallelsdk::xImage> outputImage;  // the host output, wrapped
  // What the level-1 combine reads, set by the smoothing sequence at level 1.
  std::shared_ptr<parallelsdk::xImage> frameUp1Ref;
  std::shared_ptr<parallelsdk::xImage> workUp1Ref;
  std::shared_ptr<parallelsdk::xImage> frameUp1;              // L1 YCC: frame level 2 enlarged
  std::shared_ptr<parallelsdk::xImage> workUp1;               // L1 YCC: working level 2 enlarged
  std::shared_ptr<parallelsdk::xImage> frameUp0;              // L0 YCC: frame level 1 enlarged
  std::shared_ptr<parallelsdk::xImage> workUp0;               // L0 YCC: working level 1 enlarged
  std::shared_ptr<parallelsdk::xImage> previewMaskFull;       // L0, 1 byte
  std::shared_ptr<parallelsdk::xImage> previewMaskSmall;      // L1, 1 byte
  std::unique_ptr<parallelsdk::xPyramid> workPyramid;         // YCC, levels 1 .. 7
  std::unique_ptr<parallelsdk::xPyramid> edgePyramid;         // 4 bytes, levels 2 .. 9
  std::unique_ptr<parallelsdk::xPyramid> orientationPyramid;  // 4 bytes, levels 2 .. 9
  // Face k's mask; slot 0 ends as the combined face mask.
  std::array<std::shared_ptr<parallelsdk::xImage>, kFaceSlots> faceMasks;
  std::optional<ToneCurveHolder> toneCurveCache;
  std::optional<ColorTablesHolder> colorTablesCache;
  // L2 and L1 four-channel 16-bit masks; only entries 0, 1, 2, 4, 6, 8 and 10 exist.
  std::array<std::shared_ptr<parallelsdk::xImage>, kMaskSetSlots> quarterSet;
  std::array<std::shared_ptr<parallelsdk::xImage>, kMaskSetSlots> halfSet;
  // L2 four-channel 8-bit masks, one per mask index -1 .. 4.
  std::array<std::shared_ptr<parallelsdk::xImage>, kQuarterMaskSlots> quarterMasks;
  // 384 x 384 label maps of the face features, one per face.
  std::array<std::shared_ptr<parallelsdk::xImage>, kFaceSlots> featureLabels;
  // Planar float tensors: [0] 512 x 512, [1] 512 x 288, [2] 288 x 512 (the person model's
  // variants), [3] 640 x 480 (faces), [4 + k] 384 x 384 (face k's features).
  std::array<std::shared_ptr<parallelsdk::xImage>, kModelInputSlots> modelInputs;
  std::shared_ptr<parallelsdk::xImage> personLabels;  // 512 x 512, 1 byte
  std::shared_ptr<parallelsdk::xImage> personMask;
  std::shared_ptr<parallelsdk::xImage> personWideMask;
  std::vector<std::optional<model::FaceList>> trackedFaces;
};

// One tracked face of the current frame.
struct FaceSlot {
  std::shared_ptr<parallelsdk::xImage> featureLabelImage;
  std::shared_ptr<parallelsdk::xImage> featureInput;  // shares the features tensor's bytes
  model::ModelOutput featureOutput;
  std::array<std::int32_t, 4> quarterRect{};  // the face rect divided by 4
  model::Rect rect;                           // in frame pixels
  std::int32_t featureMilliseconds = 0;
};

// What a run and its detection threads share: the detection inputs and outputs.
struct MaskContext {
  std::vector<std::int32_t> faceCounts;
  std::vector<std::array<FaceSlot, kFaceSlots>> faceSets;
  std::vector<std::shared_ptr<parallelsdk::xImage>> personLabelImages;  // per window frame
  std::vector<std::shared_ptr<parallelsdk::xImage>> personInputs;       // per window frame
  std::vector<model::ModelOutput> personOutputs;                        // per window frame
  std::int32_t personMilliseconds = 0;
};

// The descriptors of the pooled temporaries for a source of `sourceDesc`: 0 of
// max(w, 640) x (max(h, 640) + 4), 1 and 2 of max(w1, 320) x (max(h1, 320) + 4), all of 16
// bytes per pixel.
parallelsdk::xImageDesc frameTempDesc(const parallelsdk::xImageDesc& sourceDesc);
parallelsdk::xImageDesc halfTempDesc(const parallelsdk::xImageDesc& sourceDesc);

}  // namespace vl
