// Copyright Quorvane. All rights reserved.
// The model runtime on the real ONNX Runtime library: runners from the suite's common
// folder, sessions on the CPU after the GPU attempt, runs of the synthetic models checked
// against their planted outputs and formulas, and outputs refused unless they have
// exactly their described shape.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model_test_support.h"
#include "runner/skin/face_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/human_model_patch.h"
#include "runner/skin/model_runner.h"

namespace model {
namespace {

using test::DiagnosticCapture;
using test::readFixture;
using test::RuntimeRoot;

// Each test first sets up a RuntimeRoot, since the runner looks for its library there, and then
// makes a runner. Model bytes come from the fixtures and become a session through makeModel or
// createSession, and run takes the model and a plain float array. Most models sit in a runner slot
// keyed by the detector's type, where find looks them up. A result carries a flat array with its
// length and run time, and null values mean that the run was refused. The helpers lower down
// rebuild the expected numbers from index formulas, so they depend on the layout of the synthetic
// models.
TEST(ModelRunner, NeedsTheRuntimeInTheSuitesCommonFolder) {
  {
    // This root makes the common folder but puts no library in it. The inner scope ends it before
    // the full root below is made, so the two never overlap.
    const RuntimeRoot empty(false);
    EXPECT_EQ(ModelRunner::create(), nullptr);
  }
  const RuntimeRoot root;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  // The exact version is pinned, so moving to another runtime library means changing this text
  // too.
  EXPECT_EQ(runner->runtimeVersion(), "1.21.0");
  EXPECT_TRUE(runner->hasFunctionTable());
}

TEST(ModelRunner, MakesModelsOnTheCpuAfterTheGpuAttemptFails) {
  const RuntimeRoot root;
  // The capture has to exist before the model is made, because it collects only the texts sent
  // while it lives.
  const DiagnosticCapture diagnostics;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  const std::vector<std::uint8_t> face = readFixture("face.onnx");
  // Models live in the runner's slots, which release their sessions with the runner.
  runner->slot(typeid(QvFaceDetector)) =
      runner->makeModel<QvFaceDetector>(face.data(), face.size(), true);
  EXPECT_NE(runner->find<QvFaceDetector>(), nullptr);
  // has() compares whole texts, so this must match the diagnostic exactly, not just a part of it.
  EXPECT_TRUE(diagnostics.has("Failed to find DMLCreateDevice in DirectML.dll"));
  // Without the CPU fallback the GPU attempt alone makes nothing.
  EXPECT_EQ(runner->createSession(face.data(), face.size(), true), nullptr);
}

TEST(ModelRunner, RefusesMissingAndUnusableModelBytes) {
  const RuntimeRoot root;
  const DiagnosticCapture diagnostics;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  const std::vector<std::uint8_t> garbage(2000, 0x55);
  // Each of the first two calls spoils one argument only: a null pointer with a size of 10, then a
  // valid pointer with a size of 0.
  EXPECT_EQ(runner->createSession(nullptr, 10, false), nullptr);
  EXPECT_EQ(runner->createSession(garbage.data(), 0, false), nullptr);
  EXPECT_EQ(runner->makeModel<QvFaceDetector>(garbage.data(), garbage.size(), true), nullptr);
  EXPECT_FALSE(diagnostics.texts.empty());  // the runtime's own message
}

TEST(ModelRunner, RunsGiveNothingWithoutInputModelOrSession) {
  const RuntimeRoot root;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  const std::vector<float> input(640 * 480 * 3);
  EXPECT_EQ(runner->find<QvFaceDetector>(), nullptr);
  EXPECT_EQ(runner->run(nullptr, input.data()).values, nullptr);

  const std::vector<std::uint8_t> face = readFixture("face.onnx");
  // The slot is held by reference, so the assignment below fills the runner's own slot and find()
  // sees the model.
  std::unique_ptr<QvModel>& slot = runner->slot(typeid(QvFaceDetector));
  slot = runner->makeModel<QvFaceDetector>(face.data(), face.size(), false);
  ASSERT_NE(runner->find<QvFaceDetector>(), nullptr);
  EXPECT_EQ(runner->run(slot.get(), nullptr).values, nullptr);
  // This run succeeds with the same model and input, which shows that the refusal before it came
  // from the null input and the one at the end from the released session.
  EXPECT_NE(runner->run(slot.get(), input.data()).values, nullptr);
  // Releasing clears the session inside the model's session info but keeps the info object, so the
  // next line can still read through it.
  runner->releaseModelSession(slot.get());
  EXPECT_EQ(slot->session()->session, nullptr);
  EXPECT_EQ(runner->run(slot.get(), input.data()).values, nullptr);
}

// The synthetic face detector's planted faces (tools/models/synthetic.py): stride,
// anchor, score and box in input pixels.
struct PlantedFace {
  int stride;
  int anchor;
  float score;
  std::array<float, 4> box;
};

TEST(ModelRunner, ReturnsTheFaceDetectorsSixOutputsInOrder) {
  const RuntimeRoot root;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  const std::vector<std::uint8_t> face = readFixture("face.onnx");
  runner->slot(typeid(QvFaceDetector)) =
      runner->makeModel<QvFaceDetector>(face.data(), face.size(), false);
  ASSERT_NE(runner->find<QvFaceDetector>(), nullptr);
  const std::vector<float> input(640 * 480 * 3, 0.25f);
  const RunResult result = runner->run(runner->find<QvFaceDetector>(), input.data());
  ASSERT_NE(result.values, nullptr);
  // There are 2 x 80 x 60 = 9600, 2 x 40 x 30 = 2400 and 2 x 20 x 15 = 600 anchors, 12600 in all.
  // Each has one score and four distances, so 5 x 12600 = 63000.
  ASSERT_EQ(result.count, 63000u);
  EXPECT_GE(result.milliseconds, 0);

  // score_8, score_16, score_32 (one value per anchor), then bbox_8, bbox_16, bbox_32
  // (four distances per anchor, in strides, from the anchor point).
  const auto anchors = [](int s) { return 2 * (640 / s) * (480 / s); };
  // Start of a stride's scores, found by adding up the anchors of the finer strides: 0 for 8, 9600
  // for 16 and 12000 for 32. Stride 64 has no output of its own and gives 12600, the end of all
  // the scores.
  const auto scoreAt = [&](int s) {
    int at = 0;
    for (int t = 8; t < s; t *= 2) at += anchors(t);
    return at;
  };
  // The boxes start where the scores end, so stride 8 is at 12600, 16 at 12600 + 4 x 9600 = 51000
  // and 32 at 60600.
  const auto boxAt = [&](int s) {
    int at = scoreAt(64);
    for (int t = 8; t < s; t *= 2) at += 4 * anchors(t);
    return at;
  };
  const PlantedFace planted[] = {{8, 2432, 0.9f, {100, 90, 160, 170}},
                                 {16, 1326, 0.8f, {330, 200, 420, 330}},
                                 {32, 154, 0.7f, {500, 50, 640, 200}}};
  const float* v = result.values.get();
  for (const PlantedFace& p : planted) {
    SCOPED_TRACE(p.stride);
    EXPECT_NEAR(v[scoreAt(p.stride) + p.anchor], p.score, 1e-6);
    // Two anchors share a cell, so two further on is the same anchor of the next cell, where
    // nothing is planted.
    EXPECT_EQ(v[scoreAt(p.stride) + p.anchor + 2], 0.0f);
    const int cols = 640 / p.stride;
    // Halving the anchor gives its cell. Anchor 2432 at stride 8 is cell 1216, column 16 of row
    // 15, so its point is (128, 120). The box from (100, 90) to (160, 170) then has the distances
    // 3.5, 3.75, 4 and 6.25.
    const float ax = float((p.anchor / 2) % cols * p.stride);
    const float ay = float((p.anchor / 2) / cols * p.stride);
    const std::array<float, 4> distances{(ax - p.box[0]) / p.stride, (ay - p.box[1]) / p.stride,
                                         (p.box[2] - ax) / p.stride, (p.box[3] - ay) / p.stride};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[boxAt(p.stride) + 4 * p.anchor + k], distances[k], 1e-5) << k;
    }
  }
}

