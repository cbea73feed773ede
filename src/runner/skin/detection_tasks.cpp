// Copyright Quorvane. All rights reserved.
#include "runner/skin/detection_tasks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>

#include "compute/cpu_workers.h"
#include "compute/kernel.h"
#include "compute/pyramid.h"
#include "kernels/kernel_names.h"
#include "kernels/mask_combine_pixels.h"
#include "runner/skin/cached_detection.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/level_sequences.h"

namespace vl {
namespace {

using parallelsdk::xImage;
using parallelsdk::xImageDesc;

// Each task owns one bit of the shared word, so the caller can tell which detection finished and
// both together read as 3.
constexpr std::uint32_t kFeaturesDone = 1;
constexpr std::uint32_t kPersonsDone = 2;

// True when the output is a decoded label map of exactly `bytes` bytes.
bool holdsLabels(const model::ModelOutput& output, std::size_t bytes) {
  // Run-length coded labels are refused because the votes and uploads read `bytes` bytes straight
  // from the array, which a shorter coded one would not hold.
  return output.labels && output.codedSize == 0 && output.labels->size() == bytes &&
         output.byteSize == static_cast<std::int64_t>(bytes);
}

// Negative sizes are raised to zero before the conversion, which would otherwise turn them into
// huge counts.
std::size_t mapBytes(const PersonLabelMap& map) {
  return static_cast<std::size_t>(std::max(map.width, 0)) *
         static_cast<std::size_t>(std::max(map.height, 0));
}

// Faces of face set `set` that its slots hold.
std::size_t trackedFaces(const MaskContext& masks, std::size_t set = 0) {
  // The count is limited to the slots that exist, so callers can index the set's slots with any
  // value below the result.
  if (set >= masks.faceCounts.size() || set >= masks.faceSets.size()) return 0;
  return static_cast<std::size_t>(std::clamp<std::int32_t>(
      masks.faceCounts[set], 0, static_cast<std::int32_t>(kFaceSlots)));
}

// The masks' output and working sizes: the current frame halved once and twice.
bool maskSizes(const FrameContext& current, xImageDesc& output, xImageDesc& working) {
  if (!current.inputImage) return false;
  output = parallelsdk::halfSize(current.inputImage->desc());
  working = parallelsdk::halfSize(output);
  return true;
}

// The person label of one pixel over the window's maps.
std::uint8_t votedLabel(const std::array<const std::uint8_t*, 5>& maps, std::int32_t n,
                        std::size_t p) {
  const std::uint8_t m0 = maps[0][p];
  // With three frames a label needs two votes to win; when all three differ the current frame
  // decides. Labels 2, 5, 5 give 5, and 1, 2, 3 give 1.
  if (n == 3) {
    const std::uint8_t m1 = maps[1][p];
    const std::uint8_t m2 = maps[2][p];
    if (m0 == m1 || m0 == m2) return m0;
    return m1 == m2 ? m1 : m0;
  }
  // Three equal labels out of five are already a majority, so the counters are skipped for such
  // pixels.
  if (maps[1][p] == m0 && maps[2][p] == m0) return m0;
  // The most frequent label; a later frame takes over only with a higher count, so ties go
  // to the earlier frame. Every byte value has a counter: a label outside the model's
  // classes is counted like any other.
  std::array<std::uint8_t, 256> counts{};
  for (const std::uint8_t* map : maps) ++counts[map[p]];
  std::uint8_t best = m0;
  // For labels 1, 2, 2, 3, 3 the best moves from 1 to 2 at the second map, and 3, with the same
  // count of two, does not replace it.
  for (std::size_t i = 1; i < maps.size(); ++i) {
    if (counts[maps[i][p]] > counts[best]) best = maps[i][p];
  }
  return best;
}

bool runLevelSequences(DetectionRun& s) {
  FrameContext& frame = s.current;
  parallelsdk::xKernel* kernel = &s.kernel;
  // The stages are queued in this order, and the first failure stops the later ones from being
  // queued.
  return runEdgeDetection(frame, s.run, kernel, s.settings, s.table, s.plan) &&
         runSmoothLevels(frame, s.run, kernel, s.settings, s.table, s.plan) &&
         runCombineLevel1(frame, s.run, kernel, s.settings, s.table, s.plan);
}

// The person masks from the labels, or none when there are no labels to upload.
bool personMasksFromLabels(DetectionRun& s) {
  MaskContext& masks = *s.persons.masks;
  if (uploadPersonLabels(s.labelMap, s.run, masks, s.windowCount, s.pads)) {
    return buildPersonMasks(s);
  }
  // Having no usable labels is not a failure. The masks and label images are cleared so that the
  // compose does not pick up those of an earlier frame.
  s.run.personMask.reset();
  s.run.personWideMask.reset();
  for (auto& image : masks.personLabelImages) image.reset();
  return true;
}

bool faceMasksFromLabels(DetectionRun& s) {
  uploadFeatureLabels(s.run, *s.features.masks, 1);
  // `buildFaceMasks` executes the queue for each face but leaves the final merge queued, so it
  // takes one more execution here.
  return buildFaceMasks(s) && s.kernel.execute();
}

// What follows the detections when they ran on the calling thread.
bool finishOnCaller(DetectionRun& s, bool maskOnly) {
  if (!maskOnly && !runLevelSequences(s)) return false;
  // Both results are taken before they are combined, so a failed person mask does not keep the
  // face masks from being built. The level launches queued above run with the first execution
  // inside these calls.
  const bool persons = personMasksFromLabels(s);
  const bool faces = faceMasksFromLabels(s);
  return persons && faces;
}

// Joins a task thread however the caller leaves.
class TaskThread {
 public:
  explicit TaskThread(std::thread thread) : _thread(std::move(thread)) {}
  // Destroying a joinable `std::thread` would terminate the process, and the task still refers to
  // the caller's `done` word, so every exit has to wait here.
  ~TaskThread() { join(); }
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // This must be asked before `join`, after which a thread that did start also reads as not
  // joinable.
  bool started() const { return _thread.joinable(); }
  void join() {
    if (_thread.joinable()) _thread.join();
  }

