// Copyright Quorvane. All rights reserved.
#include "runner/skin/cached_detection.h"

#include <cstdio>
#include <exception>

#include "compute/image.h"
#include "runner/skin/face_detector.h"
#include "runner/skin/face_features_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/mask_runs.h"
#include "runner/skin/model_diagnostics.h"
#include "runner/skin/model_runner.h"
#include "util/logger.h"

namespace filter {
namespace {

void printLine(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
}

// What tells one label step's lines and timing apart.
struct StepTexts {
  // Printed when the cache answers, after the entry is found and before it is decoded.
  const char* hit;
  // Printed once the model has run, also when no cache or key was given and when the model found
  // nothing; a missing model prints neither line.
  const char* miss;
  const char* timing;
};

// `step()`, or an empty result when it runs out of memory.
template <class Result, class Step>
Result withoutExceptions(const Step& step) {
  // Everything derived from std::exception ends here, not only a failed allocation. The caller
  // gets a value-initialised result, which it cannot tell from a frame without a detection; the
  // reported message is the only difference. An exception thrown while storing into the cache also
  // discards the result the model had just given.
  try {
    return step();
  } catch (const std::exception& e) {
    model::reportModelDiagnostic(e.what());
    return Result{};
  }
}

// The shared plan of the feature and person steps; `run` finds its model in the runner
// and runs it on the pixels (nothing when the model is missing).
template <class Cache, class Key, class Run>
model::ModelOutput detectLabels(const std::weak_ptr<model::ModelRunner>& models,
                                const parallelsdk::xImage* input, const std::optional<Key>& key,
                                const std::shared_ptr<Cache>& cache, const StepTexts& texts,
                                const Run& run) {
  // The pixels and the model set are checked before the cache is asked, so a frame that is already
  // cached still gives an empty result when either is absent.
  const std::span<const float> pixels = tensorPixels(input);
  if (pixels.empty()) return {};
  // The locked pointer is held until the return, so the model set cannot be destroyed by its other
  // owners while a detector from it is running.
  const std::shared_ptr<model::ModelRunner> runner = models.lock();
  if (runner == nullptr) return {};
  const bool cached = cache != nullptr && key.has_value();
  if (cached) {
    if (const auto entry = cache->find(*key); entry && model::hasDetection(entry->output)) {
      printLine(texts.hit);
      return decodeMaskRuns(entry->output);
    }
  }
  // Created after the lookup, so a cache hit never reaches it. It lives to the end of the function
  // and therefore spans the model run as well as the encoding and the insert.
  const helper::ScopedDuration timing(texts.timing);
  const std::optional<model::ModelOutput> output = run(*runner, pixels, input->desc().width);
  // Disengaged means that the model is missing. A model that ran and found nothing gives an
  // engaged but empty output, which goes on to the miss line.
  if (!output) return {};
  // Only the stored copy is run-length coded. The caller gets the model's own map below, in the
  // same decoded form a hit returns.
  if (cached && model::hasDetection(*output)) cache->insert(*key, {encodeMaskRuns(*output)});
  printLine(texts.miss);
  return *output;
}

// Each variant is a detector type of its own, looked up in the runner by type, so the variant must
// be fixed at compile time; cachedHumanDetect maps the runtime number to an instantiation.
template <int Variant>
std::optional<model::ModelOutput> runHuman(model::ModelRunner& runner,
                                           std::span<const float> pixels, std::int32_t width) {
  auto* detector = runner.find<model::QvHumanDetector<Variant>>();
  if (detector == nullptr) return std::nullopt;
  return detector->run(&runner, pixels, width);
}

// Follows the order of detectLabels, but stores the face result as it is, without run-length
// coding, and keeps the colour signature beside it. A hit thus returns the stored signature
// without computing it again.
FaceCacheEntry detectFace(const std::weak_ptr<model::ModelRunner>& models,
                          const parallelsdk::xImage* input, const std::optional<FrameKey>& key,
                          const std::shared_ptr<FaceCache>& cache, const model::Rect& picture) {
  const std::span<const float> pixels = tensorPixels(input);
  if (pixels.empty()) return {};
  const std::shared_ptr<model::ModelRunner> runner = models.lock();
  if (runner == nullptr) return {};
  const bool cached = cache != nullptr && key.has_value();
  if (cached) {
    if (std::optional<FaceCacheEntry> entry = cache->find(*key)) {
      printLine("***+++ Cache Hit Faces");
      return *entry;
    }
  }
  const helper::ScopedDuration timing("[_L_D_[All Face]");
  auto* detector = runner->find<model::QvFaceDetector>();
  if (detector == nullptr) return {};
  const std::int32_t width = input->desc().width;
  FaceCacheEntry entry;
  entry.output = detector->run(runner.get(), pixels, width);
  // Leaves before the signature is computed, so an empty detection is neither stored nor reported
  // as a miss.
  if (!model::hasDetection(entry.output)) return {};
  const RegionSignature signature = regionSignature(pixels, width, input->desc().height, picture);
  entry.signature = signature.signature;
  entry.signatureValid = signature.signatureValid;
  if (cached) cache->insert(*key, entry);
  printLine("***+++ Cache Miss Faces");
  return entry;
}

}  // namespace

std::span<const float> tensorPixels(const parallelsdk::xImage* input) {
  if (input == nullptr || input->storage() == nullptr) return {};
  const parallelsdk::xBuffer& storage = *input->storage();
  if (storage.data() == nullptr) return {};
  // The span covers the whole storage, whatever the descriptor says, and drops bytes that do not
  // fill a float: 10 bytes give 2 values. A 640 x 480 input of three planes holds 921600 values.
  // The span owns nothing, so the image's storage must outlive it.
  return {static_cast<const float*>(storage.data()), storage.size() / sizeof(float)};
}

FaceCacheEntry cachedFaceDetect(const std::weak_ptr<model::ModelRunner>& models,
                                const parallelsdk::xImage* input,
                                const std::optional<FrameKey>& key,
                                const std::shared_ptr<FaceCache>& cache,
                                const model::Rect& picture) {
  return withoutExceptions<FaceCacheEntry>(
      [&] { return detectFace(models, input, key, cache, picture); });
}

model::ModelOutput cachedFeatureDetect(const std::weak_ptr<model::ModelRunner>& models,
                                       const parallelsdk::xImage* input,
                                       const std::optional<FeatKey>& key,
                                       const std::shared_ptr<FeatCache>& cache) {
  constexpr StepTexts texts{"***+++ Cache Hit Features", "***+++ Cache Miss Features",
                            "[_L_D_[All Features]"};
  const auto run = [](model::ModelRunner& runner, std::span<const float> pixels,
                      std::int32_t width) -> std::optional<model::ModelOutput> {
    auto* detector = runner.find<model::QvFaceFeaturesDetector>();
    if (detector == nullptr) return std::nullopt;
    return detector->run(&runner, pixels, width);
  };
  return withoutExceptions<model::ModelOutput>(
      [&] { return detectLabels(models, input, key, cache, texts, run); });
}

model::ModelOutput cachedHumanDetect(const std::weak_ptr<model::ModelRunner>& models,
                                     const parallelsdk::xImage* input,
                                     const std::optional<FrameKey>& key,
                                     const std::shared_ptr<BodyCache>& cache, int variant) {
  constexpr StepTexts texts{"***+++ Cache Hit Human", "***+++ Cache Miss Human",
                            "[_L_D_[All Human]"};
  // The three instantiations share one signature, so the choice yields a plain function pointer.
  // Any number other than 1 or 2, such as 0 or 7, selects runHuman<0>.
  const auto run = variant == 1   ? runHuman<1>
                   : variant == 2 ? runHuman<2>
                                  : runHuman<0>;
  return withoutExceptions<model::ModelOutput>(
      [&] { return detectLabels(models, input, key, cache, texts, run); });
}

}  // namespace filter