// Input channel values of pixel (y, x), and the synthetic person model's evidence
// (1 - r - g - b, r, g, b) of that pixel, found at channel 4 (2 dy + dx) + e of output
// position (y / 2, x / 2).
float inputValue(int c, int y, int x) { return float((x * 5 + y * 3 + c * 7) % 13) / 52; }

template <int Variant>
void checkPersonVariant(ModelRunner& runner, const std::vector<std::uint8_t>& person) {
  constexpr HumanModelSize size = QvHumanDetector<Variant>::kSize;
  const int w = size.width, h = size.height;
  SCOPED_TRACE(testing::Message() << w << " x " << h);
  const std::vector<std::uint8_t> patched = patchHumanModel(person, w, h);
  ASSERT_FALSE(patched.empty());
  // Each variant is its own type and so has its own slot; the three sizes do not replace one
  // another in the shared runner.
  std::unique_ptr<QvModel>& model = runner.slot(typeid(QvHumanDetector<Variant>));
  model = runner.makeModel<QvHumanDetector<Variant>>(patched.data(), patched.size(), true);
  ASSERT_NE(model, nullptr);
  // The input is planar: all of channel 0 row by row, then channel 1, then channel 2.
  std::vector<float> input(3 * w * h);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) input[(c * h + y) * w + x] = inputValue(c, y, x);
  const RunResult result = runner.run(model.get(), input.data());
  ASSERT_NE(result.values, nullptr);
  const int ow = w / 2, oh = h / 2;
  // Sixteen channels at half the width and height make four values for each input pixel.
  ASSERT_EQ(result.count, std::size_t(16) * ow * oh);
  for (const auto [y, x] : {std::array{0, 0}, {h - 1, w - 1}, {h / 3, w - 2}, {h - 2, 7}}) {
    const float r = inputValue(0, y, x), g = inputValue(1, y, x), b = inputValue(2, y, x);
    // A channel is at most 12/52, so the three sum to at most 36/52 and the first evidence stays
    // positive.
    const std::array<float, 4> evidence{1 - r - g - b, r, g, b};
    // Number of the pixel within its 2 x 2 block. For (h - 2, 7) with an even height it is 1, so
    // the evidence lies in channels 4 to 7 at column 3 of the last output row.
    const int q = 2 * (y % 2) + x % 2;
    for (int e = 0; e < 4; ++e) {
      EXPECT_NEAR(result.values[((4 * q + e) * oh + y / 2) * ow + x / 2], evidence[e], 1e-5)
          << "y " << y << " x " << x << " e " << e;
    }
  }
}

