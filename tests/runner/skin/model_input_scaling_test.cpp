// Copyright Quorvane. All rights reserved.
// Model input scaling: the letterbox of landscape, portrait, square and extreme frames
// against the bar formula in double precision, the person model's variant, the pyramid
// level a region is scaled from, what prepareModelInput queues and refuses, and a run on
// the CPU that fills the picture and leaves the bars zero.
#include "runner/skin/model_input_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "runner/queue_recording.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/skin_run_settings.h"
#include "uniform_frame_run.h"

namespace vl {
namespace {

using namespace parallelsdk;
using filter::test::hostDesc;
using filter::test::QueueOnlyKernel;
using filter::test::viewArg;

// The bar on one side: half of what the frame, scaled to the other side, leaves free,
// both quotients truncated toward zero, never negative.
std::int32_t referenceBar(double outer, double other, double a, double b) {
  // For 1920 x 1080 in 640 x 480, the top bar starts from 640 x 1080 / 1920 = 360 rows and gives
  // (480 - 360) / 2 = 60. The left bar starts from 853 columns, more than the 640 there are, so
  // its negative half is raised to 0.
  const double inner = std::trunc(other * a / b);
  return static_cast<std::int32_t>(std::max(0.0, std::trunc((outer - inner) / 2.0)));
}

// One table row for both letterbox tests: the frame, the model input it goes into, and the text
// printed on failure.
struct LetterboxCase {
  const char* what;
  std::int32_t frameWidth;
  std::int32_t frameHeight;
  ModelSize model;
};

// The picture is the model size less twice the bar, so an odd leftover goes to the picture and not
// to a bar. The 17 x 8000 frame shows it: 480 x 17 / 8000 truncates to 1 column, the bar is 639 /
// 2 = 319, and the picture becomes 640 - 638 = 2 columns wide.
TEST(Letterbox, CentresTheFrameWithBarsOnTwoSides) {
  const LetterboxCase cases[] = {
      {"landscape HD in the wide person input", 1920, 1080, {512, 288}},
      {"landscape HD in the face input", 1920, 1080, {640, 480}},
      {"portrait HD in the tall person input", 1080, 1920, {288, 512}},
      {"portrait HD in the face input", 1080, 1920, {640, 480}},
      {"square in the square person input", 1000, 1000, {512, 512}},
      {"square in the face input", 1000, 1000, {640, 480}},
      {"cinema scope in the face input", 2560, 1072, {640, 480}},
      {"thin but one picture column left", 17, 8000, {640, 480}},
  };
  for (const LetterboxCase& c : cases) {
    const std::int32_t left =
        referenceBar(c.model.width, c.model.height, c.frameWidth, c.frameHeight);
    const std::int32_t top =
        referenceBar(c.model.height, c.model.width, c.frameHeight, c.frameWidth);
    const std::optional<Letterbox> box = letterbox(c.frameWidth, c.frameHeight, c.model);
    ASSERT_TRUE(box.has_value()) << c.what;
    EXPECT_EQ(*box, (Letterbox{left, top, c.model.width - 2 * left, c.model.height - 2 * top}))
        << c.what;
  }
  // The documented values of an HD frame.
  EXPECT_EQ(letterbox(1920, 1080, {640, 480}), (Letterbox{0, 60, 640, 360}));
  EXPECT_EQ(letterbox(1920, 1080, {512, 288}), (Letterbox{0, 0, 512, 288}));
}

// A side that truncates to zero yields no letterbox at all, not a box of width or height 0. The
// tall person input reaches this with 512 x 1 / 1000 = 0.512, hence 0 columns. Zero or negative
// frame sides and a zero model size give the same empty result.
TEST(Letterbox, AFrameLeavingNoPictureHasNone) {
  const LetterboxCase cases[] = {
      {"too thin: 480 x 4 / 8000 is 0 columns", 4, 8000, {640, 480}},
      {"too flat: 640 x 4 / 8000 is 0 rows", 8000, 4, {640, 480}},
      {"too thin for the tall person input", 1, 1000, {288, 512}},
      {"no width", 0, 1080, {640, 480}},
      {"no height", 1920, 0, {640, 480}},
      {"negative width", -5, 1080, {640, 480}},
      {"no model", 1920, 1080, {0, 0}},
  };
  for (const LetterboxCase& c : cases) {
    EXPECT_EQ(letterbox(c.frameWidth, c.frameHeight, c.model), std::nullopt) << c.what;
  }
}

// Both limits are strict "wider than" comparisons: the square variant 0 covers aspects above 3:4
// up to and including 4:3. One more column decides it, as 640 x 480 gives variant 0 and 641 x 480
// gives variant 1.
TEST(HumanVariant, FollowsTheFrameAspect) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int32_t variant;
    ModelSize size;
  };
  const Case cases[] = {
      {1920, 1080, 1, {512, 288}},  // wider than 4:3
      {1080, 1920, 2, {288, 512}},  // taller than 3:4
      {1000, 1000, 0, {512, 512}},
      {640, 480, 0, {512, 512}},  // exactly 4:3 is not wider
      {480, 640, 2, {288, 512}},  // exactly 3:4 is not wider than 3:4
      {641, 480, 1, {512, 288}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseHumanVariant(c.width, c.height), c.variant) << c.width << "x" << c.height;
    const model::HumanModelSize size = model::humanModelSize(c.variant);
    // The detector reports its size in a type of its own, so it is converted before comparing.
    // This ties the variant number to the input size the model really has.
    EXPECT_EQ((ModelSize{size.width, size.height}), c.size);
  }
}

