// Copyright Quorvane. All rights reserved.
// Model loading from the test program's own embedded resources (the synthetic models in
// their stored form, MODEL 801, 601 and 501) and from changed copies of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model_test_support.h"
#include "platform/module/module_base.h"
#include "runner/skin/face_detector.h"
#include "runner/skin/face_features_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/model_loading.h"
#include "skin_model_digests.h"
#include "util/resources.h"

namespace model {
namespace {

using test::RuntimeRoot;

// The order is face, features, person. The tests below replace single entries when they change a
// resource on purpose.
constexpr ModelDigests kDigests{fixtures::kFaceModelDigest, fixtures::kFeaturesModelDigest,
                                fixtures::kPersonModelDigest};

class ModelLoading : public testing::Test {
 protected:
  void SetUp() override { qv::platform::initModuleBase(nullptr); }
  // As a member it is constructed before SetUp runs and lives until the test ends, so it covers
  // both.
  const test::DiagnosticCapture _quiet;
};

// The runner looks detectors up by type, and each variant of the human detector is a type of its
// own, so all three are asked for separately.
TEST_F(ModelLoading, MakesEveryModelFromTheModulesResources) {
  // Has to exist before the models are loaded and stay in scope while they run; the next test
  // shows loading fail when it is built with false.
  const RuntimeRoot root;
  const std::shared_ptr<ModelRunner> runner = loadModels(kDigests);
  ASSERT_NE(runner, nullptr);
  EXPECT_NE(runner->find<QvFaceDetector>(), nullptr);
  EXPECT_NE(runner->find<QvFaceFeaturesDetector>(), nullptr);
  EXPECT_NE(runner->find<QvHumanDetector<1>>(), nullptr);
  EXPECT_NE(runner->find<QvHumanDetector<2>>(), nullptr);
  EXPECT_NE(runner->find<QvHumanDetector<0>>(), nullptr);
  // Variant 2 runs at its portrait size.
  const std::vector<float> input(288 * 512 * 3, 0.5f);
  const RunResult result = runner->run(runner->find<QvHumanDetector<2>>(), input.data());
  ASSERT_NE(result.values, nullptr);
  // The output has 16 values for each position of a 144 x 256 grid, half the 288 x 512 input on
  // both sides.
  EXPECT_EQ(result.count, 16u * 144 * 256);
}

// The failure text is optional: loading gives null with or without a string to receive it. The
// checks pin the start and end of the message and leave the directory between them open.
TEST_F(ModelLoading, NothingWithoutTheRuntime) {
  const RuntimeRoot root(false);
  EXPECT_EQ(loadModels(kDigests), nullptr);
  std::string failure;
  EXPECT_EQ(loadModels(kDigests, &failure), nullptr);
  EXPECT_TRUE(failure.starts_with("no model runtime at /")) << failure;
  EXPECT_TRUE(failure.ends_with("/libonnxruntime.so.1")) << failure;
}

TEST_F(ModelLoading, AnyChangedOrMissingResourceGivesNoRunner) {
  const RuntimeRoot root;
  const StoredModels embedded = readStoredModels();
  ASSERT_FALSE(embedded.face.empty() || embedded.features.empty() || embedded.person.empty());
  std::string none;
  // The unchanged copy has to load first; otherwise the refusals below could have a cause other
  // than the change made to each copy.
  ASSERT_NE(loadModels(embedded, kDigests, &none), nullptr);
  EXPECT_EQ(none, "");
  struct Case {
    const char* what;
    // A pointer to member selects the resource to damage, so one loop body serves all three.
    qv::util::Bytes StoredModels::*resource;
    bool remove;
    const char* failure;
  };
  // An empty face or features resource is reported as a digest mismatch, while an empty person
  // resource has a message of its own.
  const Case cases[] = {
      {"face changed", &StoredModels::face, false, "model resource 801 does not match its digest"},
      {"features changed", &StoredModels::features, false,
       "model resource 601 does not match its digest"},
      {"person changed", &StoredModels::person, false,
       "model resource 501 does not match its digest"},
      {"face missing", &StoredModels::face, true, "model resource 801 does not match its digest"},
      {"features missing", &StoredModels::features, true,
       "model resource 601 does not match its digest"},
      {"person missing", &StoredModels::person, true, "model resource 501 is absent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps the damage of one from reaching the next.
    StoredModels changed = embedded;
    qv::util::Bytes& bytes = changed.*c.resource;
    if (c.remove) {
      bytes.clear();
    } else {
      // Flipping a single bit is enough to change the digest. The emptiness check above keeps the
      // index valid.
      bytes[bytes.size() / 2] ^= 0x01;  // one byte, inside the model's weights
    }
    std::string failure;
    EXPECT_EQ(loadModels(changed, kDigests, &failure), nullptr);
    EXPECT_EQ(failure, c.failure);
  }
}

TEST_F(ModelLoading, AFaceDetectorThatCannotBeMadeLeavesItsSlotEmpty) {
  const RuntimeRoot root;
  StoredModels stored = readStoredModels();
  stored.face.assign(2000, 0x55);  // restores to no model at all
  // The digest is taken from the replaced bytes, so they pass the comparison and the failure moves
  // on to making the detector. That failure costs one slot and not the whole runner: the features
  // detector is still found.
  const ModelDigests digests{qv::util::Fnv1a64(stored.face), kDigests.features, kDigests.person};
  const std::shared_ptr<ModelRunner> runner = loadModels(stored, digests);
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->find<QvFaceDetector>(), nullptr);
  EXPECT_NE(runner->find<QvFaceFeaturesDetector>(), nullptr);
}

TEST_F(ModelLoading, APersonModelThePatcherRefusesGivesNoRunner) {
  const RuntimeRoot root;
  StoredModels stored = readStoredModels();
  // The stored form of the renamed model: type 3 exchanges disjoint blocks, so its
  // restoring list is its own inverse.
  stored.person = test::readFixture("patcher/wrong_input_name.onnx");
  ASSERT_TRUE(qv::util::RestoreModelResource(stored.person, 3));
  // With a matching digest the person model gets as far as being made. Unlike a face detector that
  // cannot be made, this failure withholds the whole runner, and the message differs from the one
  // for a mismatch.
  const ModelDigests digests{kDigests.face, kDigests.features, qv::util::Fnv1a64(stored.person)};
  std::string failure;
  EXPECT_EQ(loadModels(stored, digests, &failure), nullptr);
  EXPECT_EQ(failure, "a person model cannot be made");
}

}  // namespace
}  // namespace model
