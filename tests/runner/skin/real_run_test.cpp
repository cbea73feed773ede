// Copyright Quorvane. All rights reserved.
// Whole skin runs on the real models, on a full-HD frame of python3-skimage's astronaut
// (her portrait enlarged to the frame's height, between two finely checked grey panels):
// the retouching changes her skin several times more than eyes, brows, lips, hair and the
// background; the mask preview shows that skin; and once the caches have stored the frame,
// rendering it again runs no model and gives the same picture. The frames, the preview and
// a difference image go to the run picture folder of the build tree. Skipped when the real
// models were not built.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "astronaut_run.h"
#include "detector_models.h"
#include "model_test_support.h"
#include "runner/skin/vl_filter_runner.h"
#include "skin_run_frames.h"

namespace vl {
namespace {

constexpr int kWidth = test::kAstronautWidth;
constexpr int kHeight = test::kAstronautHeight;
constexpr int kPortraitLeft = test::kPortraitLeft;
const std::filesystem::path kPictures = QV_SKIN_RUN_PICTURE_DIR;

test::HostFrame astronautFrame() {
  std::optional<test::HostFrame> frame = test::astronautFrame(QV_SKIMAGE_DATA_DIR);
  EXPECT_TRUE(frame.has_value());
  return frame.value_or(test::hostFrame(kWidth, kHeight));
}

void writePicture(const std::string& name, const std::vector<std::uint8_t>& rgba) {
  std::filesystem::create_directories(kPictures);
  qv::png::RgbaImage image{kWidth, kHeight, rgba};
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  std::string error;
  EXPECT_TRUE(qv::png::writePng(kPictures / name, image, error)) << error;
}

// The first tracked face holds her face's centre, (226, 126) of the 512-pixel portrait.
void expectHerFace(const VLFilterRunner::Result& result) {
  ASSERT_TRUE(result.has_value());
  ASSERT_FALSE(result->faces.faces.empty());
  const double scale = double(kHeight) / 512;
  const double cx = kPortraitLeft + 226 * scale, cy = 126 * scale;
  const model::Rect& box = result->faces.faces.front().box;
  EXPECT_TRUE(box.x0 < cx && cx < box.x1 && box.y0 < cy && cy < box.y1)
      << box.x0 << "," << box.y0 << "," << box.x1 << "," << box.y1;
}

int sum3(const std::uint8_t* p) { return p[0] + p[1] + p[2]; }

class RealSkinRun : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QV_SKIN_MODEL_DIR).empty()) GTEST_SKIP() << "the real models are not built";
    models = model::test::detectorRunner(QV_SKIN_MODEL_DIR);
    ASSERT_NE(models, nullptr);
  }

  VLFilterRunner::Result render(test::SkinRunFrames& f, std::int32_t preview,
                                const VLFilterRunner::Result& previous) {
    return render(f, test::defaultSkinRecord(preview), previous, {f.sourceFrame()});
  }

  VLFilterRunner::Result render(test::SkinRunFrames& f, const SkinParameterRecord& params,
                                const VLFilterRunner::Result& previous,
                                const std::vector<filter::FrameSource>& sources) {
    InputData input;
    input.params = params;
    input.modelRunner = models;
    input.renderHeight = kHeight;
    input.sourceHeight = kHeight;
    VLFilterRunner runner;
    VLFilterRunner::Result out;
    EXPECT_TRUE(f.allocated);
    runner.run(out, f.device, input, previous, sources, f.outputFrame(), nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
    return out;
  }

  const model::test::RuntimeRoot _root;
  const model::test::DiagnosticCapture _quiet;
  std::shared_ptr<model::ModelRunner> models;
  std::shared_ptr<parallelsdk::xDevice> device = std::make_shared<parallelsdk::xCPUDevice>(4);
};

