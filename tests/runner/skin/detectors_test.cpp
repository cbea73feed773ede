// Copyright Quorvane. All rights reserved.
// The three detectors and their cached detect steps on the synthetic models: planted
// faces, a known feature label map and person labels picked by the input colours
// (tools/models/synthetic.py), run on the real ONNX Runtime library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "detector_models.h"
#include "model_test_support.h"
#include "runner/skin/cached_detection.h"
#include "runner/skin/mask_runs.h"

namespace model {
namespace {

using filter::FeatKey;
using filter::FrameKey;
using test::RuntimeRoot;

class Detectors : public testing::Test {
 protected:
  void SetUp() override {
    runner = test::detectorRunner(QV_SKIN_FIXTURE_DIR);
    ASSERT_NE(runner, nullptr);
  }

  const RuntimeRoot _root;
  const test::DiagnosticCapture _quiet;
  std::shared_ptr<ModelRunner> runner;
};

// Pixel (y, x) of channel c of a person input: each pixel's largest of (1 - r - g - b, r,
// g, b) is clear, and the four classes take turns over the picture.
float personInput(int c, int y, int x) {
  const int label = (x / 3 + y / 5) % 4;
  return label == c + 1 ? 0.6f : 0.05f;
}

// The synthetic person model's label: the largest of (1 - r - g - b, r, g, b).
std::uint8_t personLabel(float r, float g, float b) {
  const std::array<float, 4> evidence{1 - r - g - b, r, g, b};
  return std::uint8_t(std::max_element(evidence.begin(), evidence.end()) - evidence.begin());
}

std::vector<float> personTensor(HumanModelSize size) {
  std::vector<float> t(3 * std::size_t(size.width) * size.height);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        t[(std::size_t(c) * size.height + y) * size.width + x] = personInput(c, y, x);
  return t;
}

void expectPersonLabels(const ModelOutput& out, HumanModelSize size) {
  ASSERT_NE(out.labels, nullptr);
  ASSERT_EQ(out.labels->size(), std::size_t(size.width) * size.height);
  EXPECT_EQ(out.byteSize, std::int64_t(out.labels->size()));
  std::size_t wrong = 0;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      const std::uint8_t expected =
          personLabel(personInput(0, y, x), personInput(1, y, x), personInput(2, y, x));
      wrong += (*out.labels)[std::size_t(y) * size.width + x] != expected;
    }
  EXPECT_EQ(wrong, 0u);
}

std::vector<std::uint8_t> knownFeatureLabels() { return test::readFixture("features_labels.bin"); }

TEST_F(Detectors, FaceDetectorFindsThePlantedFaces) {
  auto* face = runner->find<QvFaceDetector>();
  const std::vector<float> tensor(3 * 640 * 480, 0.1f);
  const ModelOutput out = face->run(runner.get(), tensor, 640);
  ASSERT_NE(out.values, nullptr);
  EXPECT_EQ(out.byteSize, 63000 * 4);
  EXPECT_EQ(out.codedSize, 0);
  const FaceList list = filterFaces(out, 0.2f, 5);
  EXPECT_EQ(list.runMilliseconds, out.runMilliseconds);
  // Expected faces of the planted set: overlapping and below-threshold anchors gone, the
  // one reaching the right edge clamped there.
  const std::array<std::array<int, 4>, 3> boxes{{{100, 90, 160, 170}, {330, 200, 420, 330}, {500, 50, 640, 200}}};
  const std::array<float, 3> scores{0.9f, 0.8f, 0.7f};
  ASSERT_EQ(list.faces.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.faces[i].id, int(i) + 1);
    EXPECT_EQ(list.faces[i].box, (Rect{boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]}));
    EXPECT_NEAR(list.faces[i].score, scores[i], 1e-6);
  }
}

