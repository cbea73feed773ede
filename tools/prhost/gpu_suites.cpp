// Copyright Quorvane. All rights reserved.
#include "tools/prhost/gpu_suites.h"

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_suites.h"
#include "tools/prhost/gpu_filter_host.h"

namespace qv::prhost {
namespace {

// The basic suite's "suite not found" ('S!Fd').
constexpr SPErr kSuiteNotFound = 0x53214664;

// The suite functions have no context argument, so they reach their host here. The pointer is not
// checked: a module may call them only while a host is live.
GpuFilterHost& host() { return *GpuFilterHost::live(); }

prSuiteError getDeviceInfo(csSDK_uint32 version, csSDK_uint32 index, PrGPUDeviceInfo* info) {
  // Logged before the checks, so a refused query shows up in the log as well.
  host().record(fmt::format("GetDeviceInfo {} {}", version, index));
  // With a deviceCount of 1, only index 0 passes.
  if (!info || index >= static_cast<csSDK_uint32>(host().options().deviceCount)) return suiteError_InvalidParms;
  const GpuDevice& device = host().device();
  *info = PrGPUDeviceInfo{};
  info->outDeviceFramework = host().options().framework;
  info->outMeetsMinimumRequirementsForAcceleration = kPrTrue;
  // The second pair of parentheses is the OpenCL wrapper's operator(), which gives the raw handle
  // without adding a reference. The module borrows these four handles from the GpuDevice, and each
  // index gets the same ones.
  info->outPlatformHandle = device.platform()();
  info->outDeviceHandle = device.device()();
  info->outContextHandle = device.context()();
  info->outCommandQueueHandle = device.queue()();
  return suiteError_NoError;
}

prSuiteError getGpuPPixData(PPixHand frame, void** data) {
  host().record("GetGPUPPixData");
  // A PPixHand is a pointer to a pointer, so both levels are checked before the frame is read.
  if (!frame || !*frame || !data) return suiteError_InvalidParms;
  *data = (*frame)->memory;
  return suiteError_NoError;
}

// This query and the two after it write no log line, unlike getGpuPPixData.
prSuiteError getBounds(PPixHand frame, prRect* bounds) {
  if (!frame || !*frame || !bounds) return suiteError_InvalidParms;
  *bounds = (*frame)->bounds;
  return suiteError_NoError;
}

prSuiteError getRowBytes(PPixHand frame, csSDK_int32* rowBytes) {
  if (!frame || !*frame || !rowBytes) return suiteError_InvalidParms;
  *rowBytes = (*frame)->rowBytes;
  return suiteError_NoError;
}

prSuiteError getPixelFormat(PPixHand frame, PrPixelFormat* format) {
  if (!frame || !*frame || !format) return suiteError_InvalidParms;
  *format = (*frame)->format;
  return suiteError_NoError;
}

// Not logged, but the block counts in liveAllocations() until disposePtr() gives it back.
PrMemoryPtr newPtr(csSDK_uint32 size) { return host().allocate(size); }

void disposePtr(PrMemoryPtr block) {
  host().record("PrDisposePtr");
  host().release(block);
}

prSuiteError getNodeProperty(csSDK_int32 node, const char* key, PrMemoryPtr* value) {
  host().record(fmt::format("GetNodeProperty {} {}", node, key ? key : ""));
  std::string text;
  // Fails before anything is allocated and leaves *value as it was, so the module has nothing to
  // free.
  if (!key || !value || !host().property(node, key, text)) return suiteError_Fail;
  *value = host().allocate(text.size() + 1);
  // The extra byte carries the terminator: "abc" takes 4 bytes. The block belongs to the module,
  // which returns it through PrDisposePtr.
  std::memcpy(*value, text.c_str(), text.size() + 1);
  return suiteError_NoError;
}

prSuiteError getParam(csSDK_int32 node, csSDK_int32 index, PrTime time, PrParam* param) {
  host().record(fmt::format("GetParam {} {} {}", node, index, time));
  // The time is only logged; a parameter has one value for the whole sequence. The null test comes
  // first because param() writes through the reference.
  return param && host().param(node, index, *param) ? suiteError_NoError : suiteError_Fail;
}

prSuiteError getAppInfo(PrSDKAppInfoSelector selector, void* out) {
  host().record(fmt::format("GetAppInfo {}", selector));
  return answerAppInfo(host().options().appCode, selector, out);
}

// Slots not assigned in these tables stay null from the value initialisation, so a module has to
// test a slot before calling it.
const PrSDKGPUDeviceSuite kGpuDeviceSuite = [] {
  PrSDKGPUDeviceSuite suite{};
  suite.GetDeviceInfo = getDeviceInfo;
  suite.GetGPUPPixData = getGpuPPixData;
  return suite;
}();
// Can be acquired, but all its slots are null; the PPix 2 and transition tables below are the
// same.
const PrSDKGPUImageProcessingSuite kGpuImageProcessingSuite{};
const PrSDKMemoryManagerSuite kMemoryManagerSuite = [] {
  PrSDKMemoryManagerSuite suite{};
  suite.NewPtr = newPtr;
  suite.PrDisposePtr = disposePtr;
  return suite;
}();
const PrSDKPPixSuite kPPixSuite = [] {
  PrSDKPPixSuite suite{};
  suite.GetBounds = getBounds;
  suite.GetRowBytes = getRowBytes;
  suite.GetPixelFormat = getPixelFormat;
  return suite;
}();
const PrSDKPPix2Suite kPPix2Suite{};
const PF_TransitionSuite kTransitionSuite{};
const PrSDKVideoSegmentSuite kVideoSegmentSuite = [] {
  PrSDKVideoSegmentSuite suite{};
  suite.GetNodeProperty = getNodeProperty;
  suite.GetParam = getParam;
  return suite;
}();
const PrSDKAppInfoSuite kAppInfoSuite{getAppInfo};

struct ServedSuite {
  std::string_view name;
  A_long version;
  const void* table;
};

// acquireSuite() searches these rows by name and version, so a new suite is served once it has a
// row here.
const ServedSuite kServed[] = {
    {kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, &kGpuDeviceSuite},
    {kPrSDKGPUImageProcessingSuite, kPrSDKGPUImageProcessingSuiteVersion, &kGpuImageProcessingSuite},
    {kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion, &kMemoryManagerSuite},
    {kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, &kPPixSuite},
    {kPrSDKPPix2Suite, kPrSDKPPix2SuiteVersion, &kPPix2Suite},
    {kPFTransitionSuite, kPFTransitionSuiteVersion, &kTransitionSuite},
    {kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion, &kVideoSegmentSuite},
    {kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion, &kAppInfoSuite},
};

SPErr acquireSuite(const char* name, A_long version, const void** suite) {
  const std::string_view wanted = name ? name : "";
  for (const ServedSuite& served : kServed) {
    // The App Info row is recognised by its table's address. When the option is off the row never
    // matches, and the search ends like one for an unknown name.
    const bool refused = served.table == &kAppInfoSuite && !host().options().appInfoSuite;
    // The version must match exactly; a lower or higher one is refused even if the name is known.
    if (served.name == wanted && served.version == version && !refused) {
      host().record(fmt::format("AcquireSuite {} {}", wanted, version));
      if (suite) *suite = served.table;
      return kSPNoError;
    }
  }
  host().record(fmt::format("AcquireSuite {} {} refused", wanted, version));
  if (suite) *suite = nullptr;
  return kSuiteNotFound;
}

SPErr releaseSuite(const char* name, A_long version) {
  // Nothing is counted: the tables are static and stay valid after a release.
  host().record(fmt::format("ReleaseSuite {} {}", name ? name : "", version));
  return kSPNoError;
}

// Null equals nothing, not even another null.
A_Boolean isEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// This block and those of reallocateBlock() come straight from the C heap and are not in the
// host's block set, so liveAllocations() doesn't see them and they go back through freeBlock(),
// not PrDisposePtr.
SPErr allocateBlock(size_t size, void** block) {
  *block = std::malloc(size);
  return *block ? kSPNoError : kSuiteNotFound;
}

SPErr freeBlock(void* block) {
  std::free(block);
  return kSPNoError;
}

SPErr reallocateBlock(void* block, size_t size, void** moved) {
  *moved = std::realloc(block, size);
  // When realloc can't grow a block, the old one stays valid and still belongs to the caller,
  // while *moved is null.
  return *moved ? kSPNoError : kSuiteNotFound;
}

SPErr undefined() { return kSuiteNotFound; }

// Filled by position, so the order must follow the members of SPBasicSuite.
SPBasicSuite kBasicSuite{acquireSuite, releaseSuite, isEqual, allocateBlock, freeBlock, reallocateBlock, undefined};

SPBasicSuite* basicSuite() { return &kBasicSuite; }

PlugUtilFuncs kUtilFuncs = [] {
  PlugUtilFuncs funcs{};
  funcs.getSPBasicSuite = basicSuite;
  return funcs;
}();

}  // namespace

prSuiteError answerAppInfo(csSDK_uint32 appCode, PrSDKAppInfoSelector selector, void* out) {
  if (!out) return suiteError_InvalidParms;
  // The selector decides how much is written through `out`: one 32-bit value for the code or the
  // build number, three (12 bytes) for the version. The caller's buffer must be large enough for
  // it.
  switch (selector) {
    case kAppInfo_AppFourCC: *static_cast<csSDK_uint32*>(out) = appCode; return suiteError_NoError;
    case kAppInfo_Version: {
      const csSDK_int32 version[3] = {25, 1, 0};
      std::memcpy(out, version, sizeof version);
      return suiteError_NoError;
    }
    case kAppInfo_BuildNumber: *static_cast<csSDK_int32*>(out) = 73; return suiteError_NoError;
    default: return suiteError_InvalidParms;
  }
}

piSuites gpuHostSuites() {
  piSuites suites{};
  suites.piInterfaceVer = 9;
  // The struct is returned by value, but this pointer leads to a static table, so each copy stays
  // usable. A filter goes from here to getSPBasicSuite and on to acquireSuite().
  suites.utilFuncs = &kUtilFuncs;
  return suites;
}

}  // namespace qv::prhost
