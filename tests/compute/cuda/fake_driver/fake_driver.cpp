// Copyright Quorvane. All rights reserved.
// The fake driver library's entry points (see fake_driver.h).
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "compute/cuda/fake_driver/fake_driver.h"
#include "support/ptx_entries.h"

namespace {

using qv::test::fakeDriver;

// The driver's "not found", for a function the module does not have.
constexpr CUresult kNotFound = 500;
// Answered for a request the fake itself rejects: an unknown attribute, an empty allocation, a
// pointer that is not live or an empty grid.
constexpr CUresult kInvalidValue = 1;

// The entries parsed from the module's PTX text, by name. Their parameter sizes later decide how
// many bytes a launch copies.
struct FakeModule {
  std::map<std::string, std::vector<qv::test::PtxParam>> entries;
};
// What a function handle points to. It carries its own copy of the parameter list, so a launch
// needs no access to the module.
struct FakeFunction {
  std::string name;
  std::vector<qv::test::PtxParam> params;
};

// Modules and functions live as long as the library; their addresses are the handles.
std::deque<FakeModule> gModules;
// A deque, as for the modules, because push_back leaves existing elements where they are; a vector
// could move them and break handles already given out.
std::deque<FakeFunction> gFunctions;

// Records the call; the result the test set for this entry point, 0 otherwise.
CUresult enter(const char* entry) {
  // The call is recorded before the result is chosen, so counts include calls that were made to
  // fail.
  qv::test::FakeDriver& d = fakeDriver();
  d.calls.emplace_back(entry);
  const auto failing = d.failing.find(entry);
  return failing == d.failing.end() ? 0 : failing->second;
}

// Device pointers are host addresses here, which lets the memory entries below use the plain C
// memory functions.
std::uint8_t* bytesAt(CUdeviceptr pointer) { return reinterpret_cast<std::uint8_t*>(pointer); }

// Runs when the library is really loaded; opening it again while it is still loaded does not
// count. The counter lives outside this library and so survives the unload.
[[gnu::constructor]] void loaded() { ++fakeDriver().loads; }
[[gnu::destructor]] void unloaded() { ++fakeDriver().unloads; }

}  // namespace

// C linkage keeps the names unmangled so that a symbol lookup finds them, and default visibility
// exports them even when the build hides symbols.
#define FAKE_ENTRY extern "C" [[gnu::visibility("default")]] CUresult

FAKE_ENTRY cuInit(unsigned int) { return enter("cuInit"); }

FAKE_ENTRY cuDeviceGetCount(int* count) {
  const CUresult r = enter("cuDeviceGetCount");
  // Outputs are written only on success, here and in the other queries, so a caller's variable
  // stays untouched after a failure.
  if (r == 0) *count = fakeDriver().deviceCount;
  return r;
}

FAKE_ENTRY cuCtxGetDevice(CUdevice* device) {
  const CUresult r = enter("cuCtxGetDevice");
  if (r == 0) *device = fakeDriver().contextDevice;
  return r;
}

FAKE_ENTRY cuDeviceGetAttribute(int* value, CUdevice_attribute attribute, CUdevice) {
  const CUresult r = enter("cuDeviceGetAttribute");
  if (r != 0) return r;
  if (attribute == 75) *value = fakeDriver().computeMajor;
  else if (attribute == 76) *value = fakeDriver().computeMinor;
  else return kInvalidValue;
  return 0;
}

FAKE_ENTRY cuDeviceGetName(char* name, int length, CUdevice) {
  const CUresult r = enter("cuDeviceGetName");
  if (r != 0) return r;
  const std::string& text = fakeDriver().deviceName;
  // Leaves room for the terminator: with a length of 5, "Fake GPU" is cut to "Fake" and the zero
  // goes to index 4. The length must be at least 1.
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length - 1));
  std::memcpy(name, text.data(), n);
  name[n] = '\0';
  return 0;
}

FAKE_ENTRY cuDriverGetVersion(int* version) {
  const CUresult r = enter("cuDriverGetVersion");
  if (r == 0) *version = fakeDriver().driverVersion;
  return r;
}

FAKE_ENTRY cuDevicePrimaryCtxRetain(CUcontext* context, CUdevice device) {
  const CUresult r = enter("cuDevicePrimaryCtxRetain");
  if (r == 0) *context = qv::test::fakePrimaryContext(device);
  return r;
}

FAKE_ENTRY cuCtxGetApiVersion(CUcontext, unsigned int* version) {
  const CUresult r = enter("cuCtxGetApiVersion");
  if (r == 0) *version = 3020;
  return r;
}

FAKE_ENTRY cuCtxSetCurrent(CUcontext context) {
  const CUresult r = enter("cuCtxSetCurrent");
  // One current context for the whole process, whereas the real driver keeps one per thread.
  if (r == 0) fakeDriver().current = context;
  return r;
}

FAKE_ENTRY cuCtxGetCurrent(CUcontext* context) {
  const CUresult r = enter("cuCtxGetCurrent");
  if (r == 0) *context = fakeDriver().current;
  return r;
}

FAKE_ENTRY cuModuleLoadDataEx(CUmodule* module, const void* image, unsigned int, CUjit_option*,
                              void**) {
  const CUresult r = enter("cuModuleLoadDataEx");
  // The image is read as zero-terminated text, so it must be PTX source and not a binary.
  const std::string text(static_cast<const char*>(image));
  // Text and context are recorded before the result is checked, so a load that is made to fail
  // also appears in the record.
  fakeDriver().moduleTexts.push_back(text);
  fakeDriver().moduleContexts.push_back(fakeDriver().current);
  if (r != 0) return r;
  gModules.push_back(FakeModule{qv::test::ptxEntries(text)});
  *module = reinterpret_cast<CUmodule>(&gModules.back());
  return 0;
}

