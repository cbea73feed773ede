// Copyright Quorvane. All rights reserved.
// The noise binding's processing of one frame, with a stand-in run that records what it is
// given and ends as the test asks: the preparation on the job's device or the CPU
// fallback, what reaches the run, the previous-result slot, the result of the call and the
// frame statistics.
#include "effects/noise/noise_processing.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/kernel.h"
#include "effects/noise/binding_test_support.h"
#include "host/fake_gpu_device.h"
#include "effects/noise/noise_binding.h"
#include "runner/images.h"
#include "runner/noise/noise_record.h"

namespace pluginroot {
namespace {

using parallelsdk::xDevice;
using parallelsdk::xImageDesc;
using ::testing::Contains;
using ::testing::SizeIs;

// Differs from the source fills 1, 2 and 3 and from the 0x11 the output starts with, so one output
// byte tells whether the run wrote it, a source was copied into it or nobody touched it.
constexpr std::uint8_t kRendered = 0x5A;

// How the stand-in run ends.
enum class Ending {
  processed,      // writes kRendered over the output, result numbered by the run
  passedThrough,  // a step "failed", the source is passed through
  failed,         // a step "failed" and the source cannot be passed through
  noResult,       // processed, with an empty result
};

// What the runs of one test were given.
struct RunLog {
  Ending ending = Ending::processed;
  // Counts over all run objects that share this log. The count also tags each processed result, so
  // a later run can tell which run its previous result came from.
  int runs = 0;
  std::shared_ptr<xDevice> device;
  mz::InputData input;
  std::optional<mz::ResultData> previous;
  // The sources without their contexts, which the log must not keep from the pool; what
  // each context was and the bytes each source showed are noted at the run.
  std::vector<filter::FrameSource> sources;
  // Kept as bare addresses for comparing identity; the tests do not dereference them. Entry i
  // belongs to sources[i], as do the entries of the two vectors below.
  std::vector<const filter::vContext*> contexts;
  std::vector<bool> noiseContexts;
  // Copied during the run, so a test can compare contents afterwards without relying on the buffer
  // behind a source's pixels still existing.
  std::vector<std::vector<std::uint8_t>> sourceBytes;
  filter::FrameSource output;
  // Starts as true so that a test expecting no host flags passes only if a run really recorded a
  // null pointer.
  bool hostFlags = true;
};

// Each processed frame gets a new instance from the tests' factory lambdas, so everything that
// must outlast one frame goes into the RunLog held by reference. The log therefore has to outlive
// the run.
class RecordingRun final : public mz::MZFilterRunner {
 public:
  explicit RecordingRun(RunLog& log) : _log(log) {}

  Result& run(Result& out, const std::shared_ptr<xDevice>& device, const mz::InputData& input,
              const Result& previous, const std::vector<filter::FrameSource>& sources,
              const filter::FrameSource& output, const std::uint8_t* hostFlags) override {
    ++_log.runs;
    _log.device = device;
    _log.input = input;
    _log.previous = previous;
    // Copies the contexts' shared pointers too; the loop below notes what each one is and then
    // drops it from the copy.
    _log.sources = sources;
    _log.contexts.clear();
    _log.noiseContexts.clear();
    _log.sourceBytes.clear();
    for (filter::FrameSource& source : _log.sources) {
      // The address and the type check have to be taken before the reset at the end of this loop
      // body, after which the logged source has no context left.
      _log.contexts.push_back(source.context.get());
      _log.noiseContexts.push_back(
          dynamic_cast<const mz::MZFilterRunner::Context*>(source.context.get()) != nullptr);
      const auto* bytes = static_cast<const std::uint8_t*>(source.pixels);
      _log.sourceBytes.emplace_back(bytes, bytes + filter::frameBytes(source));
      source.context.reset();
    }
    _log.output = output;
    _log.hostFlags = hostFlags != nullptr;
    // A source without pixels leaves the passthrough nothing to copy, which is how Ending::failed
    // is brought about.
    const filter::FrameSource none;
    switch (_log.ending) {
      case Ending::passedThrough:
        // The previous result is handed in along with the frames, so the passthrough can carry it
        // on into `out`.
        return runnerPassthrough({previous, device, output, sources.front()}, out, "test step");
      case Ending::failed:
        return runnerPassthrough({previous, device, output, none}, out, "test step");
      case Ending::noResult:
        // An empty result is still a successful run: the frame counts as rendered, but the next
        // run finds no previous result.
        out.reset();
        return out;
      case Ending::processed:
        break;
    }
    std::memset(output.pixels, kRendered, filter::frameBytes(output));
    mz::ResultData result;
    // The run number serves as a mark: the result of the third run carries sharpening 3, and a
    // later run that receives 3 as its previous result was given that one.
    result.params.sharpening = _log.runs;
    result.cacheUsable = 1;
    out = result;
    return out;
  }