 private:
  std::thread _thread;
};

// Runs `detect` on a task thread that then publishes `bit` and wakes the caller.
template <class Task>
std::thread startDetection(void (*detect)(const Task&), const Task& task,
                           std::atomic<std::uint32_t>& done, std::uint32_t bit) {
  // The task is copied into the thread but `done` is held by reference, so it must outlive the
  // thread. The bit is set only after `detect` returns, which lets a caller that sees it read the
  // results. One notification is enough because only the calling thread waits.
  return parallelsdk::startTaskThread([detect, task, &done, bit] {
    detect(task);
    done.fetch_or(bit, std::memory_order_seq_cst);
    done.notify_one();
  });
}

bool runOnTaskThreads(DetectionRun& s, bool maskOnly) {
  // `done` is declared before both thread holders and so is destroyed after their destructors have
  // joined.
  std::atomic<std::uint32_t> done{0};
  TaskThread features(startDetection(detectFeatures, s.features, done, kFeaturesDone));
  // When no thread could be started, the same work runs in sequence on the calling thread.
  if (!features.started()) {
    detectFeatures(s.features);
    detectPersons(s.persons);
    return finishOnCaller(s, maskOnly);
  }
  TaskThread persons(startDetection(detectPersons, s.persons, done, kPersonsDone));
  if (!persons.started()) {
    // The feature results must be complete before `finishOnCaller` reads them.
    features.join();
    detectPersons(s.persons);
    return finishOnCaller(s, maskOnly);
  }
  // The level work is executed while the detectors run. On failure the early return still waits
  // for both threads through their holders.
  if (!maskOnly && !(runLevelSequences(s) && s.kernel.execute())) return false;
  bool ok = true;
  std::uint32_t handled = 0;
  while (handled != (kFeaturesDone | kPersonsDone)) {
    const std::uint32_t seen = done.load(std::memory_order_seq_cst);
    if ((seen & kFeaturesDone) && !(handled & kFeaturesDone)) {
      // The call stands before `&& ok` so that the work is done even when the other detection's
      // masks have failed.
      ok = faceMasksFromLabels(s) && ok;
      handled |= kFeaturesDone;
    }
    if ((seen & kPersonsDone) && !(handled & kPersonsDone)) {
      ok = personMasksFromLabels(s) && ok;
      handled |= kPersonsDone;
    }
    // The wait returns at once if the word has changed since `seen` was loaded, so a bit set
    // during mask building is not missed. If features finish first, `seen` is 1 and the face masks
    // are built; should persons finish meanwhile, the word is 3, `wait(1)` does not block and the
    // next pass handles them.
    if (handled != (kFeaturesDone | kPersonsDone)) done.wait(seen, std::memory_order_seq_cst);
  }
  // The person thread first, as both are joined before the run goes on.
  persons.join();
  features.join();
  return ok;
}

}  // namespace

std::optional<filter::FrameKey> frameKey(const std::vector<filter::FrameSource>& window,
                                         const std::vector<ContentHash>& hashes, std::size_t i) {
  // Without a key the detection goes ahead with no cache identity, so a frame with an unreadable
  // hash cannot be mistaken for another.
  if (i >= window.size() || i >= hashes.size() || window[i].valid != 1 || !hashes[i].valid) {
    return std::nullopt;
  }
  return filter::FrameKey{window[i].index, hashes[i].value};
}

PersonLabelMap personLabelMap(int variant) {
  const model::HumanModelSize size = model::humanModelSize(variant);
  PersonLabelMap map{.width = size.width, .height = size.height, .desc = {}};
  map.desc.width = size.width;
  map.desc.height = size.height;
  // One byte per pixel and a pitch equal to the width leave no row padding, so the map takes
  // exactly width x height bytes, as `mapBytes` assumes.
  map.desc.pitch = size.width;
  map.desc.pixelSize = 1;
  map.desc.format = kMaskFormat;
  return map;
}

void detectFeatures(const FeaturesTask& task) {
  if (!task.masks) return;
  MaskContext& masks = *task.masks;
  const std::size_t faces = trackedFaces(masks);
  // The pointer is null only when there are no faces, and then none of the loops below run.
  std::array<FaceSlot, kFaceSlots>* slots = faces > 0 ? &masks.faceSets[0] : nullptr;
  constexpr std::size_t kMapBytes = std::size_t{kFeatureMapSide} * kFeatureMapSide;
  try {
    // Results collect here and reach the slots only once every face is done, so an exception
    // midway cannot leave a mix of new and old results.
    std::array<model::ModelOutput, kFaceSlots> outputs;
    // Index 0 is the current frame. All its faces share this frame key and differ by their box.
    const std::optional<filter::FrameKey> frame = frameKey(task.window, task.hashes, 0);
    for (std::size_t i = 0; i < faces; ++i) {
      const FaceSlot& slot = (*slots)[i];
      if (!slot.featureInput) continue;
      std::optional<filter::FeatKey> key;
      if (frame) key = filter::FeatKey{slot.rect, frame->frame, frame->contentHash};
      model::ModelOutput out =
          filter::cachedFeatureDetect(task.models, slot.featureInput.get(), key, task.cache);
      // An output of the wrong size leaves its entry empty, and the loop below then clears the
      // slot's older result. Slots without an input keep what they hold.
      if (holdsLabels(out, kMapBytes)) outputs[i] = std::move(out);
    }
    for (std::size_t i = 0; i < faces; ++i) {
      if ((*slots)[i].featureInput) (*slots)[i].featureOutput = std::move(outputs[i]);
    }
  } catch (...) {
    // Running out of memory midway: no face keeps a result of this run.
    for (std::size_t i = 0; i < faces; ++i) {
      if ((*slots)[i].featureInput) (*slots)[i].featureOutput = {};
    }
  }
}

void detectPersons(const PersonTask& task) {
  if (!task.masks) return;
  MaskContext& masks = *task.masks;
  // Inputs and outputs are paired by index, so only the part both vectors have is visited.
  const std::size_t count = std::min(masks.personInputs.size(), masks.personOutputs.size());
  const std::size_t bytes = mapBytes(personLabelMap(task.variant));
  try {
    std::vector<model::ModelOutput> outputs(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!masks.personInputs[i]) continue;
      model::ModelOutput out =
          filter::cachedHumanDetect(task.models, masks.personInputs[i].get(),
                                    frameKey(task.window, task.hashes, i), task.cache, task.variant);
      if (holdsLabels(out, bytes)) outputs[i] = std::move(out);
    }
    // As with the faces, outputs are replaced only after the whole window has run, and frames
    // without an input keep their earlier labels.
    for (std::size_t i = 0; i < count; ++i) {
      if (masks.personInputs[i]) masks.personOutputs[i] = std::move(outputs[i]);
    }
  } catch (...) {
    for (std::size_t i = 0; i < count; ++i) {
      if (masks.personInputs[i]) masks.personOutputs[i] = {};
    }
  }
}

