// Copyright Quorvane. All rights reserved.
// The built Velourn5 bundle driven through the test host (tools/ofxhost) on a short pan
// over python3-skimage's astronaut, each case checking the output images: with the
// defaults her skin is smoothed (the fine detail inside skin-only patches of her face
// drops) while the picture's corners, far from her, come through unchanged; without the
// model runtime in the suite's common folder every frame is the input itself and the log
// says why; and the log holds the start, the parameter keys and, after the finish, the
// frame statistics. Every case runs in a lenient and in a strict host (host.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "plugins/bundle_test.h"
#include "support/temp_folder.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/session.h"
#include "tools/png/png_io.h"

namespace {

namespace fs = std::filesystem;
using qv::ofxhost::Depth;
using qv::ofxhost::HostMode;
using qv::ofxhost::succeeded;
using qv::png::RgbaImage;

// The pan: frames as wide as the picture less the whole pan, each `kPanStep` pixels further
// right in the 512 x 512 picture.
constexpr int kFrames = 3;
constexpr int kPanStep = 8;
constexpr int kPictureSide = 512;
constexpr int kFrameWidth = kPictureSide - (kFrames - 1) * kPanStep;

// A rectangle of the picture, [x0, x1) x [y0, y1).
struct Box {
  int x0, y0, x1, y1;
};

// Patches of her face that hold skin only, read off the picture: both cheeks between the
// eyes' lower lids and the smile, and the chin below her lower lip (the nose, eyes, brows,
// lips and hair are outside them).
constexpr std::array<Box, 3> kSkinPatches{{{183, 110, 203, 135}, {240, 110, 262, 135}, {205, 157, 245, 172}}};

// The picture's top corners, far from her and the helmet: the flag's stars on the left, the
// bare wall on the right.
constexpr std::array<Box, 2> kCorners{{{0, 0, 32, 32}, {kPictureSide - 32, 0, kPictureSide, 32}}};

// The ONNX Runtime library, as the loader finds it, in a private suite common folder below
// the redirected program-files folder; or an empty common folder.
class CommonFolder {
 public:
  explicit CommonFolder(bool withRuntime) {
    fs::create_directories(runtime().parent_path());
    if (withRuntime) fs::create_symlink(QV_ONNXRUNTIME_LIBRARY, runtime());
  }

  fs::path runtime() const {
    return _root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3" / "libonnxruntime.so.1";
  }

 private:
  qv::test::TempFolder _root;
  qv::test::ScopedEnv _programFiles{"QV_PROGRAM_FILES_DIR", _root.path().string()};
};

bool modelsAndRuntimeBuilt() {
  return !std::string(QV_SKIN_MODEL_DIR).empty() && fs::exists(QV_ONNXRUNTIME_LIBRARY);
}

RgbaImage astronaut() {
  std::string error;
  std::optional<RgbaImage> picture = qv::png::readPng(fs::path(QV_SKIMAGE_DATA_DIR) / "astronaut.png", error);
  EXPECT_TRUE(picture) << error;
  if (!picture) return {kPictureSide, kPictureSide, std::vector<std::uint8_t>(kPictureSide * kPictureSide * 4)};
  EXPECT_EQ(picture->width, kPictureSide);
  EXPECT_EQ(picture->height, kPictureSide);
  return *std::move(picture);
}

int panOffset(int frame) { return frame * kPanStep; }

std::vector<RgbaImage> panOver(const RgbaImage& picture) {
  std::vector<RgbaImage> frames;
  for (int frame = 0; frame < kFrames; ++frame) {
    RgbaImage image{kFrameWidth, picture.height, {}};
    for (int y = 0; y < picture.height; ++y) {
      const auto row = picture.pixels.begin() + (std::ptrdiff_t(y) * picture.width + panOffset(frame)) * 4;
      image.pixels.insert(image.pixels.end(), row, row + kFrameWidth * 4);
    }
    frames.push_back(std::move(image));
  }
  return frames;
}

// A box of the picture in the coordinates of one frame of the pan.
Box inFrame(const Box& box, int frame) {
  return {box.x0 - panOffset(frame), box.y0, box.x1 - panOffset(frame), box.y1};
}

double luma(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
  return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// The fine detail of the boxes, at the scale of pores and blemishes: the mean square of
// each pixel's luma less the mean of its 5 x 5 neighbourhood.
double fineDetail(const RgbaImage& image, const std::vector<Box>& boxes) {
  double sum = 0.0;
  int count = 0;
  for (const Box& box : boxes) {
    for (int y = box.y0; y < box.y1; ++y) {
      for (int x = box.x0; x < box.x1; ++x) {
        double around = 0.0;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) around += luma(image, x + dx, y + dy);
        const double high = luma(image, x, y) - around / 25.0;
        sum += high * high;
        ++count;
      }
    }
  }
  return sum / count;
}

// The largest difference of a colour channel between two images inside a box.
int largestDifference(const RgbaImage& a, const RgbaImage& b, const Box& box) {
  int largest = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const std::size_t p = (std::size_t(y) * a.width + x) * 4;
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(a.pixels[p + c]) - int(b.pixels[p + c])));
    }
  }
  return largest;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bundle, loaded once for the whole suite, in the host of the mode.
class VelournBundle : public qv::test::BundleTest {
 protected:
  static void SetUpTestSuite() { gBundle = openBundle(QV_VELOURN5_BINARY); }
  static void TearDownTestSuite() { gBundle.reset(); }