TEST_F(RealSkinRun, SmoothsTheSkinAndShowsItsMask) {
  test::SkinRunFrames f(device, astronautFrame());
  const VLFilterRunner::Result result = render(f, 0, std::nullopt);
  const std::vector<std::uint8_t> retouched = f.output.bytes;
  render(f, 2, std::nullopt);  // the mask over black
  const std::vector<std::uint8_t> preview = f.output.bytes;
  const std::vector<std::uint8_t>& source = f.source.bytes;

  ASSERT_NO_FATAL_FAILURE(expectHerFace(result));
  const model::Rect& box = result->faces.faces.front().box;
  EXPECT_EQ(result->featureMilliseconds.size(), result->faces.faces.size());

  // The preview's weight of each pixel (the colour times m / 256 over black), the change
  // the retouching made, and a difference image eight times amplified.
  std::vector<std::uint8_t> difference(source.size(), 255);
  double inside = 0, outside = 0;
  std::size_t insideCount = 0, outsideCount = 0, faceSkin = 0, faceArea = 0;
  double faceRest = 0;  // eyes, brows, lips and hair inside her face box
  std::size_t faceRestCount = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t p = (std::size_t(y) * kWidth + x) * 4;
      double change = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int(retouched[p + c]) - int(source[p + c]));
        change += d;
        difference[p + c] = std::uint8_t(std::min(255, d * 8));
      }
      change /= 3;
      const int s = sum3(&source[p]);
      if (s < 60) continue;  // too dark to read the mask from
      const double weight = 256.0 * sum3(&preview[p]) / s;
      if (weight > 160) inside += change, ++insideCount;
      if (weight < 24) outside += change, ++outsideCount;
      if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1) {
        ++faceArea;
        faceSkin += weight > 160;
        if (weight < 24) faceRest += change, ++faceRestCount;
      }
    }
  writePicture("astronaut_source.png", source);
  writePicture("astronaut_retouched.png", retouched);
  writePicture("astronaut_mask_preview.png", preview);
  writePicture("astronaut_difference.png", difference);

  ASSERT_GT(insideCount, 0u);
  ASSERT_GT(outsideCount, 0u);
  const double meanInside = inside / insideCount, meanOutside = outside / outsideCount;
  ASSERT_GT(faceRestCount, 0u);
  const double meanFaceRest = faceRest / faceRestCount;
  std::cout << fmt::format(
      "skin pixels {} (face box {:.0f}% skin), mean change {:.3f} in the skin, {:.3f} outside it, "
      "{:.3f} on the rest of her face\n",
      insideCount, 100.0 * faceSkin / std::max<std::size_t>(faceArea, 1), meanInside, meanOutside,
      meanFaceRest);
  // The preview shows skin over much of her face and none on the panels.
  EXPECT_GT(faceSkin, faceArea / 5);
  for (const int x : {10, 200, kWidth - 200, kWidth - 10}) {
    const std::size_t p = (std::size_t(540) * kWidth + x) * 4;
    EXPECT_LT(sum3(&preview[p]), sum3(&source[p]) / 8) << x;
  }
  EXPECT_GT(meanInside, 0.5);
  EXPECT_GT(meanInside, 4 * meanOutside);
  EXPECT_GT(meanInside, 3 * meanFaceRest);
}

// With the "Enhanced" stability the window holds five frames (here the same picture at
// t, t-1, t+1, t-2, t+2, each with a context of its own): the faces are tracked over the
// three middle ones and the person labels voted over all five, which takes no model time.
TEST_F(RealSkinRun, EnhancedStabilityOverFiveFrames) {
  test::SkinRunFrames f(device, astronautFrame());
  std::vector<filter::FrameSource> sources{f.sourceFrame(100)};
  std::vector<std::shared_ptr<FrameContext>> neighbours;
  for (const std::int64_t time : {99, 101, 98, 102}) {
    neighbours.push_back(std::make_shared<FrameContext>());
    ASSERT_TRUE(neighbours.back()->allocate(device, f.source.desc, f.output.desc));
    sources.push_back(f.sourceFrame(time));
    sources.back().context = neighbours.back();
  }
  SkinParameterRecord params = test::defaultSkinRecord(0);
  ASSERT_TRUE(pluginroot::mapSkinParam(pluginroot::kSkinStability, &params, 2));
  const VLFilterRunner::Result result = render(f, params, std::nullopt, sources);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->personMilliseconds, 0);
  ASSERT_NO_FATAL_FAILURE(expectHerFace(result));
  EXPECT_NE(f.output.bytes, f.source.bytes);
}

// Caches that store once their start delay has passed: the first render starts it, the
// second stores the frame's faces, persons and features, the third finds all of them.
TEST_F(RealSkinRun, SecondRenderAfterTheCacheDelayRunsNoModel) {
  auto now = std::chrono::steady_clock::time_point{};
  const filter::CacheClock clock = [&now] { return now; };
  ResultData seed;
  seed.bodyCache = filter::makeBodyCache(clock);
  seed.featCache = filter::makeFeatCache(clock);
  seed.faceCache = filter::makeFaceCache(clock);

  test::SkinRunFrames f(device, astronautFrame());
  const VLFilterRunner::Result first = render(f, 0, seed);
  now += filter::kCacheStartDelay + std::chrono::seconds(1);
  const VLFilterRunner::Result stored = render(f, 0, first);
  const std::vector<std::uint8_t> detected = f.output.bytes;
  std::fill(f.output.bytes.begin(), f.output.bytes.end(), test::kUnwrittenOutput);

  testing::internal::CaptureStdout();
  const VLFilterRunner::Result again = render(f, 0, stored);
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines.find("Cache Miss"), std::string::npos) << lines;
  EXPECT_NE(lines.find("***+++ Cache Hit Human"), std::string::npos) << lines;
  EXPECT_NE(lines.find("***+++ Cache Hit Features"), std::string::npos) << lines;
  EXPECT_TRUE(f.output.bytes == detected);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->faceCache, seed.faceCache);
  ASSERT_EQ(again->faces.faces.size(), stored->faces.faces.size());
  EXPECT_EQ(again->faces.faces.front().box, stored->faces.faces.front().box);
  // The same faces give the same portrait level: the level table is the stored one.
  ASSERT_TRUE(again->levelTable && stored->levelTable);
  EXPECT_EQ(again->levelTable->table.thresholds, stored->levelTable->table.thresholds);
}

}  // namespace
}  // namespace vl