 private:
  RunLog& _log;
};

using GpuMemoryDevice = pluginroot::test::FakeGpuDevice;

// 8 x 4 RGBA 8-bit frames with room for `storageRows` rows.
xImageDesc frameDesc(std::int32_t storageRows = 4) {
  xImageDesc desc;
  desc.bottomUp = 1;
  desc.width = 8;
  desc.height = 4;
  // 8 pixels of 4 bytes make a 32-byte row, so 4 rows take 128 bytes, the size of the source
  // buffers in the tests.
  desc.pitch = 32;
  desc.pixelSize = 4;
  desc.planes = 1;
  desc.storageRows = storageRows;
  desc.format = parallelsdk::kFormatRGBA;
  return desc;
}

class NoiseProcessingTest : public test::NoiseBindingTest {
 protected:
  // Called on a temporary, while the tests render through `binding` and other objects: what the
  // start sets up is shared by binding objects and not tied to this one.
  void SetUp() override { mzBase().start({}); }
  void TearDown() override { mzBase().finish({}); }

  // A CPU job of `frames` frames at times 10, 9, 11, ... with the instance's pool.
  ProcessJob job(std::size_t frames = 1, xImageDesc outputDesc = frameDesc()) {
    ProcessJob j;
    j.usePool = true;
    j.pool = pool;
    j.poolKey = kCpuPoolKey;
    j.device = cpu;
    // The first entry is the current frame and the others its neighbours in time. There are three
    // times and three source buffers, so `frames` may be at most 3.
    const std::int64_t times[] = {10, 9, 11};
    for (std::size_t i = 0; i < frames; ++i) j.frames.push_back({times[i], sources[i].data()});
    // Every call refills the one output buffer that all jobs of the fixture share. It holds at
    // least 4 rows: a 2-row output still gets 128 bytes, a 6-row one 192. A later job with a
    // larger output may move the buffer and leave the pointers of earlier jobs dangling, so jobs
    // kept side by side need the same size.
    output.assign(std::size_t(outputDesc.pitch) * std::max(outputDesc.storageRows, 4), 0x11);
    j.outputPixels = output.data();
    j.sourceDesc = frameDesc();
    j.outputDesc = outputDesc;
    j.instanceId = 77;
    j.auxValue = 1;
    j.memoryKind = kMemoryHost;
    j.deviceMemory = true;
    return j;
  }

  // Takes the record as an untyped pointer so that a test can also pass null.
  bool process(const ProcessJob& j, const void* record) {
    return processNoiseFrame(binding, j, {4, 4}, record,
                             [this] { return std::make_unique<RecordingRun>(log); });
  }
  bool process(const ProcessJob& j) { return process(j, &record); }