model::ModelOutput votePersonLabels(const PersonLabelMap& map, std::int32_t windowCount,
                                    const MaskContext& masks) {
  const auto start = std::chrono::steady_clock::now();
  if (masks.personOutputs.empty()) return {};
  const model::ModelOutput& current = masks.personOutputs[0];
  const std::size_t len = mapBytes(map);
  const std::size_t frames = static_cast<std::size_t>(std::clamp(windowCount, 0, 5));
  if (len == 0 || masks.personOutputs.size() < frames) return current;
  // At least entry 0 is checked, even for a window count of zero, because the copy below reads it.
  // One missing or short map makes the whole vote fall back to the current frame.
  for (std::size_t i = 0; i < std::max<std::size_t>(frames, 1); ++i) {
    const auto& labels = masks.personOutputs[i].labels;
    if (!labels || labels->size() < len) return current;
  }
  auto voted = std::make_shared<std::vector<std::uint8_t>>(len);
  // Only windows of three and five frames vote; any other count copies the current frame's labels.
  if (windowCount == 3 || windowCount == 5) {
    std::array<const std::uint8_t*, 5> maps{};
    for (std::size_t i = 0; i < maps.size(); ++i) {
      // With three frames the last two pointers repeat the current frame, so none stays null; the
      // three-frame vote does not read them.
      maps[i] = masks.personOutputs[i < frames ? i : 0].labels->data();
    }
    for (std::size_t p = 0; p < len; ++p) (*voted)[p] = votedLabel(maps, windowCount, p);
  } else {
    std::copy_n(current.labels->begin(), len, voted->begin());
  }
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::printf("***+++ Average Features Duration: %f ms\n",
              static_cast<double>(micros.count()) / 1000.0);
  // The votes go into a new block because label arrays are shared with the caches. `codedSize`
  // stays 0, which marks the labels as decoded for `holdsLabels`.
  model::ModelOutput out;
  out.byteSize = static_cast<std::int64_t>(len);
  out.labels = std::move(voted);
  return out;
}