TEST_F(Detectors, FeatureDetectorDecodesTheKnownLabelMap) {
  auto* features = runner->find<QvFaceFeaturesDetector>();
  const std::vector<float> tensor(3 * 384 * 384, 0.3f);
  const ModelOutput out = features->run(runner.get(), tensor, 384);
  ASSERT_NE(out.labels, nullptr);
  EXPECT_EQ(*out.labels, knownFeatureLabels());
  EXPECT_EQ(out.byteSize, 147456);
  EXPECT_EQ(out.values, nullptr);
  EXPECT_GE(out.runMilliseconds, 0);
}

TEST_F(Detectors, PersonDetectorsLabelEveryPixelAtTheirSize) {
  expectPersonLabels(runner->find<QvHumanDetector<1>>()->run(
                         runner.get(), personTensor({512, 288}), 512), {512, 288});
  expectPersonLabels(runner->find<QvHumanDetector<2>>()->run(
                         runner.get(), personTensor({288, 512}), 288), {288, 512});
  expectPersonLabels(runner->find<QvHumanDetector<0>>()->run(
                         runner.get(), personTensor({512, 512}), 512), {512, 512});
}

TEST_F(Detectors, GiveNothingForAnotherWidthAShortTensorOrNoRunner) {
  const std::vector<float> big(3 * 640 * 480, 0.2f);
  const std::span<const float> all(big);
  auto* face = runner->find<QvFaceDetector>();
  auto* features = runner->find<QvFaceFeaturesDetector>();
  auto* landscape = runner->find<QvHumanDetector<1>>();
  auto* portrait = runner->find<QvHumanDetector<2>>();
  struct Case {
    const char* what;
    ModelOutput out;
  };
  const Case cases[] = {
      {"face, width 480", face->run(runner.get(), all, 480)},
      {"face, one value short", face->run(runner.get(), all.first(all.size() - 1), 640)},
      {"face, no runner", face->run(nullptr, all, 640)},
      {"features, width 640", features->run(runner.get(), all, 640)},
      {"features, no tensor", features->run(runner.get(), {}, 384)},
      {"features, one value short", features->run(runner.get(), all.first(3 * 384 * 384 - 1), 384)},
      {"landscape person, width 288", landscape->run(runner.get(), all, 288)},
      {"portrait person, width 512", portrait->run(runner.get(), all, 512)},
      {"portrait person, no runner", portrait->run(nullptr, all, 288)},
  };
  for (const Case& c : cases) EXPECT_FALSE(hasDetection(c.out)) << c.what;
  // A run that fails (its session released) gives nothing either.
  runner->releaseModelSession(features);
  EXPECT_FALSE(hasDetection(features->run(runner.get(), all, 384)));
}

// A clock the test moves.
struct TestClock {
  std::shared_ptr<std::chrono::steady_clock::time_point> now =
      std::make_shared<std::chrono::steady_clock::time_point>();
  filter::CacheClock function() const {
    return [now = now] { return *now; };
  }
  void advance(std::chrono::seconds s) const { *now += s; }
};

FrameKey frameKey(std::int64_t time, std::uint64_t hash) {
  FrameKey key;
  key.frame = {640, 480, 7, time};
  key.contentHash = hash;
  return key;
}

// Runs `step` and returns the lines it printed.
template <class Step>
std::string printedBy(Step step) {
  testing::internal::CaptureStdout();
  step();
  return testing::internal::GetCapturedStdout();
}

