// Copyright Quorvane. All rights reserved.
// Each effect's .aex in the simulated After Effects host (tools/aehost) against its OpenFX
// bundle in the test host (tools/ofxhost): the middle frame of one small generated clip,
// rendered with the defaults through the .aex's smart render at 8, 16 and 32 bits ARGB, is
// the bundle's render of the same frame (8-bit against bytes, 16 and 32 bits against floats)
// within the round trip of the formats, and the simulated host is left with no handle, suite
// or layer the effect did not give back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/aehost/host.h"
#include "tools/aehost/module.h"
#include "tools/aehost/world.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"
#include "tools/ofxhost/trace.h"
#include "tools/png/png_io.h"

namespace {

namespace fs = std::filesystem;
using qv::aehost::Depth;
using qv::png::RgbaImage;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrames = 5;
constexpr int kMiddle = 2;

// Frame f: two smooth ramps, a vertical step edge and seeded noise of a few levels that
// changes from frame to frame, opaque.
RgbaImage frame(int f) {
  RgbaImage image{kWidth, kHeight, {}};
  std::uint32_t state = 12345u + 7919u * static_cast<std::uint32_t>(f);
  const auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 28) - 8;  // -8..7
  };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int edge = x >= kWidth / 2 ? 60 : 0;
      const auto level = [&](int base) { return std::uint8_t(std::clamp(base + noise(), 0, 255)); };
      image.pixels.insert(image.pixels.end(),
                          {level(60 + x + edge), level(90 + 2 * y), level(150 - x / 2 + edge / 2), 255});
    }
  }
  return image;
}

struct Product {
  const char* name;
  const char* aex;
  const char* bundleBinary;
};

const Product kProducts[] = {{"Mutenza6", QV_MUTENZA6_AEX, QV_MUTENZA6_BINARY},
                             {"Halvix3", QV_HALVIX3_AEX, QV_HALVIX3_BINARY},
                             {"Velourn5", QV_VELOURN5_AEX, QV_VELOURN5_BINARY}};

struct Difference {
  int largest = 0;
  double mean = 0.0;
};

// Over the colour and alpha channels of every pixel, in 8-bit levels.
Difference difference(const RgbaImage& a, const RgbaImage& b) {
  Difference d;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int delta = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    d.largest = std::max(d.largest, delta);
    sum += delta;
  }
  d.mean = sum / double(a.pixels.size());
  return d;
}

class AexRender : public ::testing::TestWithParam<Product> {
 protected:
  AexRender() {
    std::string error;
    EXPECT_TRUE(_trace.open(_root.path() / "trace.txt", error)) << error;
    // The skin models run on ONNX Runtime from a private suite common folder when the build
    // has both; without them the skin effect passes frames through in both hosts.
    const fs::path runtime = _root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3" / "libonnxruntime.so.1";
    fs::create_directories(runtime.parent_path());
    if (fs::exists(QV_ONNXRUNTIME_LIBRARY)) fs::create_symlink(QV_ONNXRUNTIME_LIBRARY, runtime);
  }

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
      std::string error;
      bundle = qv::ofxhost::Bundle::open(fs::path(binary).parent_path().parent_path().parent_path(), error);
      EXPECT_NE(bundle, nullptr) << error;
    }
    return bundle.get();
  }

  // The middle frame through the bundle at `depth`; none, with a failure, when a step fails.
  std::optional<RgbaImage> bundleRender(qv::ofxhost::Depth depth) {
    using qv::ofxhost::succeeded;
    qv::ofxhost::Bundle* bundle = loadedBundle(GetParam().bundleBinary);
    if (bundle == nullptr) return std::nullopt;
    const qv::ofxhost::FrameRange frames{0, kFrames - 1};
    const qv::ofxhost::SourceFrames source{frames,
                                           [](int f, std::string&) -> std::optional<RgbaImage> { return frame(f); }};
    qv::ofxhost::Session session(_ofxHost, *bundle->plugins().front(), bundle->binary().string());
    RgbaImage out;
    const qv::ofxhost::FrameRange middle{kMiddle, kMiddle};
    const bool ok = succeeded(session.load()) && succeeded(session.describe()) &&
                    succeeded(session.describeInContext()) && succeeded(session.createInstance(source, depth)) &&
                    succeeded(session.beginSequenceRender(middle)) && succeeded(session.render(kMiddle, out)) &&
                    succeeded(session.endSequenceRender(middle)) && succeeded(session.destroyInstance());
    if (!ok) {
      ADD_FAILURE() << "the bundle did not render";
      return std::nullopt;
    }
    return out;
  }

  // The middle frame through the .aex's smart render at `depth`; none, with a failure, when a
  // command fails.
  std::optional<RgbaImage> aexRender(Depth depth) {
    const qv::aehost::Module* module = loadedModule(GetParam().aex);
    if (module == nullptr) return std::nullopt;
    // The host's own time units (1001 per frame at 30000 per second): the grain's pattern
    // follows the frame, which the binding counts with the frame duration.
    qv::aehost::Host host(*module, qv::aehost::HostOptions{});
    std::vector<qv::aehost::World> clip;
    for (int f = 0; f < kFrames; ++f) clip.push_back(qv::aehost::World::fromImage(frame(f), depth));
    host.setClip(std::move(clip));
    qv::aehost::World out(0, 0, depth);
    const PF_Err started = host.start();
    const PF_Err rendered = started == PF_Err_NONE ? host.renderFrame(kMiddle, out) : started;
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

  qv::test::TempFolder _root;
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  qv::test::ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  qv::test::ScopedEnv _programFiles{"QV_PROGRAM_FILES_DIR", _root.path().string()};
  qv::ofxhost::Trace _trace;
  qv::ofxhost::Host _ofxHost{qv::ofxhost::HostIdentity{}, _trace};

  static std::map<std::string, std::unique_ptr<qv::aehost::Module>> gModules;
  static std::map<std::string, std::unique_ptr<qv::ofxhost::Bundle>> gBundles;
};

std::map<std::string, std::unique_ptr<qv::aehost::Module>> AexRender::gModules;
std::map<std::string, std::unique_ptr<qv::ofxhost::Bundle>> AexRender::gBundles;

INSTANTIATE_TEST_SUITE_P(Products, AexRender, ::testing::ValuesIn(kProducts),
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
  for (const Pairing& p : pairings) {
    SCOPED_TRACE(qv::aehost::channelBits(p.aex));
    const std::optional<RgbaImage> expected = bundleRender(p.bundle);
    const std::optional<RgbaImage> actual = aexRender(p.aex);
    ASSERT_TRUE(expected && actual);
    ASSERT_EQ(actual->width, kWidth);
    ASSERT_EQ(actual->height, kHeight);
    const Difference d = difference(*actual, *expected);
    EXPECT_LE(d.largest, p.largest);
    EXPECT_LT(d.mean, 0.05);
  }
}

}  // namespace
