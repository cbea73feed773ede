// Copyright Quorvane. All rights reserved.
// Each effect's .aex in the simulated Premiere Pro host (tools/prhost) against its OpenFX
// bundle in the test host (tools/ofxhost): one small generated frame of a still clip (and,
// for the skin effect, a face, which it retouches), rendered with the defaults through
// Premiere's CPU render in BGRA and VUYA, 8-bit and float (the VUYA ones stored bottom-up),
// and through the GPU filter on PoCL, is the bundle's render of the same frame within the
// round trip of the format. The bundle renders what the format carries of the frame (the
// frame after the format's round trip), so only the output's round trip and the effect's
// own rounding remain.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernels/host_format_pixels.h"
#include "plugins/render_comparison.h"
#include "tools/ofxhost/bundle.h"
#include "tools/png/png_io.h"
#include "tools/prhost/gpu_filter_host.h"
#include "tools/prhost/premiere_frames.h"
#include "tools/prhost/premiere_host.h"

namespace {

using qv::png::RgbaImage;
using qv::test::Difference;
using qv::test::kClipFrames;
using qv::test::kClipMiddle;

// A still frame and whether the effect must change it (more than any round trip of the
// formats).
struct Still {
  const char* name;
  RgbaImage frame;
  bool changed;
};

// Every product's generated frame; for the skin effect, when the build has its models, her
// face too, which it retouches (the generated frame holds no face, so it passes it through).
std::vector<Still> stillsFor(const std::string& product) {
  std::vector<Still> stills{{"generated", qv::test::generatedFrame(96, 64, 4242u), false}};
  if (product == "Velourn5" && qv::test::skinModelsBuilt()) stills.push_back({"face", qv::test::astronautFace(), true});
  return stills;
}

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
const Case kCases[] = {
    {"BGRA 8-bit", false, PrPixelFormat_BGRA_4444_8u, false, qv::ofxhost::Depth::Byte, 1, 0.05, false},
    {"BGRA float", false, PrPixelFormat_BGRA_4444_32f, false, qv::ofxhost::Depth::Float, 1, 0.05, false},
    {"VUYA 8-bit, bottom-up", false, PrPixelFormat_VUYA_4444_8u, true, qv::ofxhost::Depth::Float, 6, 0.5, true},
    {"VUYA float, bottom-up", false, PrPixelFormat_VUYA_4444_32f, true, qv::ofxhost::Depth::Float, 1, 0.05, false},
    {"GPU BGRA float", true, PrPixelFormat_GPU_BGRA_4444_32f, false, qv::ofxhost::Depth::Float, 1, 0.05, false},
};

class PremiereRender : public qv::test::RenderComparison {
 protected:
  // `frame` as every frame of a still clip, its middle frame through the bundle; none, with
  // a failure, when a step fails.
  std::optional<RgbaImage> bundleRender(const RgbaImage& frame, qv::ofxhost::Depth depth) {
    std::unique_ptr<qv::ofxhost::Bundle> bundle = openBundle(GetParam().bundleBinary);
    if (bundle == nullptr) return std::nullopt;
    const qv::ofxhost::SourceFrames source{{0, kClipFrames - 1},
                                           [&frame](int, std::string&) -> std::optional<RgbaImage> { return frame; }};
    return RenderComparison::bundleRender(*bundle, source, kClipMiddle, depth);
  }