bool uploadFeatureLabels(RunContext& run, MaskContext& masks, std::int32_t setCount) {
  constexpr std::size_t kMapBytes = std::size_t{kFeatureMapSide} * kFeatureMapSide;
  for (std::size_t s = 0; s < static_cast<std::size_t>(std::max(setCount, 0)); ++s) {
    for (std::size_t j = 0; j < trackedFaces(masks, s); ++j) {
      FaceSlot& slot = masks.faceSets[s][j];
      // A face without usable labels is passed over and does not stop the upload of the others.
      if (!holdsLabels(slot.featureOutput, kMapBytes)) continue;
      slot.featureMilliseconds = slot.featureOutput.runMilliseconds;
      slot.featureLabelImage = run.featureLabels[j];
      if (!slot.featureLabelImage) return false;
      slot.featureLabelImage->write(slot.featureOutput.labels->data(), kMapBytes);
    }
  }
  return true;
}

bool uploadPersonLabels(const PersonLabelMap& map, RunContext& run, MaskContext& masks,
                        std::int32_t windowCount, LetterboxPads pads) {
  if (masks.personOutputs.empty()) return false;
  const model::ModelOutput out =
      windowCount < 2 ? masks.personOutputs[0] : votePersonLabels(map, windowCount, masks);
  const std::size_t bytes = mapBytes(map);
  // The pads are taken off both sides: a 512x512 map with a top pad of 112 and no left pad leaves
  // 512x288.
  const std::int32_t width = map.width - 2 * pads.left;
  const std::int32_t height = map.height - 2 * pads.top;
  // Everything is checked before the context is touched, so a false result leaves the masks and
  // the label image as they were.
  if (bytes == 0 || !holdsLabels(out, bytes) || pads.left < 0 || pads.top < 0 || width <= 0 ||
      height <= 0) {
    return false;
  }
  masks.personMilliseconds = out.runMilliseconds;
  if (run.personLabels) {
    if (masks.personLabelImages.empty()) masks.personLabelImages.resize(1);
    masks.personLabelImages[0] = run.personLabels;
    // The view is narrowed to the area inside the pads but keeps the full map's pitch, so its rows
    // still step over the padding. The write therefore sends the whole map, not only the visible
    // part.
    xImageDesc desc = map.desc;
    desc.x = pads.left;
    desc.y = pads.top;
    desc.width = width;
    desc.height = height;
    run.personLabels->desc() = desc;
    run.personLabels->write(out.labels->data(), bytes);
  }
  // The current frame's entry now holds the labels that were uploaded, which are the voted ones
  // for a window of two or more.
  masks.personOutputs[0] = out;
  return true;
}

