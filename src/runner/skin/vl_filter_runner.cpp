// Copyright Quorvane. All rights reserved.
#include "runner/skin/vl_filter_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "compute/device.h"
#include "compute/kernel.h"
#include "runner/skin/cached_detection.h"
#include "runner/skin/compose_sequence.h"
#include "runner/skin/content_hash.h"
#include "runner/skin/face_detector.h"
#include "runner/skin/face_tracking.h"
#include "runner/skin/mask_runs.h"
#include "runner/skin/mask_sequences.h"
#include "runner/skin/preview_sequence.h"
#include "runner/skin/skin_run_settings.h"
#include "util/logger.h"

namespace vl {
namespace {

using filter::FrameSource;
using parallelsdk::xDevice;
using parallelsdk::xImage;
using parallelsdk::xKernel;

// Takes a window of frames through caches, models and masks to one executed output frame. The run
// method builds a RunState on its stack and hands it to the helpers in a fixed order: contexts are
// bound, hashes computed, caches asked, missing frames converted, model inputs made and faces
// tracked, before detection and the final sequence. A window position indexes the contexts,
// hashes, face detections and person data alike, with 0 as the current frame. Helpers that can
// fail return false, and run answers that with the shared passthrough.
constexpr std::int32_t kLeastFrameHeight = 240;
// A plan of 4 levels is accepted and one of 3 goes to the passthrough.
constexpr std::int64_t kLeastLevels = 4;
// The level count refillContexts passes to prepare. bindWindow passes 0, because which frames need
// a model is known only after the hashes and the cache lookup.
constexpr std::int32_t kRefillLevels = 8;
constexpr float kFaceScoreThreshold = 0.2f;
constexpr float kTrackThreshold = 0.4f;
constexpr std::int32_t kTrackedFaces = 5;

// Everything one run builds and drops.
struct RunState {
  // The input, the previous result and the kernel are held by reference and must outlive the
  // state.
  RunState(const InputData& input, const std::optional<ResultData>& previous, xKernel& kernel)
      : input(input), previous(previous), kernel(kernel) {}

