// Copyright Quorvane. All rights reserved.
// Each effect's .aex in the simulated After Effects host (tools/aehost) against its OpenFX
// bundle in the test host (tools/ofxhost): the middle frame of one small generated clip (and,
// for the skin effect, of a still clip of a face, which it retouches), rendered with the
// defaults through the .aex's smart render at 8, 16 and 32 bits ARGB, is the bundle's render
// of the same frame (8-bit against bytes, 16 and 32 bits against floats) within the round
// trip of the formats, and the simulated host is left with no handle, suite or layer the
// effect did not give back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/render_comparison.h"
#include "tools/aehost/host.h"
#include "tools/aehost/module.h"
#include "tools/aehost/world.h"
#include "tools/ofxhost/bundle.h"
#include "tools/png/png_io.h"

namespace {

using qv::aehost::Depth;
using qv::png::RgbaImage;
using qv::test::Difference;
using qv::test::kClipFrames;
using qv::test::kClipMiddle;

// A clip and whether the effect must change its middle frame (more than any round trip of
// the formats, which moves a frame passed through by a level or two).
struct Clip {
  const char* name;
  std::vector<RgbaImage> frames;
  bool changed;
};

// Every product's clip: generated frames whose noise changes from frame to frame; for the
// skin effect, when the build has its models, her face as a still clip too, which it
// retouches (the generated frames hold no face, so it passes them through).
std::vector<Clip> clipsFor(const std::string& product) {
  std::vector<Clip> clips{{"generated", {}, false}};
  for (int f = 0; f < kClipFrames; ++f)
    clips.front().frames.push_back(qv::test::generatedFrame(96, 64, 12345u + 7919u * static_cast<std::uint32_t>(f)));
  if (product == "Velourn5" && qv::test::skinModelsBuilt())
    clips.push_back({"face", std::vector<RgbaImage>(kClipFrames, qv::test::astronautFace()), true});
  return clips;
}

class AexRender : public qv::test::RenderComparison {
 protected:
  // Each module and bundle is loaded once for the whole suite, as a host keeps them loaded.
  static void TearDownTestSuite() {
    gModules.clear();
    gBundles.clear();
  }

  static const qv::aehost::Module* loadedModule(const std::string& path) {
    std::unique_ptr<qv::aehost::Module>& module = gModules[path];
    if (module == nullptr) {
      std::string error;
      module = qv::aehost::Module::open(path, error);
      EXPECT_NE(module, nullptr) << error;
    }
    return module.get();
  }

  static qv::ofxhost::Bundle* loadedBundle(const std::string& binary) {
    std::unique_ptr<qv::ofxhost::Bundle>& bundle = gBundles[binary];
    if (bundle == nullptr) {
      bundle = openBundle(binary);
    }
    return bundle.get();
  }

  // The middle frame of `clip` through the bundle at `depth`; none, with a failure, when a
  // step fails.
  std::optional<RgbaImage> bundleRender(const std::vector<RgbaImage>& clip, qv::ofxhost::Depth depth) {
    qv::ofxhost::Bundle* bundle = loadedBundle(GetParam().bundleBinary);
    if (bundle == nullptr) return std::nullopt;
    const qv::ofxhost::SourceFrames source{
        {0, kClipFrames - 1}, [&clip](int f, std::string&) -> std::optional<RgbaImage> { return clip.at(f); }};
    return RenderComparison::bundleRender(*bundle, source, kClipMiddle, depth);
  }

  // The middle frame of `clip` through the .aex's smart render at `depth`; none, with a
  // failure, when a command fails.
  std::optional<RgbaImage> aexRender(const std::vector<RgbaImage>& clip, Depth depth) {
    const qv::aehost::Module* module = loadedModule(GetParam().aex);
    if (module == nullptr) return std::nullopt;
    // The host's own time units (1001 per frame at 30000 per second): the grain's pattern
    // follows the frame, which the binding counts with the frame duration.
    qv::aehost::Host host(*module, qv::aehost::HostOptions{});
    std::vector<qv::aehost::World> worlds;
    for (const RgbaImage& frame : clip) worlds.push_back(qv::aehost::World::fromImage(frame, depth));
    host.setClip(std::move(worlds));
    qv::aehost::World out(0, 0, depth);
    const PF_Err started = host.start();
    const PF_Err rendered = started == PF_Err_NONE ? host.renderFrame(kClipMiddle, out) : started;
    const PF_Err stopped = host.stop();
    EXPECT_EQ(started, PF_Err_NONE);
    EXPECT_EQ(rendered, PF_Err_NONE);
    EXPECT_EQ(stopped, PF_Err_NONE);
    EXPECT_EQ(host.liveHandles(), 0);
    EXPECT_EQ(host.unreleasedSuites(), 0);
    EXPECT_EQ(host.outstandingCheckouts(), 0);
    for (const std::string& line : host.log()) {
      EXPECT_EQ(line.find("bad handle"), std::string::npos) << line;
      EXPECT_EQ(line.find("not checked in"), std::string::npos) << line;
    }
    if (rendered != PF_Err_NONE) return std::nullopt;
    return out.toImage();
  }

  static std::map<std::string, std::unique_ptr<qv::aehost::Module>> gModules;
  static std::map<std::string, std::unique_ptr<qv::ofxhost::Bundle>> gBundles;
};

std::map<std::string, std::unique_ptr<qv::aehost::Module>> AexRender::gModules;
std::map<std::string, std::unique_ptr<qv::ofxhost::Bundle>> AexRender::gBundles;

INSTANTIATE_TEST_SUITE_P(Products, AexRender, ::testing::ValuesIn(qv::test::kProducts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AexRender, EveryDepthMatchesTheBundleWithinTheFormatRoundTrip) {
  struct Pairing {
    Depth aex;
    qv::ofxhost::Depth bundle;
    int largest;  // 8-bit levels
  };
  // 8 bits: the same bytes in, so at most the last level of a rounding; 16 bits: the input
  // is quantised to 1/32768 against the bundle's exact float, one level more.
  const Pairing pairings[] = {{Depth::Bits8, qv::ofxhost::Depth::Byte, 1},
                              {Depth::Bits16, qv::ofxhost::Depth::Float, 2},
                              {Depth::Bits32, qv::ofxhost::Depth::Float, 1}};
  for (const Clip& clip : clipsFor(GetParam().name)) {
    SCOPED_TRACE(clip.name);
    const RgbaImage& input = clip.frames.at(kClipMiddle);
    for (const Pairing& p : pairings) {
      SCOPED_TRACE(qv::aehost::channelBits(p.aex));
      const std::optional<RgbaImage> expected = bundleRender(clip.frames, p.bundle);
      const std::optional<RgbaImage> actual = aexRender(clip.frames, p.aex);
      ASSERT_TRUE(expected && actual);
      ASSERT_EQ(actual->width, input.width);
      ASSERT_EQ(actual->height, input.height);
      const Difference d = qv::test::difference(*actual, *expected);
      EXPECT_LE(d.largest, p.largest);
      EXPECT_LT(d.mean, 0.05);
      if (clip.changed) {
        EXPECT_GT(qv::test::difference(*actual, input).largest, qv::test::kChangedLevels) << "passed through";
      }
    }
  }
}

}  // namespace
