// Copyright Quorvane. All rights reserved.
// The host commands of the After Effects adapter, in a small fake host: global set-up and
// set-down in After Effects, Premiere Pro and a render-only host, the host identification,
// sequences, the About command, missing suites and the registration callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/video_application.h"
#include "host/aex/about_command.h"
#include "host/aex/adapter_state.h"
#include "host/aex/aex_probe.h"
#include "host/aex/registration.h"
#include "host/aex/command_fixture.h"
#include "host/aex/fake_aex_host.h"
#include "host/aex/global_setup.h"
#include "host/aex/host_identity.h"
#include "host/aex/sequence.h"

namespace qv::test {
namespace {


// Calls the adapter's command functions directly, without the command table, and reads their
// effect from the blocks, suite requests, callbacks and handle counts of a fake host. A typical
// test sets up, looks at the result and sets down through the fixture, which carries the global
// block from one command to the other. The application object, the sequence counter, the probe log
// and the registration record live outside the fixture, so tests compare against a value read
// beforehand or reset what they use.
bool requested(const FakeAexHost& host, const std::string& suite) {
  // The slash ends the suite's name, so a suite whose name merely begins with this one does not
  // match.
  return std::any_of(host.suiteRequests.begin(), host.suiteRequests.end(),
                     [&](const std::string& request) { return request.starts_with(suite + "/"); });
}

TEST_F(AexCommandTest, GlobalSetupDeclaresTheEffectAndRegistersWithAegp) {
  FakeAexHost host(kAfterEffectsApplId);
  host.out.out_flags = PF_OutFlag_NON_PARAM_VARY;  // the host's own flags stay
  ASSERT_EQ(globalSetup(host), PF_Err_NONE);

  EXPECT_EQ(host.out.my_version, 0x303801u);
  // The number pins the exact bits the host receives, and the named flags below show what they are
  // made of; a change to the declared flags has to be made in both.
  EXPECT_EQ(host.out.out_flags, PF_OutFlag_NON_PARAM_VARY | 0x6000063);
  EXPECT_EQ(host.out.out_flags & ~PF_OutFlag_NON_PARAM_VARY,
            PF_OutFlag_KEEP_RESOURCE_OPEN | PF_OutFlag_WIDE_TIME_INPUT | PF_OutFlag_I_DO_DIALOG |
                PF_OutFlag_USE_OUTPUT_EXTENT | PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI);
  EXPECT_EQ(host.out.out_flags2, 0x8021408);
  EXPECT_EQ(host.out.out_flags2, PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG | PF_OutFlag2_SUPPORTS_SMART_RENDER |
                                     PF_OutFlag2_FLOAT_COLOR_AWARE | PF_OutFlag2_AUTOMATIC_WIDE_TIME_INPUT |
                                     PF_OutFlag2_SUPPORTS_THREADED_RENDERING);
  // No GPU rendering is announced, in line with the entry point's refusal of the GPU device
  // set-up.
  EXPECT_EQ(host.out.out_flags2 & PF_OutFlag2_SUPPORTS_GPU_RENDER_F32, 0);

  // After Effects names itself through the App Info suite.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"PF_IsRenderEngine", "AEGP_RegisterWithAEGP Mutenza null"}));
  // Pixel formats are declared to Premiere Pro alone, so After Effects must not see a request for
  // that suite.
  EXPECT_FALSE(requested(host, kPFPixelFormatSuite));
  ASSERT_NE(_global, nullptr);
  EXPECT_EQ(globalBlock().ready, 1);
  EXPECT_EQ(globalBlock().aegpPluginId, 42);
  // Every suite acquired during set-up has been released again, leaving the host's count balanced.
  EXPECT_EQ(host.acquiredSuites, 0);

  CVideoApplication* application = app::application();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(application->getHostCode(), "AEX");
  EXPECT_EQ(application->getSupportedHostCodes(), (std::vector<std::string>{"AEX", "PPR"}));
  EXPECT_EQ(app::isRenderEngineHost(), 0);
  // The probe log is shared by the whole process and may already hold events of earlier tests. Its
  // length is therefore taken now: the start event is found by counting back from the end, and the
  // events after this mark are those of the set-down.
  const std::size_t seen = aex::probeLog().events().size();
  EXPECT_EQ(aex::probeLog().events().at(seen - 3), "start AEX 6071.V153 memoryCache=1");

  globalSetdown(host);
  EXPECT_EQ(app::application(), nullptr);
  EXPECT_EQ(host.liveHandles(), 0);
  // The binding's global part is finished, and stopped.
  const std::vector<std::string> events = aex::probeLog().events();
  // Comparing the whole tail also proves the order, finish before the manager stops, and that
  // nothing else was logged.
  EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<std::ptrdiff_t>(seen), events.end()),
            (std::vector<std::string>{"finish", "stop manager"}));
}

