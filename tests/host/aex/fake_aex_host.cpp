// Copyright Quorvane. All rights reserved.
#include "host/aex/fake_aex_host.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace qv::test {
namespace {

// Acts as the host around an effect's entry point and writes down what the effect asks of it. The
// constructor fills the suite map and the callback tables, and resetBlocks() points a fresh input
// block at them. Suites are then found through acquire(), and their functions log a line and
// answer from the public fields of the current FakeAexHost, which a test sets beforehand. Handles
// can be reached through the utility callbacks or the handle suite, and both share one live count.
void call(std::string line) { FakeAexHost::current().calls.push_back(std::move(line)); }

// Reads the code from its lowest byte up, so 0x61726762 gives "bgra".
std::string formatName(PrPixelFormat format) {
  std::string name;
  for (int shift = 0; shift < 32; shift += 8) name.push_back(static_cast<char>(format >> shift));
  return name;
}

}  // namespace

struct FakeAexCallbacks {
  static SPErr acquire(const char* name, A_long version, const void** suite) {
    FakeAexHost& host = FakeAexHost::current();
    // The lookup goes by name alone; the version is recorded for the test to check but does not
    // decide whether the suite is served.
    const auto found = host._suites.find(name);
    const bool served = found != host._suites.end();
    host.suiteRequests.push_back(std::string(name) + "/" + std::to_string(version) + (served ? "" : " missing"));
    if (!served) return 1;
    *suite = found->second;
    ++host.acquiredSuites;
    return kSPNoError;
  }
  static SPErr release(const char* /*name*/, A_long /*version*/) {
    // Brings the count back to 0 once every successful acquire has had its release.
    --FakeAexHost::current().acquiredSuites;
    return kSPNoError;
  }

  static PF_Handle newHandle(A_HandleSize size) {
    FakeAexHost& host = FakeAexHost::current();
    // A refusal comes before the count goes up, so liveHandles() reports only handles that were
    // given out.
    if (host.refuseHandles) return nullptr;
    ++host._liveHandles;
    // A handle is a small block holding the address of the data, which is why locking is a plain
    // dereference. The data starts zeroed.
    auto handle = static_cast<void**>(std::malloc(sizeof(void*)));
    *handle = std::calloc(1, static_cast<std::size_t>(size));
    return handle;
  }
  static void* lockHandle(PF_Handle handle) { return *handle; }
  static void unlockHandle(PF_Handle /*handle*/) {}
  static void disposeHandle(PF_Handle handle) {
    --FakeAexHost::current()._liveHandles;
    // The data goes first, because its address is stored in the block freed next.
    std::free(*handle);
    std::free(handle);
  }
  static PF_Err platformData(PF_ProgPtr /*effect_ref*/, PF_PlatDataID which, void* data) {
    // The selector decides what is written; for other selectors the data stays untouched and the
    // call still succeeds.
    if (which == PF_PlatData_MAIN_WND) *static_cast<void**>(data) = FakeAexHost::current().mainWindow;
    if (which == PF_PlatData_RES_DLLINSTANCE) *static_cast<void**>(data) = nullptr;
    return PF_Err_NONE;
  }

