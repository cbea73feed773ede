// Copyright Quorvane. All rights reserved.
// The simulated Premiere host's GPU filter side: it loads a module's xGPUFilterEntry, makes
// filter instances per effect node and device, asks each render's frame dependencies and
// renders with frames in OpenCL memory on the host's GPU device (PoCL's CPU device here).
//
// The host serves the suites a GPU filter acquires through the SP basic suite of its
// piSuites: GPU device (version 2; framework, platform, device, context and queue of the
// device, and a frame's cl_mem), GPU image processing, memory manager, PPix, PPix 2,
// transition, video segment (a node's parameters and properties) and App Info (the host's
// code). Its command log holds one line per call in either direction, in order:
//
//   host to module:  entry startup INDEX -> RESULT | entry shutdown -> RESULT
//                    CreateInstance DEVICE NODE -> RESULT | DisposeInstance -> RESULT
//                    GetFrameDependencies QUERY -> NEXT [TIME] | Render COUNT -> RESULT
//   module to host:  AcquireSuite NAME VERSION [refused] | ReleaseSuite NAME VERSION
//                    GetAppInfo SELECTOR | GetDeviceInfo VERSION INDEX | GetGPUPPixData
//                    GetParam NODE INDEX TIME | GetNodeProperty NODE KEY | PrDisposePtr
//
// (RESULT is the prSuiteError in hex; TIME, after a dependency's NEXT, is the time of the
// input frame it asked for.) The suites are plain C functions, so one host is live in the
// process at a time: load() refuses a second. Calls from several threads are fine; the
// log and the node tables have a lock.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/aex/sdk/pr_gpu_filter.h"
#include "host/aex/sdk/pr_types.h"
#include "tools/prhost/gpu_device.h"

namespace qv::prhost {

// The host's four-character codes as App Info answers them, first character highest.
constexpr csSDK_uint32 fourCharCode(const char (&code)[5]) {
  return static_cast<csSDK_uint32>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<csSDK_uint32>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<csSDK_uint32>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<csSDK_uint32>(static_cast<unsigned char>(code[3]));
}

struct GpuHostOptions {
  csSDK_uint32 appCode = fourCharCode("PPro");
  // Device indices 0 .. deviceCount - 1, every one the host's GPU device.
  int deviceCount = 1;
  PrGPUDeviceFramework framework = PrGPUDeviceFramework_OpenCL;
  // Without it, acquiring the App Info suite is refused.
  bool appInfoSuite = true;
};

// Render parameters for the frame at `sequenceTime` (also the clip time) of a sequence
// whose frames last `ticksPerFrame`, at full resolution for `width` x `height`.
PrGPUFilterRenderParams renderParams(PrTime sequenceTime, PrTime ticksPerFrame, int width, int height);

class GpuFilterHost {
 public:
  // None, with a message, when the module can't be loaded, lacks xGPUFilterEntry, or
  // another host is live.
  static std::unique_ptr<GpuFilterHost> load(const std::filesystem::path& module, const GpuDevice& device,
                                             GpuHostOptions options, std::string& error);
  // Shuts a started module down and unloads it.
  ~GpuFilterHost();
  GpuFilterHost(const GpuFilterHost&) = delete;
  GpuFilterHost& operator=(const GpuFilterHost&) = delete;

  // The entry with inStartup true for filter `index`; the table and info it filled.
  prSuiteError startup(csSDK_int32 index = 0);
  prSuiteError shutdown();
  const PrGPUFilter& filter() const { return _filter; }
  const PrGPUFilterInfo& info() const { return _info; }

  // A new instance of the filter for effect node `nodeId` on device `deviceIndex`; kept by
  // the caller and handed back to disposeInstance. CreateInstance's result in `result`.
  std::unique_ptr<PrGPUFilterInstance> createInstance(csSDK_uint32 deviceIndex, csSDK_int32 nodeId,
                                                      prSuiteError& result);
  prSuiteError disposeInstance(PrGPUFilterInstance& instance);

  // Asks GetFrameDependencies with query index 0, 1, ... as Premiere does, until the filter
  // leaves the index where it was or answers an error (at most 64 queries); the sequence
  // times of the input frames it asked for, in order.
  std::vector<PrTime> frameDependencies(PrGPUFilterInstance& instance, const PrGPUFilterRenderParams& params);
  prSuiteError render(PrGPUFilterInstance& instance, const PrGPUFilterRenderParams& params,
                      const std::vector<GpuFrame*>& inputs, GpuFrame& output);

  // What the video segment suite answers for a node: its parameter `index` (0-based, at
  // any time) and its property `key` as text.
  void setParam(csSDK_int32 nodeId, csSDK_int32 index, const PrParam& value);
  void setProperty(csSDK_int32 nodeId, const std::string& key, const std::string& text);

  std::vector<std::string> log() const;
  void clearLog();
  // Blocks the memory manager suite handed out and the module has not freed yet.
  std::size_t liveAllocations() const;

  // The suite functions' way back to the live host.
  static GpuFilterHost* live();
  void record(std::string line);
  const GpuDevice& device() const { return _device; }
  const GpuHostOptions& options() const { return _options; }
  bool param(csSDK_int32 nodeId, csSDK_int32 index, PrParam& value) const;
  bool property(csSDK_int32 nodeId, const std::string& key, std::string& text) const;
  char* allocate(std::size_t size);
  void release(char* block);

 private:
  GpuFilterHost(void* library, PrGPUFilterEntry entry, const GpuDevice& device, GpuHostOptions options);

  void* _library;
  PrGPUFilterEntry _entry;
  const GpuDevice& _device;
  GpuHostOptions _options;
  piSuites _suites{};
  PrGPUFilter _filter{};
  PrGPUFilterInfo _info{};
  bool _started = false;

  mutable std::mutex _mutex;
  std::vector<std::string> _log;
  std::map<std::pair<csSDK_int32, csSDK_int32>, PrParam> _params;
  std::map<std::pair<csSDK_int32, std::string>, std::string> _properties;
  std::set<char*> _blocks;
};

}  // namespace qv::prhost
