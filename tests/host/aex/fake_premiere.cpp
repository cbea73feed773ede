// Copyright Quorvane. All rights reserved.
#include "fake_premiere.h"

#include <cstring>

namespace video::test {
namespace {

// Answers the GPU filter's suite calls from the current FakePremiere. The filter gets the basic
// suite through the utility functions in the instance's suite set, acquires tables listed in
// kServed, and calls functions that look up devices, frames, parameters and properties in the
// fake. Instances carry node 7, the one node that getNodeProperty() and getParam() accept. Frames
// are known by the address of their cell, and the mutex is held for short lookups only.
SPErr acquireSuite(const char* name, A_long version, const void** suite);
SPErr releaseSuite(const char* name, A_long version);

SPBasicSuite gBasic = [] {
  SPBasicSuite s{};
  s.AcquireSuite = acquireSuite;
  s.ReleaseSuite = releaseSuite;
  return s;
}();

SPBasicSuite* getBasic() { return &gBasic; }

prSuiteError getDeviceInfo(csSDK_uint32 version, csSDK_uint32 index, PrGPUDeviceInfo* info) {
  FakePremiere& host = FakePremiere::current();
  // Counted before the lookup, so refused reads count as well; the counter is atomic and needs no
  // lock.
  ++host.deviceInfoReads;
  std::lock_guard lock(host.mutex);
  const auto found = host.devices.find(index);
  // A wrong version or an unknown index is refused with *info left as it was.
  if (version != 2 || found == host.devices.end()) return suiteError_Fail;
  *info = found->second;
  return suiteError_NoError;
}

// Answers a frame query with `read` of the handle's frame; an unknown handle is refused.
template <class Value, class Read>
prSuiteError frameQuery(PPixHand handle, Value* out, Read read) {
  // frame() has released the mutex by the time the fields are read. The pointer still holds, since
  // frames live on the heap and are kept by the fake.
  const FakePremiere::Frame* f = FakePremiere::current().frame(handle);
  if (f == nullptr) return suiteError_InvalidParms;
  *out = read(*f);
  return suiteError_NoError;
}

prSuiteError getGpuPPixData(PPixHand handle, void** data) {
  return frameQuery(handle, data, [](const FakePremiere::Frame& f) { return f.data; });
}
prSuiteError getBounds(PPixHand handle, prRect* bounds) {
  return frameQuery(handle, bounds, [](const FakePremiere::Frame& f) { return f.bounds; });
}
prSuiteError getRowBytes(PPixHand handle, csSDK_int32* rowBytes) {
  return frameQuery(handle, rowBytes, [](const FakePremiere::Frame& f) { return f.rowBytes; });
}
prSuiteError getPixelFormat(PPixHand handle, PrPixelFormat* format) {
  return frameQuery(handle, format, [](const FakePremiere::Frame& f) { return f.format; });
}

// Pairs with the delete[] in disposePtr(). Property texts come from here too, so the filter has to
// return them through PrDisposePtr, where disposedTexts counts them.
PrMemoryPtr newPtr(csSDK_uint32 size) { return new char[size]; }

void disposePtr(PrMemoryPtr p) {
  ++FakePremiere::current().disposedTexts;
  delete[] p;
}

prSuiteError getNodeProperty(csSDK_int32 node, const char* key, PrMemoryPtr* value) {
  FakePremiere& host = FakePremiere::current();
  // Clearing runtimeInstanceId makes the property unavailable. It is read without the mutex, so a
  // test sets it before any set-up starts.
  if (node != 7 || std::strcmp(key, kVideoSegmentProperty_Effect_RuntimeInstanceID) != 0 ||
      !host.runtimeInstanceId) {
    return suiteError_Fail;
  }
  const std::string& text = *host.runtimeInstanceId;
  *value = newPtr(static_cast<csSDK_uint32>(text.size() + 1));
  // The extra byte carries the terminating zero: "4242" takes 5 bytes.
  std::memcpy(*value, text.c_str(), text.size() + 1);
  return suiteError_NoError;
}

prSuiteError getParam(csSDK_int32 node, csSDK_int32 index, PrTime time, PrParam* param) {
  FakePremiere& host = FakePremiere::current();
  std::lock_guard lock(host.mutex);
  // The time is noted before the lookup, so reads that are then refused show up in paramTimes()
  // too.
  host.paramTimesSeen.push_back(time);
  const auto found = host.params.find(index);
  if (node != 7 || found == host.params.end()) return suiteError_Fail;
  *param = found->second;
  return suiteError_NoError;
}

prSuiteError getAppInfo(PrSDKAppInfoSelector selector, void* out) {
  const FakePremiere& host = FakePremiere::current();
  if (selector != kAppInfo_AppFourCC || !host.appCode) return suiteError_Fail;
  *static_cast<csSDK_uint32*>(out) = *host.appCode;
  return suiteError_NoError;
}

// The tables hold only the slots the filter calls; the others stay null.
const PrSDKGPUDeviceSuite gGpuDevice = [] {
  PrSDKGPUDeviceSuite s{};
  s.GetDeviceInfo = getDeviceInfo;
  s.GetGPUPPixData = getGpuPPixData;
  return s;
}();
const PrSDKMemoryManagerSuite gMemory = [] {
  PrSDKMemoryManagerSuite s{};
  s.NewPtr = newPtr;
  s.PrDisposePtr = disposePtr;
  return s;
}();
const PrSDKPPixSuite gPPix = [] {
  PrSDKPPixSuite s{};
  s.GetBounds = getBounds;
  s.GetRowBytes = getRowBytes;
  s.GetPixelFormat = getPixelFormat;
  return s;
}();
const PrSDKVideoSegmentSuite gVideoSegment = [] {
  PrSDKVideoSegmentSuite s{};
  s.GetNodeProperty = getNodeProperty;
  s.GetParam = getParam;
  return s;
}();
const PrSDKAppInfoSuite gAppInfo{getAppInfo};

struct ServedSuite {
  const char* name;
  A_long version;
  const void* table;
};
// A new suite needs its table above and a row here. The rows point at objects of static lifetime,
// so a table stays valid after its release.
const ServedSuite kServed[] = {
    {kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, &gGpuDevice},
    {kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion, &gMemory},
    {kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, &gPPix},
    {kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion, &gVideoSegment},
    {kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion, &gAppInfo},
};

SPErr acquireSuite(const char* name, A_long version, const void** suite) {
  FakePremiere& host = FakePremiere::current();
  std::lock_guard lock(host.mutex);
  for (const ServedSuite& s : kServed) {
    // Name and version must both match, and a test can withhold a suite by name. A refusal clears
    // *suite, returns 1 and leaves the count alone.
    if (std::strcmp(s.name, name) == 0 && s.version == version && !host.missingSuites.contains(name)) {
      *suite = s.table;
      ++host.acquired[name];
      return kSPNoError;
    }
  }
  *suite = nullptr;
  return 1;
}

SPErr releaseSuite(const char* name, A_long /*version*/) {
  FakePremiere& host = FakePremiere::current();
  std::lock_guard lock(host.mutex);
  // Releasing a name that was not acquired leaves -1, which outstandingSuites() reports because it
  // keeps every count other than 0.
  --host.acquired[name];
  return kSPNoError;
}

}  // namespace

FakePremiere::FakePremiere() {
  _utilFuncs.getSPBasicSuite = getBasic;
  _suites.piInterfaceVer = 1;
  _suites.utilFuncs = &_utilFuncs;
}

PPixHand FakePremiere::addFrame(PrPixelFormat format, std::int32_t width, std::int32_t height,
                                std::int32_t rowBytes, void* data) {
  auto f = std::make_unique<Frame>();
  f->format = format;
  f->bounds = {0, 0, width, height};
  f->rowBytes = rowBytes;
  f->data = data;
  // The cell lives in the heap-allocated frame, so this address survives both the move of the
  // owner and any growth of _frames.
  PPixHand handle = &f->cell;
  std::lock_guard lock(mutex);
  _frames.push_back(std::move(f));
  return handle;
}

// Compares addresses without dereferencing the handle, so an unknown one just yields null. The
// mutex is not recursive, so a caller must not already hold it.
const FakePremiere::Frame* FakePremiere::frame(PPixHand handle) const {
  std::lock_guard lock(mutex);
  for (const auto& f : _frames) {
    if (&f->cell == handle) return f.get();
  }
  return nullptr;
}

PrGPUFilterInstance FakePremiere::instance(csSDK_uint32 deviceIndex) {
  PrGPUFilterInstance data{};
  // The instance points into this fake, which therefore has to outlive it.
  data.piSuites = &_suites;
  data.inDeviceIndex = deviceIndex;
  data.inTimelineID = 3;
  data.inNodeID = 7;
  return data;
}

std::map<std::string, int> FakePremiere::outstandingSuites() const {
  std::lock_guard lock(mutex);
  std::map<std::string, int> outstanding;
  for (const auto& [name, count] : acquired) {
    if (count != 0) outstanding[name] = count;
  }
  return outstanding;
}

std::vector<PrTime> FakePremiere::paramTimes() const {
  std::lock_guard lock(mutex);
  // Returns a copy made under the lock, so the caller can go through it while other threads still
  // record times.
  return paramTimesSeen;
}

// Passes the handles on without taking ownership; the fields not set here stay zero.
PrGPUDeviceInfo openClDeviceInfo(void* platform, void* device, void* context, void* queue) {
  PrGPUDeviceInfo info{};
  info.outDeviceFramework = PrGPUDeviceFramework_OpenCL;
  info.outMeetsMinimumRequirementsForAcceleration = kPrTrue;
  info.outPlatformHandle = platform;
  info.outDeviceHandle = device;
  info.outContextHandle = context;
  info.outCommandQueueHandle = queue;
  return info;
}

}  // namespace video::test
