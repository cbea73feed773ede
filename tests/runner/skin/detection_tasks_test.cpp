// Copyright Quorvane. All rights reserved.
// The feature and person detections of a run on the synthetic models, on their task
// threads beside the level sequences and on the calling thread: both give the label maps
// the models' own rules predict, voted over the window, uploaded and turned into the mask
// requests and the combined face mask; a thread that cannot start takes the calling
// thread's path, and a detector that fails leaves no result behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/cpu_workers.h"
#include "compute/kernel.h"
#include "detector_models.h"
#include "model_test_support.h"
#include "runner/queue_recording.h"
#include "runner/skin/detection_tasks.h"
#include "support/thread_starts.h"

namespace vl {
namespace {

using namespace parallelsdk;

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;
constexpr std::int32_t kWindow = 3;
constexpr std::int32_t kFaces = 3;  // the third face has no features input
// A 4:3 frame in the 512 x 512 person input leaves 64 rows above and below it.
constexpr int kVariant = 0;
constexpr LetterboxPads kPads{0, 64};

// The person label frame f of the window shows at (y, x), and the input that makes the
// synthetic person model see it: the largest of (1 - r - g - b, r, g, b) wins.
std::uint8_t plantedPerson(int f, int y, int x) {
  return static_cast<std::uint8_t>((x / (3 + f) + y / 5) % 4);
}

std::vector<float> personTensor(int f) {
  std::vector<float> t(3 * 512 * 512);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        t[(std::size_t(c) * 512 + y) * 512 + x] = plantedPerson(f, y, x) == c + 1 ? 0.6f : 0.05f;
  return t;
}

// The three-frame vote, written out: the current label when a neighbour agrees with it,
// else the neighbours' label when they agree, else the current one.
std::vector<std::uint8_t> votedPersons() {
  std::vector<std::uint8_t> labels(512 * 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const std::uint8_t m0 = plantedPerson(0, y, x);
      const std::uint8_t m1 = plantedPerson(1, y, x);
      const std::uint8_t m2 = plantedPerson(2, y, x);
      labels[std::size_t(y) * 512 + x] = (m0 == m1 || m0 == m2) ? m0 : (m1 == m2 ? m1 : m0);
    }
  return labels;
}

std::vector<std::uint8_t> bytesOf(const xImage& image) {
  const auto* data = static_cast<const std::uint8_t*>(image.storage()->data());
  return {data, data + image.storage()->size()};
}

std::vector<std::uint8_t> frameBytes() {
  std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t((i * 37 + i / 1280) % 251);
  return bytes;
}

// What the mask builder was asked for, in a form that compares.
using Request = std::tuple<std::string, std::int32_t, std::size_t, std::size_t,
                           std::vector<std::array<std::int32_t, 4>>, std::array<std::int32_t, 4>,
                           std::array<float, 4>, bool>;

// One run's contexts and detection inputs over a patterned frame on a one-thread CPU
// device (its queue runs on the calling thread).
class RunFixture {
 public:
  explicit RunFixture(const std::shared_ptr<model::ModelRunner>& models) : _models(models) {
    const xImageDesc desc = filter::test::hostDesc(kWidth, kHeight, 4, kFormatRGBA);
    EXPECT_TRUE(frame.allocate(_device, desc, desc));
    EXPECT_TRUE(run.allocate(_device, desc, desc));
    filter::FrameSource source;
    source.valid = 1;
    source.desc = desc;
    source.pixels = _pixels.data();
    source.deviceMemory = 1;
    EXPECT_TRUE(frame.prepare(*queue, source, {}, 0));
    EXPECT_TRUE(frame.prepare(*queue, source, {}, 8));
    EXPECT_TRUE(queue->execute());
    for (int f = 0; f < kWindow; ++f) {
      source.index = {kWidth, kHeight, 7, f == 0 ? 0 : (f == 1 ? -1 : 1)};
      window.push_back(source);
      hashes.push_back({std::uint64_t(1000 + f), true});
    }

    masks->personInputs.resize(kWindow);
    masks->personOutputs.resize(kWindow);
    masks->personLabelImages.resize(kWindow);
    for (int f = 0; f < kWindow; ++f) masks->personInputs[f] = model::test::tensorImage(personTensor(f), 512, 512);
    masks->faceCounts = {kFaces};
    masks->faceSets.resize(1);
    const std::vector<float> features(3 * 384 * 384, 0.3f);
    for (int k = 0; k < kFaces; ++k) {
      FaceSlot& slot = masks->faceSets[0][k];
      slot.rect = {40 + 100 * k, 40, 120 + 100 * k, 140};
      slot.quarterRect = {slot.rect.x0 / 4, 10, slot.rect.x0 / 4 + 20, 35};
      if (k < 2) slot.featureInput = model::test::tensorImage(features, 384, 384);
    }
    settings.feathering = 30;
    settings.fillLightOn = 1;
    settings.fineDetails = 25;
    settings.strength = 75;
    settings.smoothing = 60;
    settings.portraitLevel = 96;
    table = buildLevelTable(settings);

    // Known words in the masks the builder hands back, so that the combined face mask can
    // be checked against their maximum.
    for (std::size_t i = 0; i < run.halfSet.size(); ++i) {
      if (!run.halfSet[i]) continue;
      auto* words = static_cast<std::uint16_t*>(run.halfSet[i]->storage()->data());
      const std::size_t n = run.halfSet[i]->storage()->size() / 2;
      for (std::size_t w = 0; w < n; ++w) words[w] = std::uint16_t((w * (i + 3) * 131) % 32769);
    }
    faceMaskWords[0] = wordsOf(*run.halfSet[2]);
    faceMaskWords[1] = wordsOf(*run.halfSet[4]);
  }

