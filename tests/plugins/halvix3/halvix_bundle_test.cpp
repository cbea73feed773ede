// Copyright Quorvane. All rights reserved.
// The built Halvix3 bundle driven through the test host (tools/ofxhost) on small generated
// frames, each case checking the output images: grain that shows and changes from frame to
// frame, a blend amount of 0 that gives back the input, an input LUT chosen from a LUT
// folder that swaps red and blue and stays chosen when the folder's files are renamed and
// reloaded, and a saved LUT file that, applied as the input LUT with the grading reset,
// gives the graded frame again. The dialogs the buttons open are answered through the
// environment (util/dialogs.h), as the plug-in's own copy of them cannot be scripted from
// here. Every case runs in a lenient and in a strict host (host.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/bundle_test.h"
#include "support/corner_cube.h"
#include "support/temp_folder.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/effect.h"
#include "tools/ofxhost/frame_buffer.h"
#include "tools/ofxhost/param_set.h"
#include "tools/ofxhost/session.h"
#include "tools/png/png_io.h"
#include "util/cube_lut.h"
#include "util/dialogs.h"

namespace {

namespace fs = std::filesystem;
using qv::ofxhost::Depth;
using qv::ofxhost::HostMode;
using qv::ofxhost::succeeded;
using qv::png::RgbaImage;

// The host's names of the controls these cases use ("CODE_" / "BTN_" + the grain id).
constexpr const char* kLutFolderButton = "BTN_8";
constexpr const char* kInputLut = "CODE_9";
constexpr const char* kExposure = "CODE_15";
constexpr const char* kTemperature = "CODE_16";
constexpr const char* kAddGrain = "CODE_49";
constexpr const char* kMasterSaturation = "CODE_109";
constexpr const char* kBlendAmount = "CODE_149";
constexpr const char* kLutFormat = "CODE_153";
constexpr const char* kSaveLutButton = "BTN_154";

constexpr int kWidth = 160;
constexpr int kHeight = 96;

using Edits = std::vector<std::pair<std::string, std::optional<std::string>>>;

RgbaImage filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  RgbaImage image{width, height, {}};
  for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, 255});
  return image;
}

// Eight flat colour bands (distinct red and blue in each) over smooth ramps: every colour
// channel varies, and a swap of red and blue shows in every band.
RgbaImage colourBands(int width, int height) {
  static const std::uint8_t kBands[8][3] = {{200, 60, 40},  {40, 90, 210},  {220, 200, 30}, {30, 180, 170},
                                            {150, 40, 160}, {90, 140, 60},  {240, 120, 90}, {70, 70, 120}};
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* band = kBands[x * 8 / width];
      const int ramp = y / 4;
      image.pixels.insert(image.pixels.end(),
                          {std::uint8_t(band[0] - ramp / 2), std::uint8_t(band[1] + ramp / 3),
                           std::uint8_t(band[2] - ramp / 3), 255});
    }
  }
  return image;
}

RgbaImage swappedRedBlue(RgbaImage image) {
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
  return image;
}

// The largest difference of a colour channel between two images of one size.
int largestDifference(const RgbaImage& a, const RgbaImage& b) {
  EXPECT_EQ(a.pixels.size(), b.pixels.size());
  int largest = 0;
  for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) {
    if (i % 4 == 3) continue;
    largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  }
  return largest;
}

// Standard deviation of the green channel over the whole image.
double greenDeviation(const RgbaImage& image) {
  double sum = 0.0;
  double squares = 0.0;
  const std::size_t count = image.pixels.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = image.pixels[i * 4 + 1];
    sum += v;
    squares += v * v;
  }
  const double mean = sum / double(count);
  return std::sqrt(std::max(0.0, squares / double(count) - mean * mean));
}

// The share of pixels whose colour differs between two images.
double differingShare(const RgbaImage& a, const RgbaImage& b) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
    differing += !std::equal(&a.pixels[i], &a.pixels[i] + 3, &b.pixels[i]);
  }
  return double(differing) / double(a.pixels.size() / 4);
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The bundle, loaded once for the whole suite, in the host of the mode.
class HalvixBundle : public qv::test::BundleTest {
 protected:
  static void SetUpTestSuite() { gBundle = openBundle(QV_HALVIX3_BINARY); }
  static void TearDownTestSuite() { gBundle.reset(); }

  HalvixBundle() { fs::create_directories(_lutFolder); }

