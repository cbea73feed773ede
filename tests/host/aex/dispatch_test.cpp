// Copyright Quorvane. All rights reserved.
// The command table of the entry point: the commands without a handler, the refused GPU
// device set-up, the options button that only After Effects has, and errors that must not
// leave the entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "host/aex/aex_probe.h"
#include "host/aex/command_fixture.h"
#include "host/aex/entry.h"
#include "host/aex/fake_aex_host.h"

namespace qv::test {
namespace {

// Sends command numbers through the real entry point with the probe build, so the tests cover the
// choice of handler and the handling of errors rather than the handlers alone. The parameter list,
// output and extra arguments are null, which limits it to commands that can run without them. A
// command sent this way does not store the global block in the fixture, unlike the fixture's own
// set-up.
PF_Err command(FakeAexHost& host, PF_Cmd cmd) {
  return aexEffectMain(aex::probeBuild(), cmd, &host.in, &host.out, nullptr, nullptr, nullptr);
}

TEST_F(AexCommandTest, CommandsWithoutHandlerAnswerNothingAndChangeNothing) {
  FakeAexHost host(kAfterEffectsApplId);
  for (const PF_Cmd cmd : std::initializer_list<PF_Cmd>{
           PF_Cmd_UNUSED_0, PF_Cmd_SEQUENCE_FLATTEN, PF_Cmd_FRAME_SETUP, PF_Cmd_FRAME_SETDOWN, PF_Cmd_EVENT,
           PF_Cmd_ARBITRARY_CALLBACK, PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, PF_Cmd_GPU_DEVICE_SETDOWN, 34, 35, 100,
           -1}) {
    // A byte copy taken before each command reveals a write to any field of the output block, not
    // just to those a test would think to name.
    const PF_OutData before = host.out;
    EXPECT_EQ(command(host, cmd), PF_Err_NONE) << cmd;
    EXPECT_EQ(std::memcmp(&before, &host.out, sizeof(PF_OutData)), 0) << cmd;
  }
  EXPECT_TRUE(host.suiteRequests.empty());
  EXPECT_EQ(host.liveHandles(), 0);
}

TEST_F(AexCommandTest, GpuDeviceSetupIsRefused) {
  FakeAexHost host(kAfterEffectsApplId);
  EXPECT_EQ(command(host, PF_Cmd_GPU_DEVICE_SETUP), 514);
}

TEST_F(AexCommandTest, RenderOutsidePremiereDoesNothing) {
  FakeAexHost host(kAfterEffectsApplId);
  const PF_OutData before = host.out;
  EXPECT_EQ(command(host, PF_Cmd_RENDER), PF_Err_NONE);
  EXPECT_EQ(std::memcmp(&before, &host.out, sizeof(PF_OutData)), 0);
}

TEST_F(AexCommandTest, ParamsSetupLabelsTheOptionsButtonOutsidePremiere) {
  {
    FakeAexHost host(kAfterEffectsApplId);
    EXPECT_EQ(command(host, PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host.addedParams, std::vector<std::string>{""});  // the "Settings" button
    // Counts the input layer as well as the one added button.
    EXPECT_EQ(host.out.num_params, 2);
    EXPECT_EQ(host.calls, std::vector<std::string>{"PF_SetOptionsButtonName About"});
  }
  {
    FakeAexHost host(video::kPremiereApplId);
    EXPECT_EQ(command(host, PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    EXPECT_EQ(host.out.num_params, 2);
    // Premiere Pro gets the same parameters, but the button is not labelled and no suite is even
    // requested.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.suiteRequests.empty());
  }
  {
    FakeAexHost host(kAfterEffectsApplId);
    host.withdraw(kPFEffectUISuite);
    // The missing suite stops the command with an error instead of leaving the button silently
    // unlabelled.
    EXPECT_EQ(command(host, PF_Cmd_PARAMS_SETUP), A_Err_MISSING_SUITE);
    EXPECT_STREQ(host.out.return_msg, "Not able to acquire AEFX Suite.");
  }
}

TEST_F(AexCommandTest, NoExceptionLeavesTheEntryPoint) {
  FakeAexHost host(kAfterEffectsApplId);
  aex::setStartThrows(true);
  EXPECT_EQ(command(host, PF_Cmd_GLOBAL_SETUP), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // Cleared before anything else runs, because the switch affects every probe binding in the
  // process.
  aex::setStartThrows(false);
  // The fixture's block is still null, so this also runs a set-down after a failed start and
  // expects no error.
  globalSetdown(host);
}

}  // namespace
}  // namespace qv::test