  DetectionRun state() {
    const std::weak_ptr<model::ModelRunner> models = _models;
    return DetectionRun{
        .features = {models, window, nullptr, masks, hashes},
        .persons = {models, window, nullptr, masks, hashes, kVariant},
        .current = frame,
        .run = run,
        .kernel = *queue,
        .settings = settings,
        .table = table,
        .plan = plan,
        .windowCount = kWindow,
        .pads = kPads,
        .labelMap = personLabelMap(kVariant),
        .personWork = true,
        .featureWork = true,
        .buildMasks = [this](xKernel&, RunContext& r, const MaskPairRequest& q,
                             const SkinParameterRecord&) {
          requests.emplace_back(std::string(q.name), q.maskIndex, q.labelMaps.size(),
                                std::size_t(std::count(q.labelMaps.begin(), q.labelMaps.end(), nullptr)),
                                q.regions,
                                std::array{q.workingWidth, q.workingHeight, q.outputWidth,
                                           q.outputHeight},
                                q.sigmas, q.wide);
          const std::size_t slot = std::size_t(2 * q.maskIndex + 2);
          return MaskImages{r.halfSet[slot], q.wide ? r.halfSet[slot + 1] : nullptr};
        }};
  }

  static std::vector<std::uint16_t> wordsOf(const xImage& image) {
    const auto* words = static_cast<const std::uint16_t*>(image.storage()->data());
    return {words, words + image.storage()->size() / 2};
  }

  std::shared_ptr<xDevice> _device = std::make_shared<xCPUDevice>(1);
  std::vector<std::uint8_t> _pixels = frameBytes();
  std::shared_ptr<model::ModelRunner> _models;
  FrameContext frame;
  RunContext run;
  std::unique_ptr<xKernel> queue = _device->createKernel();
  std::vector<filter::FrameSource> window;
  std::vector<ContentHash> hashes;
  std::shared_ptr<MaskContext> masks = std::make_shared<MaskContext>();
  SkinParameterRecord settings;
  SkinLevelTable table;
  LevelPlan plan{8, 0};
  std::vector<Request> requests;
  std::array<std::vector<std::uint16_t>, 2> faceMaskWords;
};

class DetectionTasks : public testing::Test {
 protected:
  void SetUp() override {
    models = model::test::detectorRunner(QV_SKIN_FIXTURE_DIR);
    ASSERT_NE(models, nullptr);
  }

