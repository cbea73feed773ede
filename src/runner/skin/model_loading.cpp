// Copyright Quorvane. All rights reserved.
// Model loading: digests, restore, and the models made on a short-lived creation thread.
#include "runner/skin/model_loading.h"

#include <exception>
#include <span>
#include <thread>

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

}  // namespace

StoredModels readStoredModels() {
  return {qv::util::LoadModuleResource({801, "Model5.onnx", L"MODEL"}),
          qv::util::LoadModuleResource({601, "Model2.onnx", L"MODEL"}),
          qv::util::LoadModuleResource({501, "Model3.onnx", L"MODEL"})};
}

std::shared_ptr<ModelRunner> loadModels(const ModelDigests& digests) {
  try {
    return loadModels(readStoredModels(), digests);
  } catch (const std::exception& e) {  // no memory for the copies
    reportModelDiagnostic(e.what());
    return nullptr;
  }
}

std::shared_ptr<ModelRunner> loadModels(StoredModels stored, const ModelDigests& digests) {
  try {
    std::shared_ptr<ModelRunner> runner = ModelRunner::create();
    if (runner == nullptr || stored.person.empty()) return nullptr;
    // An absent face or features resource hashes to the offset basis and fails here.
    if (qv::util::Fnv1a64(stored.face) != digests.face ||
        qv::util::Fnv1a64(stored.features) != digests.features ||
        qv::util::Fnv1a64(stored.person) != digests.person) {
      return nullptr;
    }
    if (!qv::util::RestoreModelResource(stored.face, kFaceRestoreType) ||
        !qv::util::RestoreModelResource(stored.features, kFeaturesRestoreType) ||
        !qv::util::RestoreModelResource(stored.person, kPersonRestoreType)) {
      return nullptr;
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
    return made ? runner : nullptr;
  } catch (const std::exception& e) {  // the creation thread could not be started or joined
    reportModelDiagnostic(e.what());
    return nullptr;
  }
}

}  // namespace model