TEST_F(AexCommandTest, PremiereGetsItsPixelFormatsInOrderAndNoAfterEffectsSuites) {
  FakeAexHost host(video::kPremiereApplId);
  ASSERT_EQ(globalSetup(host), PF_Err_NONE);
  // The whole call list is compared, so the clearing must come before the first added format, the
  // four formats must keep this order, and an AEGP registration would fail the test.
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "ClearSupportedPixelFormats", "AddSupportedPixelFormat bgra",
                            "AddSupportedPixelFormat BGra", "AddSupportedPixelFormat vuya",
                            "AddSupportedPixelFormat VUya", "PF_SetNoCacheOnLoad 1"}));
  for (const char* afterEffectsOnly : {kPFAppSuite, kAEGPUtilitySuite, kPFEffectUISuite}) {
    EXPECT_FALSE(requested(host, afterEffectsOnly)) << afterEffectsOnly;
  }
  ASSERT_NE(_global, nullptr);
  EXPECT_EQ(globalBlock().ready, 1);
  EXPECT_EQ(app::hostCodeNarrow(), "PPR");
  globalSetdown(host);
}

TEST_F(AexCommandTest, RenderEngineIsAmeWithoutAskingTheAppInfoSuite) {
  FakeAexHost host(kAfterEffectsApplId);
  host.renderEngine = 1;
  ASSERT_EQ(globalSetup(host), PF_Err_NONE);
  // The render engine answer settles the host code on its own, which is why the name and version
  // below stay empty.
  EXPECT_FALSE(requested(host, kPrSDKAppInfoSuite));
  EXPECT_EQ(app::isRenderEngineHost(), 1);
  const app::HostInfo info = app::application()->copyHostInfo();
  EXPECT_EQ(info.hostCode, "AME");
  EXPECT_TRUE(info.displayName.empty());
  EXPECT_TRUE(info.versionText.empty());
  globalSetdown(host);
  // This flag is process-wide, so it is put back for tests that run later in the same process.
  app::setRenderEngineHost(0);
}

TEST_F(AexCommandTest, IdentifiesTheAdobeHost) {
  const struct {
    std::uint32_t applId;
    bool appInfo;
    csSDK_uint32 appCode;
    const char* executable;
    const wchar_t* name;
    const char* code;
    const wchar_t* version;
  } cases[] = {
      {kAfterEffectsApplId, true, kAppHostCode_PremierePro, "/bin/true", L"Premiere Pro", "PPR", L"25.1.2.77"},
      {kAfterEffectsApplId, true, kAppHostCode_AfterEffects, "/bin/true", L"After Effects", "AEX", L"25.1.2.77"},
      {kAfterEffectsApplId, true, kAppHostCode_MediaEncoder, "/bin/true", L"Media Encoder", "AME", L"25.1.2.77"},
      {kAfterEffectsApplId, true, video::fourCc("XXXX"), "/bin/true", L"Plugin Host", "UNK", L""},
      {video::kPremiereApplId, false, 0, "/bin/true", L"Premiere Pro", "PPR", L"0.0.0.0"},
      {kAfterEffectsApplId, false, 0, "/opt/Support Files/AfterFX.exe", L"After Effects", "AEX", L"0.0.0.0"},
      {kAfterEffectsApplId, false, 0, "/opt/Adobe Premiere Pro.exe", L"Premiere Pro", "PPR", L"0.0.0.0"},
      {kAfterEffectsApplId, false, 0, "/opt/Adobe Media Encoder.exe", L"Media Encoder", "AME", L"0.0.0.0"},
      {kAfterEffectsApplId, false, 0, "/bin/true", L"Plugin Host", "UNK", L""},
  };
  for (const auto& c : cases) {
    FakeAexHost host(c.applId);
    if (!c.appInfo) host.withdraw(kPrSDKAppInfoSuite);
    host.appCode = c.appCode;
    const app::HostInfo info = video::identifyAdobeHost(&host.in, c.executable);
    EXPECT_EQ(info.displayName, c.name) << c.executable;
    EXPECT_EQ(info.hostCode, c.code) << c.executable;
    EXPECT_EQ(info.versionText, c.version) << c.executable;
    // Holds in the rows without the suite too: a failed acquisition must not leave a count behind.
    EXPECT_EQ(host.acquiredSuites, 0);
  }
}