FAKE_ENTRY cuGetErrorString(CUresult, const char** text) {
  const CUresult r = enter("cuGetErrorString");
  if (r == 0) *text = "fake error";
  return r;
}

FAKE_ENTRY cuModuleUnload(CUmodule) {
  // Recorded ahead of the result, so a failed unload is listed too. The module object stays in
  // gModules until the library goes.
  fakeDriver().unloadContexts.push_back(fakeDriver().current);
  return enter("cuModuleUnload");
}

FAKE_ENTRY cuDevicePrimaryCtxRelease_v2(CUdevice) { return enter("cuDevicePrimaryCtxRelease_v2"); }

FAKE_ENTRY cuMemAlloc_v2(CUdeviceptr* pointer, std::size_t bytes) {
  const CUresult r = enter("cuMemAlloc_v2");
  if (r != 0) return r;
  if (bytes == 0) return kInvalidValue;
  *pointer = reinterpret_cast<CUdeviceptr>(new std::uint8_t[bytes]);
  fakeDriver().allocations[*pointer] = bytes;
  return 0;
}

FAKE_ENTRY cuMemFree_v2(CUdeviceptr pointer) {
  const CUresult r = enter("cuMemFree_v2");
  qv::test::FakeDriver& d = fakeDriver();
  // erase both checks and removes the pointer. An injected failure skips it and leaves the
  // allocation live; a second free of the same pointer finds nothing and gets kInvalidValue.
  if (r != 0 || d.allocations.erase(pointer) == 0) return r != 0 ? r : kInvalidValue;
  delete[] bytesAt(pointer);
  d.freed.push_back(pointer);
  return 0;
}

FAKE_ENTRY cuMemcpyHtoD_v2(CUdeviceptr destination, const void* source, std::size_t bytes) {
  const CUresult r = enter("cuMemcpyHtoD_v2");
  if (r == 0) std::memcpy(bytesAt(destination), source, bytes);
  return r;
}

FAKE_ENTRY cuMemcpyDtoH_v2(void* destination, CUdeviceptr source, std::size_t bytes) {
  const CUresult r = enter("cuMemcpyDtoH_v2");
  if (r == 0) std::memcpy(destination, bytesAt(source), bytes);
  return r;
}

FAKE_ENTRY cuMemcpyDtoD_v2(CUdeviceptr destination, CUdeviceptr source, std::size_t bytes) {
  const CUresult r = enter("cuMemcpyDtoD_v2");
  // memmove, so source and destination may overlap within one allocation.
  if (r == 0) std::memmove(bytesAt(destination), bytesAt(source), bytes);
  return r;
}

FAKE_ENTRY cuMemsetD8_v2(CUdeviceptr destination, unsigned char value, std::size_t count) {
  const CUresult r = enter("cuMemsetD8_v2");
  if (r == 0) std::memset(bytesAt(destination), value, count);
  return r;
}

FAKE_ENTRY cuModuleGetFunction(CUfunction* function, CUmodule module, const char* name) {
  const CUresult r = enter("cuModuleGetFunction");
  if (r != 0) return r;
  // The handle is cast straight back, so it must be one that cuModuleLoadDataEx gave out.
  const auto& entries = reinterpret_cast<FakeModule*>(module)->entries;
  const auto found = entries.find(name);
  if (found == entries.end()) return kNotFound;
  // Each successful lookup adds a new object, so looking up the same name twice gives two
  // different handles.
  gFunctions.push_back(FakeFunction{name, found->second});
  *function = reinterpret_cast<CUfunction>(&gFunctions.back());
  return 0;
}

FAKE_ENTRY cuLaunchKernel(CUfunction function, unsigned int gridX, unsigned int gridY,
                          unsigned int gridZ, unsigned int blockX, unsigned int blockY,
                          unsigned int blockZ, unsigned int sharedBytes, CUstream stream,
                          void** params, void** extra) {
  const CUresult r = enter("cuLaunchKernel");
  if (r != 0) return r;
  const auto* f = reinterpret_cast<const FakeFunction*>(function);
  qv::test::FakeLaunch launch;
  launch.entry = f->name;
  launch.grid[0] = gridX, launch.grid[1] = gridY, launch.grid[2] = gridZ;
  launch.block[0] = blockX, launch.block[1] = blockY, launch.block[2] = blockZ;
  launch.sharedBytes = sharedBytes;
  launch.stream = stream;
  launch.extra = extra != nullptr;
  launch.context = fakeDriver().current;
  // The entry's signature, not the caller, decides how many parameters are read and how long each
  // is. The bytes are copied now because the caller's storage need not outlive the launch.
  for (std::size_t k = 0; k < f->params.size(); ++k) {
    const auto* bytes = static_cast<const std::uint8_t*>(params[k]);
    launch.params.emplace_back(bytes, bytes + f->params[k].bytes);
  }
  // The empty grid is refused before recording: the call is counted, but launches does not grow.
  if (gridX * blockX == 0) return kInvalidValue;  // an empty grid
  fakeDriver().launches.push_back(launch);
  // Runs synchronously after the launch is recorded and gets the local copy, which stays valid
  // even if the callback clears the launches.
  if (fakeDriver().onLaunch) fakeDriver().onLaunch(launch);
  return 0;
}

// Nothing to wait for, since a launch has finished by the time it returns; the call is only
// recorded.
FAKE_ENTRY cuCtxSynchronize() { return enter("cuCtxSynchronize"); }