  std::shared_ptr<ContextPool> pool = std::make_shared<ContextPool>(ContextPool::kInstanceCapacity);
  std::shared_ptr<xDevice> cpu = filter::makeCpuDevice(1);
  // Each buffer has its own fill value, so the bytes a run saw or passed through identify the
  // frame they came from.
  std::vector<std::uint8_t> sources[3] = {std::vector<std::uint8_t>(128, 1),
                                          std::vector<std::uint8_t>(128, 2),
                                          std::vector<std::uint8_t>(128, 3)};
  std::vector<std::uint8_t> output;
  mzBase binding;
  mz::NoiseRecord record;
  RunLog log;
};

using NoiseProcessingUnstartedTest = test::NoiseBindingTest;

// Uses the fixture without the start in SetUp, so the first render happens before any start in
// this test.
TEST_F(NoiseProcessingUnstartedTest, NothingRendersBeforeTheStartOrAfterTheFinish) {
  std::vector<std::uint8_t> source(128, 1);
  std::vector<std::uint8_t> output(128, 0x11);
  ProcessJob j;
  j.device = filter::makeCpuDevice(1);
  j.frames = {{0, source.data()}};
  j.outputPixels = output.data();
  j.sourceDesc = j.outputDesc = frameDesc();
  RunLog log;
  const mz::NoiseRecord record;
  const auto render = [&] {
    return processNoiseFrame(mzBase(), j, {}, &record,
                             [&] { return std::make_unique<RecordingRun>(log); });
  };

  EXPECT_FALSE(render());
  mzBase().start({});
  // Finishing straight after the start shows that the second refusal comes from the finish and not
  // from a start that never happened.
  mzBase().finish({});
  EXPECT_FALSE(render());

  EXPECT_EQ(log.runs, 0);
  EXPECT_EQ(output, std::vector<std::uint8_t>(128, 0x11));
}

// Each refusal reaches the binding's log with its reason.
TEST_F(NoiseProcessingTest, AJobWithoutRecordFramesOrPixelsNeverReachesTheRunAndSaysWhyInTheLog) {
  ProcessJob noFrames = job();
  noFrames.frames.clear();
  ProcessJob noCurrentPixels = job(2);
  // Missing pixels are an error for the first frame only, even though the second still has its
  // own; on a later frame they merely end the list of sources.
  noCurrentPixels.frames[0].pixels = nullptr;
  ProcessJob noOutput = job();
  noOutput.outputPixels = nullptr;
  ProcessJob noDevice = job();
  // A job without a device is refused for want of contexts, hence the different reason expected in
  // the table.
  noDevice.device.reset();
  const struct {
    const char* what;
    ProcessJob job;
    const void* record;
    const char* logged;
  } cases[] = {
      {"no record", job(), nullptr, "render failed: no parameters"},
      {"no frames", noFrames, &record, "render failed: the job has no device, frames or pixels to process"},
      {"no current pixels", noCurrentPixels, &record,
       "render failed: the job has no device, frames or pixels to process"},
      {"no output", noOutput, &record, "render failed: the job has no device, frames or pixels to process"},
      {"no device", noDevice, &record, "render failed: no processing contexts for the job"},
  };
  for (const auto& c : cases) {
    const std::size_t linesBefore = logLines().size();
    EXPECT_FALSE(process(c.job, c.record)) << c.what;
    const std::vector<std::string> lines = logLines();
    // Exactly one new line per refusal, so a reason logged twice fails as well as a missing one.
    ASSERT_EQ(lines.size(), linesBefore + 1) << c.what;
    // Compares the quoted message and the colon after it; whatever follows on the line is left
    // open.
    EXPECT_TRUE(lines.back().starts_with(fmt::format("- \"{}\": ", c.logged))) << c.what << ": " << lines.back();
  }
  EXPECT_EQ(log.runs, 0);
  EXPECT_EQ(output, std::vector<std::uint8_t>(128, 0x11));
}

TEST_F(NoiseProcessingTest, TheRunGetsTheRecordOnTheFinestLevelPlanAndTheBindingsFlags) {
  // These two values must not reach the run: 0 and 5 are replaced by 1 and 128. The luma level and
  // temporal mode are set to show that the rest of the record passes unchanged.
  record.firstAnalysedLevel = 0;
  record.levelPlanWeight = 5;
  record.lumaLevel = 7;
  record.temporalMode = 2;
  binding.renderEngineHost = true;
  binding.previewOffOnExport = true;
  ASSERT_TRUE(processNoiseFrame(binding, job(), {540, 1080}, &record,
                                [this] { return std::make_unique<RecordingRun>(log); }));

  mz::NoiseRecord expected = record;
  expected.firstAnalysedLevel = 1;
  expected.levelPlanWeight = 128;
  EXPECT_EQ(log.input.record, expected);
  EXPECT_EQ(log.input.renderScale.renderExtent, 540);
  EXPECT_EQ(log.input.renderScale.sourceExtent, 1080);
  EXPECT_EQ(log.input.renderEngineHost, 1);
  EXPECT_EQ(log.input.previewOff, 1);
  // The same device object, not merely another CPU device: a CPU job in host memory runs where it
  // was asked to.
  EXPECT_EQ(log.device, cpu);
  EXPECT_FALSE(log.hostFlags);

  // The second pass on the same binding shows that the flags are read for each frame and not kept
  // from the first.
  binding.renderEngineHost = false;
  binding.previewOffOnExport = false;
  ASSERT_TRUE(process(job()));
  EXPECT_EQ(log.input.renderEngineHost, 0);
  EXPECT_EQ(log.input.previewOff, 0);
}

TEST_F(NoiseProcessingTest, TheSourcesAreTheJobsFramesUpToTheFirstWithoutPixels) {
  ProcessJob j = job(3);
  // With the third of three frames empty, two sources remain and the job is still rendered.
  j.frames[2].pixels = nullptr;
  ASSERT_TRUE(process(j));

  ASSERT_THAT(log.sources, SizeIs(2));
  std::set<const filter::vContext*> contexts;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const filter::FrameSource& s = log.sources[i];
    EXPECT_EQ(s.index.width, 8);
    EXPECT_EQ(s.index.height, 4);
    EXPECT_EQ(s.index.instance, 77);
    EXPECT_EQ(s.index.time, j.frames[i].time);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.desc, j.sourceDesc);
    // The job's own pointer, so host frames are given to the run without a copy in between.
    EXPECT_EQ(s.pixels, j.frames[i].pixels);
    EXPECT_EQ(s.deviceMemory, 1);
    EXPECT_TRUE(log.noiseContexts[i]);
    EXPECT_EQ(s.aux, nullptr);
    // The job carries an auxValue of 1, which is not handed on to its sources.
    EXPECT_EQ(s.auxValue, 0);
    contexts.insert(log.contexts[i]);
  }
  // A set of two addresses means that no context is shared between the sources of one frame.
  EXPECT_THAT(contexts, SizeIs(2));
  EXPECT_EQ(log.output.valid, 0);
  EXPECT_EQ(log.output.desc, j.outputDesc);
  EXPECT_EQ(log.output.pixels, j.outputPixels);
  EXPECT_EQ(log.output.deviceMemory, 1);
  EXPECT_EQ(log.output.context, nullptr);
}

