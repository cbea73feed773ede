// Copyright Quorvane. All rights reserved.
// The simulated After Effects host driving the probe effect (probe_effect.cpp) loaded from
// AeProbe.aex: registration, the set-up commands and what they leave, a missing suite,
// parameter write-back and UI updates, sequence data saved and restored with a project, and
// smart renders at 8, 16 and 32 bits checked against per-pixel formulas. And the host's own
// world conversions at After Effects' 16-bit scale (0..32768).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/aex/sdk/pr_suites.h"
#include "tools/aehost/host.h"
#include "tools/aehost/module.h"
#include "tools/aehost/world.h"

namespace {

using qv::aehost::Depth;
using qv::aehost::Host;
using qv::aehost::HostOptions;
using qv::aehost::Module;
using qv::aehost::World;
using qv::png::RgbaImage;

// The generator below must stay within bytes: at 7 x 5 x 3 frames, red peaks at 120 + 12 + 80 =
// 212, green falls to 250 - 180 = 70 and alpha reaches 220. A width of 9 would make alpha 100 +
// 160 = 260, which the uint8_t casts wrap to 4 without a warning.
constexpr int kWidth = 7;
constexpr int kHeight = 5;
constexpr int kFrames = 3;
// Extra bytes at the end of each row keep the stride apart from the pixel width: an 8-bit row
// takes 7 * 4 + 12 = 40 bytes, not 28. Code that steps by width instead of rowbytes goes wrong
// from the second row on.
constexpr int kRowPadding = 12;

// Frame f's pixel (x, y): r = 20x + 3y + 40f, g = 250 - 30x, b = 11y + f, a = 100 + 20x.
RgbaImage frameImage(int f) {
  RgbaImage image{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Pixels are appended row by row in red, green, blue, alpha order, so pixel (x, y) starts at
      // (y * kWidth + x) * 4. expectedChannel indexes by that rule.
      image.pixels.insert(image.pixels.end(), {std::uint8_t(20 * x + 3 * y + 40 * f), std::uint8_t(250 - 30 * x),
                                               std::uint8_t(11 * y + f), std::uint8_t(100 + 20 * x)});
    }
  }
  return image;
}

std::vector<World> clip(Depth depth) {
  std::vector<World> frames;
  // The position in the vector is the frame number. With three frames, frame 2 is the one that has
  // no successor.
  for (int f = 0; f < kFrames; ++f) frames.push_back(World::fromImage(frameImage(f), depth, kRowPadding));
  return frames;
}

bool logged(const Host& host, const std::string& line) {
  // The log is held in one local vector so that begin and end belong to the same object. A line
  // matches only when it equals a whole entry.
  const std::vector<std::string> log = host.log();
  return std::find(log.begin(), log.end(), line) != log.end();
}

class AeHostTest : public ::testing::Test {
 protected:
  // The module is opened once per suite. The parameterised suite derives from this fixture, so it
  // runs the same pair of functions and refills the same static pointer. Each test keeps its Host
  // in a local variable, which is therefore destroyed before the module is reset.
  static void SetUpTestSuite() {
    std::string error;
    _module = Module::open(QV_AEPROBE_BINARY, error);
    ASSERT_NE(_module, nullptr) << error;
  }
  static void TearDownTestSuite() { _module.reset(); }

  static std::unique_ptr<Module> _module;
};

std::unique_ptr<Module> AeHostTest::_module;

TEST_F(AeHostTest, ReadsTheRegistrationTheModuleReports) {
  Host host(*_module);
  // Starts at a value other than PF_Err_NONE, so the check below passes only if the call writes
  // the result.
  PF_Err result = -1;
  const auto registration = host.registration(result);
  ASSERT_TRUE(registration.has_value());
  EXPECT_EQ(result, PF_Err_NONE);
  EXPECT_EQ(registration->calls, 1);
  // These are the literals that PluginDataEntryFunction2 in the probe passes to its callback; a
  // change there needs the same change here.
  EXPECT_EQ(registration->name, "Probe");
  EXPECT_EQ(registration->matchName, "QV_PROBE");
  EXPECT_EQ(registration->category, "Tests");
  EXPECT_EQ(registration->entryPoint, "EffectMain");
  EXPECT_EQ(registration->kind, 0x65464B54);  // 'eFKT'
  EXPECT_EQ(registration->apiMajor, 13);
  EXPECT_EQ(registration->apiMinor, 28);
}