TEST_F(AexCommandTest, SequencesAreNumberedAndKeepTheirNumberOnResetup) {
  FakeAexHost host(kAfterEffectsApplId);
  const auto numberOf = [](PF_Handle handle) { return static_cast<const video::AexSequenceData*>(*handle)->sequenceNumber; };
  // The counter belongs to the process, so the expected numbers are relative to it: if it stands
  // at 4, the three sequences get 5, 6 and 7.
  const std::uint64_t before = video::sequenceCounter().load();

  ASSERT_EQ(video::SequenceSetup(&host.in, &host.out, true), PF_Err_NONE);
  PF_Handle first = host.out.sequence_data;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(host.out.flat_sdata_size, 8);
  EXPECT_EQ(numberOf(first), before + 1);

  host.resetBlocks();
  ASSERT_EQ(video::SequenceSetup(&host.in, &host.out, true), PF_Err_NONE);
  PF_Handle second = host.out.sequence_data;
  EXPECT_EQ(numberOf(second), before + 2);

  // A re-setup that finds its block keeps it; one without a block gets a new number.
  EXPECT_EQ(video::SequenceSetup(&host.in, &host.out, false), PF_Err_NONE);
  EXPECT_EQ(host.out.sequence_data, second);
  EXPECT_EQ(numberOf(second), before + 2);
  host.resetBlocks();
  EXPECT_EQ(video::SequenceSetup(&host.in, &host.out, false), PF_Err_NONE);
  EXPECT_EQ(numberOf(host.out.sequence_data), before + 3);
  PF_Handle third = host.out.sequence_data;

  for (PF_Handle handle : {first, second, third}) {
    host.resetBlocks();
    // The handle is placed in both blocks because set-down has to clear both pointers; one left
    // over would refer to a freed block.
    host.in.sequence_data = handle;
    host.out.sequence_data = handle;
    EXPECT_EQ(video::SequenceSetdown(&host.in, &host.out), PF_Err_NONE);
    EXPECT_EQ(host.in.sequence_data, nullptr);
    EXPECT_EQ(host.out.sequence_data, nullptr);
  }
  EXPECT_EQ(host.liveHandles(), 0);
}

TEST_F(AexCommandTest, SequenceSetupWithoutAHandleStillSucceeds) {
  FakeAexHost host(kAfterEffectsApplId);
  host.refuseHandles = true;
  // A sequence without its block is tolerated, whereas global set-up reports an error when the
  // handle is refused.
  EXPECT_EQ(video::SequenceSetup(&host.in, &host.out, true), PF_Err_NONE);
  EXPECT_EQ(host.out.sequence_data, nullptr);
}

