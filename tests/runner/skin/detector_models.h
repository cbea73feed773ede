// Copyright Quorvane. All rights reserved.
// A model runner holding the five detection models made from a folder of plain models
// (face.onnx, features.onnx, person.onnx: the synthetic fixtures or the real models), the
// person model patched to each variant's size, and model input images over tensors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/image.h"
#include "runner/skin/face_detector.h"
#include "runner/skin/face_features_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/human_model_patch.h"
#include "runner/skin/model_runner.h"

namespace model::test {

inline std::vector<std::uint8_t> readModelFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class T>
bool makeSlot(ModelRunner& runner, const std::vector<std::uint8_t>& bytes) {
  runner.slot(typeid(T)) = runner.makeModel<T>(bytes.data(), bytes.size(), false);
  return runner.find<T>() != nullptr;
}

template <int Variant>
bool makePersonSlot(ModelRunner& runner, const std::vector<std::uint8_t>& person) {
  constexpr HumanModelSize size = QvHumanDetector<Variant>::kSize;
  return makeSlot<QvHumanDetector<Variant>>(runner,
                                            patchHumanModel(person, size.width, size.height));
}

// A runner (over the runtime of the current suite common folder) with every model of the
// folder; null when one cannot be made.
inline std::shared_ptr<ModelRunner> detectorRunner(const std::filesystem::path& folder) {
  std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  if (runner == nullptr) return nullptr;
  const std::vector<std::uint8_t> person = readModelFile(folder / "person.onnx");
  const bool made = makeSlot<QvFaceDetector>(*runner, readModelFile(folder / "face.onnx")) &&
                    makeSlot<QvFaceFeaturesDetector>(*runner, readModelFile(folder / "features.onnx")) &&
                    makePersonSlot<1>(*runner, person) && makePersonSlot<2>(*runner, person) &&
                    makePersonSlot<0>(*runner, person);
  return made ? runner : nullptr;
}

// A planar float model input image of width x height over a copy of `tensor`.
inline std::shared_ptr<parallelsdk::xImage> tensorImage(const std::vector<float>& tensor,
                                                        std::int32_t width, std::int32_t height) {
  parallelsdk::xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * 4;
  desc.pixelSize = 4;
  desc.planes = 3;
  desc.format = 0x40;
  return std::make_shared<parallelsdk::xImage>(
      desc, std::make_unique<parallelsdk::xDataBuffer>(tensor.data(), tensor.size() * sizeof(float)));
}

}  // namespace model::test
