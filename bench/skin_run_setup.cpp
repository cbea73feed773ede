// Copyright Quorvane. All rights reserved.
#include "skin_run_setup.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

#include "effects/skin/skin_params.h"
#include "runner/skin/astronaut_run.h"
#include "runner/skin/detection_caches.h"
#include "runner/skin/detector_models.h"
#include "support/temp_folder.h"

namespace vl::bench {
namespace {

// The real models, once for the program, over the runtime in a temporary common folder.
std::shared_ptr<model::ModelRunner> realModels() {
  // Declared before the models, so it is destroyed after them at program exit: the folder and its
  // link outlast the runner made over them.
  static const qv::test::TempFolder root;
  static const std::shared_ptr<model::ModelRunner> models = [] {
    const std::filesystem::path common = root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3";
    std::filesystem::create_directories(common);
    std::filesystem::create_symlink(QV_ONNXRUNTIME_LIBRARY, common / "libonnxruntime.so.1");
    // Set before detectorRunner is called; the last argument 1 replaces a value the environment
    // already had.
    setenv("QV_PROGRAM_FILES_DIR", root.path().c_str(), 1);
    return model::test::detectorRunner(QV_SKIN_MODEL_DIR);
  }();
  return models;
}

// Caches whose clock moves ten seconds a reading, so that they store from their second
// insert on.
ResultData cachingResult() {
  ResultData r;
  // The clock steps before it answers, so its readings are 10 s, 20 s, 30 s, whatever time the
  // renders really take.
  const filter::CacheClock clock = [t = std::chrono::steady_clock::time_point{}]() mutable {
    return t += std::chrono::seconds(10);
  };
  r.bodyCache = filter::makeBodyCache(clock);
  r.featCache = filter::makeFeatCache(clock);
  r.faceCache = filter::makeFaceCache(clock);
  return r;
}

}  // namespace

SkinParameterRecord skinRecord(SkinSetup setup) {
  using namespace pluginroot;
  const bool mask = setup == SkinSetup::maskOverWhite || setup == SkinSetup::maskOverBlack;
  // The argument is 0 without a mask, 1 for the mask over white and 2 for the mask over black.
  SkinParameterRecord record =
      test::defaultSkinRecord(!mask ? 0 : (setup == SkinSetup::maskOverWhite ? 1 : 2));
  const auto set = [&record](std::int32_t id, std::int32_t value) {
    mapSkinParam(id, &record, value);
  };
  switch (setup) {
    case SkinSetup::strongSmoothing:
      set(kSkinSmoothing, 100);
      set(kSkinStrength, 100);
      set(kSkinUniformity, 100);
      set(kSkinFineDetails, 0);
      set(kSkinSharpness, 0);
      break;
    case SkinSetup::fillLightAndTone:
      set(kSkinFillLightOn, 1);
      set(kSkinFillIntensity, 80);
      set(kSkinToneColorOn, 1);
      set(kSkinWarmth, 30);
      set(kSkinTint, -20);
      set(kSkinBrightness, 15);
      set(kSkinContrast, 25);
      set(kSkinReduceShine, 60);
      break;
    case SkinSetup::splitView:
      set(kSkinViewMode, 1);
      set(kSkinViewOffset, 20);
      break;
    // The defaults need no change, and the two mask set-ups got theirs from defaultSkinRecord
    // above.
    default:
      break;
  }
  return record;
}

SkinRunRig::SkinRunRig(std::int32_t cpuMode, std::int32_t width, std::int32_t height,
                       SkinSetup setup)
    : _device(std::make_shared<parallelsdk::xCPUDevice>(cpuMode)) {
  std::optional<test::HostFrame> frame =
      test::astronautFrame(QV_SKIMAGE_DATA_DIR, width, height);
  _input.params = skinRecord(setup);
  const std::shared_ptr<model::ModelRunner> models = realModels();
  _input.modelRunner = models;
  _input.renderHeight = height;
  _input.sourceHeight = height;
  // Leaves _frames null and _ready false. renderFrom dereferences _frames, so ready() has to be
  // checked before fillCaches() or render().
  if (!frame || !models) return;
  _frames = std::make_unique<test::SkinRunFrames>(_device, std::move(*frame));
  _ready = _frames->allocated;
}

// Each call makes a new runner, so earlier results reach a run through `previous` alone. Any
// outcome other than processed gives false.
bool SkinRunRig::renderFrom(const VLFilterRunner::Result& previous, VLFilterRunner::Result& out) {
  VLFilterRunner runner;
  runner.run(out, _device, _input, previous, {_frames->sourceFrame()}, _frames->outputFrame(),
             nullptr);
  return runner.outcome() == filter::RunOutcome::processed;
}

bool SkinRunRig::fillCaches() {
  // The first render starts the caches' delay, the second stores.
  _previous = cachingResult();
  // Each pass hands its result to the next, which is how the second render meets the caches the
  // first one used. `out` is separate because _previous is being read while the run writes its
  // result.
  for (int i = 0; i < 2; ++i) {
    VLFilterRunner::Result out;
    if (!renderFrom(_previous, out)) return false;
    _previous = std::move(out);
  }
  return true;
}

// The result is dropped and _previous is not replaced, so repeated calls all start from the same
// one: cold before a fillCaches(), with the filled caches after it.
bool SkinRunRig::render() {
  VLFilterRunner::Result out;
  return renderFrom(_previous, out);
}

}  // namespace vl::bench