TEST_F(NoiseProcessingTest, PooledContextsServeTheNextFrameAndFreshOnesDoNot) {
  ASSERT_TRUE(process(job()));
  const filter::vContext* first = log.contexts.front();
  ASSERT_TRUE(process(job()));
  // The same address shows that the context went back to the pool after the first frame and was
  // drawn again.
  EXPECT_EQ(log.contexts.front(), first);

  ProcessJob fresh = job();
  fresh.usePool = false;
  ASSERT_TRUE(process(fresh));
  // The pool still holds the first context, so its address cannot have been reused for the fresh
  // one and a different address proves a different object.
  EXPECT_NE(log.contexts.front(), first);
}

TEST_F(NoiseProcessingTest, ThePreviousResultSlotHandsEachRunsResultToTheNext) {
  log.ending = Ending::noResult;
  ASSERT_TRUE(process(job()));

  // After a passthrough without a previous result the slot stays empty.
  log.ending = Ending::passedThrough;
  ASSERT_TRUE(process(job()));
  EXPECT_FALSE(log.previous.has_value());

  log.ending = Ending::processed;
  ASSERT_TRUE(process(job()));
  EXPECT_FALSE(log.previous.has_value());
  // The runs so far were one without a result, one passed through and this one, so the mark is 3.
  const int producer = log.runs;

  // A passthrough carries the last result on; a new binding object finds it as well.
  log.ending = Ending::passedThrough;
  ASSERT_TRUE(process(job()));
  ASSERT_TRUE(log.previous.has_value());
  EXPECT_EQ(log.previous->params.sharpening, producer);
  // This fifth run gets the 3 that the passthrough in the fourth run had to store again; had that
  // run emptied the slot, nothing would arrive here. The temporary binding shows that the slot is
  // not a member of the object.
  EXPECT_TRUE(processNoiseFrame(mzBase(), job(), {}, &record,
                                [this] { return std::make_unique<RecordingRun>(log); }));
  ASSERT_TRUE(log.previous.has_value());
  EXPECT_EQ(log.previous->params.sharpening, producer);
}

