// Copyright Quorvane. All rights reserved.
#include "tools/prhost/gpu_filter_host.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>

#include "tools/prhost/gpu_suites.h"

namespace qv::prhost {
namespace {

// Drives one GPU filter module from load to unload: load() opens the shared library and finds its
// entry, startup() has the entry fill the function table, and the instance, dependency and render
// calls go through that table. Calls back from the module arrive in plain C functions that find
// the host through this process-wide pointer, so load() sets it before the entry is first called
// and the destructor clears it after shutdown. A null slot in the table makes create, dispose and
// render answer suiteError_InvalidCall. The mutex covers the log, the node tables and the block
// set, not the function table or the started flag.
std::atomic<GpuFilterHost*> liveHost{nullptr};

// Premiere's own GPU filter interface version, handed to the module's entry.
constexpr csSDK_uint32 kHostInterfaceVersion = 2;
// Ends the loop in frameDependencies() for a filter that keeps moving its query index without ever
// answering an error.
constexpr int kMaxDependencyQueries = 64;

// The cast makes a negative result print as its bit pattern: -1 becomes 0xffffffff rather than
// -0x1.
std::string hex(prSuiteError result) { return fmt::format("{:#x}", static_cast<csSDK_uint32>(result)); }

}  // namespace

PrGPUFilterRenderParams renderParams(PrTime sequenceTime, PrTime ticksPerFrame, int width, int height) {
  PrGPUFilterRenderParams params{};
  params.inClipTime = sequenceTime;
  params.inSequenceTime = sequenceTime;
  params.inDownsampleFactorX = 1.0f;
  params.inDownsampleFactorY = 1.0f;
  params.inRenderWidth = static_cast<csSDK_uint32>(width);
  params.inRenderHeight = static_cast<csSDK_uint32>(height);
  params.inRenderPARNum = 1;
  params.inRenderPARDen = 1;
  params.inRenderTicksPerFrame = ticksPerFrame;
  return params;
}

std::unique_ptr<GpuFilterHost> GpuFilterHost::load(const std::filesystem::path& module, const GpuDevice& device,
                                                   GpuHostOptions options, std::string& error) {
  // Refuses early, before dlopen can run the module's static initialisers. The exchange further
  // down is what decides between two threads loading at once.
  if (liveHost.load()) {
    error = "another simulated Premiere host is live";
    return nullptr;
  }
  // RTLD_NOW resolves the module's functions here, so a missing one fails the load with a message
  // instead of ending a later call. RTLD_LOCAL keeps its symbols out of the lookup of libraries
  // loaded afterwards.
  void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* message = dlerror();
    error = fmt::format("cannot load {}: {}", module.string(), message ? message : "unknown error");
    return nullptr;
  }
  auto entry = reinterpret_cast<PrGPUFilterEntry>(dlsym(library, "xGPUFilterEntry"));
  if (!entry) {
    dlclose(library);
    error = fmt::format("{} has no xGPUFilterEntry", module.string());
    return nullptr;
  }
  // From here the host owns the library handle, so the failure path below needs no dlclose of its
  // own.
  std::unique_ptr<GpuFilterHost> host(new GpuFilterHost(library, entry, device, options));
  GpuFilterHost* none = nullptr;
  // Swaps the pointer only if it is still null, so one of two concurrent loads wins and the
  // other's host is destroyed on return.
  if (!liveHost.compare_exchange_strong(none, host.get())) {
    error = "another simulated Premiere host is live";
    return nullptr;
  }
  return host;
}

GpuFilterHost::GpuFilterHost(void* library, PrGPUFilterEntry entry, const GpuDevice& device, GpuHostOptions options)
    : _library(library), _entry(entry), _device(device), _options(options), _suites(gpuHostSuites()) {}

GpuFilterHost::~GpuFilterHost() {
  // The entry may call suites while it shuts down, so this runs while the live pointer is still
  // set and the library is still mapped.
  if (_started) shutdown();
  GpuFilterHost* self = this;
  // Clears the pointer only if it names this host; one that lost the race in load() must leave the
  // winner's pointer alone.
  liveHost.compare_exchange_strong(self, nullptr);
  dlclose(_library);
}

GpuFilterHost* GpuFilterHost::live() { return liveHost.load(); }

prSuiteError GpuFilterHost::startup(csSDK_int32 index) {
  // Emptied first, so no slot from an earlier startup survives one that fills less.
  _filter = PrGPUFilter{};
  _info = PrGPUFilterInfo{};
  // The entry gets the address of a copy, so the log line shows the index asked for even if the
  // module writes to it.
  csSDK_int32 filterIndex = index;
  const prSuiteError result = _entry(kHostInterfaceVersion, &filterIndex, kPrTrue, &_suites, &_filter, &_info);
  record(fmt::format("entry startup {} -> {}", index, hex(result)));
  // A failed startup after a successful one leaves the flag set, so the destructor still balances
  // the one that worked.
  _started = _started || result == suiteError_NoError;
  return result;
}

prSuiteError GpuFilterHost::shutdown() {
  csSDK_int32 index = 0;
  const prSuiteError result = _entry(kHostInterfaceVersion, &index, kPrFalse, &_suites, nullptr, nullptr);
  record(fmt::format("entry shutdown -> {}", hex(result)));
  // Cleared whatever the result, so the destructor doesn't shut the module down a second time.
  _started = false;
  return result;
}