TEST_F(Detectors, FaceStepAsksTheCacheFirstAndStoresOnlyAfterItsStartDelay) {
  const TestClock clock;
  const auto cache = filter::makeFaceCache(clock.function());
  const auto input = test::tensorImage(std::vector<float>(3 * 640 * 480, 0.1f), 640, 480);
  const std::optional<FrameKey> key = frameKey(12, 99);
  const Rect picture{0, 60, 640, 420};
  filter::FaceCacheEntry entry;
  // The first store attempt only starts the delay; five seconds on, the entry is stored.
  EXPECT_EQ(printedBy([&] { entry = filter::cachedFaceDetect(runner, input.get(), key, cache, picture); }),
            "***+++ Cache Miss Faces\n");
  ASSERT_NE(entry.output.values, nullptr);
  EXPECT_EQ(filterFaces(entry.output, 0.2f, 5).faces.size(), 3u);
  EXPECT_TRUE(entry.signatureValid);
  EXPECT_FLOAT_EQ(entry.signature[0], 0.1f);  // the mean of a uniform picture
  EXPECT_FALSE(cache->find(*key));
  clock.advance(std::chrono::seconds(5));
  EXPECT_EQ(printedBy([&] { filter::cachedFaceDetect(runner, input.get(), key, cache, picture); }),
            "***+++ Cache Miss Faces\n");
  ASSERT_TRUE(cache->find(*key));
  EXPECT_EQ(cache->usedBytes(), 63000u * 4 + 636);

  // A hit runs no model: with the face model's session released it still answers.
  runner->releaseModelSession(runner->find<QvFaceDetector>());
  EXPECT_EQ(printedBy([&] { entry = filter::cachedFaceDetect(runner, input.get(), key, cache, picture); }),
            "***+++ Cache Hit Faces\n");
  EXPECT_EQ(filterFaces(entry.output, 0.2f, 5).faces.size(), 3u);
  // A miss now has no output: nothing printed, nothing stored.
  const std::optional<FrameKey> other = frameKey(13, 99);
  EXPECT_EQ(printedBy([&] { entry = filter::cachedFaceDetect(runner, input.get(), other, cache, picture); }),
            "");
  EXPECT_FALSE(hasDetection(entry.output));
  EXPECT_FALSE(entry.signatureValid);
  EXPECT_FALSE(cache->find(*other));
  EXPECT_EQ(cache->usedBytes(), 63000u * 4 + 636);
}

TEST_F(Detectors, FaceStepWithoutCacheKeyOrPictureArea) {
  const auto input = test::tensorImage(std::vector<float>(3 * 640 * 480, 0.1f), 640, 480);
  const TestClock clock;
  const auto cache = filter::makeFaceCache(clock.function());
  // No key: the model runs, nothing is offered to the cache (its delay does not start).
  filter::FaceCacheEntry entry = filter::cachedFaceDetect(runner, input.get(), std::nullopt, cache, {0, 0, 640, 480});
  EXPECT_NE(entry.output.values, nullptr);
  clock.advance(std::chrono::seconds(5));
  const std::optional<FrameKey> key = frameKey(1, 1);
  filter::cachedFaceDetect(runner, input.get(), key, cache, {0, 0, 640, 480});
  EXPECT_FALSE(cache->find(*key));  // this was the first attempt
  // A picture area outside the input gives no signature.
  entry = filter::cachedFaceDetect(runner, input.get(), std::nullopt, nullptr, {700, 0, 800, 480});
  EXPECT_NE(entry.output.values, nullptr);
  EXPECT_FALSE(entry.signatureValid);
}

TEST_F(Detectors, StepsGiveNothingForAnEmptyInputOrAModelSetThatIsGone) {
  const auto face = test::tensorImage(std::vector<float>(3 * 640 * 480, 0.1f), 640, 480);
  const auto feature = test::tensorImage(std::vector<float>(3 * 384 * 384, 0.1f), 384, 384);
  const parallelsdk::xImage unbacked(face->desc());
  const std::weak_ptr<ModelRunner> gone = ModelRunner::create();  // released at once
  EXPECT_FALSE(hasDetection(filter::cachedFaceDetect(runner, nullptr, std::nullopt, nullptr, {}).output));
  EXPECT_FALSE(hasDetection(filter::cachedFaceDetect(runner, &unbacked, std::nullopt, nullptr, {}).output));
  EXPECT_FALSE(hasDetection(filter::cachedFaceDetect(gone, face.get(), std::nullopt, nullptr, {}).output));
  EXPECT_FALSE(hasDetection(filter::cachedFeatureDetect(gone, feature.get(), std::nullopt, nullptr)));
  EXPECT_FALSE(hasDetection(filter::cachedHumanDetect(runner, nullptr, std::nullopt, nullptr, 0)));
  // A face input handed to the feature step is too wide for its model.
  EXPECT_FALSE(hasDetection(filter::cachedFeatureDetect(runner, face.get(), std::nullopt, nullptr)));
}