TEST_F(NoiseProcessingTest, OnlyARunThatCouldNotEvenPassTheSourceThroughFails) {
  const struct {
    Ending ending;
    bool result;
    // 1 is the fill of the current source, so it proves the passthrough copied it; 0x11 means the
    // output was left as it was.
    std::uint8_t outputByte;
  } cases[] = {
      {Ending::processed, true, kRendered},
      {Ending::passedThrough, true, 1},
      {Ending::failed, false, 0x11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ending));
    log.ending = c.ending;
    // job() refills the output with 0x11 before each case, so bytes from the case before cannot
    // satisfy the check.
    EXPECT_EQ(process(job()), c.result);
    EXPECT_EQ(output, std::vector<std::uint8_t>(128, c.outputByte));
  }
}

TEST_F(NoiseProcessingTest, ACudaJobWhoseContextsDoNotFitRendersOnTheCpuAndWritesTheWholeCopyBack) {
  // The host copy of the output is its storage: storage rows x pitch, whether that is more
  // or fewer rows than the image's height.
  for (const std::int32_t storageRows : {4, 6, 2}) {
    SCOPED_TRACE(storageRows);
    const auto gpu = std::make_shared<GpuMemoryDevice>();
    ProcessJob j = job(2, frameDesc(storageRows));
    j.device = gpu;
    j.poolKey = 0;  // the device's own key: the CPU contexts of earlier frames are not its
    j.memoryKind = kMemoryDevice;
    ASSERT_TRUE(process(j));

    // The run is given a CPU device although the job named the fake GPU.
    ASSERT_NE(dynamic_cast<parallelsdk::xCPUDevice*>(log.device.get()), nullptr);
    ASSERT_THAT(log.sources, SizeIs(2));
    // Another address with the same bytes: the source was read from the device into a host copy
    // before the run.
    EXPECT_NE(log.sources[1].pixels, j.frames[1].pixels);
    EXPECT_EQ(log.sourceBytes[1], sources[1]);
    EXPECT_NE(log.output.pixels, j.outputPixels);
    // 4, 6 and 2 storage rows give 128, 192 and 64 bytes. The image height of 4 would give 128
    // each time and so miss the other two cases.
    const std::uint64_t storage = std::uint64_t(storageRows) * 32;
    // One write of the full storage size, so the result is not sent back row by row or in parts.
    EXPECT_THAT(gpu->writeSizes, ::testing::ElementsAre(storage));
    EXPECT_TRUE(std::all_of(output.begin(), output.begin() + storage,
                            [](std::uint8_t b) { return b == kRendered; }));
  }
}