// The region is halved per level until one side would drop below the target. HD for 512 x 288
// stops at level 1, 960 x 540, since level 2 is 480 wide. A region already smaller than its target
// stays at level 0 and is enlarged from there.
TEST(ModelInputLevel, IsTheCoarsestLevelStillAsLargeAsTheTarget) {
  struct Case {
    const char* what;
    InputRegion region;
    ModelSize target;
    // Exclusive bound on the levels. The last one, end - 1, is passed over even when it is large
    // enough: an end of 3 gives level 1 at most. With an end of 1, level 0 is still the answer.
    std::int64_t end;
    std::int32_t level;
  };
  const Case cases[] = {
      {"UHD for the face input: 960 x 540 still fits, 480 is too narrow",
       {0, 0, 3840, 2160}, {640, 480}, 8, 2},
      {"a 200 pixel face for the feature input", {100, 100, 300, 300}, {384, 384}, 8, 0},
      {"HD for the wide person input", {0, 0, 1920, 1080}, {512, 288}, 8, 1},
      {"fits everywhere: never the last level", {0, 0, 4096, 4096}, {16, 16}, 3, 1},
      {"one level only", {0, 0, 4096, 4096}, {16, 16}, 1, 0},
      {"shifted region rounds per corner", {20, 10, 300, 230}, {100, 50}, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modelInputLevel(c.region, c.target.width, c.target.height, c.end), c.level)
        << c.what;
  }
}

// Contexts of a 320 x 240 frame on the CPU device; frame levels 320x240, 160x121, 80x61 ...
class ModelInputQueue : public ::testing::Test {
 protected:
  // Runs the request against the fixture's own contexts and queue. The result is the tensor of the
  // requested slot, or null when the request is refused.
  std::shared_ptr<xImage> prepare(const ModelInputRequest& request) {
    return prepareModelInput(request, run, frame.framePyramid.get(), &queue);
  }

  // Lists the calls of the whole queue, so repeated prepare calls in one test add up: the first
  // takes entries 0 and 1, the second 2 and 3.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [index, call] : queue.calls()) out.push_back(call.publicName);
    return out;
  }

  // Declaration order matters: the queue and the contexts are constructed from the device, and the
  // two references below bind to members of the contexts.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel queue{device};
  test::SkinContexts contexts{device};
  FrameContext& frame = contexts.frame;
  RunContext& run = contexts.run;
};

