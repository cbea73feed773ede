// Copyright Quorvane. All rights reserved.
// The skin run's two long detections, the face-features model on each tracked face and the
// person model on each window frame that missed the caches, and the steps that turn their
// label maps into the run context's face and person masks.
//
// On a parallel device the two detections run on two task threads of the compute layer
// (cpu_workers.h: startTaskThread) while the calling thread queues and executes the level
// sequences; each detection's masks are built as soon as it reports done through one
// atomic done word (bit 1 features, bit 2 persons), and both threads are joined before the
// call returns. Otherwise, or when a thread cannot be started, the detections run on the
// calling thread and the rest follows in the same order; the results are the same.
//
// Common principles: a task writes only its own outputs in the MaskContext (the slots'
// featureOutput, personOutputs) and hands back either a whole result or an empty one: a
// detection that fails, or a label map that is not exactly the model input's size, gives
// an empty output, and a task that cannot finish empties every output it was to write.
// Nothing here throws; failures are false. The mask pairs themselves are made by a
// MaskPairBuilder the run supplies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "compute/image.h"
#include "runner/frame_source.h"
#include "runner/skin/content_hash.h"
#include "runner/skin/detection_caches.h"
#include "runner/skin/detection_results.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/skin_record.h"
#include "runner/skin/skin_run_settings.h"
#include "runner/skin/skin_tables.h"

namespace parallelsdk {
class xKernel;
}  // namespace parallelsdk

namespace model {
class ModelRunner;
}  // namespace model

namespace vl {

// The feature model's label map: one byte per pixel of its 384 x 384 input.
inline constexpr std::int32_t kFeatureMapSide = 384;

// The person model's input size and the descriptor of its one-byte label map.
struct PersonLabelMap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  parallelsdk::xImageDesc desc;  // width x height, 1 byte per pixel, pitch width
};

// The label map of the person model of `variant` (1: 512 x 288, 2: 288 x 512, else 512 x
// 512).
PersonLabelMap personLabelMap(int variant);

// The margins of the letterboxed person input that the frame does not fill.
struct LetterboxPads {
  std::int32_t left = 0;
  std::int32_t top = 0;
};

// Window frame i's cache identity, when it is a source frame with a valid hash.
std::optional<filter::FrameKey> frameKey(const std::vector<filter::FrameSource>& window,
                                         const std::vector<ContentHash>& hashes, std::size_t i);

// The features of the current frame's tracked faces: each face slot of face set 0 that has
// an input.
struct FeaturesTask {
  std::weak_ptr<model::ModelRunner> models;
  std::vector<filter::FrameSource> window;  // current frame first
  std::shared_ptr<filter::FeatCache> cache;  // the previous result's, or none
  std::shared_ptr<MaskContext> masks;
  std::vector<ContentHash> hashes;  // one per window frame
};

// The person labels of every window frame that has an input.
struct PersonTask {
  std::weak_ptr<model::ModelRunner> models;
  std::vector<filter::FrameSource> window;
  std::shared_ptr<filter::BodyCache> cache;
  std::shared_ptr<MaskContext> masks;
  std::vector<ContentHash> hashes;
  int variant = 0;
};

void detectFeatures(const FeaturesTask& task);
void detectPersons(const PersonTask& task);

// What the mask building of one label-map set asks for. Regions are (x0, y0, x1, y1) in
// working pixels, one per label map or one for all.
struct MaskPairRequest {
  std::string_view name;   // "Human" or "Full"
  std::int32_t maskIndex;  // -1 for the person mask, the face's slot otherwise
  std::vector<std::shared_ptr<parallelsdk::xImage>> labelMaps;
  std::vector<std::array<std::int32_t, 4>> regions;
  std::int32_t workingWidth;  // the frame's size halved twice
  std::int32_t workingHeight;
  std::int32_t outputWidth;  // the frame's size halved once
  std::int32_t outputHeight;
  std::array<float, 4> sigmas;  // per channel, before the size factor
  float sizeFactorBase;
  bool wide;  // also build the wide mask
};

struct MaskImages {
  std::shared_ptr<parallelsdk::xImage> mask;
  std::shared_ptr<parallelsdk::xImage> wideMask;
};

// Queues the building of a soft mask pair from label maps; both empty when none was built.
using MaskPairBuilder = std::function<MaskImages(
    parallelsdk::xKernel& kernel, RunContext& run, const MaskPairRequest& request,
    const SkinParameterRecord& settings)>;

// The person labels of the current frame: with 3 or 5 window frames, each pixel's label
// voted over the window (frames in window order t, t-1, t+1, t-2, t+2); with any other
// count the current frame's own labels. When a frame of the window has no labels of the
// map's size, the current frame's output unchanged. A voted map has run time 0.
model::ModelOutput votePersonLabels(const PersonLabelMap& map, std::int32_t windowCount,
                                    const MaskContext& masks);

// Copies each face's feature labels into the run context's feature label image of its
// slot and notes the run time; false when a slot with labels has no image.
bool uploadFeatureLabels(RunContext& run, MaskContext& masks, std::int32_t setCount);

// Copies the (voted) person labels into the run context's person label image, described as
// the part of the letterboxed input the frame fills; false when there are no labels or no
// such part.
bool uploadPersonLabels(const PersonLabelMap& map, RunContext& run, MaskContext& masks,
                        std::int32_t windowCount, LetterboxPads pads);

// What both detection paths work with.
struct DetectionRun {
  FeaturesTask features;
  PersonTask persons;
  FrameContext& current;
  RunContext& run;
  parallelsdk::xKernel& kernel;
  const SkinParameterRecord& settings;  // effective
  const SkinLevelTable& table;
  const LevelPlan& plan;
  std::int32_t windowCount;
  LetterboxPads pads;
  PersonLabelMap labelMap;
  bool personWork;   // some window frame has a person input
  bool featureWork;  // some face has a features input
  MaskPairBuilder buildMasks;
};

// The person mask pair from the uploaded labels, or both masks empty without them; then
// executes the queue. False without a current frame or when the queue fails.
bool buildPersonMasks(DetectionRun& state);

// Face k's mask from its feature labels, for every tracked face, the queue executed after
// each; with two faces or more, the per-pixel maximum of all queued into slot 0. False
// without a current frame or when the queue fails.
bool buildFaceMasks(DetectionRun& state);

// The detections on their two threads beside the level sequences (none when maskOnly),
// then the masks. False when a level sequence, a mask step or the queue fails.
bool runDetectionThreads(DetectionRun& state, bool maskOnly);

// The detections on the calling thread, then the level sequences and the masks.
bool runDetectionSerial(DetectionRun& state);

}  // namespace vl