TEST(ModelRunner, RunsThePatchedPersonModelAtEachVariantSize) {
  const RuntimeRoot root;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  const std::vector<std::uint8_t> person = readFixture("person.onnx");
  checkPersonVariant<1>(*runner, person);
  checkPersonVariant<2>(*runner, person);
  checkPersonVariant<0>(*runner, person);
}

// The square person model under a description of the test's choosing.
class DescribedModel final : public QvModel {
 public:
  DescribedModel(std::shared_ptr<SessionInfo> session, ModelInfo info)
      : QvModel(std::move(session)), _info(std::move(info)) {}
  // The run checks the model's outputs against this description, so a case can claim shapes that
  // the model does not have.
  ModelInfo modelInfo() const override { return _info; }

 private:
  ModelInfo _info;
};

TEST(ModelRunner, GivesNothingForAnOutputNotOfItsDescribedShape) {
  const RuntimeRoot root;
  const DiagnosticCapture quiet;
  const std::shared_ptr<ModelRunner> runner = ModelRunner::create();
  ASSERT_NE(runner, nullptr);
  const std::vector<std::uint8_t> person = readFixture("person.onnx");
  const std::vector<std::uint8_t> face = readFixture("face.onnx");
  const std::vector<ModelOutputSpec> faceOutputs{
      {"score_8", {1, 9600, 1}}, {"score_16", {1, 2400, 1}}, {"score_32", {1, 600, 1}},
      {"bbox_8", {1, 9600, 4}},  {"bbox_16", {1, 2400, 4}},  {"bbox_32", {1, 600, 4}}};
  // Only the last shape is changed, so a check that stopped after the earlier outputs would let
  // these cases through.
  const auto faceWithLast = [&](std::vector<std::int64_t> shape) {
    std::vector<ModelOutputSpec> outputs = faceOutputs;
    outputs.back().shape = std::move(shape);
    return outputs;
  };
  struct Case {
    const char* what;
    bool isFace;  // else the square person model
    std::vector<ModelOutputSpec> outputs;
    bool runs;
  };
  // The cases with fewer and more dimensions hold as many values as the true shape, as 16 x 65536
  // = 16 x 256 x 256. Comparing total counts alone would accept them; the dimensions themselves
  // have to match.
  const Case cases[] = {
      {"as described", false, {{"output", {1, 16, 256, 256}}}, true},
      {"smaller description", false, {{"output", {1, 16, 128, 256}}}, false},
      {"larger description", false, {{"output", {1, 16, 256, 512}}}, false},
      {"other channel count", false, {{"output", {1, 4, 256, 256}}}, false},
      {"fewer dimensions", false, {{"output", {1, 16, 65536}}}, false},
      {"more dimensions", false, {{"output", {1, 16, 256, 256, 1}}}, false},
      {"unknown second output", false, {{"output", {1, 16, 256, 256}}, {"extra", {1}}}, false},
      {"six outputs as described", true, faceOutputs, true},
      {"last of six larger", true, faceWithLast({1, 1200, 4}), false},
      {"last of six smaller", true, faceWithLast({1, 600, 2}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t>& bytes = c.isFace ? face : person;
    // The description starts without outputs, and the loop below enters the case's names and
    // shapes in output order.
    ModelInfo info = c.isFace ? describeModel(0, 640, 480, "input.1", {})
                              : describeModel(4, 512, 512, "input", {});
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      info.outputNames[i] = c.outputs[i].name;
      info.outputShapes[i] = c.outputs[i].shape;
    }
    const std::vector<float> input(static_cast<std::size_t>(info.inputBytes) / sizeof(float), 0.1f);
    DescribedModel model(runner->createSession(bytes.data(), bytes.size(), false), info);
    // Without a session every run gives null, and the cases meant to be refused would pass for the
    // wrong reason.
    ASSERT_NE(model.session(), nullptr);
    const RunResult result = runner->run(&model, input.data());
    EXPECT_EQ(result.values != nullptr, c.runs);
    // This model is a local object and not in a slot, so the test releases its session itself
    // before the next case.
    runner->releaseModelSession(&model);
  }
}

}  // namespace
}  // namespace model