std::unique_ptr<PrGPUFilterInstance> GpuFilterHost::createInstance(csSDK_uint32 deviceIndex, csSDK_int32 nodeId,
                                                                   prSuiteError& result) {
  auto instance = std::make_unique<PrGPUFilterInstance>();
  // Points into this host, so the instance must not be used once the host is gone.
  instance->piSuites = &_suites;
  instance->inDeviceIndex = deviceIndex;
  instance->inTimelineID = 1;
  instance->inNodeID = nodeId;
  result = _filter.CreateInstance ? _filter.CreateInstance(instance.get()) : suiteError_InvalidCall;
  record(fmt::format("CreateInstance {} {} -> {}", deviceIndex, nodeId, hex(result)));
  // Returned even when CreateInstance failed; the caller has to look at `result`.
  return instance;
}

prSuiteError GpuFilterHost::disposeInstance(PrGPUFilterInstance& instance) {
  const prSuiteError result = _filter.DisposeInstance ? _filter.DisposeInstance(&instance) : suiteError_InvalidCall;
  record(fmt::format("DisposeInstance -> {}", hex(result)));
  return result;
}

std::vector<PrTime> GpuFilterHost::frameDependencies(PrGPUFilterInstance& instance,
                                                     const PrGPUFilterRenderParams& params) {
  std::vector<PrTime> times;
  if (!_filter.GetFrameDependencies) return times;
  csSDK_int32 query = 0;
  for (int asked = 0; asked < kMaxDependencyQueries; ++asked) {
    // A query the filter leaves empty states no dependency.
    PrGPUFilterFrameDependency dependency{};
    const csSDK_int32 before = query;
    const prSuiteError result = _filter.GetFrameDependencies(&instance, &params, &query, &dependency);
    const bool inputFrame = result == suiteError_NoError && dependency.outDependencyType == PrGPUDependency_InputFrame;
    // Taken before the stop test below, so the last query's frame counts too: a filter that moves
    // the index 0 to 1 and then leaves it at 1 is asked twice and can name two frames.
    if (inputFrame) times.push_back(dependency.outSequenceTime);
    record(inputFrame ? fmt::format("GetFrameDependencies {} -> {} {}", before, query, dependency.outSequenceTime)
                      : fmt::format("GetFrameDependencies {} -> {}", before, query));
    if (result != suiteError_NoError || query == before) break;
  }
  return times;
}

prSuiteError GpuFilterHost::render(PrGPUFilterInstance& instance, const PrGPUFilterRenderParams& params,
                                   const std::vector<GpuFrame*>& inputs, GpuFrame& output) {
  std::vector<PPixHand> frames;
  for (GpuFrame* frame : inputs) frames.push_back(frame->handle());
  // Render takes the handle's address; a handle the module writes there changes this local only.
  PPixHand out = output.handle();
  const prSuiteError result = _filter.Render ? _filter.Render(&instance, &params, frames.data(), frames.size(), &out)
                                             : suiteError_InvalidCall;
  record(fmt::format("Render {} -> {}", frames.size(), hex(result)));
  return result;
}

void GpuFilterHost::setParam(csSDK_int32 nodeId, csSDK_int32 index, const PrParam& value) {
  std::lock_guard lock(_mutex);
  _params[{nodeId, index}] = value;
}

void GpuFilterHost::setProperty(csSDK_int32 nodeId, const std::string& key, const std::string& text) {
  std::lock_guard lock(_mutex);
  _properties[{nodeId, key}] = text;
}

bool GpuFilterHost::param(csSDK_int32 nodeId, csSDK_int32 index, PrParam& value) const {
  std::lock_guard lock(_mutex);
  const auto found = _params.find({nodeId, index});
  // A miss leaves `value` untouched.
  if (found == _params.end()) return false;
  value = found->second;
  return true;
}

bool GpuFilterHost::property(csSDK_int32 nodeId, const std::string& key, std::string& text) const {
  std::lock_guard lock(_mutex);
  const auto found = _properties.find({nodeId, key});
  if (found == _properties.end()) return false;
  text = found->second;
  return true;
}

std::vector<std::string> GpuFilterHost::log() const {
  std::lock_guard lock(_mutex);
  return _log;
}

void GpuFilterHost::clearLog() {
  std::lock_guard lock(_mutex);
  _log.clear();
}

void GpuFilterHost::record(std::string line) {
  std::lock_guard lock(_mutex);
  _log.push_back(std::move(line));
}

char* GpuFilterHost::allocate(std::size_t size) {
  // malloc(0) may return null, so at least one byte is asked for and null means only that memory
  // ran out.
  char* block = static_cast<char*>(std::malloc(size ? size : 1));
  std::lock_guard lock(_mutex);
  if (block) _blocks.insert(block);
  return block;
}

void GpuFilterHost::release(char* block) {
  std::lock_guard lock(_mutex);
  // Frees only blocks that allocate() recorded, so null or an unknown pointer is ignored. The
  // entry goes before the free, under the lock, so an address malloc hands out again can't be
  // erased by mistake.
  if (_blocks.erase(block)) std::free(block);
}

std::size_t GpuFilterHost::liveAllocations() const {
  std::lock_guard lock(_mutex);
  return _blocks.size();
}

}  // namespace qv::prhost