  // A started session on `sequence` as the source clip with `edits` applied at frame 0, in
  // order; a value of none presses the button. Null, with a test failure, when a step fails.
  std::unique_ptr<qv::ofxhost::Session> start(const std::vector<RgbaImage>& sequence, const Edits& edits,
                                              Depth depth = Depth::Byte) {
    if (gBundle == nullptr) return nullptr;
    _sequence = sequence;
    const qv::ofxhost::SourceFrames source{
        {0, static_cast<int>(_sequence.size()) - 1},
        [this](int frame, std::string&) -> std::optional<RgbaImage> { return _sequence.at(frame); }};
    std::unique_ptr<qv::ofxhost::Session> session = startSession(*gBundle, source, depth);
    if (!session || !apply(*session, edits)) return nullptr;
    return session;
  }

  static bool apply(qv::ofxhost::Session& session, const Edits& edits) {
    for (const auto& [name, value] : edits) {
      if (!succeeded(session.changeParam(name, value, 0))) {
        ADD_FAILURE() << name << "=" << value.value_or("(press)");
        return false;
      }
    }
    return true;
  }

  // Frames 0 .. count - 1 of the session's source.
  static std::vector<RgbaImage> renderFrames(qv::ofxhost::Session& session, int count) {
    return renderRange(session, {0, count - 1});
  }

  RgbaImage renderOne(const RgbaImage& frame, const Edits& edits, Depth depth = Depth::Byte) {
    const std::unique_ptr<qv::ofxhost::Session> session = start({frame}, edits, depth);
    if (!session) return {};
    RgbaImage out = renderFrames(*session, 1).at(0);
    EXPECT_TRUE(succeeded(session->destroyInstance()));
    return out;
  }

  // The instance's current value of an integer or choice parameter.
  static int intValue(qv::ofxhost::Session& session, const char* name) {
    const qv::ofxhost::Param* param = session.instance()->params().find(name);
    return param != nullptr && std::holds_alternative<int>(param->value()) ? std::get<int>(param->value()) : -1;
  }

  // Presses "Select LUT Folder" with the picker answering `folder`.
  static void chooseLutFolder(qv::ofxhost::Session& session, const fs::path& folder) {
    const qv::test::ScopedEnv answer{qv::util::kDialogAnswerVariable, folder.string()};
    EXPECT_TRUE(succeeded(session.changeParam(kLutFolderButton, std::nullopt, 0)));
  }

  static std::unique_ptr<qv::ofxhost::Bundle> gBundle;
  fs::path _lutFolder = _root.path() / "luts";
  std::vector<RgbaImage> _sequence;
};

std::unique_ptr<qv::ofxhost::Bundle> HalvixBundle::gBundle;

INSTANTIATE_TEST_SUITE_P(Hosts, HalvixBundle, ::testing::Values(HostMode::lenient, HostMode::strict),
                         [](const auto& info) { return info.param == HostMode::strict ? "Strict" : "Lenient"; });

// A flat grey clip of ten frames: the default grain adds texture to every frame (the input
// has none), and the grain moves from each frame to the next.
TEST_P(HalvixBundle, GrainShowsInEveryFrameAndChangesFromFrameToFrame) {
  const std::vector<RgbaImage> clip(10, filled(kWidth, kHeight, 128, 128, 128));
  const std::unique_ptr<qv::ofxhost::Session> session = start(clip, {});
  ASSERT_NE(session, nullptr);
  const std::vector<RgbaImage> out = renderFrames(*session, 10);
  ASSERT_EQ(out.size(), 10u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(out[i].pixels.size(), clip[i].pixels.size());
    EXPECT_GT(greenDeviation(out[i]), 1.0);
    if (i > 0) {
      EXPECT_GT(differingShare(out[i - 1], out[i]), 0.5);
    }
  }
}

// Blend Amount 0 mixes none of the treatment in: the output is the input, byte for byte,
// at either host depth, grain and all.
TEST_P(HalvixBundle, BlendAmountZeroGivesBackTheInput) {
  const RgbaImage input = colourBands(kWidth, kHeight);
  for (const Depth depth : {Depth::Byte, Depth::Float}) {
    SCOPED_TRACE(qv::ofxhost::depthName(depth));
    const RgbaImage output = renderOne(input, {{kBlendAmount, "0"}}, depth);
    EXPECT_EQ(output.pixels, input.pixels) << "largest difference " << largestDifference(output, input);
  }
}