  // What every path must have produced from the planted inputs.
  static void expectDetections(RunFixture& f) {
    const MaskContext& m = *f.masks;
    ASSERT_NE(m.personOutputs[0].labels, nullptr);
    EXPECT_TRUE(*m.personOutputs[0].labels == votedPersons());
    EXPECT_EQ(m.personOutputs[0].runMilliseconds, 0);
    for (int frame = 1; frame < kWindow; ++frame) {
      ASSERT_NE(m.personOutputs[frame].labels, nullptr) << frame;
      std::size_t wrong = 0;
      for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
          wrong += (*m.personOutputs[frame].labels)[std::size_t(y) * 512 + x] !=
                   plantedPerson(frame, y, x);
      EXPECT_EQ(wrong, 0u) << frame;
    }
    // The uploaded map: the voted labels, described as the rows the frame fills.
    EXPECT_EQ(m.personLabelImages[0], f.run.personLabels);
    const xImageDesc& d = f.run.personLabels->desc();
    EXPECT_EQ((std::array{d.x, d.y, d.width, d.height, d.pitch}),
              (std::array{0, 64, 512, 384, 512}));
    const std::vector<std::uint8_t> uploaded = bytesOf(*f.run.personLabels);
    const std::vector<std::uint8_t> voted = votedPersons();
    ASSERT_GE(uploaded.size(), voted.size());
    EXPECT_TRUE(std::equal(voted.begin(), voted.end(), uploaded.begin()));

    const std::vector<std::uint8_t> known = model::test::readFixture("features_labels.bin");
    for (int k = 0; k < 2; ++k) {
      const FaceSlot& slot = m.faceSets[0][k];
      ASSERT_NE(slot.featureOutput.labels, nullptr) << k;
      EXPECT_EQ(*slot.featureOutput.labels, known) << k;
      EXPECT_EQ(slot.featureLabelImage, f.run.featureLabels[k]) << k;
      EXPECT_EQ(bytesOf(*slot.featureLabelImage), known) << k;
    }
    EXPECT_EQ(m.faceSets[0][2].featureOutput.labels, nullptr);
    EXPECT_EQ(m.faceSets[0][2].featureLabelImage, nullptr);
    EXPECT_EQ(f.frame.faceCount, kFaces);

    // The masks asked for: the person pair at a quarter and half of the frame, with sigmas
    // (1 + f/1000) 30, (1 + f/2000) 50 and (1 + f/1000) 50 (M = 512, no preview), and one
    // mask per face with features.
    std::vector<Request> requests = f.requests;
    std::sort(requests.begin(), requests.end());
    ASSERT_EQ(requests.size(), 3u);
    const double fe = f.settings.feathering;
    const auto near = [](const std::array<float, 4>& got, std::array<double, 4> want) {
      for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
    };
    // The pyramid's halving: widths halved, heights + 1 halved (240 -> 121 -> 61).
    const std::array<std::int32_t, 4> sizes{80, 61, 160, 121};
    EXPECT_EQ(std::get<0>(requests[0]), "Full");
    EXPECT_EQ(std::get<0>(requests[2]), "Human");
    for (int k = 0; k < 2; ++k) {
      const Request& r = requests[k];
      EXPECT_EQ(std::get<1>(r), k);
      EXPECT_EQ(std::get<2>(r), 1u);
      EXPECT_EQ(std::get<4>(r), (std::vector{m.faceSets[0][k].quarterRect}));
      EXPECT_EQ(std::get<5>(r), sizes);
      near(std::get<6>(r), {(1 + fe / 400) * 80, (1 + fe / 400) * 40, (1 + fe / 200) * 100, 200});
      EXPECT_FALSE(std::get<7>(r));
    }
    const Request& person = requests[2];
    EXPECT_EQ(std::get<1>(person), -1);
    EXPECT_EQ(std::get<2>(person), std::size_t(kWindow));  // one per frame, the first set
    EXPECT_EQ(std::get<3>(person), std::size_t(kWindow - 1));
    EXPECT_EQ(std::get<4>(person), (std::vector<std::array<std::int32_t, 4>>{{0, 0, 80, 61}}));
    EXPECT_EQ(std::get<5>(person), sizes);
    near(std::get<6>(person),
         {(1 + fe / 1000) * 30, (1 + fe / 1000) * 30, (1 + fe / 2000) * 50, (1 + fe / 1000) * 50});
    EXPECT_TRUE(std::get<7>(person));  // fill light on
    EXPECT_EQ(f.run.personMask, f.run.halfSet[0]);
    EXPECT_EQ(f.run.personWideMask, f.run.halfSet[1]);

    // Slot 0 ends as the word-wise maximum of the face masks; the face without features
    // has none.
    EXPECT_EQ(f.run.faceMasks[0], f.run.halfSet[2]);
    EXPECT_EQ(f.run.faceMasks[1], f.run.halfSet[4]);
    EXPECT_EQ(f.run.faceMasks[2], nullptr);
    const std::vector<std::uint16_t> combined = RunFixture::wordsOf(*f.run.faceMasks[0]);
    std::size_t wrong = 0;
    for (std::size_t w = 0; w < combined.size(); ++w)
      wrong += combined[w] != std::max(f.faceMaskWords[0][w], f.faceMaskWords[1][w]);
    EXPECT_EQ(wrong, 0u);
  }