// Uses EXPECT rather than ASSERT, so a wrong window reports each differing coordinate at once.
void expectWindow(const xImageDesc& desc, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, const std::string& what) {
  EXPECT_EQ(desc.x, x) << what;
  EXPECT_EQ(desc.y, y) << what;
  EXPECT_EQ(desc.width, width) << what;
  EXPECT_EQ(desc.height, height) << what;
}

// Scaling runs in two passes through a temporary: across first, 320 to 640 columns with the 240
// rows kept, then down, 240 to 360 rows. The request names the slot, the region (none means the
// whole frame), the target size, the left and top bars, and the infix that ends up in the second
// kernel's name.
TEST_F(ModelInputQueue, EnlargesASmallFrameIntoTheFaceInputInsideTheBars) {
  const std::shared_ptr<xImage> tensor =
      prepare({kFaceInputSlot, std::nullopt, {640, 480}, 0, 60, kFaceModelInfix});
  ASSERT_EQ(tensor, run.modelInputs[kFaceInputSlot]);
  ASSERT_EQ(names(), (std::vector<std::string>{"process_scaleBilinearYCC_stage1",
                                               "process_scaleBilinearFloatFace3_stage2"}));
  const xKernelCall& across = queue.calls().at(0);
  const xKernelCall& down = queue.calls().at(1);
  // The source is the queue's own image sharing the bytes of level 0.
  const xImageArg source = viewArg(across, 0, 1);
  EXPECT_EQ(source.image.lock(), queue.namedImage(false, "keep_1", {}));
  EXPECT_EQ(source.image.lock()->storage()->data(),
            frame.framePyramid->level(0)->storage()->data());
  expectWindow(source.desc, 0, 0, 320, 240, "source");
  const xImageArg temp = viewArg(across, 1, 0);
  EXPECT_EQ(temp.image.lock(), run.tempImage(nullptr, 0, {}));
  expectWindow(temp.desc, 0, 0, 640, 240, "temporary");
  // Each temporary pixel takes 16 bytes, so a row of 640 is 10240 bytes.
  EXPECT_EQ(temp.desc.pitch, 640 * 16);
  EXPECT_EQ(temp.desc.pixelSize, 16);
  EXPECT_EQ(temp.desc.format, 0x40);
  // Each pass is dispatched over the size of what it writes: 640 x 240 for the temporary, then 640
  // x 360 for the picture.
  EXPECT_EQ(across.rows, 240);
  EXPECT_EQ(across.columns, 640);
  EXPECT_EQ(viewArg(down, 0, 1).image.lock(), temp.image.lock());
  const xImageArg destination = viewArg(down, 1, 0);
  EXPECT_EQ(destination.image.lock(), tensor);
  // The bars are left out by moving the window, not by a smaller tensor: it starts at row 60 and
  // spans 480 - 2 x 60 = 360 rows.
  expectWindow(destination.desc, 0, 60, 640, 360, "destination");
  EXPECT_EQ(destination.desc.storageRows, 480) << "the planes stay where the tensor has them";
  EXPECT_EQ(down.rows, 360);
  EXPECT_EQ(down.columns, 640);
}

// The kernel follows from comparing source and picture sizes. Bars of 200 and 150 leave 640 - 400
// = 240 columns and 480 - 300 = 180 rows, less than the frame's 320 x 240, so both passes reduce
// by area.
TEST_F(ModelInputQueue, ReducesByAreaWhereTheInputIsSmaller) {
  ASSERT_TRUE(prepare({kFaceInputSlot, std::nullopt, {640, 480}, 200, 150, kFaceModelInfix}));
  EXPECT_EQ(names(), (std::vector<std::string>{"process_scaleDownYCC_stage1",
                                               "process_scaleDownFloatFace3_stage2"}));
  // Without bars the person input needs 512 x 288 from 320 x 240, so its second pass enlarges 240
  // rows to 288.
  ASSERT_TRUE(prepare({1, std::nullopt, {512, 288}, 0, 0, kPersonModelInfix}));
  ASSERT_TRUE(prepare({kFirstFeatureSlot, InputRegion{0, 0, 400, 100}, {384, 384}, 0, 0,
                       kFeatureModelInfix}));
  const std::vector<std::string> all = names();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[3], "process_scaleBilinearFloatHuman_stage2");
  // 320 wide into 384: enlarged across; 100 high into 384: enlarged down.
  EXPECT_EQ(all[4], "process_scaleBilinearYCC_stage1");
  EXPECT_EQ(all[5], "process_scaleBilinearFloatFeat_stage2");
}