TEST_F(AeHostTest, SetUpKeepsTheEffectsAnswersAndTearDownLeavesNothingBehind) {
  Host host(*_module);
  host.setClip(clip(Depth::Bits8));
  ASSERT_EQ(host.start(), PF_Err_NONE);
  EXPECT_EQ(host.globalOutFlags(), PF_OutFlag_DEEP_COLOR_AWARE);
  EXPECT_EQ(host.globalOutFlags2(), PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE);
  // PF_VERSION(1, 2, 3, PF_Stage_DEVELOP, 4) packs to 524288 + 65536 + 6144 + 4 = 595972; the
  // develop stage contributes no bits.
  EXPECT_EQ(host.outData().my_version, (1u << 19) | (2u << 15) | (3u << 11) | 4u);
  ASSERT_NE(host.globalData(), nullptr);
  EXPECT_EQ(*static_cast<A_long*>(*host.globalData()), 1);  // not a render engine
  // The input layer at index 0 plus the three parameters the probe adds, which is why Gain, Mode
  // and Flag sit at 1, 2 and 3.
  ASSERT_EQ(host.paramCount(), 4);
  EXPECT_EQ(host.param(0).param_type, PF_Param_LAYER);
  EXPECT_EQ(host.findParam("Gain"), 1);
  EXPECT_EQ(host.findParam("Mode"), 2);
  EXPECT_EQ(host.findParam("Flag"), 3);
  EXPECT_EQ(host.param(1).u.sd.value, 50);
  EXPECT_EQ(host.popupChoices(2), (std::vector<std::string>{"Invert", "Next", "Keep"}));
  EXPECT_STREQ(host.param(3).u.bd.u.nameptr, "on");
  EXPECT_EQ(host.liveHandles(), 2);  // global and sequence data
  EXPECT_EQ(host.stop(), PF_Err_NONE);
  // The probe frees its global handle through the handle suite and its sequence handle through the
  // utility callbacks, so a count of zero covers both routes.
  EXPECT_EQ(host.liveHandles(), 0);
  EXPECT_EQ(host.unreleasedSuites(), 0);
  EXPECT_EQ(host.globalData(), nullptr);
  EXPECT_EQ(host.sequenceData(), nullptr);
  EXPECT_TRUE(logged(host, "cmd GLOBAL_SETDOWN -> 0"));
}

TEST_F(AeHostTest, AWithheldSuiteIsMissingAndTheEffectsMessageIsKept) {
  Host host(*_module);
  host.withholdSuite(kPFAppSuite);
  // The probe asks for the suite before it allocates its global handle, so this failure leaves
  // nothing for a set-down to free.
  EXPECT_EQ(host.globalSetup(), A_Err_MISSING_SUITE);
  EXPECT_EQ(host.lastMessage(), "no app suite");
  EXPECT_TRUE(logged(host, "acquire PF AE App Suite 6 missing"));
  HostOptions engine;
  // Makes the suite report a render engine, for which the probe stores 2 instead of 1.
  engine.renderEngine = 1;
  Host second(*_module, engine);
  ASSERT_EQ(second.globalSetup(), PF_Err_NONE);
  EXPECT_EQ(*static_cast<A_long*>(*second.globalData()), 2);
  EXPECT_EQ(second.stop(), PF_Err_NONE);
}