  const InputData& input;
  const std::optional<ResultData>& previous;
  xKernel& kernel;
  std::vector<FrameSource> window;
  // The count the stability setting asks for, not the size of the window, which is smaller when
  // fewer sources arrive.
  std::int32_t windowCount = 1;
  std::vector<std::shared_ptr<FrameContext>> contexts;
  std::vector<ContentHash> hashes;
  std::vector<DetectedFrame> detected;
  // Sized to the whole window so that a window position can index it, though only the positions
  // listed in detected are filled.
  std::vector<filter::FaceCacheEntry> faceDetections;
  // Window positions that missed the face cache, a subset of those in detected.
  std::set<std::size_t> faceSet;
  std::set<std::size_t> personSet;
  std::shared_ptr<MaskContext> masks = std::make_shared<MaskContext>();
  // Faces that got a model input instead of cached features; above 0 it marks feature work for the
  // detection step.
  std::int32_t featuresCount = 0;
};

// The member pointer picks which of the three caches to read. A missing previous result and a
// cache that was not created both come out as null, which the lookups treat as a miss.
template <class Cache>
std::shared_ptr<Cache> previousCache(const std::optional<ResultData>& previous,
                                     std::shared_ptr<Cache> ResultData::*cache) {
  return previous ? (*previous).*cache : nullptr;
}

bool holdsDecodedLabels(const model::ModelOutput& output) {
  return output.labels && !output.labels->empty() && output.byteSize > 0;
}

// A cached label map, decoded; empty when the cache has none for the key.
template <class Cache, class Key>
model::ModelOutput cachedLabels(const std::shared_ptr<Cache>& cache, const std::optional<Key>& key) {
  if (!cache || !key) return {};
  const auto entry = cache->find(*key);
  // An entry stored without labels counts as a miss, so the frame or face goes to its model again.
  if (!entry || !entry->output.labels) return {};
  model::ModelOutput decoded = filter::decodeMaskRuns(entry->output);
  // A decode without usable labels is replaced by an empty output, so callers need to test only
  // the labels pointer to tell a hit from a miss.
  return holdsDecodedLabels(decoded) ? decoded : model::ModelOutput{};
}

// Binds every window frame to its context; false when a frame has none or cannot be bound.
bool bindWindow(RunState& s, const FrameSource& output) {
  for (const FrameSource& frame : s.window) {
    // The cast gives null both for an absent context and for one of another type, so the single
    // test below covers the two cases.
    auto context = std::dynamic_pointer_cast<FrameContext>(frame.context);
    if (!context || !context->prepare(s.kernel, frame, output, 0)) return false;
    // Pushed in window order, which is what lets contexts[i] stand for window[i] later on.
    s.contexts.push_back(std::move(context));
  }
  return true;
}

// What the caches know of the window: found faces and person labels are kept, the rest
// goes to the face and person sets.
void lookUpCaches(RunState& s) {
  const auto faceCache = previousCache(s.previous, &ResultData::faceCache);
  const auto bodyCache = previousCache(s.previous, &ResultData::bodyCache);
  s.faceDetections.assign(s.window.size(), {});
  for (const DetectedFrame& d : s.detected) {
    const std::optional<filter::FrameKey> key = frameKey(s.window, s.hashes, d.index);
    if (faceCache && key) {
      const auto entry = faceCache->find(*key);
      // An entry without values is not taken as a hit; the position then falls through to the face
      // set.
      if (entry && entry->output.values && !entry->output.values->empty()) {
        s.faceDetections[d.index] = *entry;
        continue;
      }
    }
    s.faceSet.insert(d.index);
  }
  for (std::size_t i = 0; i < s.window.size(); ++i) {
    // Person labels are looked up for the whole window, faces only for the detected frames. With
    // five frames at offsets 0, -1, 1, -2 and 2, faces concern positions 0 to 2 at most, persons
    // positions 0 to 4. A frame without a key lands in the person set.
    model::ModelOutput labels = cachedLabels(bodyCache, frameKey(s.window, s.hashes, i));
    if (labels.labels) {
      std::fputs("***+++ Cache Hit Human\n", stdout);
      s.masks->personOutputs[i] = std::move(labels);
    } else {
      s.personSet.insert(i);
    }
  }
}

// Converts the frames a model still needs, and the current frame, into their pyramids.
bool refillContexts(RunState& s, const FrameSource& output) {
  const helper::ScopedDuration timing("[_L_D_[Step Refill Context]");
  // The union converts a frame once even when both models need it: a face set of {1} and a person
  // set of {1, 3} give {0, 1, 3}.
  std::set<std::size_t> refill = s.faceSet;
  refill.insert(s.personSet.begin(), s.personSet.end());
  // The current frame is added even when the caches answered everything, because the feature
  // inputs are cut from its pyramid and the final sequence works on its context.
  refill.insert(0);
  for (const std::size_t i : refill) {
    if (!s.contexts[i]->prepare(s.kernel, s.window[i], output, kRefillLevels)) return false;
  }
  return s.kernel.execute();
}

// The person model's input of every frame of the person set, each kept as a copy of its
// own (the run context's tensor serves the next frame).
bool preparePersonInputs(RunState& s, RunContext& run, const RunGeometry& g) {
  for (const std::size_t i : s.personSet) {
    const ModelInputRequest request{g.humanVariant, std::nullopt,
                                    {g.labelMap.width, g.labelMap.height}, g.personPads.left,
                                    g.personPads.top, kPersonModelInfix};
    const std::shared_ptr<xImage> tensor =
        prepareModelInput(request, run, s.contexts[i]->framePyramid.get(), &s.kernel);
    // The queue has to run before the clone below, so that the copy is taken from a filled tensor.
    if (!tensor || !s.kernel.execute()) return false;
    s.masks->personInputs[i] = tensor->clone();
  }
  return true;
}

// The face model on every frame of the face set.
bool detectFaces(RunState& s, RunContext& run, const RunGeometry& g) {
  const Letterbox& f = g.face;
  // The bars are taken as equal on opposite sides, so the right and bottom edges follow from left
  // and top. In a 640 x 480 input, left 0 and top 60 give the rectangle 0, 60, 640, 420.
  const model::Rect picture{f.left, f.top, kFaceInputWidth - f.left, kFaceInputHeight - f.top};
  for (const std::size_t i : s.faceSet) {
    const ModelInputRequest request{kFaceInputSlot, std::nullopt,
                                    {kFaceInputWidth, kFaceInputHeight}, f.left, f.top,
                                    kFaceModelInfix};
    const std::shared_ptr<xImage> tensor =
        prepareModelInput(request, run, s.contexts[i]->framePyramid.get(), &s.kernel);
    if (!tensor || !s.kernel.execute()) return false;
    const std::shared_ptr<const xImage> kept = tensor->keep();
    // Fresh results go to the same positions as the cached ones, so the tracking reads both
    // without knowing which is which.
    s.faceDetections[i] =
        filter::cachedFaceDetect(s.input.modelRunner, kept.get(), frameKey(s.window, s.hashes, i),
                                 previousCache(s.previous, &ResultData::faceCache), picture);
  }
  return true;
}

// The current frame's faces tracked over the detected frames, in frame pixels.
model::FaceList trackCurrentFaces(const RunState& s, const RunGeometry& g) {
  std::vector<filter::FaceTrackFrame> frames;
  // The asked window count decides, so a short window at the five-frame setting still keeps up to
  // 20 faces per frame.
  const std::int32_t most = s.windowCount == 5 ? 20 : 5;
  for (const DetectedFrame& d : s.detected) {
    const filter::FaceCacheEntry& entry = s.faceDetections[d.index];
    const model::FaceList found = model::filterFaces(entry.output, kFaceScoreThreshold, most);
    frames.push_back({.faces = found.faces,
                      .runMilliseconds = found.runMilliseconds,
                      .offset = d.offset,
                      .contentHash = s.hashes[d.index].value,
                      .hashValid = s.hashes[d.index].valid,
                      .signature = entry.signature,
                      .signatureValid = entry.signatureValid,
                      .detected = model::hasDetection(entry.output)});
  }
  model::FaceList list =
      filter::trackFaces(frames, kTrackThreshold, kTrackedFaces, kFaceInputWidth, kFaceInputHeight);
  const parallelsdk::xImageDesc& frame = s.window.front().desc;
  for (std::size_t n = 0; n < list.faces.size(); ++n) {
    model::Rect& box = list.faces[n].box;
    // Overwrites the tracked box in place. From here on the list is in frame pixels, the unit the
    // feature regions and the stored result use.
    box = faceBoxInFrame(box, g.face, frame.width, frame.height);
    helper::Logger::DebugPrint(fmt::format("+++ Mask Rect[{}]=({},{},{},{})", n, box.x0, box.y0,
                                           box.x1 - box.x0, box.y1 - box.y0));
  }
  return list;
}

// Fills the face slots of the tracked faces: cached features, or the features input.
bool prepareFaceSlots(RunState& s, RunContext& run, const model::FaceList& faces) {
  const auto featCache = previousCache(s.previous, &ResultData::featCache);
  const std::optional<filter::FrameKey> frame = frameKey(s.window, s.hashes, 0);
  const std::size_t count = std::min(faces.faces.size(), kFaceSlots);
  // Counts the faces skipped below as well, so that slot n keeps belonging to face n.
  s.masks->faceCounts[0] = static_cast<std::int32_t>(count);
  for (std::size_t n = 0; n < count; ++n) {
    const model::Face& face = faces.faces[n];
    const model::Rect& r = face.box;
    // A face without a positive id or with an empty box leaves its slot without features or an
    // input.
    if (face.id <= 0 || r.x1 - r.x0 <= 0 || r.y1 - r.y0 <= 0) continue;
    FaceSlot& slot = s.masks->faceSets[0][n];
    slot.rect = r;
    // Origin and size are divided separately, which keeps the width at a quarter of the full one,
    // rounded down. With x0 = 3 and x1 = 9 the result spans 0 to 1, where dividing x1 itself would
    // give 2.
    slot.quarterRect = {r.x0 / 4, r.y0 / 4, r.x0 / 4 + (r.x1 - r.x0) / 4,
                        r.y0 / 4 + (r.y1 - r.y0) / 4};
    std::optional<filter::FeatKey> key;
    // The key joins the box with the frame and its content hash, so a moved box or changed content
    // misses. Without a frame key the lookup is empty and the model input is made.
    if (frame) key = filter::FeatKey{r, frame->frame, frame->contentHash};
    model::ModelOutput cached = cachedLabels(featCache, key);
    if (cached.labels) {
      std::fputs("***+++ Cache Hit Features\n", stdout);
      slot.featureOutput = std::move(cached);
      continue;
    }
    ++s.featuresCount;
    // Face n uses slot kFirstFeatureSlot + n, so the third face takes the first slot plus 2. The
    // person frames share one slot instead and are therefore cloned.
    const ModelInputRequest request{kFirstFeatureSlot + static_cast<std::int32_t>(n),
                                    InputRegion{r.x0, r.y0, r.x1, r.y1},
                                    {kFeatureInputSide, kFeatureInputSide}, 0, 0,
                                    kFeatureModelInfix};
    const std::shared_ptr<xImage> tensor =
        prepareModelInput(request, run, s.contexts.front()->framePyramid.get(), &s.kernel);
    if (!tensor || !s.kernel.execute()) return false;
    slot.featureInput = tensor->keep();
  }
  return true;
}

// The mask pairs the detection steps ask for, built by the mask sequences.
MaskImages buildRunMaskPair(xKernel& kernel, RunContext& run, const MaskPairRequest& request,
                            const SkinParameterRecord& settings) {
  std::vector<MaskRegion> regions;
  for (const auto& r : request.regions) regions.push_back({r[0], r[1], r[2], r[3]});
  // A local copy, so the caller's request stays as it was whatever buildMaskPair does with the
  // sigmas.
  MaskSigmas sigmas = request.sigmas;
  const MaskBuild build{
      .k = request.maskIndex,
      .maskName = request.maskIndex == kPersonMaskIndex ? kPersonMaskName : kFaceMaskName,
      .labelMaps = request.labelMaps,
      .regions = regions,
      .working = {request.workingWidth, request.workingHeight},
      .output = {request.outputWidth, request.outputHeight},
      .sizeFactorBase = request.sizeFactorBase,
      .wide = request.wide};
  MaskPair pair = buildMaskPair(&kernel, run, build, sigmas, settings);
  return {std::move(pair.mask), std::move(pair.wideMask)};
}

// The result the next frame starts from.
ResultData runResult(const RunState& s, const RunContext& run, const LevelTableHolder& table) {
  ResultData result;
  result.personMilliseconds = s.masks->personMilliseconds;
  const model::FaceList faces = run.trackedFaces.front().value_or(model::FaceList{});
  result.faceMilliseconds = faces.runMilliseconds;
  // The count limited to the face slots in prepareFaceSlots, which keeps the indexing inside the
  // slot array even if more faces were tracked.
  const std::size_t count = static_cast<std::size_t>(s.masks->faceCounts[0]);
  for (std::size_t i = 0; i < count; ++i) {
    result.featureMilliseconds.push_back(s.masks->faceSets[0][i].featureMilliseconds);
  }
  result.faces = faces;
  result.levelTable = table;
  result.toneCurveCache = run.toneCurveCache;
  result.colorTablesCache = run.colorTablesCache;
  // Without a previous result the three cache pointers stay null, and lookups in the next run
  // simply miss.
  if (s.previous) {
    result.bodyCache = s.previous->bodyCache;
    result.featCache = s.previous->featCache;
    result.faceCache = s.previous->faceCache;
  }
  return result;
}

}  // namespace

// Any value other than 0 and 1, negative ones included, selects five frames.
std::int32_t windowFrameCount(std::int32_t stability) {
  return stability == 0 ? 1 : (stability == 1 ? 3 : 5);
}

std::vector<DetectedFrame> faceDetectionFrames(const std::vector<FrameSource>& window,
                                               std::int32_t windowCount) {
  // The current frame is listed even for an empty window, so the result has at least one entry.
  std::vector<DetectedFrame> frames{{0, 0}};
  if (windowCount != 5 || window.empty()) return frames;
  const FrameSource& current = window.front();
  for (std::size_t i = 1; i < window.size(); ++i) {
    const FrameSource& frame = window[i];
    // The current frame's own validity is tested here too: when it is not valid, no neighbour
    // qualifies.
    if (current.valid != 1 || frame.valid != 1 || frame.index.width != current.index.width ||
        frame.index.height != current.index.height ||
        frame.index.instance != current.index.instance) {
      continue;
    }
    const std::optional<std::int32_t> offset =
        frameOffset(frame.index.time, current.index.time, current.auxValue);
    if (offset && std::abs(*offset) <= 1) frames.push_back({i, *offset});
  }
  return frames;
}

std::optional<RunGeometry> runGeometry(std::int32_t width, std::int32_t height) {
  const std::int32_t variant = chooseHumanVariant(width, height);
  const PersonLabelMap map = personLabelMap(variant);
  const std::optional<Letterbox> person = letterbox(width, height, {map.width, map.height});
  const std::optional<Letterbox> face =
      letterbox(width, height, {kFaceInputWidth, kFaceInputHeight});
  // Stopping here also protects faceBoxInFrame, which divides by the face picture's width and
  // height.
  if (!person || !face) return std::nullopt;
  return RunGeometry{variant, map, {person->left, person->top}, *face};
}

model::Rect faceBoxInFrame(const model::Rect& box, const Letterbox& face, std::int32_t width,
                           std::int32_t height) {
  const auto across = [&](std::int32_t x) {
    // Undoes the letterbox: remove the bar, then scale. With left 0, picture width 640 and a 1920
    // pixel frame, x = 100 becomes 300. The product is formed in 64 bits so that it cannot
    // overflow.
    const std::int64_t v = std::int64_t{x - face.left} * width / face.width;
    // Points in the left bar come out negative and become 0; in the example x = 640 gives 1920 and
    // is held at 1919.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, width - 1));
  };
  const auto down = [&](std::int32_t y) {
    const std::int64_t v = std::int64_t{y - face.top} * height / face.height;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, height - 1));
  };
  model::Rect r{across(box.x0), down(box.y0), across(box.x1), down(box.y1)};
  // Half the excess of height over width goes to each side. A box 200 wide and 300 high, from x =
  // 300 to 500, gets d = 50 and spans 250 to 550. Near a frame edge the clamp leaves it narrower
  // than a square, and a box at least as wide as high is unchanged.
  const std::int32_t d = ((r.y1 - r.y0) - (r.x1 - r.x0)) / 2;
  if (d > 0) {
    r.x0 = std::max(0, r.x0 - d);
    r.x1 = std::min(width - 1, r.x1 + d);
  }
  return r;
}