TEST_F(ModelInputQueue, ScalesARegionFromTheLevelItFitsAndCountsTheKeptImages) {
  // The names of kept images continue from the number the queue already holds, so the first source
  // below becomes keep_2. A number used twice would make two sources share a name.
  emptyImage(queue);  // one named image held already
  ASSERT_TRUE(prepare({kFirstFeatureSlot, InputRegion{20, 10, 300, 230}, {100, 50}, 0, 0,
                       kFeatureModelInfix}));
  const xImageArg source = viewArg(queue.calls().at(0), 0, 1);
  EXPECT_EQ(source.image.lock(), queue.namedImage(false, "keep_2", {}));
  EXPECT_EQ(source.image.lock()->storage()->data(),
            frame.framePyramid->level(1)->storage()->data());
  // Level 1 halves each corner: (20, 10) to (10, 5) and (300, 230) to (150, 115), which leaves 140
  // x 110. Level 2 would be 70 wide, less than the 100 asked for.
  expectWindow(source.desc, 10, 5, 140, 110, "level-1 region");
  // Corners outside the frame are clamped to it.
  ASSERT_TRUE(prepare({kFirstFeatureSlot, InputRegion{-10, -5, 400, 300}, {384, 384}, 0, 0,
                       kFeatureModelInfix}));
  // The earlier request took calls 0 and 1, so index 2 is the first pass of this one.
  const xImageArg clamped = viewArg(queue.calls().at(2), 0, 1);
  EXPECT_EQ(clamped.image.lock(), queue.namedImage(false, "keep_3", {}));
  expectWindow(clamped.desc, 0, 0, 320, 240, "clamped region");
}