TEST_F(AeHostTest, ParameterWritesAndUiUpdatesReachTheHostsDefinitions) {
  Host host(*_module);
  host.setClip(clip(Depth::Bits8));
  ASSERT_EQ(host.start(), PF_Err_NONE);
  // Index 1 is Gain, the one index the probe reacts to. Mode was set up as 1, so reading 3 below
  // shows that the effect's write came back to the host.
  EXPECT_EQ(host.userChangedParam(1), PF_Err_NONE);
  EXPECT_EQ(host.param(2).u.pd.value, 3);
  EXPECT_EQ(host.param(2).uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
  EXPECT_EQ(host.updateParamsUI(), PF_Err_NONE);
  // The probe renames a private copy of the definition, so the new name can reach the host only
  // through PF_UpdateParamUI.
  EXPECT_STREQ(host.param(3).name, "Renamed");
  EXPECT_TRUE(logged(host, "update_param_ui 3"));
  host.stop();
}

TEST_F(AeHostTest, SequenceDataIsNumberedPerSequenceAndSurvivesASavedProject) {
  Host host(*_module);
  host.setClip(clip(Depth::Bits8));
  ASSERT_EQ(host.start(), PF_Err_NONE);
  // The counter lives in the module and keeps running across hosts, so its value depends on the
  // tests run before. The checks below are therefore relative to this first number.
  const long first = *static_cast<long*>(*host.sequenceData());
  // The next set-up puts a new handle in the host's place for sequence data, so the first one is
  // kept here to be freed at the end.
  PF_Handle firstData = host.sequenceData();
  ASSERT_EQ(host.sequenceSetup(), PF_Err_NONE);
  EXPECT_EQ(*static_cast<long*>(*host.sequenceData()), first + 1);
  const auto saved = host.flattenSequenceData();
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->size(), 8u);
  host.sequenceSetdown();
  EXPECT_EQ(host.sequenceData(), nullptr);
  // On re-setup the probe keeps the data it is given. Had it allocated afresh, the counter would
  // read first + 2 instead of first + 1.
  ASSERT_EQ(host.restoreSequence(*saved), PF_Err_NONE);
  long restored = 0;
  std::memcpy(&restored, *host.sequenceData(), sizeof restored);
  EXPECT_EQ(restored, first + 1);
  host.sequenceSetdown();
  // The probe's set-down frees whatever in_data points to, so the first handle has to be put back
  // before stop(); otherwise one handle would remain alive.
  host.inData().sequence_data = firstData;  // the first sequence, still alive
  host.stop();
  EXPECT_EQ(host.liveHandles(), 0);
}

struct RenderCase {
  Depth depth;
  int mode;  // popup value: 1 invert, 2 next frame, 3 keep
  int frame;
};

class AeHostRenderTest : public AeHostTest, public ::testing::WithParamInterface<RenderCase> {};

// The probe's output channel c (0 alpha .. 3 blue) at (x, y), scaled to 0..1, from the
// generated frames and the mode alone.
double expectedChannel(const RenderCase& c, int x, int y, int channel) {
  // Maps After Effects' alpha, red, green, blue order to the image's red, green, blue, alpha
  // order.
  const int pngChannel[4] = {3, 0, 1, 2};
  const bool hasNext = c.frame + 1 < kFrames;
  // On the last frame "Next" falls back to the current frame, just as process() does when the next
  // layer has no pixels.
  const int source = c.mode == 2 && hasNext ? c.frame + 1 : c.frame;
  const double v = frameImage(source).pixels[(std::size_t(y) * kWidth + x) * 4 + pngChannel[channel]] / 255.0;
  // Alpha is kept when inverting. In frame 0 at (1, 0), red is 20, so the expected value is 1 - 20
  // / 255 = 235 / 255.
  return c.mode == 1 && channel != 0 ? 1.0 - v : v;
}

TEST_P(AeHostRenderTest, SmartRenderFollowsThePerPixelFormula) {
  const RenderCase c = GetParam();
  Host host(*_module);
  host.setClip(clip(c.depth));
  ASSERT_EQ(host.start(), PF_Err_NONE);
  // Written after start(), because PARAMS_SETUP is what creates the popup, with a default of 1.
  host.param(2).u.pd.value = c.mode;
  // Wrong in size on purpose, so the checks after the render show that renderFrame replaced it.
  World output(1, 1, Depth::Bits8);
  ASSERT_EQ(host.renderFrame(c.frame, output), PF_Err_NONE);
  ASSERT_EQ(output.width(), kWidth);
  ASSERT_EQ(output.height(), kHeight);
  EXPECT_EQ(output.depth(), c.depth);
  EXPECT_EQ(output.get()->rowbytes, kWidth * qv::aehost::pixelBytes(c.depth) + kRowPadding);
  // One step of the depth's quantisation.
  const double tolerance = c.depth == Depth::Bits8 ? 0.5 / 255 : c.depth == Depth::Bits16 ? 1.0 / 32768 : 1e-6;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int ch = 0; ch < 4; ++ch) {
        ASSERT_NEAR(output.channel(x, y, ch), expectedChannel(c, x, y, ch), tolerance)
            << "x " << x << " y " << y << " channel " << ch;
      }
    }
  }
  const A_long t = host.frameTime(c.frame);
  EXPECT_TRUE(logged(host, "checkout_layer 0 id 0 time " + std::to_string(t)));
  // The probe requests the following frame in each mode, so this line is expected even for
  // "Invert" and for frame 2, where the time lies past the clip.
  EXPECT_TRUE(logged(host, "checkout_layer 0 id 1 time " + std::to_string(t + host.options().timeStep)));
  for (const std::string& line : host.log()) EXPECT_EQ(line.find("not checked in"), std::string::npos) << line;
  host.stop();
}