// Works through early exits, each of which sets out before returning. The order matters: hashes
// need bound contexts, the cache lookup needs hashes, the refill needs the lookup's sets, and the
// effective settings need the tracked faces.
VLFilterRunner::Result& VLFilterRunner::run(Result& out, const std::shared_ptr<xDevice>& device,
                                            const InputData& input, const Result& previous,
                                            const std::vector<FrameSource>& sources,
                                            const FrameSource& output,
                                            const std::uint8_t* hostFlags) {
  const helper::ScopedDuration timing("[_L_D_[Step Filter]");
  if (hostFlags != nullptr && hostFlags[0] == 1) {
    // A present but empty result: the caches and tables of the previous one are not carried on.
    out = ResultData{};
    return out;
  }
  if (sources.empty()) {
    out = previous;
    return out;
  }
  const FrameSource current = sources.front();
  // Built before the kernel so that the exit for a missing device or kernel can already use it.
  const filter::PassthroughRecord<ResultData> passthrough{previous, device, output, current};
  const std::unique_ptr<xKernel> kernel = device ? device->createKernel() : nullptr;
  if (!kernel) return runnerPassthrough(passthrough, out, "skin: no kernel queue on the device");

  RunState s(input, previous, *kernel);
  s.windowCount = windowFrameCount(input.params.stability);
  // Cut to the sources at hand: three sources at the five-frame setting give a window of 3 while
  // windowCount stays 5.
  s.window.assign(sources.begin(),
                  sources.begin() + std::min<std::ptrdiff_t>(sources.size(), s.windowCount));

  const RenderHeights heights{input.renderHeight, input.sourceHeight};
  const LevelPlan plan = pyramidLevelCount(heights, current);
  if (plan.levelCount < kLeastLevels || current.desc.height < kLeastFrameHeight) {
    return runnerPassthrough(passthrough, out, "skin: frame too small for the pyramid");
  }
  const std::optional<RunGeometry> geometry = runGeometry(current.desc.width, current.desc.height);
  if (!geometry) {
    return runnerPassthrough(passthrough, out, "skin: the models' letterbox leaves no picture");
  }
  if (!bindWindow(s, output)) {
    return runnerPassthrough(passthrough, out, "skin: a frame without a bindable context");
  }
  s.detected = faceDetectionFrames(s.window, s.windowCount);
  const std::size_t frames = s.window.size();
  // The per-frame and per-face arrays get their sizes before lookUpCaches and prepareFaceSlots
  // write into them by index.
  s.masks->personLabelImages.resize(frames);
  s.masks->personInputs.resize(frames);
  s.masks->personOutputs.resize(frames);
  s.masks->faceCounts.assign(1, 0);
  s.masks->faceSets.resize(1);
  {
    const helper::ScopedDuration hashing("[_L_D_[Step Hash calculation]");
    s.hashes = computeContentHashes(*kernel, s.contexts);
  }
  lookUpCaches(s);
  if (!refillContexts(s, output)) {
    return runnerPassthrough(passthrough, out, "skin: a frame cannot be converted");
  }

  // The render's run context; the binding attaches it to every frame it hands over.
  const auto run = std::static_pointer_cast<RunContext>(current.aux);
  if (!run || !run->bind(*kernel, current, output)) {
    return runnerPassthrough(passthrough, out, "skin: the output cannot be bound");
  }
  // Clears the faces an earlier render may have left in the context; the entry stays empty until
  // the tracking below fills it.
  run->trackedFaces.assign(1, std::nullopt);
  if (!preparePersonInputs(s, *run, *geometry) || !detectFaces(s, *run, *geometry)) {
    return runnerPassthrough(passthrough, out, "skin: a model input cannot be made");
  }
  run->trackedFaces.front() = trackCurrentFaces(s, *geometry);
  const model::FaceList& faces = *run->trackedFaces.front();
  if (!prepareFaceSlots(s, *run, faces)) {
    return runnerPassthrough(passthrough, out, "skin: a features input cannot be made");
  }

  SkinParameterRecord settings = effectiveSkinSettings(input.params, heights, current, faces.faces);
  // Cleared before the level table is made and before the branches on preview below, so all of
  // them see the same settings.
  if (input.previewOffOnExport != 0) {
    settings.preview = 0;
    settings.viewMode = 0;
  }
  // Handed to the run context before the final sequence; runResult reads both back from there into
  // the new result.
  if (previous) {
    run->toneCurveCache = previous->toneCurveCache;
    run->colorTablesCache = previous->colorTablesCache;
  }
  const LevelTableHolder table =
      levelTable(previous ? previous->levelTable : std::nullopt, settings);

  FrameContext& frame = *s.contexts.front();
  DetectionRun detection{
      .features = {input.modelRunner, s.window, previousCache(previous, &ResultData::featCache),
                   s.masks, s.hashes},
      .persons = {input.modelRunner, s.window, previousCache(previous, &ResultData::bodyCache),
                  s.masks, s.hashes, geometry->humanVariant},
      .current = frame,
      .run = *run,
      .kernel = *kernel,
      .settings = settings,
      .table = table.table,
      .plan = plan,
      .windowCount = s.windowCount,
      .pads = geometry->personPads,
      .labelMap = geometry->labelMap,
      .personWork = !s.personSet.empty(),
      .featureWork = s.featuresCount > 0,
      .buildMasks = buildRunMaskPair};
  // Threads are considered only if at least one model has work left after the cache hits.
  const bool threads = device->isParallel() && (s.featuresCount > 0 || !s.personSet.empty());
  // A preview takes the threaded path with its flag set, whatever the device reports; otherwise
  // the choice above decides.
  const bool detected = settings.preview != 0 ? runDetectionThreads(detection, true)
                        : threads             ? runDetectionThreads(detection, false)
                                              : runDetectionSerial(detection);
  if (!detected) return runnerPassthrough(passthrough, out, "skin: the detections failed");

  // This step only queues the work; the output is written when the kernel executes below.
  const bool queued = settings.preview != 0
                          ? createPreviewMask(frame, *run, kernel.get(), settings)
                          : runCombineLevel0(frame, *run, kernel.get(), settings, table.table, plan);
  if (!queued) return runnerPassthrough(passthrough, out, "skin: the final sequence cannot be queued");
  // A queue that did not run through leaves the output partly written.
  if (!kernel->execute()) return runnerPassthrough(passthrough, out, "skin: the kernel queue failed");

  // The result is built completely before it is assigned, so previous is still intact while being
  // read, even if out refers to the same object.
  out = runResult(s, *run, table);
  return out;
}

}  // namespace vl
