// Copyright Quorvane. All rights reserved.
// A small After Effects or Premiere host for the entry point's tests: the command blocks
// of one command, the host's handle callbacks and the suites it serves, every suite
// request and suite call recorded in order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/aex/four_cc.h"
#include "host/aex/live_fake.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_suites.h"

namespace qv::test {

inline constexpr std::uint32_t kAfterEffectsApplId = video::fourCc("FXTC");

class FakeAexHost : public LiveFake<FakeAexHost> {
 public:
  explicit FakeAexHost(std::uint32_t applId);

  // The suites by name: every suite the tests use is served unless withdrawn.
  void withdraw(const std::string& suiteName);

  // Fresh command blocks (the handles stay).
  void resetBlocks();

  PF_InData in{};
  PF_OutData out{};

  // "name/version" of every suite handed out, in order; requests of withdrawn suites too,
  // marked " missing".
  std::vector<std::string> suiteRequests;
  // One line per suite call, in order, such as "AddSupportedPixelFormat bgra".
  std::vector<std::string> calls;
  // Whether any suite is still acquired.
  int acquiredSuites = 0;

  // What the served suites answer.
  PF_Boolean renderEngine = 0;
  A_Err aegpResult = A_Err_NONE;
  AEGP_PluginID aegpId = 42;
  csSDK_uint32 appCode = kAppHostCode_AfterEffects;
  csSDK_int32 appVersion[3] = {25, 1, 2};
  csSDK_int32 appBuild = 77;
  // The names of the parameter definitions add_param received, in order.
  std::vector<std::string> addedParams;
  // The parameter definitions PF_UpdateParamUI received, with their indices.
  std::vector<std::pair<PF_ParamIndex, PF_ParamDef>> updatedParams;

  // The handle callbacks: no block when this is set.
  bool refuseHandles = false;
  int liveHandles() const { return _liveHandles; }

  // The main window get_platform_data gives.
  void* mainWindow = reinterpret_cast<void*>(0x1234);

 private:
  friend struct FakeAexCallbacks;

  std::map<std::string, const void*> _suites;
  int _liveHandles = 0;
  PF_UtilCallbacks _utils{};
  SPBasicSuite _basic{};
};

}  // namespace qv::test