// A refusal has to come before any side effect, as a half-queued request would leave a pass or a
// kept image behind. Bars of 320 on both sides use up 640 columns, and 240 use up 480 rows. A
// region from 400 to 500 has no width once clamped to a frame 320 wide.
TEST_F(ModelInputQueue, RefusesWhatLeavesNothingToScale) {
  struct Case {
    const char* what;
    ModelInputRequest request;
  };
  const Case cases[] = {
      {"empty region", {kFirstFeatureSlot, InputRegion{50, 50, 50, 90}, {384, 384}, 0, 0, "Feat"}},
      {"region outside the frame", {kFirstFeatureSlot, InputRegion{400, 0, 500, 90}, {384, 384},
                                    0, 0, "Feat"}},
      {"bars cover the input", {kFaceInputSlot, std::nullopt, {640, 480}, 320, 0, "Face3"}},
      {"bars cover the rows", {kFaceInputSlot, std::nullopt, {640, 480}, 0, 240, "Face3"}},
      {"negative bars", {kFaceInputSlot, std::nullopt, {640, 480}, -1, 0, "Face3"}},
      {"no such slot", {9, std::nullopt, {640, 480}, 0, 0, "Face3"}},
      {"negative slot", {-1, std::nullopt, {640, 480}, 0, 0, "Face3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prepare(c.request), nullptr) << c.what;
  }
  EXPECT_TRUE(queue.calls().empty());
  EXPECT_EQ(queue.namedImageCount(), 0u) << "nothing kept for a refused request";

  // This request is valid in itself, so each refusal below comes from the one thing taken away:
  // the pyramid, the queue, the pyramid's levels or the tensor.
  const ModelInputRequest face{kFaceInputSlot, std::nullopt, {640, 480}, 0, 0, "Face3"};
  EXPECT_EQ(prepareModelInput(face, run, nullptr, &queue), nullptr);
  EXPECT_EQ(prepareModelInput(face, run, frame.framePyramid.get(), nullptr), nullptr);
  xPyramid empty;
  EXPECT_EQ(prepareModelInput(face, run, &empty, &queue), nullptr);
  // Kept for last because the slot stays empty for the rest of the test.
  run.modelInputs[kFaceInputSlot].reset();
  EXPECT_EQ(prepare(face), nullptr);
  EXPECT_TRUE(queue.calls().empty());
}

TEST(ModelInputScaling, RefusesWhenTheDeviceIsGone) {
  auto device = std::make_shared<xCPUDevice>(1);
  test::SkinContexts contexts{device};
  FrameContext& frame = contexts.frame;
  RunContext& run = contexts.run;
  QueueOnlyKernel queue{device};
  // Dropping this pointer must destroy the device, so the test relies on neither the contexts nor
  // the queue keeping it alive.
  device.reset();
  EXPECT_EQ(prepareModelInput({kFaceInputSlot, std::nullopt, {640, 480}, 0, 0, "Face3"}, run,
                              frame.framePyramid.get(), &queue),
            nullptr);
  EXPECT_TRUE(queue.calls().empty());
}

// The face tensor of a uniform frame, scaled on the CPU.
TEST(ModelInputScaling, FillsThePictureAndLeavesTheBarsZero) {
  const std::uint8_t rgb[3] = {180, 130, 110};
  test::UniformFrameRun r({rgb[0], rgb[1], rgb[2], 255});
  RunContext& run = r.run;
  // Whatever the last frame left in the tensor must not survive in the bars.
  const std::vector<std::uint8_t> stale(
      static_cast<std::size_t>(run.modelInputs[kFaceInputSlot]->desc().pitch) * 480 * 3, 0x5A);
  // Four bytes of 0x5A read as a float are a huge number, so a bar value that was not cleared
  // cannot pass for 0.
  run.modelInputs[kFaceInputSlot]->write(stale.data(), stale.size());
  const std::shared_ptr<xImage> tensor = prepareModelInput(
      {kFaceInputSlot, std::nullopt, {640, 480}, 0, 60, kFaceModelInfix}, run,
      r.frame.framePyramid.get(), r.queue.get());
  ASSERT_NE(tensor, nullptr);
  // Preparing the input queues the passes; the picture is computed here.
  ASSERT_TRUE(r.queue->execute());

  const auto* data = static_cast<const float*>(tensor->storage()->data());
  const std::size_t plane = static_cast<std::size_t>(640) * 480;
  // Multiplying by 257 widens 8 bits to 16, so 255 becomes 65535. The red value 180 becomes 46260,
  // and the expected tensor value is about 0.416. The colours lie in separate planes of 640 x 480
  // floats, one after another.
  for (std::size_t k = 0; k < 3; ++k) {
    // The face model's values: 16-bit RGB v to (v / 65536 - 127/255) x 2.
    const double expected = (rgb[k] * 257.0 / 65536.0 - 127.0 / 255.0) * 2.0;
    // The rows sit on both sides of the edges: the picture covers rows 60 to 419, so 59 and 420
    // are the nearest bar rows.
    for (const std::int32_t row : {0, 59, 420, 479}) {
      for (const std::int32_t column : {0, 320, 639}) {
        EXPECT_EQ(data[k * plane + row * 640 + column], 0.0f) << "bar row " << row;
      }
    }
    for (const std::int32_t row : {60, 240, 419}) {
      for (const std::int32_t column : {0, 320, 639}) {
        // One 8-bit step is 2 x 257 / 65536, about 0.0078, so the tolerance allows little more
        // than one step of colour error.
        EXPECT_NEAR(data[k * plane + row * 640 + column], expected, 0.01)
            << "plane " << k << " row " << row << " column " << column;
      }
    }
  }
}

}  // namespace
}  // namespace vl