  // The frames of `sequence` rendered through a new instance with the defaults, which is
  // then destroyed (the last instance's end finishes the binding).
  std::vector<RgbaImage> render(const std::vector<RgbaImage>& sequence, Depth depth = Depth::Byte) {
    if (gBundle == nullptr) return {};
    const qv::ofxhost::FrameRange frames{0, static_cast<int>(sequence.size()) - 1};
    const qv::ofxhost::SourceFrames source{
        frames, [&sequence](int frame, std::string&) -> std::optional<RgbaImage> { return sequence.at(frame); }};
    const std::unique_ptr<qv::ofxhost::Session> session = startSession(*gBundle, source, depth);
    if (!session) return {};
    std::vector<RgbaImage> out = renderRange(*session, frames);
    EXPECT_TRUE(succeeded(session->destroyInstance()));
    return out;
  }

  // Every log file the plug-in wrote, in name (time) order, as one text.
  std::string logText() const {
    std::vector<fs::path> files;
    const fs::path logs = _root.path() / "appdata" / "Quorvane" / "Logs";
    if (fs::exists(logs)) {
      for (const auto& entry : fs::recursive_directory_iterator(logs)) {
        if (entry.path().extension() == ".yaml") files.push_back(entry.path());
      }
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const fs::path& file : files) text += readText(file);
    return text;
  }

  static std::unique_ptr<qv::ofxhost::Bundle> gBundle;
};

std::unique_ptr<qv::ofxhost::Bundle> VelournBundle::gBundle;

INSTANTIATE_TEST_SUITE_P(Hosts, VelournBundle, ::testing::Values(HostMode::lenient, HostMode::strict),
                         [](const auto& info) { return info.param == HostMode::strict ? "Strict" : "Lenient"; });

// With the models and the runtime, the defaults smooth her skin in every frame of the pan:
// the fine detail inside her skin patches falls by a third or more (the default Fine
// Details keeps part of the skin's texture, so it does not vanish; rounding or a frame
// passed through would change it by well under a hundredth). The corners, which no mask
// reaches, come back within one code: the frame goes to floating point and back, and a
// value carried through unchanged may round once on the way out.
TEST_P(VelournBundle, SmoothsHerSkinAndLeavesTheCornersAsTheyWere) {
  if (!modelsAndRuntimeBuilt()) GTEST_SKIP() << "the real models or the runtime library are missing";
  const CommonFolder common(true);
  const std::vector<RgbaImage> input = panOver(astronaut());
  const std::vector<RgbaImage> output = render(input);
  ASSERT_EQ(output.size(), input.size());
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(output[frame].pixels.size(), input[frame].pixels.size());
    std::vector<Box> patches;
    for (const Box& box : kSkinPatches) patches.push_back(inFrame(box, frame));
    const double before = fineDetail(input[frame], patches);
    const double after = fineDetail(output[frame], patches);
    EXPECT_LE(after, 2.0 / 3.0 * before) << "fine detail " << before << " -> " << after;
    for (const Box& corner : kCorners) {
      const Box box = inFrame(corner, frame);
      const Box inside{std::max(box.x0, 0), box.y0, std::min(box.x1, kFrameWidth), box.y1};
      EXPECT_LE(largestDifference(output[frame], input[frame], inside), 1) << "corner at x " << corner.x0;
    }
  }
}

// Without the runtime library no model can run: every frame is the input itself, at either
// depth, and the log names the missing runtime.
TEST_P(VelournBundle, WithoutTheRuntimeEveryFrameIsTheInputAndTheLogSaysWhy) {
  const CommonFolder common(false);
  const std::vector<RgbaImage> input = panOver(astronaut());
  for (const Depth depth : {Depth::Byte, Depth::Float}) {
    SCOPED_TRACE(qv::ofxhost::depthName(depth));
    const std::vector<RgbaImage> output = render(input, depth);
    ASSERT_EQ(output.size(), input.size());
    for (int frame = 0; frame < kFrames; ++frame) EXPECT_EQ(output[frame].pixels, input[frame].pixels) << frame;
  }
  const std::string why = "skin models not loaded (no model runtime at " + common.runtime().string() + ")";
  EXPECT_NE(logText().find(why), std::string::npos) << logText();
}

// The log of a run: the "start" event, then one "pkey" line, and after the finish one line
// of statistics for the frames' format with their count, the model times and the face
// sizes. Her face is about 105 pixels wide in the picture, her head with the hair about
// 150; the run widens each face box by a fifth of its size on either side.
TEST_P(VelournBundle, TheLogHoldsTheStartTheParameterKeysAndTheStatistics) {
  if (!modelsAndRuntimeBuilt()) GTEST_SKIP() << "the real models or the runtime library are missing";
  const CommonFolder common(true);
  render(panOver(astronaut()));
  const std::string log = logText();
  const std::size_t start = log.find("- start: ");
  const std::size_t pkey = log.find("- pkey: [");
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(pkey, std::string::npos) << log;
  EXPECT_LT(start, pkey);
  EXPECT_EQ(log.find("- pkey: [", pkey + 1), std::string::npos) << "one parameter-key line";

  std::smatch line;
  const std::regex statistics(R"(- \{fs: \[(\d+),(\d+),(\d+),rgba,cpu,cpu\],ft: \[\d+,\d+,\d+\],fc: (\d+),)"
                              R"(mt: \[[^\]]*\],ms: \[(\d+),(\d+),(\d+)\]\})");
  ASSERT_TRUE(std::regex_search(log, line, statistics)) << log;
  EXPECT_GT(std::size_t(line.position()), pkey);
  EXPECT_EQ(line[1], std::to_string(kFrameWidth));
  EXPECT_EQ(line[2], std::to_string(kPictureSide));
  EXPECT_EQ(line[3], "4");
  EXPECT_EQ(line[4], std::to_string(kFrames));
  for (int i = 5; i <= 7; ++i) {
    const int width = std::stoi(line[i]);
    EXPECT_GE(width, 100) << "face width";
    EXPECT_LE(width, 260) << "face width";
  }
}

}  // namespace
