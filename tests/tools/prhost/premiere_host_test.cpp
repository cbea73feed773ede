// Copyright Quorvane. All rights reserved.
// The simulated Premiere host with the probe effect (premiere_probe.cpp): start-up in
// Premiere mode, PF_Cmd_RENDER in the four formats top-down and bottom-up, the registered
// parameters as the GPU side reads them, and the prhost program. Expected pictures come
// from the probe's rule written out here on the source picture.
#include "tools/prhost/premiere_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "tools/png/png_io.h"

namespace qv::prhost {
namespace {

// The slider's default is 1 << 15 in 16.16 fixed point, and 32768 / 65536 = 0.5. No test here sets
// the gain, so this must follow the probe's default.
constexpr double kGain = 0.5;  // the probe's default

// Every channel stays within a byte (R 10 to 210, G 20 to 200, B 200 down to 50, A 255 down to
// 195). Red and blue vary along x, green and alpha along y, so mirrored rows or swapped channels
// show up.
png::RgbaImage picture() {
  png::RgbaImage image{6, 4, {}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels.insert(image.pixels.end(), {std::uint8_t(40 * x + 10), std::uint8_t(60 * y + 20),
                                               std::uint8_t(200 - 30 * x), std::uint8_t(255 - 20 * y)});
    }
  }
  return image;
}

// The probe's rule: BGRA's colours times the gain; VUYA's luma times the gain, which moves
// each of R, G and B by (gain - 1) x Y (BT.601).
png::RgbaImage expected(const png::RgbaImage& source, bool vuya) {
  // Starting from a copy carries alpha over unchanged, since the loop writes the three colours
  // only.
  png::RgbaImage out = source;
  for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
    const double r = source.pixels[i], g = source.pixels[i + 1], b = source.pixels[i + 2];
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    for (int c = 0; c < 3; ++c) {
      const double v = source.pixels[i + c];
      // For the first pixel (10, 20, 200) Y is 37.53. The BGRA rule gives (5, 10, 100). The VUYA
      // rule subtracts 18.765 from each channel, giving -9, 1 and 181, and the clamp turns -9 into
      // 0.
      out.pixels[i + c] = static_cast<std::uint8_t>(std::clamp(std::lround(vuya ? v + (kGain - 1) * y : v * kGain), 0L, 255L));
    }
  }
  return out;
}

// The assertions leave only this function, so a calling loop goes on to its next case and `what`
// must identify the failing one. Width and byte count together also settle the height.
void expectNear(const png::RgbaImage& actual, const png::RgbaImage& wanted, int tolerance, const std::string& what) {
  ASSERT_EQ(actual.width, wanted.width) << what;
  ASSERT_EQ(actual.pixels.size(), wanted.pixels.size()) << what;
  for (std::size_t i = 0; i < wanted.pixels.size(); ++i) {
    ASSERT_NEAR(actual.pixels[i], wanted.pixels[i], tolerance) << what << ", byte " << i;
  }
}

// The module is declared before the host so that it is destroyed after it: the host is built on a
// reference to the module.
class PremiereHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    _module = aehost::Module::open(QV_PREMIERE_PROBE, error);
    ASSERT_TRUE(_module) << error;
    _host = std::make_unique<PremiereHost>(*_module);
    ASSERT_EQ(_host->start(), PF_Err_NONE);
  }
  void TearDown() override {
    // TearDown runs even when SetUp fails, and the host is still null if the module did not open.
    if (_host) {
      EXPECT_EQ(_host->stop(), PF_Err_NONE);
    }
  }

  std::unique_ptr<aehost::Module> _module;
  std::unique_ptr<PremiereHost> _host;
};

TEST_F(PremiereHostTest, StartsAsPremiereWithItsFourFormats) {
  EXPECT_EQ(_host->host().inData().appl_id, PF_APPL_ID_PREMIERE);
  // The order counts: it is the order in which the probe adds the formats during global set-up.
  EXPECT_EQ(_host->host().supportedPixelFormats(),
            (std::vector<A_u_long>{PrPixelFormat_BGRA_4444_8u, PrPixelFormat_BGRA_4444_32f, PrPixelFormat_VUYA_4444_8u,
                                   PrPixelFormat_VUYA_4444_32f}));
}

TEST_F(PremiereHostTest, RendersEachFormatTopDownAndBottomUp) {
  struct Case {
    PrPixelFormat format;
    bool vuya;
    int tolerance;  // 8-bit codes: the format's round trip and the probe's rounding
  };
  const png::RgbaImage source = picture();
  // 8-bit VUYA gets the widest tolerance because its codes are rounded before and after the gain:
  // half a code of U alone moves blue by 1.772 / 2 = 0.886.
  for (const Case& c : {Case{PrPixelFormat_BGRA_4444_8u, false, 1}, Case{PrPixelFormat_BGRA_4444_32f, false, 1},
                        Case{PrPixelFormat_VUYA_4444_8u, true, 3}, Case{PrPixelFormat_VUYA_4444_32f, true, 1}}) {
    // Both directions are held to the same expected picture, so a render that ignored the sign of
    // the row bytes would fail.
    for (bool bottomUp : {false, true}) {
      const std::string what = "format " + std::to_string(c.format) + (bottomUp ? " bottom-up" : " top-down");
      std::string error;
      const std::optional<png::RgbaImage> rendered = renderOnCpu(*_host, source, c.format, bottomUp, error);
      ASSERT_TRUE(rendered) << what << ": " << error;
      expectNear(*rendered, expected(source, c.vuya), c.tolerance, what);
    }
  }
}