  // One case: `still` through the .aex in the case's format (or as `given`, a frame of that
  // format), against the bundle's render of what the format carries of it.
  void compare(const Still& still, const Case& c, qv::aehost::Module& module, qv::prhost::GpuDevice& device,
               const qv::prhost::CpuFrame* given = nullptr) {
    SCOPED_TRACE(still.name);
    SCOPED_TRACE(c.name);
    const RgbaImage& frame = still.frame;
    const int width = frame.width, height = frame.height;
    std::string error;
    // The frame in the format, and what the format carries of it (the GPU frame is float).
    qv::prhost::CpuFrame input =
        given != nullptr ? *given
                         : qv::prhost::toCpuFrame(frame, c.gpu ? PrPixelFormat_BGRA_4444_32f : c.format, c.bottomUp);
    const RgbaImage carried = qv::prhost::toPicture(input);
    const std::optional<RgbaImage> wanted = bundleRender(carried, c.bundleDepth);
    ASSERT_TRUE(wanted);
    Difference bound{c.largest, c.mean};
    if (c.eightBitProcessing) {
      const std::optional<RgbaImage> eightBit = bundleRender(carried, qv::ofxhost::Depth::Byte);
      ASSERT_TRUE(eightBit);
      const Difference drift = qv::test::difference(*eightBit, *wanted);
      bound = {bound.largest + drift.largest, bound.mean + drift.mean};
    }

    qv::prhost::PremiereHost host(module);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    std::optional<RgbaImage> rendered;
    if (!c.gpu) {
      qv::prhost::CpuFrame output(c.format, width, height, c.bottomUp);
      EXPECT_EQ(host.render(kClipMiddle, input, output), PF_Err_NONE);
      rendered = qv::prhost::toPicture(output);
    } else {
      std::unique_ptr<qv::prhost::GpuFilterHost> gpu =
          qv::prhost::GpuFilterHost::load(GetParam().aex, device, {}, error);
      ASSERT_NE(gpu, nullptr) << error;
      rendered = qv::prhost::renderOnGpu(host, *gpu, carried, kClipMiddle, error);
      EXPECT_EQ(gpu->shutdown(), suiteError_NoError);
      EXPECT_EQ(gpu->liveAllocations(), 0u);
    }
    EXPECT_EQ(host.stop(), PF_Err_NONE);
    EXPECT_EQ(host.host().liveHandles(), 0);
    EXPECT_EQ(host.host().unreleasedSuites(), 0);
    ASSERT_TRUE(rendered) << error;
    const Difference d = qv::test::difference(*rendered, *wanted);
    EXPECT_LE(d.largest, bound.largest);
    EXPECT_LT(d.mean, bound.mean);
    if (still.changed) {
      EXPECT_GT(qv::test::difference(*rendered, carried).largest, qv::test::kChangedLevels) << "passed through";
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Products, PremiereRender, ::testing::ValuesIn(qv::test::kProducts),
                         [](const auto& info) { return std::string(info.param.name); });


TEST_P(PremiereRender, CpuAndGpuRendersMatchTheBundleWithinTheFormatRoundTrip) {
  std::string error;
  std::unique_ptr<qv::aehost::Module> module = qv::aehost::Module::open(GetParam().aex, error);
  ASSERT_NE(module, nullptr) << error;
  std::unique_ptr<qv::prhost::GpuDevice> device = qv::prhost::GpuDevice::open(error);
  ASSERT_NE(device, nullptr) << error;
  for (const Still& still : stillsFor(GetParam().name)) {
    for (const Case& c : kCases) {
      // The face in float VUYA: below, on the working values it computes from RGB.
      if (still.changed && c.format == PrPixelFormat_VUYA_4444_32f) continue;
      compare(still, c, *module, *device);
    }
  }
}

// Float VUYA that the effect reads as exactly the working values it computes from the
// picture's float RGB: each value the middle of its truncation step. A host's own VUYA of
// the same picture reaches other working values: the format's colour-difference scales
// (22479 and 22472 at the ends) and its truncation against the effect's fixed-point matrix
// put the differences several units away (up to about 13 on the astronaut's face), and the
// skin masks turn on a unit or two of colour difference at some pixels, so the retouch of
// the face may differ by a few levels there for reasons of the input alone. With the same
// working values only the output's round trip is left.
qv::prhost::CpuFrame vuyaFloatOfWorkingValues(const RgbaImage& picture, bool bottomUp) {
  using namespace parallelsdk::kernels;
  const auto difference = [](std::int32_t d) { return d >= 0 ? (d + 0.5f) / 22479.0f : (d - 0.5f) / 22472.0f; };
  qv::prhost::CpuFrame frame(PrPixelFormat_VUYA_4444_32f, picture.width, picture.height, bottomUp);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* rgba = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      const Ycc4i ycc = unpackYcc(ClampedFloatRule::encode(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f,
                                                           rgba[3] / 255.0f));
      const float vuya[4] = {difference(ycc.cr), difference(ycc.cb), (ycc.y + 0.5f) / 43983.0f, rgba[3] / 255.0f};
      std::memcpy(frame.pixel(x, y), vuya, sizeof vuya);
    }
  }
  return frame;
}

TEST_P(PremiereRender, TheRetouchedFaceInFloatVuyaMatchesTheBundleOnTheSameWorkingValues) {
  std::string error;
  std::unique_ptr<qv::aehost::Module> module = qv::aehost::Module::open(GetParam().aex, error);
  ASSERT_NE(module, nullptr) << error;
  std::unique_ptr<qv::prhost::GpuDevice> device = qv::prhost::GpuDevice::open(error);
  ASSERT_NE(device, nullptr) << error;
  for (const Still& still : stillsFor(GetParam().name)) {
    if (!still.changed) continue;
    for (const Case& c : kCases) {
      if (c.format != PrPixelFormat_VUYA_4444_32f) continue;
      const qv::prhost::CpuFrame input = vuyaFloatOfWorkingValues(still.frame, c.bottomUp);
      // The host's decoding of these values gives the picture back, so the bundle renders
      // the picture itself.
      ASSERT_EQ(qv::prhost::toPicture(input), still.frame);
      compare(still, c, *module, *device, &input);
    }
  }
}

}  // namespace