// A LUT chosen from the LUT folder swaps red and blue; after the folder's other file is
// renamed so that the chosen LUT moves up the list, a reload keeps it chosen, at its new
// position, and the frame is still swapped. With grain off and nothing graded the frame
// otherwise comes through within a code or two of rounding.
TEST_P(HalvixBundle, AnInputLutFromTheLutFolderSwapsColoursAndStaysChosenAcrossARename) {
  writeText(_lutFolder / "b_keep.cube", qv::test::identityCube());
  writeText(_lutFolder / "c_swap.cube", qv::test::swapRedBlueCube());
  const RgbaImage input = colourBands(kWidth, kHeight);
  const RgbaImage expected = swappedRedBlue(input);
  constexpr int kRounding = 2;

  const std::unique_ptr<qv::ofxhost::Session> session = start({input}, {{kAddGrain, "0"}});
  ASSERT_NE(session, nullptr);
  EXPECT_LE(largestDifference(renderFrames(*session, 1).at(0), input), kRounding) << "without a LUT";

  chooseLutFolder(*session, _lutFolder);
  ASSERT_TRUE(apply(*session, {{kInputLut, "c_swap"}}));
  EXPECT_EQ(intValue(*session, kInputLut), 2);
  EXPECT_LE(largestDifference(renderFrames(*session, 1).at(0), expected), kRounding) << "with the LUT";

  fs::rename(_lutFolder / "b_keep.cube", _lutFolder / "z_keep.cube");
  chooseLutFolder(*session, _lutFolder);
  EXPECT_EQ(intValue(*session, kInputLut), 1);
  EXPECT_LE(largestDifference(renderFrames(*session, 1).at(0), expected), kRounding) << "after the reload";

  // Any other change keeps the choice on the stored identity.
  ASSERT_TRUE(apply(*session, {{kBlendAmount, "100"}}));
  EXPECT_EQ(intValue(*session, kInputLut), 1);
  EXPECT_TRUE(succeeded(session->destroyInstance()));
}

// "Save LUT File" with the save dialog answering a path in the LUT folder: the file reads as
// a 65-point cube, and as the input LUT of a render whose grading is back at its defaults it
// reproduces the graded frame within a few codes (the cube's interpolation and the 8-bit
// rounding of both renders).
TEST_P(HalvixBundle, ASavedLutReproducesTheGradedFrameAsTheInputLut) {
  const RgbaImage input = colourBands(kWidth, kHeight);
  const Edits grading = {{kAddGrain, "0"}, {kExposure, "0.6"}, {kTemperature, "25"}, {kMasterSaturation, "-40"}};
  const fs::path saved = _lutFolder / "graded.cube";

  const std::unique_ptr<qv::ofxhost::Session> graded = start({input}, grading);
  ASSERT_NE(graded, nullptr);
  ASSERT_TRUE(apply(*graded, {{kLutFormat, "65x65x65"}}));
  const RgbaImage gradedFrame = renderFrames(*graded, 1).at(0);
  EXPECT_GT(largestDifference(gradedFrame, input), 20) << "the grading changes the frame";
  {
    const qv::test::ScopedEnv answer{qv::util::kDialogAnswerVariable, saved.string()};
    EXPECT_TRUE(succeeded(graded->changeParam(kSaveLutButton, std::nullopt, 0)));
  }
  EXPECT_TRUE(succeeded(graded->destroyInstance()));

  std::ifstream in(saved, std::ios::binary);
  ASSERT_TRUE(in) << "no LUT saved at " << saved;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const qv::util::CubeLutParseResult parsed = qv::util::parseCubeLut(text);
  ASSERT_TRUE(parsed.lut) << "error " << static_cast<int>(parsed.error);
  EXPECT_EQ(parsed.lut->kind, qv::util::CubeLut::k3D);
  EXPECT_EQ(parsed.lut->size, 65);

  const std::unique_ptr<qv::ofxhost::Session> replay = start({input}, {{kAddGrain, "0"}});
  ASSERT_NE(replay, nullptr);
  chooseLutFolder(*replay, _lutFolder);
  ASSERT_TRUE(apply(*replay, {{kInputLut, "graded"}}));
  EXPECT_LE(largestDifference(renderFrames(*replay, 1).at(0), gradedFrame), 3);
  EXPECT_TRUE(succeeded(replay->destroyInstance()));
}

}  // namespace