// "Invert" and "Next" run at all three depths, and "Next" on frame 2 covers the missing successor.
// "Keep" runs at 16 bits only.
INSTANTIATE_TEST_SUITE_P(DepthsAndModes, AeHostRenderTest,
                         ::testing::Values(RenderCase{Depth::Bits8, 1, 0}, RenderCase{Depth::Bits16, 1, 1},
                                           RenderCase{Depth::Bits32, 1, 2}, RenderCase{Depth::Bits8, 2, 0},
                                           RenderCase{Depth::Bits16, 2, 1}, RenderCase{Depth::Bits32, 2, 2},
                                           RenderCase{Depth::Bits16, 3, 0}));

TEST_F(AeHostTest, TheAppInfoSuiteNamesAfterEffectsOrPremiereByTheApplicationId) {
  for (const A_long applId : {A_long(PF_APPL_ID_AFTER_EFFECTS), A_long(PF_APPL_ID_PREMIERE)}) {
    HostOptions options;
    options.applId = applId;
    // Four different numbers, so that swapped version fields or a mixed-up build number would
    // show.
    options.appVersion[0] = 24;
    options.appVersion[1] = 6;
    options.appVersion[2] = 2;
    options.appBuild = 71;
    Host host(*_module, options);
    const void* table = nullptr;
    // Acquired straight from in_data with no set-up command sent first.
    ASSERT_EQ(host.inData().pica_basicP->AcquireSuite("MediaCore App Info Suite", 3, &table), kSPNoError);
    const auto* suite = static_cast<const PrSDKAppInfoSuite*>(table);
    csSDK_uint32 code = 0;
    csSDK_int32 version[3] = {};
    csSDK_int32 build = 0;
    EXPECT_EQ(suite->GetAppInfo(kAppInfo_AppFourCC, &code), suiteError_NoError);
    EXPECT_EQ(suite->GetAppInfo(kAppInfo_Version, version), suiteError_NoError);
    EXPECT_EQ(suite->GetAppInfo(kAppInfo_BuildNumber, &build), suiteError_NoError);
    EXPECT_EQ(code, applId == PF_APPL_ID_PREMIERE ? 0x5050726Fu : 0x46585443u);  // 'PPro', 'FXTC'
    EXPECT_EQ(version[0], 24);
    EXPECT_EQ(version[1], 6);
    EXPECT_EQ(version[2], 2);
    EXPECT_EQ(build, 71);
    EXPECT_EQ(host.inData().pica_basicP->ReleaseSuite("MediaCore App Info Suite", 3), kSPNoError);
  }
}

TEST(AeWorldTest, SixteenBitChannelsRunToThirtyTwoThousandSevenHundredSixtyEight) {
  const RgbaImage image{2, 1, {0, 128, 255, 255, 1, 2, 3, 4}};
  const World world = World::fromImage(image, Depth::Bits16);
  std::uint16_t first[4] = {};
  std::memcpy(first, world.get()->data, sizeof first);
  EXPECT_EQ(first[0], 32768);                          // alpha 255
  EXPECT_EQ(first[1], 0);                              // red 0
  // 128 * 32768 / 255 is 16448.25, stored as 16448.
  EXPECT_EQ(first[2], std::lround(128 * 32768 / 255.0));  // green 128
  EXPECT_EQ(first[3], 32768);                          // blue 255
  for (Depth depth : {Depth::Bits8, Depth::Bits16, Depth::Bits32}) {
    // The way back is exact because the deeper scales are finer than a byte step: at 16 bits a
    // byte of 1 becomes 129, and 129 * 255 / 32768 = 1.004 rounds to 1 again.
    EXPECT_EQ(World::fromImage(image, depth, 4).toImage(), image);
  }
}

}  // namespace