  const model::test::RuntimeRoot _root;
  const model::test::DiagnosticCapture _quiet;
  std::shared_ptr<model::ModelRunner> models;
};

TEST_F(DetectionTasks, OnTheirThreadsAndOnTheCallerGiveTheSameResults) {
  RunFixture serial(models);
  DetectionRun serialState = serial.state();
  ASSERT_TRUE(runDetectionSerial(serialState));
  expectDetections(serial);

  RunFixture threaded(models);
  DetectionRun threadedState = threaded.state();
  ASSERT_TRUE(runDetectionThreads(threadedState, false));
  expectDetections(threaded);
  // The level sequences ran on the caller meanwhile, to the same bytes.
  EXPECT_EQ(bytesOf(*threaded.run.workUp0), bytesOf(*serial.run.workUp0));
  EXPECT_EQ(bytesOf(*threaded.run.workUp1), bytesOf(*serial.run.workUp1));

  RunFixture masksOnly(models);
  DetectionRun maskState = masksOnly.state();
  ASSERT_TRUE(runDetectionThreads(maskState, true));
  expectDetections(masksOnly);
}

// A single face keeps its own mask: nothing is combined into it.
TEST_F(DetectionTasks, OneFaceIsNotCombined) {
  RunFixture f(models);
  f.masks->faceCounts = {1};
  DetectionRun state = f.state();
  ASSERT_TRUE(runDetectionSerial(state));
  EXPECT_EQ(f.frame.faceCount, 1);
  ASSERT_EQ(f.run.faceMasks[0], f.run.halfSet[2]);
  EXPECT_TRUE(RunFixture::wordsOf(*f.run.faceMasks[0]) == f.faceMaskWords[0]);
  EXPECT_EQ(f.masks->faceSets[0][1].featureOutput.labels, nullptr);
}

// Starts that succeed `allowed` times, from any thread, then fail as the system does.
class CountedStarts {
 public:
  explicit CountedStarts(int allowed) : _previous(exchangeThreadStart(start)) {
    _left = allowed;
  }
  ~CountedStarts() { exchangeThreadStart(_previous); }

 private:
  static std::thread start(std::function<void()> body) {
    if (_left.fetch_sub(1) <= 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(body));
  }
  static inline std::atomic<int> _left{0};
  ThreadStart _previous;
};

// No thread, or only the first of the two: the calling thread does the rest, the thread
// that did start is joined, and the results are those of the serial path.
TEST_F(DetectionTasks, AThreadThatCannotStartTakesTheCallersPath) {
  for (const int allowed : {0, 1}) {
    SCOPED_TRACE(testing::Message() << allowed << " starts succeed");
    RunFixture f(models);
    DetectionRun state = f.state();
    bool ok = false;
    {
      const CountedStarts starts(allowed);
      EXPECT_NO_THROW(ok = runDetectionThreads(state, false));
    }
    EXPECT_TRUE(ok);
    expectDetections(f);
  }
}

// With the models gone, or a person model whose input size the inputs do not have, every
// output the task was to write is empty, even one left from before; no labels are
// uploaded and no mask is asked for, and the run still goes on.
TEST_F(DetectionTasks, AFailingDetectorLeavesNoResult) {
  for (const bool modelsGone : {true, false}) {
    SCOPED_TRACE(modelsGone ? "models gone" : "wrong person variant");
    RunFixture f(models);
    DetectionRun state = f.state();
    if (modelsGone) {
      state.features.models.reset();
      state.persons.models.reset();
    } else {
      state.persons.variant = 2;
    }
    f.masks->personOutputs[1] = f.masks->personOutputs[0] =
        model::ModelOutput{nullptr, std::make_shared<const std::vector<std::uint8_t>>(512 * 512),
                           512 * 512, 0, 9};
    f.masks->personLabelImages[0] = f.run.personLabels;
    ASSERT_TRUE(runDetectionThreads(state, true));
    for (const auto& out : f.masks->personOutputs) EXPECT_FALSE(model::hasDetection(out));
    EXPECT_EQ(f.masks->personLabelImages[0], nullptr);
    EXPECT_EQ(f.run.personMask, nullptr);
    EXPECT_EQ(f.run.personWideMask, nullptr);
    const bool featuresRan = !modelsGone;
    EXPECT_EQ(model::hasDetection(f.masks->faceSets[0][0].featureOutput), featuresRan);
    EXPECT_EQ(f.requests.size(), featuresRan ? 2u : 0u);
    if (modelsGone) {
      EXPECT_EQ(f.run.faceMasks[0], nullptr);
    }
  }
}

}  // namespace
}  // namespace vl
