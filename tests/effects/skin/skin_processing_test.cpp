// Copyright Quorvane. All rights reserved.
// The skin binding's processing of one frame with a stand-in run that records what it is
// given and ends as the test asks, under a global manager whose loader the test controls:
// the wait for the loader, what reaches the run, the call's result for each way a run
// ends, the frames without models, the holder's caches after a set-up during a run, the
// pooled contexts of concurrent renders, and the statistics lines.
#include "effects/skin/skin_processing.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "effects/skin/skin_binding.h"
#include "effects/skin/skin_binding_support.h"
#include "effects/skin/skin_manager.h"
#include "host/context_preparation.h"
#include "host/fake_gpu_device.h"
#include "runner/frame_source.h"

namespace pluginroot {
namespace {

using test::kUntouched;

constexpr std::uint8_t kRendered = 0x5A;

enum class Ending { processed, passedThrough, failed };

// What the runs of one render were given.
struct RunLog {
  Ending ending = Ending::processed;
  std::function<void()> during;  // called inside the run
  int runs = 0;
  bool hadModels = false;
  bool hostMemoryDevice = false;
  vl::InputData input;
  std::optional<vl::ResultData> previous;
  // Noted without keeping a reference, which would keep them from the pool.
  std::vector<const filter::vContext*> contexts;
  std::vector<bool> frameContexts;
  std::vector<const void*> runContexts;
  std::vector<std::int64_t> durations;
};

class StandInRun final : public vl::VLFilterRunner {
 public:
  explicit StandInRun(RunLog& log) : _log(log) {}

  Result& run(Result& out, const std::shared_ptr<parallelsdk::xDevice>& device,
              const vl::InputData& input, const Result& previous,
              const std::vector<filter::FrameSource>& sources, const filter::FrameSource& output,
              const std::uint8_t* /*hostFlags*/) override {
    ++_log.runs;
    _log.input = input;
    _log.hadModels = input.modelRunner.lock() != nullptr;
    _log.hostMemoryDevice = device && device->isHostMemory();
    _log.previous = previous;
    for (const filter::FrameSource& source : sources) {
      _log.contexts.push_back(source.context.get());
      _log.frameContexts.push_back(dynamic_cast<const vl::FrameContext*>(source.context.get()));
      // Read back as the run reads it.
      const auto* run = static_cast<const vl::RunContext*>(source.aux.get());
      _log.runContexts.push_back(
          dynamic_cast<const vl::RunContext*>(static_cast<const filter::vContext*>(run)));
      _log.durations.push_back(source.auxValue);
    }
    if (_log.during) _log.during();
    const filter::FrameSource none;
    switch (_log.ending) {
      case Ending::passedThrough:
        return runnerPassthrough({previous, device, output, sources.front()}, out, "test step");
      case Ending::failed:
        return runnerPassthrough({previous, device, output, none}, out, "test step");
      case Ending::processed:
        break;
    }
    std::memset(output.pixels, kRendered, filter::frameBytes(output));
    // As the real run: the previous result's caches travel on in the new result.
    vl::ResultData result = previous.value_or(vl::ResultData{});
    result.faces.faces.resize(2);
    result.faces.faces[0].box = {10, 10, 74, 90};
    result.faces.faces[1].box = {100, 10, 140, 60};
    result.faceMilliseconds = 8;
    result.personMilliseconds = 4;
    result.featureMilliseconds = {2, 6};
    out = result;
    return out;
  }

 private:
  RunLog& _log;
};

vl::priv::LoadedModels runtimeModels() { return {model::ModelRunner::create(), {}}; }

class SkinProcessingTest : public test::SkinBindingTest {
 protected:
  ~SkinProcessingTest() override { vlBase().finish({}); }

  // Starts the binding's globals with a manager whose loader is `load`.
  void start(vl::priv::ModelLoader load = runtimeModels) {
    binding.memoryCache = true;
    ASSERT_TRUE(vl::priv::skinGlobals().start(binding, {}, [&] {
      return std::make_shared<vl::priv::GlobalManager>(load);
    }));
    binding.setupCaches();
  }

  bool process(const ProcessJob& j, RunLog& runLog) {
    return processSkinFrame(binding, j, {200, 240}, &record,
                            [&runLog] { return std::make_unique<StandInRun>(runLog); });
  }
  bool process(const ProcessJob& j) { return process(j, log); }

