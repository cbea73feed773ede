// Copyright Quorvane. All rights reserved.
// Each effect's .aex in the simulated Premiere Pro host (tools/prhost) against its OpenFX
// bundle in the test host (tools/ofxhost): one small generated frame of a still clip,
// rendered with the defaults through Premiere's CPU render in BGRA and VUYA, 8-bit and
// float (the VUYA ones stored bottom-up), and through the GPU filter on PoCL, is the
// bundle's render of the same frame within the round trip of the format. The bundle
// renders what the format carries of the frame (the frame after the format's round trip),
// so only the output's round trip and the effect's own rounding remain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"
#include "tools/ofxhost/trace.h"
#include "tools/png/png_io.h"
#include "tools/prhost/gpu_filter_host.h"
#include "tools/prhost/premiere_frames.h"
#include "tools/prhost/premiere_host.h"

namespace {

namespace fs = std::filesystem;
using qv::png::RgbaImage;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kFrames = 5;
constexpr int kMiddle = 2;

// Two smooth ramps, a vertical step edge and seeded noise of a few levels, opaque.
RgbaImage stillFrame() {
  RgbaImage image{kWidth, kHeight, {}};
  std::uint32_t state = 4242u;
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

// Over every channel of every pixel, in 8-bit levels.
Difference difference(const RgbaImage& a, const RgbaImage& b) {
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

class PremiereRender : public ::testing::TestWithParam<Product> {
 protected:
  PremiereRender() {
    std::string error;
    EXPECT_TRUE(_trace.open(_root.path() / "trace.txt", error)) << error;
    // The skin models run on ONNX Runtime from a private suite common folder when the build
    // has both; without them the skin effect passes frames through in both hosts.
    const fs::path runtime = _root.path() / "Quorvane" / "Kite Suite" / "Common" / "v3" / "libonnxruntime.so.1";
    fs::create_directories(runtime.parent_path());
    if (fs::exists(QV_ONNXRUNTIME_LIBRARY)) fs::create_symlink(QV_ONNXRUNTIME_LIBRARY, runtime);
  }

  // `frame` as every frame of a still clip, its middle frame through the bundle; none, with
  // a failure, when a step fails.
  std::optional<RgbaImage> bundleRender(const RgbaImage& frame, qv::ofxhost::Depth depth) {
    using qv::ofxhost::succeeded;
    std::string error;
    const fs::path binary = GetParam().bundleBinary;
    std::unique_ptr<qv::ofxhost::Bundle> bundle =
        qv::ofxhost::Bundle::open(binary.parent_path().parent_path().parent_path(), error);
    if (bundle == nullptr) {
      ADD_FAILURE() << error;
      return std::nullopt;
    }
    const qv::ofxhost::SourceFrames source{{0, kFrames - 1},
                                           [&frame](int, std::string&) -> std::optional<RgbaImage> { return frame; }};
    qv::ofxhost::Session session(_ofxHost, *bundle->plugins().front(), bundle->binary().string());
    RgbaImage out;
    const qv::ofxhost::FrameRange middle{kMiddle, kMiddle};
    const bool ok = succeeded(session.load()) && succeeded(session.describe()) &&
                    succeeded(session.describeInContext()) && succeeded(session.createInstance(source, depth)) &&
                    succeeded(session.beginSequenceRender(middle)) && succeeded(session.render(kMiddle, out)) &&
                    succeeded(session.endSequenceRender(middle)) && succeeded(session.destroyInstance()) &&
                    succeeded(session.unload());
    if (!ok) {
      ADD_FAILURE() << "the bundle did not render";
      return std::nullopt;
    }
    return out;
  }

  qv::test::TempFolder _root;
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  qv::test::ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  qv::test::ScopedEnv _programFiles{"QV_PROGRAM_FILES_DIR", _root.path().string()};
  qv::ofxhost::Trace _trace;
  qv::ofxhost::Host _ofxHost{qv::ofxhost::HostIdentity{}, _trace};
};

INSTANTIATE_TEST_SUITE_P(Products, PremiereRender, ::testing::ValuesIn(kProducts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(PremiereRender, CpuAndGpuRendersMatchTheBundleWithinTheFormatRoundTrip) {
  struct Case {
    const char* name;
    bool gpu;
    PrPixelFormat format;
    bool bottomUp;
    qv::ofxhost::Depth bundleDepth;
    int largest;  // 8-bit levels
    double mean;
    // The format holds 8-bit values, so the effect runs its 8-bit processing: the bounds
    // above come on top of how far the bundle's own 8-bit render lies from its float one.
    bool eightBitProcessing;
  };
  // 8-bit BGRA carries the same bytes as the bundle's 8-bit frame: at most a rounding apart.
  // The others are compared with the bundle's float render of what they carry. 8-bit VUYA
  // rounds its output once more in each of its channels, and on noisy detail a filter's
  // decision may turn on that half level at a few pixels; it is also processed at 8 bits,
  // which is as far from the float render as the bundle's own 8-bit render is (for the
  // grain, whose 8-bit path rounds its grain, about a third of a level on average).
  const Case cases[] = {
      {"BGRA 8-bit", false, PrPixelFormat_BGRA_4444_8u, false, qv::ofxhost::Depth::Byte, 1, 0.05, false},
      {"BGRA float", false, PrPixelFormat_BGRA_4444_32f, false, qv::ofxhost::Depth::Float, 1, 0.05, false},
      {"VUYA 8-bit, bottom-up", false, PrPixelFormat_VUYA_4444_8u, true, qv::ofxhost::Depth::Float, 6, 0.5, true},
      {"VUYA float, bottom-up", false, PrPixelFormat_VUYA_4444_32f, true, qv::ofxhost::Depth::Float, 1, 0.05, false},
      {"GPU BGRA float", true, PrPixelFormat_GPU_BGRA_4444_32f, false, qv::ofxhost::Depth::Float, 1, 0.05, false},
  };
  std::string error;
  std::unique_ptr<qv::aehost::Module> module = qv::aehost::Module::open(GetParam().aex, error);
  ASSERT_NE(module, nullptr) << error;
  std::unique_ptr<qv::prhost::GpuDevice> device = qv::prhost::GpuDevice::open(error);
  ASSERT_NE(device, nullptr) << error;
  const RgbaImage frame = stillFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame in the format, and what the format carries of it (the GPU frame is float).
    qv::prhost::CpuFrame input = qv::prhost::toCpuFrame(frame, c.gpu ? PrPixelFormat_BGRA_4444_32f : c.format,
                                                         c.bottomUp);
    const RgbaImage carried = qv::prhost::toPicture(input);
    const std::optional<RgbaImage> wanted = bundleRender(carried, c.bundleDepth);
    ASSERT_TRUE(wanted);
    Difference bound{c.largest, c.mean};
    if (c.eightBitProcessing) {
      const std::optional<RgbaImage> eightBit = bundleRender(carried, qv::ofxhost::Depth::Byte);
      ASSERT_TRUE(eightBit);
      const Difference drift = difference(*eightBit, *wanted);
      bound = {bound.largest + drift.largest, bound.mean + drift.mean};
    }

    qv::prhost::PremiereHost host(*module);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    std::optional<RgbaImage> rendered;
    if (!c.gpu) {
      qv::prhost::CpuFrame output(c.format, kWidth, kHeight, c.bottomUp);
      EXPECT_EQ(host.render(kMiddle, input, output), PF_Err_NONE);
      rendered = qv::prhost::toPicture(output);
    } else {
      std::unique_ptr<qv::prhost::GpuFilterHost> gpu = qv::prhost::GpuFilterHost::load(GetParam().aex, *device, {}, error);
      ASSERT_NE(gpu, nullptr) << error;
      rendered = qv::prhost::renderOnGpu(host, *gpu, carried, kMiddle, error);
      EXPECT_EQ(gpu->shutdown(), suiteError_NoError);
      EXPECT_EQ(gpu->liveAllocations(), 0u);
    }
    EXPECT_EQ(host.stop(), PF_Err_NONE);
    EXPECT_EQ(host.host().liveHandles(), 0);
    EXPECT_EQ(host.host().unreleasedSuites(), 0);
    ASSERT_TRUE(rendered) << error;
    const Difference d = difference(*rendered, *wanted);
    EXPECT_LE(d.largest, bound.largest);
    EXPECT_LT(d.mean, bound.mean);
  }
}

}  // namespace
