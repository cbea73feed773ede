// Copyright Quorvane. All rights reserved.
// Run time of each real skin model on ONNX Runtime's CPU provider, with 1 and 4
// intra-operation threads (the argument): the face detector at 640 x 480, the face-features
// model at 384 x 384 and the person model at its three patched sizes. The runtime library
// is placed in a temporary suite common folder, as the plug-in finds it. Then the host-side
// decoding of each model's output: the face decoder on the face model's output for a
// picture, and the projection of the feature and person maps to classes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "runner/skin/face_detector.h"
#include "runner/skin/face_features_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/human_model_patch.h"
#include "runner/skin/model_runner.h"
#include "support/temp_folder.h"

namespace model {
namespace {

std::vector<std::uint8_t> readModel(const char* name) {
  std::ifstream in(std::filesystem::path(QV_SKIN_MODEL_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One runner for the whole program, over the runtime in a temporary common folder.
ModelRunner* sharedRunner() {
  static const qv::test::TempFolder root;
  static const std::shared_ptr<ModelRunner> runner = [] {
    const std::filesystem::path common = root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3";
    std::filesystem::create_directories(common);
    std::filesystem::create_symlink(QV_ONNXRUNTIME_LIBRARY, common / "libonnxruntime.so.1");
    setenv("QV_PROGRAM_FILES_DIR", root.path().c_str(), 1);
    return ModelRunner::create();
  }();
  return runner.get();
}

// A deterministic input: the same values every run.
std::vector<float> benchInput(std::size_t count) {
  std::vector<float> input(count);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = float(i * 2654435761u % 1000) / 1000;
  return input;
}

template <class T>
void runModel(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  ModelRunner* runner = sharedRunner();
  if (runner == nullptr) {
    state.SkipWithError("no ONNX Runtime");
    return;
  }
  runner->setIntraOpThreads(static_cast<int>(state.range(0)));
  const std::unique_ptr<T> model = runner->makeModel<T>(bytes.data(), bytes.size(), false);
  if (model == nullptr) {
    state.SkipWithError("the model could not be made");
    return;
  }
  const std::vector<float> input =
      benchInput(static_cast<std::size_t>(model->modelInfo().inputBytes) / sizeof(float));
  for (auto _ : state) {
    const RunResult result = runner->run(model.get(), input.data());
    if (result.values == nullptr) {
      state.SkipWithError("the run failed");
      break;
    }
    benchmark::DoNotOptimize(result.values.get());
  }
}

template <int Variant>
void BM_PersonModel(benchmark::State& state) {
  constexpr HumanModelSize size = QvHumanDetector<Variant>::kSize;
  runModel<QvHumanDetector<Variant>>(
      state, patchHumanModel(readModel("person.onnx"), size.width, size.height));
}

void BM_FaceDetector(benchmark::State& state) {
  runModel<QvFaceDetector>(state, readModel("face.onnx"));
}

void BM_FaceFeatures(benchmark::State& state) {
  runModel<QvFaceFeaturesDetector>(state, readModel("features.onnx"));
}

void threads(benchmark::internal::Benchmark* b) {
  b->ArgName("intra_op_threads")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The face decoder on the real model's output for a grey picture with a bright square in
// it, at the skin run's threshold and face count.
void BM_DecodeFaces(benchmark::State& state) {
  ModelRunner* runner = sharedRunner();
  const std::vector<std::uint8_t> bytes = readModel("face.onnx");
  const std::unique_ptr<QvFaceDetector> model =
      runner == nullptr ? nullptr : runner->makeModel<QvFaceDetector>(bytes.data(), bytes.size(), false);
  if (model == nullptr) {
    state.SkipWithError("no face model");
    return;
  }
  std::vector<float> tensor(3 * 640 * 480, 0.0f);
  for (std::size_t i = 0; i < tensor.size(); ++i) {
    const std::size_t x = i % 640, y = i / 640 % 480;
    tensor[i] = x > 200 && x < 400 && y > 120 && y < 320 ? 0.6f : 0.0f;
  }
  const ModelOutput output = model->run(runner, tensor, 640);
  if (output.values == nullptr) {
    state.SkipWithError("the run failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(filterFaces(output, 0.2f, 20));
}

// Seeded channel values in [-2, 2], so every class competes.
std::vector<float> channels(std::size_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  std::vector<float> out(count);
  for (float& v : out) v = value(random);
  return out;
}

void BM_DecodeFeatureLabels(benchmark::State& state) {
  const std::vector<float> source = channels(16 * 192 * 192);
  for (auto _ : state) benchmark::DoNotOptimize(decodeFeatureLabels(source));
}

template <int Variant>
void BM_DecodePersonLabels(benchmark::State& state) {
  constexpr HumanModelSize size = QvHumanDetector<Variant>::kSize;
  const std::vector<float> source = channels(std::size_t(16) * (size.width / 2) * (size.height / 2));
  for (auto _ : state) benchmark::DoNotOptimize(decodePersonLabels(source, size));
}

void decodeUnits(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_FaceDetector)->Apply(threads);
BENCHMARK(BM_FaceFeatures)->Apply(threads);
BENCHMARK_TEMPLATE(BM_PersonModel, 1)->Apply(threads);  // 512 x 288
BENCHMARK_TEMPLATE(BM_PersonModel, 2)->Apply(threads);  // 288 x 512
BENCHMARK_TEMPLATE(BM_PersonModel, 0)->Apply(threads);  // 512 x 512
BENCHMARK(BM_DecodeFaces)->Apply(decodeUnits);
BENCHMARK(BM_DecodeFeatureLabels)->Apply(decodeUnits);
BENCHMARK_TEMPLATE(BM_DecodePersonLabels, 1)->Apply(decodeUnits);
BENCHMARK_TEMPLATE(BM_DecodePersonLabels, 2)->Apply(decodeUnits);
BENCHMARK_TEMPLATE(BM_DecodePersonLabels, 0)->Apply(decodeUnits);

}  // namespace
}  // namespace model

BENCHMARK_MAIN();