bool buildPersonMasks(DetectionRun& s) {
  MaskContext& masks = *s.persons.masks;
  xImageDesc l1;
  xImageDesc l2;
  if (!maskSizes(s.current, l1, l2)) return false;
  MaskImages pair;
  // Without a label image the pair stays empty, and the moves below then clear both person masks.
  if (!masks.personLabelImages.empty() && masks.personLabelImages[0]) {
    const float f = static_cast<float>(s.settings.feathering);
    const float m = static_cast<float>(std::max(s.labelMap.width, s.labelMap.height));
    const float t = s.settings.preview == 0 ? 1.0f : 0.5f;
    // The blur widths follow the label map's longer side and are halved in preview. With a side of
    // 512, feathering 100 and no preview, the scale is 1, `narrow` is 1.1 x 30 = 33 and the last
    // two sigmas are 52.5 and 55; in preview `narrow` is 16.5.
    const float scale = m / 512.0f * t;
    const float narrow = (1.0f + f / 1000.0f) * 30.0f * scale;
    // The single region covers the whole quarter-size frame. The wide mask is requested only while
    // fill light or tone colour is on; otherwise the compose uses the ordinary person mask in its
    // place.
    const MaskPairRequest request{
        .name = "Human",
        .maskIndex = -1,
        .labelMaps = masks.personLabelImages,
        .regions = {{0, 0, l2.width, l2.height}},
        .workingWidth = l2.width,
        .workingHeight = l2.height,
        .outputWidth = l1.width,
        .outputHeight = l1.height,
        .sigmas = {narrow, narrow, (1.0f + f / 2000.0f) * 50.0f * scale,
                   (1.0f + f / 1000.0f) * 50.0f * scale},
        .sizeFactorBase = 512.0f,
        .wide = s.settings.fillLightOn != 0 || s.settings.toneColorOn != 0};
    pair = s.buildMasks(s.kernel, s.run, request, s.settings);
  }
  s.run.personMask = std::move(pair.mask);
  s.run.personWideMask = std::move(pair.wideMask);
  return s.kernel.execute();
}

