// Copyright Quorvane. All rights reserved.
// What the comparisons of each effect's .aex in a simulated Adobe host (tools/aehost,
// tools/prhost) with its OpenFX bundle in the test host (tools/ofxhost) share: the products,
// a small generated frame, python3-skimage's astronaut (the one
// frame the skin effect retouches), the difference of two pictures, and a fixture whose
// private root holds the application data, the temporary files and the suite's common
// folder with the model runtime, with a bundle render of one frame of a clip.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "support/temp_folder.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"
#include "tools/ofxhost/trace.h"
#include "tools/png/png_io.h"

namespace qv::test {

struct Product {
  const char* name;
  const char* aex;
  const char* bundleBinary;
};

inline const Product kProducts[] = {{"Mutenza6", QV_MUTENZA6_AEX, QV_MUTENZA6_BINARY},
                                    {"Halvix3", QV_HALVIX3_AEX, QV_HALVIX3_BINARY},
                                    {"Velourn5", QV_VELOURN5_AEX, QV_VELOURN5_BINARY}};

constexpr int kClipFrames = 5;
constexpr int kClipMiddle = 2;

// Two smooth ramps, a vertical step edge and noise of a few levels drawn from `seed`, opaque.
inline png::RgbaImage generatedFrame(int width, int height, std::uint32_t seed) {
  png::RgbaImage image{width, height, {}};
  std::uint32_t state = seed;
  const auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 28) - 8;  // -8..7
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int edge = x >= width / 2 ? 60 : 0;
      const auto level = [&](int base) { return std::uint8_t(std::clamp(base + noise(), 0, 255)); };
      image.pixels.insert(image.pixels.end(),
                          {level(60 + x + edge), level(90 + 2 * y), level(150 - x / 2 + edge / 2), 255});
    }
  }
  return image;
}

// Whether the build has the real skin models and the runtime library they run on.
inline bool skinModelsBuilt() {
  return !std::string(QV_SKIN_MODEL_DIR).empty() && std::filesystem::exists(QV_ONNXRUNTIME_LIBRARY);
}

// The whole 512 x 512 picture (her face is about 105 pixels wide near x 222, y 140); an empty
// picture, with a failure, when it cannot be read.
inline png::RgbaImage astronautFace() {
  std::string error;
  std::optional<png::RgbaImage> picture =
      png::readPng(std::filesystem::path(QV_SKIMAGE_DATA_DIR) / "astronaut.png", error);
  if (!picture) {
    ADD_FAILURE() << "no astronaut picture: " << error;
    return {};
  }
  return *std::move(picture);
}

// More 8-bit levels than any format's round trip moves a frame the effect passes through.
constexpr int kChangedLevels = 8;

struct Difference {
  int largest = 0;
  double mean = 0.0;
};

// Over every channel of every pixel, in 8-bit levels; the largest possible when the two
// pictures differ in size or are empty.
inline Difference difference(const png::RgbaImage& a, const png::RgbaImage& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return {256, 256.0};
  Difference d;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int delta = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    d.largest = std::max(d.largest, delta);
    d.mean += delta;
  }
  d.mean /= double(a.pixels.size());
  return d;
}

class RenderComparison : public ::testing::TestWithParam<Product> {
 protected:
  RenderComparison() {
    std::string error;
    EXPECT_TRUE(_trace.open(_root.path() / "trace.txt", error)) << error;
    // The skin models run on ONNX Runtime from a private suite common folder when the build
    // has both; without them the skin effect passes frames through in both hosts.
    const std::filesystem::path runtime =
        _root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3" / "libonnxruntime.so.1";
    std::filesystem::create_directories(runtime.parent_path());
    if (std::filesystem::exists(QV_ONNXRUNTIME_LIBRARY)) {
      std::filesystem::create_symlink(QV_ONNXRUNTIME_LIBRARY, runtime);
    }
  }

  // Frame `frame` of `source` through a new instance of `bundle` with the defaults at
  // `depth`; none, with a failure, when a step fails.
  std::optional<png::RgbaImage> bundleRender(ofxhost::Bundle& bundle, const ofxhost::SourceFrames& source, int frame,
                                             ofxhost::Depth depth) {
    using ofxhost::succeeded;
    ofxhost::Session session(_ofxHost, *bundle.plugins().front(), bundle.binary().string());
    png::RgbaImage out;
    const ofxhost::FrameRange one{frame, frame};
    const bool ok = succeeded(session.load()) && succeeded(session.describe()) &&
                    succeeded(session.describeInContext()) && succeeded(session.createInstance(source, depth)) &&
                    succeeded(session.beginSequenceRender(one)) && succeeded(session.render(frame, out)) &&
                    succeeded(session.endSequenceRender(one)) && succeeded(session.destroyInstance()) &&
                    succeeded(session.unload());
    if (!ok) {
      ADD_FAILURE() << "the bundle did not render";
      return std::nullopt;
    }
    return out;
  }

  // The bundle whose binary is `binary`; null, with a failure, when it cannot be loaded.
  static std::unique_ptr<ofxhost::Bundle> openBundle(const std::filesystem::path& binary) {
    std::string error;
    std::unique_ptr<ofxhost::Bundle> bundle =
        ofxhost::Bundle::open(binary.parent_path().parent_path().parent_path(), error);
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
  }

  TempFolder _root;
  ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  ScopedEnv _programFiles{"QV_PROGRAM_FILES_DIR", _root.path().string()};
  ofxhost::Trace _trace;
  ofxhost::Host _ofxHost{ofxhost::HostIdentity{}, _trace};
};

}  // namespace qv::test
