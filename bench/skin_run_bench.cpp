// Copyright Quorvane. All rights reserved.
// Whole skin runs on a full-HD frame of the astronaut with the real models on ONNX
// Runtime's CPU provider and the CPU device (4 threads), per frame: the full retouch and
// the mask preview (the detections and the masks alone, without the level sequences and
// the compose), each cold (no caches: every model runs) and with every cache hit (the
// frame rendered before, so no model runs). The retouching's own share is the full run
// less the preview of the same cache state.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "compute/cpu_device.h"
#include "runner/skin/detection_caches.h"
#include "runner/skin/vl_filter_runner.h"
#include "runner/skin/astronaut_run.h"
#include "runner/skin/detector_models.h"
#include "support/temp_folder.h"

namespace vl {
namespace {

// The real models, once for the program, over the runtime in a temporary common folder.
std::shared_ptr<model::ModelRunner> benchModels() {
  static const qv::test::TempFolder root;
  static const std::shared_ptr<model::ModelRunner> models = [] {
    const std::filesystem::path common = root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3";
    std::filesystem::create_directories(common);
    std::filesystem::create_symlink(QV_ONNXRUNTIME_LIBRARY, common / "libonnxruntime.so.1");
    setenv("QV_PROGRAM_FILES_DIR", root.path().c_str(), 1);
    return model::test::detectorRunner(QV_SKIN_MODEL_DIR);
  }();
  return models;
}

// Caches whose clock moves ten seconds a reading, so that they store from their second
// insert on.
ResultData cachingResult() {
  ResultData r;
  const filter::CacheClock clock = [t = std::chrono::steady_clock::time_point{}]() mutable {
    return t += std::chrono::seconds(10);
  };
  r.bodyCache = filter::makeBodyCache(clock);
  r.featCache = filter::makeFeatCache(clock);
  r.faceCache = filter::makeFaceCache(clock);
  return r;
}

void BM_SkinRun(benchmark::State& state) {
  const bool preview = state.range(0) != 0;
  const bool cached = state.range(1) != 0;
  const std::shared_ptr<model::ModelRunner> models = benchModels();
  std::optional<test::HostFrame> frame = test::astronautFrame(QV_SKIMAGE_DATA_DIR);
  if (!models || !frame) {
    state.SkipWithError("no real models or no astronaut picture");
    return;
  }
  const auto device = std::make_shared<parallelsdk::xCPUDevice>(4);
  test::SkinRunFrames f(device, std::move(*frame));
  InputData input;
  input.params = test::defaultSkinRecord(preview ? 2 : 0);
  input.modelRunner = models;
  input.renderHeight = test::kAstronautHeight;
  input.sourceHeight = test::kAstronautHeight;
  const auto render = [&](const VLFilterRunner::Result& previous) {
    VLFilterRunner runner;
    VLFilterRunner::Result out;
    runner.run(out, device, input, previous, {f.sourceFrame()}, f.outputFrame(), nullptr);
    return std::pair{out, runner.outcome()};
  };
  // Two renders fill the caches: the first starts their delay, the second stores.
  VLFilterRunner::Result previous;
  if (cached) {
    previous = cachingResult();
    for (int i = 0; i < 2; ++i) previous = render(previous).first;
  }
  for (auto _ : state) {
    const auto [out, outcome] = render(previous);
    if (outcome != filter::RunOutcome::processed) {
      state.SkipWithError("the run did not process the frame");
      break;
    }
    benchmark::DoNotOptimize(f.output.bytes.data());
  }
}
BENCHMARK(BM_SkinRun)
    ->ArgNames({"preview", "cached"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vl