bool buildFaceMasks(DetectionRun& s) {
  MaskContext& masks = *s.features.masks;
  xImageDesc l1;
  xImageDesc l2;
  if (!maskSizes(s.current, l1, l2)) return false;
  const std::size_t faces = trackedFaces(masks);
  s.current.faceCount = static_cast<std::int32_t>(faces);
  const float f = static_cast<float>(s.settings.feathering);
  for (std::size_t k = 0; k < faces; ++k) {
    // Feathering widens the first three sigmas and leaves the last at 200: a value of 100 gives
    // 100, 50, 150 and 200.
    MaskPairRequest request{
        .name = "Full",
        .maskIndex = static_cast<std::int32_t>(k),
        .labelMaps = {},
        .regions = {},
        .workingWidth = l2.width,
        .workingHeight = l2.height,
        .outputWidth = l1.width,
        .outputHeight = l1.height,
        .sigmas = {(1.0f + f / 400.0f) * 80.0f, (1.0f + f / 400.0f) * 40.0f,
                   (1.0f + f / 200.0f) * 100.0f, 200.0f},
        .sizeFactorBase = 512.0f,
        .wide = false};
    for (const auto& set : masks.faceSets) {
      // Maps and regions are added together, so a skipped set leaves no gap between a map and its
      // rectangle.
      if (!set[k].featureLabelImage) continue;
      request.labelMaps.push_back(set[k].featureLabelImage);
      request.regions.push_back(set[k].quarterRect);
    }
    // The first face set decides whether the face gets a mask at all; labels from the other sets
    // alone are not enough.
    s.run.faceMasks[k] = masks.faceSets[0][k].featureLabelImage
                             ? s.buildMasks(s.kernel, s.run, request, s.settings).mask
                             : nullptr;
    // Each face's launches are executed before the next face's are queued, and a failure ends the
    // loop with the later masks untouched.
    if (!s.kernel.execute()) return false;
  }
  const std::shared_ptr<xImage>& first = s.run.faceMasks[0];
  // The merge writes into the first face's mask, which is also one of its inputs. A single face
  // needs no merge.
  if (first && faces > 1) {
    const std::shared_ptr<xImage> placeholder = emptyImage(s.kernel);
    parallelsdk::xKernelCall& call = s.kernel.call(parallelsdk::kernels::kMaskMaxName);
    // Every slot passes an image, so the argument positions stay fixed however many faces there
    // are; the count passed below tells the kernel the number of faces.
    for (const auto& mask : s.run.faceMasks) call.argImage(mask ? mask : placeholder, true);
    call.argImage(first, false)
        .argBytes(parallelsdk::kernels::MaskCount{static_cast<std::int32_t>(faces)});
    call.rows = first->desc().height;
    // The launch width comes from the pitch, not the image width: a pitch of 960 gives 120
    // columns.
    call.columns = first->desc().pitch / 8;
  }
  return true;
}

bool runDetectionThreads(DetectionRun& state, bool maskOnly) {
  try {
    return runOnTaskThreads(state, maskOnly);
  } catch (...) {
    // Out of memory on the calling thread: the task threads are joined on the way out.
    return false;
  }
}

bool runDetectionSerial(DetectionRun& state) {
  try {
    // A detection that is switched off leaves its earlier outputs in place, and `finishOnCaller`
    // builds the masks from those.
    if (state.featureWork) detectFeatures(state.features);
    if (state.personWork) detectPersons(state.persons);
    return finishOnCaller(state, false);
  } catch (...) {
    return false;
  }
}

}  // namespace vl