  test::SkinJobs jobs;
  std::vector<std::uint8_t> output;
  vlBase binding;
  vl::SkinParameterRecord record{};
  RunLog log;
};

TEST_F(SkinProcessingTest, TheFirstRenderWaitsForTheLoaderThread) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  start([released] {
    released.wait();
    return runtimeModels();
  });
  // The loader is released only once the render is on its way, right before it asks for
  // the models: a render that did not wait for the loader would find none.
  const bool rendered = processSkinFrame(binding, jobs.job(output), {240, 240}, &record, [&] {
    release.set_value();
    return std::make_unique<StandInRun>(log);
  });
  EXPECT_TRUE(rendered);
  EXPECT_EQ(log.runs, 1);
  EXPECT_TRUE(log.hadModels);
}

TEST_F(SkinProcessingTest, TheRunGetsTheRecordTheFlagsAndEveryFrameWithItsContexts) {
  start();
  binding.renderEngineHost = true;
  binding.previewOffOnExport = true;
  record.smoothing = 61;
  record.stability = 2;
  ASSERT_TRUE(process(jobs.job(output, 5)));

  ASSERT_EQ(log.runs, 1);
  EXPECT_TRUE(log.hadModels);
  EXPECT_EQ(log.input.params.smoothing, 61);
  EXPECT_EQ(log.input.renderHeight, 200);
  EXPECT_EQ(log.input.sourceHeight, 240);
  EXPECT_EQ(log.input.renderOnlyHost, 1);
  EXPECT_EQ(log.input.previewOffOnExport, 1);
  ASSERT_EQ(log.contexts.size(), 5u);
  EXPECT_EQ(std::set(log.contexts.begin(), log.contexts.end()).size(), 5u);
  EXPECT_EQ(log.frameContexts, std::vector<bool>(5, true));
  ASSERT_NE(log.runContexts.front(), nullptr);
  EXPECT_EQ(log.runContexts, std::vector<const void*>(5, log.runContexts.front()));
  EXPECT_EQ(log.durations, std::vector<std::int64_t>(5, 1));
  // The holder's caches reach the run as the previous result.
  ASSERT_TRUE(log.previous.has_value());
  EXPECT_NE(log.previous->faceCache, nullptr);
}

TEST_F(SkinProcessingTest, ARunThatCannotEvenShowTheSourceIsAFailure) {
  start();
  struct Case {
    const char* name;
    Ending ending;
    bool result;
    std::uint8_t firstByte;
  };
  const Case cases[] = {
      {"processed", Ending::processed, true, kRendered},
      {"passed through", Ending::passedThrough, true, jobs.sources[0][0]},
      {"failed", Ending::failed, false, kUntouched},
  };
  for (const Case& c : cases) {
    RunLog runLog;
    runLog.ending = c.ending;
    EXPECT_EQ(process(jobs.job(output), runLog), c.result) << c.name;
    EXPECT_EQ(output.front(), c.firstByte) << c.name;
  }
}

TEST_F(SkinProcessingTest, AGpuJobWhoseContextsCannotBeMadeRendersOnTheCpuAndWritesBack) {
  start();
  const auto gpu = std::make_shared<test::FakeGpuDevice>();
  ProcessJob j = jobs.job(output, 3);
  j.device = gpu;
  j.poolKey = cudaPoolKey(0, 0);
  j.memoryKind = kMemoryDevice;
  ASSERT_TRUE(process(j));
  EXPECT_EQ(log.runs, 1);
  EXPECT_TRUE(log.hostMemoryDevice);
  EXPECT_NE(log.runContexts.front(), nullptr);
  EXPECT_EQ(gpu->writeSizes, std::vector<std::uint64_t>{output.size()});
  EXPECT_EQ(output, std::vector<std::uint8_t>(output.size(), kRendered));
}

TEST_F(SkinProcessingTest, ACacheSetUpDuringARunStaysInForceAfterItsStore) {
  start();
  const auto before = resultHolder().take()->faceCache;
  ASSERT_NE(before, nullptr);
  // The host switches the memory cache off while the run works with its copy.
  log.during = [this] {
    binding.memoryCache = false;
    binding.setupCaches();
  };
  ASSERT_TRUE(process(jobs.job(output)));
  ASSERT_NE(log.previous->faceCache, nullptr);

  const std::optional<vl::ResultData> held = resultHolder().take();
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->faces.faces.size(), 2u);
  EXPECT_EQ(held->faceCache, nullptr);
  EXPECT_EQ(held->bodyCache, nullptr);
  EXPECT_EQ(held->featCache, nullptr);

  // A purge during the next run: the new, empty caches stay.
  binding.memoryCache = true;
  binding.setupCaches();
  std::shared_ptr<filter::FaceCache> purged;
  RunLog next;
  next.during = [&] {
    binding.setupCaches();
    purged = resultHolder().take()->faceCache;
  };
  ASSERT_TRUE(process(jobs.job(output), next));
  EXPECT_NE(purged, next.previous->faceCache);
  EXPECT_EQ(resultHolder().take()->faceCache, purged);
}