TEST_F(PremiereHostTest, TheGpuSideReadsTheRegisteredParameters) {
  std::string error;
  std::unique_ptr<GpuDevice> device = GpuDevice::open(error);
  ASSERT_TRUE(device) << error;
  // The module is loaded a second time for its GPU entry point, while the fixture's host supplies
  // the parameters that the effect registered. The device is declared first because it must
  // outlive this host.
  std::unique_ptr<GpuFilterHost> gpu = GpuFilterHost::load(QV_PREMIERE_PROBE, *device, {}, error);
  ASSERT_TRUE(gpu) << error;
  const png::RgbaImage source = picture();
  const std::optional<png::RgbaImage> rendered = renderOnGpu(*_host, *gpu, source, 3, error);
  ASSERT_TRUE(rendered) << error;
  // The probe's GPU render scales alpha too, and writes the node's runtime instance id, 1,
  // into the first float: full blue.
  png::RgbaImage wanted = expected(source, false);
  // Each alpha value here is odd, so half of it lies midway between two codes: 255 gives 127.5,
  // rounded to 128. The tolerance of 1 covers a render that lands on the other side.
  for (std::size_t i = 3; i < wanted.pixels.size(); i += 4) {
    wanted.pixels[i] = static_cast<std::uint8_t>(std::lround(source.pixels[i] * kGain));
  }
  // The GPU frame is BGRA, so its first float is blue, which sits at index 2 of an RGBA picture.
  // Without the id this byte would be 100.
  wanted.pixels[2] = 255;
  expectNear(*rendered, wanted, 1, "GPU");
}

TEST(PremiereParamTest, HandsEachKindAsPremiereDoes) {
  PF_ParamDef slider{};
  slider.param_type = PF_Param_SLIDER;
  slider.u.sd.value = 42;
  PF_ParamDef popup{};
  popup.param_type = PF_Param_POPUP;
  popup.u.pd.value = 3;
  PF_ParamDef fixed{};
  fixed.param_type = PF_Param_FIX_SLIDER;
  // 16.16 fixed point: 5 whole units plus 16384 / 65536 = 0.25. The sum is exact in binary.
  fixed.u.fd.value = 5 * 65536 + 16384;
  PF_ParamDef check{};
  check.param_type = PF_Param_CHECKBOX;
  check.u.bd.value = 1;
  EXPECT_EQ(premiereParam(slider).mType, kPrParamType_Int32);
  EXPECT_EQ(premiereParam(slider).mInt32, 42);
  // The effect's popup values count from 1 and Premiere's from 0, so choice 3 is handed over as 2.
  EXPECT_EQ(premiereParam(popup).mInt32, 2);
  // The probe's GPU render accepts its gain only in this type, so the fixed slider has to be
  // converted and not passed as an integer.
  EXPECT_EQ(premiereParam(fixed).mType, kPrParamType_Float64);
  EXPECT_DOUBLE_EQ(premiereParam(fixed).mFloat64, 5.25);
  EXPECT_EQ(premiereParam(check).mType, kPrParamType_Bool);
  EXPECT_EQ(premiereParam(check).mBool, 1);
}

TEST(PrhostProgramTest, WritesTheRenderedFrame) {
  test::TempFolder root;
  const std::string in = (root.path() / "in.png").string(), out = (root.path() / "out.png").string();
  std::string error;
  ASSERT_TRUE(png::writePng(in, picture(), error)) << error;
  const std::string program = std::string(QV_PRHOST_PROGRAM) + " " + QV_PREMIERE_PROBE + " --render " + in +
                              " --out " + out;
  // Covers the option parsing and the file handling around the render; the picture is held to the
  // same tolerance as the 8-bit VUYA case above.
  ASSERT_EQ(std::system((program + " --format vuya8 --bottom-up > /dev/null").c_str()), 0);
  std::optional<png::RgbaImage> written = png::readPng(out, error);
  ASSERT_TRUE(written) << error;
  expectNear(*written, expected(picture(), true), 3, "program, VUYA 8-bit bottom-up");
  // Writes over the same output file, so the check that follows must tell a new picture from the
  // old one.
  ASSERT_EQ(std::system((program + " --gpu > /dev/null").c_str()), 0);
  written = png::readPng(out, error);
  ASSERT_TRUE(written) << error;
  // The instance id makes this byte 255. The VUYA picture left by the first run has about 181 here
  // and a BGRA render on the CPU would give 100, so only a GPU render passes.
  EXPECT_EQ(written->pixels[2], 255);
  // An unknown format name must show in the exit status, for scripts that call the program.
  EXPECT_NE(std::system((program + " --format rgb > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
}  // namespace qv::prhost