TEST_F(NoiseProcessingTest, WhereTheCpuFallbackAppliesAndWhatEndsIt) {
  const struct {
    const char* name;
    std::int32_t memoryKind;
    bool poolGone;
    bool failWrites;
    Ending ending;
    bool result;
    int runs;
    // Counts attempted writes: the fake device records the size of a write that it then fails, so
    // the failed write-back also expects 1.
    std::size_t writes;
  } cases[] = {
      {"device-to-host always renders on the CPU", kMemoryDeviceToHost, false, false,
       Ending::processed, true, 1, 1},
      {"host memory never falls back", kMemoryHost, false, false, Ending::processed, false, 0, 0},
      {"a failed write-back fails the frame", kMemoryDevice, false, true, Ending::processed, false,
       1, 1},
      {"a failed run writes nothing back", kMemoryDevice, false, false, Ending::failed, false, 1, 0},
      {"the instance's pool is gone", kMemoryDevice, true, false, Ending::processed, false, 0, 0},
      {"the pool is gone, also after the fallback", kMemoryDeviceToHost, true, false,
       Ending::processed, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place because the factory lambda refers to this very object; it clears the run
    // count and the previous ending.
    log = RunLog{};
    log.ending = c.ending;
    const auto gpu = std::make_shared<GpuMemoryDevice>();
    gpu->failWrites = c.failWrites;
    ProcessJob j = job();
    j.device = gpu;
    j.poolKey = 0;
    j.memoryKind = c.memoryKind;
    // Without its pool the job gets no contexts, on the CPU either, so neither a run nor a write
    // may happen.
    if (c.poolGone) j.pool.reset();
    EXPECT_EQ(process(j), c.result);
    EXPECT_EQ(log.runs, c.runs);
    EXPECT_EQ(gpu->writeSizes.size(), c.writes);
  }
}

TEST_F(NoiseProcessingTest, EachFrameIsCountedWithItsParameterValuesOnlyWhenTheUserAgreed) {
  // Every field gets its own number, so two values swapped in the statistics line would show up.
  record.previewMode = 1;
  record.lumaLevel = 2;
  record.colorLevel = 3;
  record.lumaFilter = 4;
  record.colorFilter = 5;
  record.temporalStrength = 6;
  record.highlights = 7;
  record.midtones = 8;
  record.shadows = 9;
  record.detailSmall = 10;
  record.detailMedium = 11;
  record.detailLarge = 12;
  record.sharpening = 13;
  record.light = 14;
  record.whiteBalance = 15;
  record.previewOffset = 16;
  // Reported among the record's values: it is the 1 between whiteBalance 15 and previewOffset 16
  // in the expected line.
  binding.previewOffOnExport = true;

  binding.collectStatistics = true;
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(process(job()));
  binding.collectStatistics = false;
  // These 12 frames and the device frame below are rendered without consent. They make up the 13
  // counted under the empty value list, apart from the 11 counted with values.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(process(job()));
  ProcessJob cuda = job();
  cuda.device = std::make_shared<GpuMemoryDevice>();
  cuda.poolKey = 0;
  cuda.memoryKind = kMemoryDevice;
  ASSERT_TRUE(process(cuda));
  // The counts have to be in the log before it is read below, which the finish in TearDown would
  // be too late for.
  mzBase().finish({});

  std::vector<std::string> entries;
  for (const std::string& line : logLines()) {
    // Cuts off everything from ",ft:" on, which the expected entries leave out. A line without
    // that text is kept whole, since find then returns npos.
    if (line.starts_with("- {")) entries.push_back(line.substr(0, line.find(",ft:")));
  }
  EXPECT_THAT(entries, Contains("- {fs: [8,4,4,rgba,cpu,cpu]"));
  EXPECT_THAT(entries, Contains("- {fs: [8,4,4,rgba,cpu,cuda]"));
  EXPECT_THAT(entries, Contains("- {pv: [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1,16],pc: 11}"));
  EXPECT_THAT(entries, Contains("- {pv: [],pc: 13}"));
}

}  // namespace
}  // namespace pluginroot