TEST_F(AexCommandTest, GlobalSetupWithoutAHandleIsDamaged) {
  FakeAexHost host(kAfterEffectsApplId);
  host.refuseHandles = true;
  EXPECT_EQ(globalSetup(host), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(host.out.global_data, nullptr);
  // The fixture stored the null handle, so this set-down runs without a global block and must
  // still report no error.
  globalSetdown(host);
}

TEST_F(AexCommandTest, AFailedAegpRegistrationKeepsTheGlobalBlockBack) {
  FakeAexHost host(kAfterEffectsApplId);
  host.aegpResult = 7;
  // The host's own error number comes back unchanged, here 7, and no handle may be left behind
  // because the host never received one to give back.
  EXPECT_EQ(globalSetup(host), 7);
  EXPECT_EQ(host.out.global_data, nullptr);
  EXPECT_EQ(host.liveHandles(), 0);
  globalSetdown(host);
}

TEST_F(AexCommandTest, MissingSuitesFailTheirCommand) {
  {
    // Through the scoped acquisition: 13 and the message.
    FakeAexHost host(video::kPremiereApplId);
    host.withdraw(kPFPixelFormatSuite);
    EXPECT_EQ(video::GlobalSetup(&host.in, &host.out), A_Err_MISSING_SUITE);
    EXPECT_STREQ(host.out.return_msg, "Not able to acquire AEFX Suite.");
    // The host shows the message text only when this flag is set with it.
    EXPECT_NE(host.out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0);
    EXPECT_EQ(host.out.global_data, nullptr);
  }
  {
    FakeAexHost host(kAfterEffectsApplId);
    host.withdraw(kAEGPUtilitySuite);
    EXPECT_EQ(globalSetup(host), A_Err_MISSING_SUITE);
    EXPECT_STREQ(host.out.return_msg, "Not able to acquire AEFX Suite.");
    EXPECT_EQ(host.liveHandles(), 0);
    globalSetdown(host);
  }
  {
    // Through the suite handler: 516, no message.
    FakeAexHost host(kAfterEffectsApplId);
    // Set-up needs to succeed first so that there is a block to dispose; the handle suite is
    // withdrawn only afterwards.
    ASSERT_EQ(globalSetup(host), PF_Err_NONE);
    host.withdraw(kPFHandleSuite);
    host.resetBlocks();
    // Repeats the fixture's set-down by hand, because the fixture expects success and this call
    // must fail.
    host.in.global_data = _global;
    EXPECT_EQ(video::GlobalSetdown(&host.in, &host.out), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(host.out.return_msg, "");
    // The block the adapter could not dispose goes with the host.
    host.in.utils->host_dispose_handle(_global);
    _global = nullptr;
  }
}

TEST_F(AexCommandTest, NullBlocksAreRefused) {
  EXPECT_EQ(video::GlobalSetup(nullptr, nullptr), PF_Err_UNRECOGNIZED_PARAM_TYPE);
}

TEST_F(AexCommandTest, AboutNudgesTheSettingsButtonSoTheHostRendersAgain) {
  FakeAexHost host(kAfterEffectsApplId);
  PF_ParamDef input{};
  PF_ParamDef settings{};
  settings.param_type = PF_Param_BUTTON;
  settings.uu.change_flags = 0x10;
  PF_ParamDef* params[] = {&input, &settings};

  // The second run shows that the nudge does not build up: it starts again from the host's 0x10.
  for (int run = 0; run < 2; ++run) {
    host.resetBlocks();
    host.updatedParams.clear();
    EXPECT_EQ(video::AboutCommand(&host.in, &host.out, params), PF_Err_NONE);
    ASSERT_EQ(host.updatedParams.size(), 1u);
    const auto& [index, def] = host.updatedParams.front();
    // Index 0 is the input layer, so the settings button is parameter 1.
    EXPECT_EQ(index, 1);
    // The new bits are added to those already present, so the 0x10 of the host's definition
    // survives in the copy sent back.
    EXPECT_EQ(def.uu.change_flags, 0x10 | 0x400001);
    // The value differs from run to run, so only its range can be checked; the upper end is 99.9
    // times a million.
    EXPECT_GE(def.u.button_d.value, 0);
    EXPECT_LE(def.u.button_d.value, 99'900'000);
    EXPECT_EQ(host.out.out_flags, PF_OutFlag_REFRESH_UI | PF_OutFlag_FORCE_RERENDER);
    // The host's own definition is left alone.
    EXPECT_EQ(settings.uu.change_flags, 0x10);
  }

  // Before any parameter exists there is nothing to nudge.
  host.resetBlocks();
  host.updatedParams.clear();
  EXPECT_EQ(video::AboutCommand(&host.in, &host.out, nullptr), PF_Err_NONE);
  EXPECT_TRUE(host.updatedParams.empty());
  // The request to render again does not depend on the parameters, so it is made even without
  // them.
  EXPECT_EQ(host.out.out_flags, PF_OutFlag_REFRESH_UI | PF_OutFlag_FORCE_RERENDER);
}

TEST_F(AexCommandTest, TheNudgeSpansItsRangeWithoutOverflow) {
  // (int)(draw / max * 99.9 * 10^6) in double precision.
  for (const int draw : {0, 1, RAND_MAX / 2, RAND_MAX}) {
    // A draw of 0 gives 0, RAND_MAX / 2 about 49,950,000 and RAND_MAX 99,900,000. Multiplying the
    // draw first in int arithmetic would overflow.
    const double expected = static_cast<double>(draw) / RAND_MAX * 99.9e6;
    // The extra 1.0 allows for the cut to a whole number, which matters most for small draws; at
    // the top the tolerance is about 100.9.
    EXPECT_NEAR(video::settingsNudgeValue(draw), expected, expected * 1e-6 + 1.0) << draw;
  }
}

TEST_F(AexCommandTest, AboutWithoutTheParamUtilsSuiteFails) {
  FakeAexHost host(kAfterEffectsApplId);
  host.withdraw(kPFParamUtilsSuite);
  PF_ParamDef input{};
  PF_ParamDef settings{};
  PF_ParamDef* params[] = {&input, &settings};
  EXPECT_EQ(video::AboutCommand(&host.in, &host.out, params), A_Err_MISSING_SUITE);
  EXPECT_STREQ(host.out.return_msg, "Not able to acquire AEFX Suite.");
}

struct Registered {
  int calls = 0;
  std::vector<std::string> texts;
  std::vector<A_long> numbers;
};
Registered gRegistered;

// Texts are appended and the call count grows, so the record must be reset before a test. The
// result depends on the first argument: 99 for a non-null pointer shows both that the pointer was
// handed through and that the callback's answer was returned.
PF_Err recordRegistration(PF_PluginDataPtr inPtr, const A_u_char* name, const A_u_char* matchName,
                          const A_u_char* category, const A_u_char* entryPoint, A_long kind, A_long major,
                          A_long minor, A_long reserved, const A_u_char* url) {
  ++gRegistered.calls;
  for (const A_u_char* text : {name, matchName, category, entryPoint, url}) {
    gRegistered.texts.emplace_back(reinterpret_cast<const char*>(text));
  }
  gRegistered.numbers = {kind, major, minor, reserved};
  return inPtr == nullptr ? PF_Err_NONE : 99;
}

TEST_F(AexCommandTest, RegistrationCallsTheHostOnceWithTheEffectsValues) {
  gRegistered = {};
  EXPECT_EQ(describeToHost(kNoiseAexEffect, nullptr, &recordRegistration), PF_Err_NONE);
  EXPECT_EQ(gRegistered.calls, 1);
  EXPECT_EQ(gRegistered.texts, (std::vector<std::string>{"Mutenza", "QV_MZ6V_V2", "Quorvane", "EffectMain",
                                                         "https://www.quorvane.com/support"}));
  // In the callback's order: kind, major, minor, reserved. The cast is there because the list
  // holds signed A_long values.
  EXPECT_EQ(gRegistered.numbers, (std::vector<A_long>{static_cast<A_long>(video::fourCc("eFKT")), 13, 28, 8}));
  // The callback's own result is the answer.
  int token = 0;
  // Any non-null pointer will do, since the callback only compares it with null.
  EXPECT_EQ(describeToHost(kNoiseAexEffect, reinterpret_cast<PF_PluginDataPtr>(&token), &recordRegistration), 99);
  EXPECT_EQ(describeToHost(kNoiseAexEffect, nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
}

}  // namespace
}  // namespace qv::test