TEST_F(Detectors, FeatureStepStoresCodedLabelsAndAnswersHitsDecoded) {
  const TestClock clock;
  const auto cache = filter::makeFeatCache(clock.function());
  const auto input = test::tensorImage(std::vector<float>(3 * 384 * 384, 0.3f), 384, 384);
  FeatKey key;
  key.faceBox = {10, 20, 110, 140};
  key.frame = {1920, 1080, 3, 40};
  key.contentHash = 5;
  const std::optional<FeatKey> k = key;
  filter::cachedFeatureDetect(runner, input.get(), k, cache);  // starts the delay
  clock.advance(std::chrono::seconds(6));
  model::ModelOutput out;
  EXPECT_EQ(printedBy([&] { out = filter::cachedFeatureDetect(runner, input.get(), k, cache); }),
            "***+++ Cache Miss Features\n");
  EXPECT_EQ(*out.labels, knownFeatureLabels());
  EXPECT_EQ(out.codedSize, 0);  // returned as the model gave it
  const auto stored = cache->find(key);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->output.byteSize, 147456);
  EXPECT_EQ(cache->usedBytes(), std::uint64_t(stored->output.codedSize) + 56);

  runner->releaseModelSession(runner->find<QvFaceFeaturesDetector>());
  EXPECT_EQ(printedBy([&] { out = filter::cachedFeatureDetect(runner, input.get(), k, cache); }),
            "***+++ Cache Hit Features\n");
  ASSERT_NE(out.labels, nullptr);
  EXPECT_EQ(*out.labels, knownFeatureLabels());
  EXPECT_EQ(out.codedSize, 0);
}

TEST_F(Detectors, PersonStepRunsTheRequestedVariantAndNeverStoresAnEmptyResult) {
  const TestClock clock;
  const auto cache = filter::makeBodyCache(clock.function());
  const auto landscape = test::tensorImage(personTensor({512, 288}), 512, 288);
  const auto square = test::tensorImage(personTensor({512, 512}), 512, 512);
  const std::optional<FrameKey> first = frameKey(1, 1), second = frameKey(2, 2);
  expectPersonLabels(filter::cachedHumanDetect(runner, landscape.get(), first, cache, 1), {512, 288});
  clock.advance(std::chrono::seconds(5));
  // Variants other than 1 and 2 are the square model.
  expectPersonLabels(filter::cachedHumanDetect(runner, square.get(), second, cache, 7), {512, 512});
  EXPECT_TRUE(cache->find(*second));
  // The portrait variant refuses a landscape input.
  EXPECT_FALSE(hasDetection(filter::cachedHumanDetect(runner, landscape.get(), std::nullopt, cache, 2)));

  // A failed run prints its miss, gives nothing and leaves the key free.
  runner->releaseModelSession(runner->find<QvHumanDetector<1>>());
  const std::uint64_t used = cache->usedBytes();
  model::ModelOutput out;
  EXPECT_EQ(printedBy([&] { out = filter::cachedHumanDetect(runner, landscape.get(), first, cache, 1); }),
            "***+++ Cache Miss Human\n");
  EXPECT_FALSE(hasDetection(out));
  EXPECT_FALSE(cache->find(*first));
  EXPECT_EQ(cache->usedBytes(), used);
  // A missing model runs nothing and prints nothing.
  std::unique_ptr<QvModel>& portrait = runner->slot(typeid(QvHumanDetector<2>));
  runner->releaseModelSession(portrait.get());
  portrait.reset();
  EXPECT_EQ(printedBy([&] { out = filter::cachedHumanDetect(runner, landscape.get(), first, cache, 2); }), "");
  EXPECT_FALSE(hasDetection(out));
}

}  // namespace
}  // namespace model