  static PF_Err addParam(PF_ProgPtr, PF_ParamIndex, PF_ParamDefPtr def) {
    FakeAexHost::current().addedParams.emplace_back(def->name);
    return PF_Err_NONE;
  }
  static PF_Err addFormat(PF_ProgPtr, PrPixelFormat format) {
    call("AddSupportedPixelFormat " + formatName(format));
    return PF_Err_NONE;
  }
  static PF_Err clearFormats(PF_ProgPtr) {
    call("ClearSupportedPixelFormats");
    return PF_Err_NONE;
  }
  static PF_Err noCacheOnLoad(PF_ProgPtr, long available) {
    call("PF_SetNoCacheOnLoad " + std::to_string(available));
    return PF_Err_NONE;
  }
  static PF_Err isRenderEngine(PF_Boolean* engine) {
    call("PF_IsRenderEngine");
    *engine = FakeAexHost::current().renderEngine;
    return PF_Err_NONE;
  }
  static A_Err registerWithAegp(AEGP_GlobalRefcon refcon, const A_char* name, AEGP_PluginID* id) {
    FakeAexHost& host = FakeAexHost::current();
    call(std::string("AEGP_RegisterWithAEGP ") + name + (refcon == nullptr ? " null" : " refcon"));
    // The id is written only on success, so with an error in aegpResult the caller's variable
    // keeps its earlier value.
    if (host.aegpResult == A_Err_NONE) *id = host.aegpId;
    return host.aegpResult;
  }
  static PF_Err optionsButtonName(PF_ProgPtr, const A_char* name) {
    call(std::string("PF_SetOptionsButtonName ") + name);
    return PF_Err_NONE;
  }
  static PF_Err updateParamUi(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def) {
    call("PF_UpdateParamUI " + std::to_string(index));
    // This copies the structure but not the texts it points at, so those pointers are good only as
    // long as the caller's texts are.
    FakeAexHost::current().updatedParams.emplace_back(index, *def);
    return PF_Err_NONE;
  }
  // Logs a line that the utility callback does not, which lets a test tell by which route a handle
  // was disposed of.
  static void suiteDisposeHandle(PF_Handle handle) {
    call("host_dispose_handle");
    disposeHandle(handle);
  }
  static prSuiteError appInfo(PrSDKAppInfoSelector selector, void* out) {
    FakeAexHost& host = FakeAexHost::current();
    // The selector also fixes the type behind out: one unsigned value for the code, three integers
    // for the version, one integer for the build.
    if (selector == kAppInfo_AppFourCC) *static_cast<csSDK_uint32*>(out) = host.appCode;
    if (selector == kAppInfo_Version) std::memcpy(out, host.appVersion, sizeof(host.appVersion));
    if (selector == kAppInfo_BuildNumber) *static_cast<csSDK_int32*>(out) = host.appBuild;
    return suiteError_NoError;
  }

  // The tables are static and hold no host state, so one set serves every FakeAexHost. Entries are
  // positional, and the null ones keep the used functions in their slots.
  static inline const PF_PixelFormatSuite1 kPixelFormats{&addFormat, &clearFormats, nullptr, nullptr, nullptr};
  static inline const PF_CacheOnLoadSuite1 kCacheOnLoad{&noCacheOnLoad};
  static inline const PFAppSuite6 kApp{nullptr, nullptr, nullptr, nullptr, nullptr, &isRenderEngine};
  static inline const AEGP_UtilitySuite7 kUtility{nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, &registerWithAegp};
  static inline const PF_EffectUISuite1 kEffectUi{&optionsButtonName};
  static inline const PF_ParamUtilsSuite3 kParamUtils{&updateParamUi};
  static inline const PF_HandleSuite1 kHandles{&newHandle, &lockHandle, &unlockHandle, &suiteDisposeHandle};
  static inline const PrSDKAppInfoSuite kAppInfo{&appInfo};
};

FakeAexHost::FakeAexHost(std::uint32_t applId) {
  _suites = {
      {kPFPixelFormatSuite, &FakeAexCallbacks::kPixelFormats},
      {kPFCacheOnLoadSuite, &FakeAexCallbacks::kCacheOnLoad},
      {kPFAppSuite, &FakeAexCallbacks::kApp},
      {kAEGPUtilitySuite, &FakeAexCallbacks::kUtility},
      {kPFEffectUISuite, &FakeAexCallbacks::kEffectUi},
      {kPFParamUtilsSuite, &FakeAexCallbacks::kParamUtils},
      {kPFHandleSuite, &FakeAexCallbacks::kHandles},
      {kPrSDKAppInfoSuite, &FakeAexCallbacks::kAppInfo},
  };
  _basic.AcquireSuite = &FakeAexCallbacks::acquire;
  _basic.ReleaseSuite = &FakeAexCallbacks::release;
  _utils.host_new_handle = &FakeAexCallbacks::newHandle;
  _utils.host_lock_handle = &FakeAexCallbacks::lockHandle;
  _utils.host_unlock_handle = &FakeAexCallbacks::unlockHandle;
  _utils.host_dispose_handle = &FakeAexCallbacks::disposeHandle;
  _utils.get_platform_data = &FakeAexCallbacks::platformData;
  // This must come before resetBlocks(), which reads the id back from the block it is about to
  // clear.
  in.appl_id = static_cast<A_long>(applId);
  resetBlocks();
}

// Affects later requests only; a table pointer already handed out keeps working.
void FakeAexHost::withdraw(const std::string& suiteName) { _suites.erase(suiteName); }

void FakeAexHost::resetBlocks() {
  // Saved because the assignment below wipes the whole block, and the host's identity has to
  // survive from one command to the next.
  const A_long applId = in.appl_id;
  in = PF_InData{};
  out = PF_OutData{};
  in.appl_id = applId;
  in.utils = &_utils;
  in.inter.add_param = &FakeAexCallbacks::addParam;
  in.pica_basicP = &_basic;
  in.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
}

}  // namespace qv::test