TEST_F(SkinProcessingTest, TwoRendersAtOnceGetDifferentContextsAndThePoolKeepsBoth) {
  start();
  std::barrier bothInRun(2);
  RunLog logs[2];
  std::vector<std::uint8_t> outputs[2];
  for (RunLog& l : logs) l.during = [&] { bothInRun.arrive_and_wait(); };
  const ProcessJob j0 = jobs.job(outputs[0], 3);
  const ProcessJob j1 = jobs.job(outputs[1], 3);
  std::thread other([&] { EXPECT_TRUE(process(j1, logs[1])); });
  EXPECT_TRUE(process(j0, logs[0]));
  other.join();

  std::set<const filter::vContext*> used;
  for (const RunLog& l : logs) {
    ASSERT_EQ(l.contexts.size(), 3u);
    used.insert(l.contexts.begin(), l.contexts.end());
  }
  EXPECT_EQ(used.size(), 6u);
  EXPECT_NE(logs[0].runContexts.front(), logs[1].runContexts.front());

  // Both renders' frame contexts are in the pool now: two draws holding on to the first
  // take exactly them.
  const ContextRecipe recipe = contextRecipe<vl::FrameContext>(makeFrameContext);
  const std::vector<parallelsdk::xImageDesc> descs(3, test::frameDesc());
  const ContextList first =
      acquireContexts(*jobs.pool, kCpuPoolKey, jobs.cpu, descs, test::frameDesc(), true, recipe);
  const ContextList second =
      acquireContexts(*jobs.pool, kCpuPoolKey, jobs.cpu, descs, test::frameDesc(), true, recipe);
  std::set<const filter::vContext*> drawn;
  for (const ContextList* list : {&first, &second}) {
    for (const auto& context : *list) drawn.insert(context.get());
  }
  EXPECT_EQ(drawn, used);
}

TEST_F(SkinProcessingTest, WithoutModelsTheFrameShowsItsSourceAndTheLogSaysWhyOnce) {
  start([] { return vl::priv::LoadedModels{nullptr, "model resource 601 does not match its digest"}; });
  EXPECT_TRUE(process(jobs.job(output)));
  EXPECT_EQ(output, jobs.sources[0]);
  EXPECT_TRUE(process(jobs.job(output)));
  EXPECT_EQ(output, jobs.sources[0]);
  // An output of another size cannot show the source: the render fails, untouched.
  std::vector<std::uint8_t> small;
  EXPECT_FALSE(process(jobs.job(small, 1, test::frameDesc(160, 120))));
  EXPECT_TRUE(test::untouched(small));
  EXPECT_EQ(log.runs, 0);

  const std::vector<std::string> lines = logLines();
  EXPECT_EQ(test::linesContaining(lines, "skin models not loaded (model resource 601 does not "
                                         "match its digest), frames pass through"),
            1u);
  EXPECT_EQ(test::linesContaining(lines, "skin source not passed through: output and source "
                                         "differ in size"),
            1u);
}

TEST_F(SkinProcessingTest, TheStatisticsCarryTheParameterValuesOnlyWithConsent) {
  start();
  // The record's fields in the order the "pkey" line names them, 10, 11, 12, ...
  vl::SkinParameterRecord& r = record;
  std::int32_t* const fields[] = {
      &r.smoothing,   &r.strength,      &r.fineDetails,   &r.uniformity, &r.reduceShine,
      &r.sharpness,   &r.portraitAutomatic, &r.portraitSize, &r.preview, &r.stability,
      &r.sensitivity, &r.feathering,    &r.faceMask,      &r.faceFeatures, &r.skinMask,
      &r.hairMask,    &r.peopleMask,    &r.fillLightOn,   &r.fillIntensity, &r.fillHarshness,
      &r.fillSpread,  &r.toneColorOn,   &r.toneUseMask,   &r.warmth,     &r.tint,
      &r.brightness,  &r.contrast,      &r.viewMode,      &r.viewOffset};
  std::string values = "0,2";  // the preview-off flag and the stand-in's two faces
  for (std::int32_t i = 0; i < std::int32_t(std::size(fields)); ++i) {
    *fields[i] = 10 + i;
    values += "," + std::to_string(10 + i);
  }
  for (const bool consent : {false, true}) {
    binding.collectStatistics = consent;
    for (int frame = 0; frame < 11; ++frame) ASSERT_TRUE(process(jobs.job(output)));
  }
  binding.collectStatistics = false;
  vlBase().finish({});

  const std::vector<std::string> lines = logLines();
  const std::vector<std::string> frames = test::linesStarting(lines, "- {fs: ");
  ASSERT_EQ(frames.size(), 1u);
  // 22 frames, each with faces 64 and 40 wide and the stand-in's model times.
  EXPECT_TRUE(frames[0].starts_with("- {fs: [320,240,4,rgba,cpu,cpu],ft: [")) << frames[0];
  EXPECT_TRUE(frames[0].ends_with("fc: 22,mt: [8,4,4],ms: [40,64,52]}")) << frames[0];
  // Without consent every frame has the empty list; with it, the 31 values.
  EXPECT_EQ(test::linesStarting(lines, "- {pv: "),
            (std::vector<std::string>{"- {pv: [],pc: 11}", "- {pv: [" + values + "],pc: 11}"}));
}

}  // namespace
}  // namespace pluginroot
