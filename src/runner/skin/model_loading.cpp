// Copyright Quorvane. All rights reserved.
// Model loading: digests, restore, and the models made on a short-lived creation thread.
#include "runner/skin/model_loading.h"

#include <fmt/format.h>

#include <exception>
#include <span>
#include <thread>
#include <utility>

#include "runner/skin/face_detector.h"
#include "runner/skin/face_features_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/human_model_patch.h"
#include "runner/skin/model_diagnostics.h"
#include "util/resources.h"

namespace model {
namespace {

using Bytes = qv::util::Bytes;
using ByteRange = std::span<const std::uint8_t>;

// The model types the stored resources are restored with.
constexpr std::int32_t kFaceRestoreType = 5;
constexpr std::int32_t kFeaturesRestoreType = 2;
constexpr std::int32_t kPersonRestoreType = 3;

// Replaces the model in T's slot with one made from `bytes` (the GPU first); true when
// the slot then holds a model.
template <class T>
bool placeModel(ModelRunner& runner, ByteRange bytes) {
  std::unique_ptr<QvModel>& slot = runner.slot(typeid(T));
  runner.releaseModelSession(slot.get());
  slot = runner.makeModel<T>(bytes.data(), bytes.size(), true);
  return slot != nullptr;
}

template <int Variant>
bool placeHumanModel(ModelRunner& runner, ByteRange person) {
  constexpr HumanModelSize size = QvHumanDetector<Variant>::kSize;
  const Bytes patched = patchHumanModel(person, size.width, size.height);
  return !patched.empty() && placeModel<QvHumanDetector<Variant>>(runner, patched);
}

// The models, in loading order. Only the person variants decide the success: without a
// face or face-features model the detection steps go without those detections.
bool createModels(ModelRunner& runner, ByteRange face, ByteRange features, ByteRange person) {
  placeModel<QvFaceDetector>(runner, face);
  placeModel<QvFaceFeaturesDetector>(runner, features);
  return placeHumanModel<1>(runner, person) && placeHumanModel<2>(runner, person) &&
         placeHumanModel<0>(runner, person);
}

// Notes why the loading ends without a runner, for a caller that asked; null always.
std::shared_ptr<ModelRunner> noRunner(std::string* failure, std::string reason) {
  if (failure != nullptr) *failure = std::move(reason);
  return nullptr;
}

// The resource whose stored bytes do not hash to their digest; 0 when every one does. An
// absent face or features resource hashes to the offset basis and differs.
int mismatchedResource(const StoredModels& stored, const ModelDigests& digests) {
  if (qv::util::Fnv1a64(stored.face) != digests.face) return 801;
  if (qv::util::Fnv1a64(stored.features) != digests.features) return 601;
  if (qv::util::Fnv1a64(stored.person) != digests.person) return 501;
  return 0;
}

// The resource that cannot be restored; 0 when every one is.
int unrestoredResource(StoredModels& stored) {
  if (!qv::util::RestoreModelResource(stored.face, kFaceRestoreType)) return 801;
  if (!qv::util::RestoreModelResource(stored.features, kFeaturesRestoreType)) return 601;
  if (!qv::util::RestoreModelResource(stored.person, kPersonRestoreType)) return 501;
  return 0;
}

}  // namespace

StoredModels readStoredModels() {
  return {qv::util::LoadModuleResource({801, "Model5.onnx", L"MODEL"}),
          qv::util::LoadModuleResource({601, "Model2.onnx", L"MODEL"}),
          qv::util::LoadModuleResource({501, "Model3.onnx", L"MODEL"})};
}

std::shared_ptr<ModelRunner> loadModels(const ModelDigests& digests, std::string* failure) {
  try {
    return loadModels(readStoredModels(), digests, failure);
  } catch (const std::exception& e) {  // no memory for the copies
    reportModelDiagnostic(e.what());
    return noRunner(failure, e.what());
  }
}

std::shared_ptr<ModelRunner> loadModels(StoredModels stored, const ModelDigests& digests,
                                        std::string* failure) {
  try {
    std::shared_ptr<ModelRunner> runner = ModelRunner::create();
    if (runner == nullptr) {
      return noRunner(failure, fmt::format("no model runtime at {}",
                                           qv::util::GetOnnxRuntimePaths().runtime.string()));
    }
    if (stored.person.empty()) return noRunner(failure, "model resource 501 is absent");
    if (const int id = mismatchedResource(stored, digests)) {
      return noRunner(failure, fmt::format("model resource {} does not match its digest", id));
    }
    if (const int id = unrestoredResource(stored)) {
      return noRunner(failure, fmt::format("model resource {} cannot be restored", id));
    }
    // The sessions are made on a thread of their own, joined at once; the bytes stay
    // owned here until it has ended.
    bool made = false;
    std::thread creation([&] {
      try {
        made = createModels(*runner, stored.face, stored.features, stored.person);
      } catch (const std::exception& e) {
        reportModelDiagnostic(e.what());
      }
    });
    creation.join();
    return made ? runner : noRunner(failure, "a person model cannot be made");
  } catch (const std::exception& e) {  // the creation thread could not be started or joined
    reportModelDiagnostic(e.what());
    return noRunner(failure, e.what());
  }
}

}  // namespace model
