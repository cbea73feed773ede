// Copyright Quorvane. All rights reserved.
#include "host/aex/gpu_filter.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

#include "compute/cuda/cuda_device.h"
#include "compute/cuda/cuda_module.h"
#include "host/aex/gpu_device_cache.h"
#include "host/aex/gpu_frames.h"
#include "host/aex/host_opencl_device.h"
#include "host/aex/premiere_formats.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/shared_context_pool.h"
#include "host/aex/vaex.h"
#include "host/device_provider.h"
#include "host/job_frames.h"
#include "host/render_flags.h"
#include "util/logger.h"

namespace video {
namespace {

using helper::Logger;
using parallelsdk::xDevice;

// The GPU filter interface version this module is written against.
constexpr csSDK_uint32 kFilterInterfaceVersion = 2;
// The version of the device description the instance reads.
constexpr csSDK_uint32 kDeviceInfoVersion = 2;

// How many renders the process has started (for the debug trace only).
std::atomic<std::int32_t> renderCounter{0};

// Every table operation: whatever escapes the work becomes suiteError_Fail, since nothing
// may cross into the host.
template <class Work>
prSuiteError guarded(Work work) noexcept {
  // The function is noexcept, so without this catch an escaping exception would end the process.
  try {
    return work();
  } catch (...) {
    return suiteError_Fail;
  }
}

CMZPrProPlugin* storedInstance(const PrGPUFilterInstance* instance) {
  // The pointer is set by CreateInstance and cleared by DisposeInstance, so outside that span the
  // table functions get null here and answer suiteError_InvalidParms.
  return instance ? static_cast<CMZPrProPlugin*>(instance->ioPrivatePluginData) : nullptr;
}

// Whether the host is After Effects, as Premiere's App Info suite answers it: false when
// the suite cannot be had.
bool hostIsAfterEffects(piSuitesPtr suites) {
  SPBasicSuite* basic = suites->utilFuncs ? suites->utilFuncs->getSPBasicSuite() : nullptr;
  if (basic == nullptr) return false;
  const void* acquired = nullptr;
  if (basic->AcquireSuite(kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion, &acquired) != 0 || acquired == nullptr) {
    return false;
  }
  const auto* appInfo = static_cast<const PrSDKAppInfoSuite*>(acquired);
  csSDK_uint32 code = 0;
  // The answer is saved before the release below, because the suite's table must not be used after
  // it has been given back.
  const bool read = appInfo->GetAppInfo(kAppInfo_AppFourCC, &code) == suiteError_NoError;
  basic->ReleaseSuite(kPrSDKAppInfoSuite, kPrSDKAppInfoSuiteVersion);
  // A failed read answers false whatever is in code, so a host that cannot be identified is
  // treated as not being After Effects.
  return read && code == kAppHostCode_AfterEffects;
}

// A CUDA device for the host's context. The device handle, when the host gives one, points
// at the device number; without it the number is that of the CUDA context current on this
// thread. Null without a device number or a context.
std::shared_ptr<xDevice> makeCudaSlotDevice(const PrGPUDeviceInfo& info) {
  if (info.outContextHandle == nullptr) return nullptr;
  // Starting at -1 lets the range check below refuse a number that was not filled in, since 0 is a
  // valid device.
  CUdevice ordinal = -1;
  if (info.outDeviceHandle != nullptr) {
    ordinal = *static_cast<const CUdevice*>(info.outDeviceHandle);
  } else if (parallelsdk::cudaCurrentContextDevice(&ordinal) != parallelsdk::cuda::kCudaSuccess) {
    return nullptr;
  }
  if (ordinal < 0) return nullptr;
  return makeCudaDevice(ordinal, static_cast<CUcontext>(info.outContextHandle));
}

// The output frame's pixel format, size and rows as the PPix suite gives them.
struct FrameGeometry {
  PrPixelFormat format = PrPixelFormat_Invalid;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;
};

parallelsdk::xImageDesc frameDesc(const FrameGeometry& g, const PremiereFormat& format) {
  parallelsdk::xImageDesc desc;
  desc.width = g.width;
  desc.height = g.height;
  // The pitch is the host's row length, not width times pixel size, because rows may be padded:
  // 100 pixels of 16 bytes need 1600 bytes, but the host may report more.
  desc.pitch = g.rowBytes;
  desc.pixelSize = format.bytesPerPixel;
  desc.planes = 1;
  desc.format = format.code;
  return desc;
}

// The pool key of a device's processing contexts: a CUDA device's ordinal in the host's one
// context; host memory for everything the binding renders after copying it there.
std::uint64_t poolKeyOf(const xDevice& device) {
  if (const auto* cuda = dynamic_cast<const parallelsdk::xCUDADevice*>(&device)) {
    return pluginroot::cudaPoolKey(cuda->ordinal(), 0);
  }
  return pluginroot::kCpuPoolKey;
}

}  // namespace

// ----- the base -----

PrGPUFilterBase::~PrGPUFilterBase() {
  // Without the basic suite acquireSuites stopped before it acquired anything, so there is nothing
  // to give back.
  if (_basic == nullptr) return;
  const auto release = [&](const void* suite, const char* name, std::int32_t version) {
    // Each release must match a successful acquire by name and version. A null pointer marks a
    // suite that was not obtained, which keeps the host's counts balanced after a partial failure.
    if (suite) _basic->ReleaseSuite(name, version);
  };
  release(_gpuDeviceSuite, kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion);
  release(_memorySuite, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
  release(_ppixSuite, kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
  release(_videoSegmentSuite, kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion);
}

prSuiteError PrGPUFilterBase::Precompute(const PrGPUFilterRenderParams*, csSDK_int32, PPixHand) {
  // No frame is prepared ahead of time; the work of a frame is done in Render.
  return suiteError_NotImplemented;
}

bool PrGPUFilterBase::acquireSuites(const PrGPUFilterInstance& instance) {
  // The node id and device index are stored before any check can fail; Initialize, readParams and
  // Render later address the host's node and the cache slot with them.
  _nodeId = instance.inNodeID;
  _deviceIndex = instance.inDeviceIndex;
  const piSuitesPtr suites = instance.piSuites;
  if (suites == nullptr || suites->utilFuncs == nullptr) return false;
  _basic = suites->utilFuncs->getSPBasicSuite();
  if (_basic == nullptr) return false;
  // The suite member comes in by reference, so one lambda fills members of different types. A call
  // that reports success but hands out null still counts as a failure.
  const auto acquire = [&](auto& suite, const char* name, std::int32_t version) {
    const void* acquired = nullptr;
    if (_basic->AcquireSuite(name, version, &acquired) == 0) {
      suite = static_cast<std::remove_reference_t<decltype(suite)>>(acquired);
    }
    return suite != nullptr;
  };
  // Every suite is tried, so the destructor releases exactly those the host gave.
  bool all = acquire(_gpuDeviceSuite, kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion);
  // The acquire call stands left of the && on purpose: with `all` first, one failure would
  // short-circuit the rest and leave those suites untried.
  all = acquire(_memorySuite, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion) && all;
  all = acquire(_ppixSuite, kPrSDKPPixSuite, kPrSDKPPixSuiteVersion) && all;
  all = acquire(_videoSegmentSuite, kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion) && all;
  return all;
}

// ----- the instance -----

prSuiteError CMZPrProPlugin::CreateInstance(PrGPUFilterInstance* instance) {
  return guarded([&] {
    if (instance == nullptr) return suiteError_InvalidParms;
    // The unique pointer owns the plug-in until set-up has succeeded; a failure or an exception in
    // Initialize destroys it, and the base destructor returns the suites it had acquired.
    auto plugin = std::make_unique<CMZPrProPlugin>();
    const prSuiteError result = plugin->Initialize(instance);
    // Only a negative code refuses the instance; any other code goes back to the host together
    // with the stored plug-in.
    if (result < 0) return result;
    // Ownership passes to the host's instance record here, and DisposeInstance takes it back.
    instance->ioPrivatePluginData = plugin.release();
    return result;
  });
}

prSuiteError CMZPrProPlugin::DisposeInstance(PrGPUFilterInstance* instance) {
  return guarded([&] {
    if (instance == nullptr) return suiteError_InvalidParms;
    // Deleting null does nothing, so an instance that holds no plug-in can be disposed too.
    delete storedInstance(instance);
    // Clearing the pointer makes a second dispose harmless and lets a late render find no plug-in
    // instead of a freed one.
    instance->ioPrivatePluginData = nullptr;
    return suiteError_NoError;
  });
}

prSuiteError CMZPrProPlugin::Initialize(PrGPUFilterInstance* instance) {
  // This must come first: it fills both the device suite and the device index that the query below
  // uses.
  if (!acquireSuites(*instance)) return suiteError_Fail;
  PrGPUDeviceInfo info{};
  if (_gpuDeviceSuite->GetDeviceInfo(kDeviceInfoVersion, _deviceIndex, &info) != suiteError_NoError) {
    return suiteError_Fail;
  }
  // The framework is kept because Render chooses the job's memory kind by it.
  _framework = info.outDeviceFramework;
  // The makers capture info by reference. That holds because setUp calls the maker, if at all,
  // before it returns, while info is still in scope.
  GpuDeviceCache::DeviceMaker make;
  switch (_framework) {
    case PrGPUDeviceFramework_CUDA: make = [&] { return makeCudaSlotDevice(info); }; break;
    case PrGPUDeviceFramework_OpenCL:
      make = [&] {
        return makeHostOpenClDevice(info.outPlatformHandle, info.outDeviceHandle, info.outContextHandle,
                                    info.outCommandQueueHandle);
      };
      break;
    // Any other framework is refused before the cache is touched, so its slot stays as it was.
    default: return suiteError_Fail;
  }
  // When an earlier instance has already filled the slot, the maker is not called and this
  // instance's handles go unused.
  const std::shared_ptr<xDevice> device = gpuDeviceCache().setUp(_deviceIndex, make);
  // The cache tests a device only when storing it, so one made earlier is asked again whether it
  // is still valid.
  return device && device->isValid() ? suiteError_NoError : suiteError_Fail;
}

std::unique_ptr<pluginroot::InternalData> CMZPrProPlugin::readParams(vAEX& host, PrTime clipTime) const {
  // Host index 0 is the input layer; the video segment suite counts the parameters after it.
  return host._readParamsFromPremiere([&](std::int32_t index) {
    PrParam param{};
    // For example, the "Settings" button at host index 1 is parameter 0 of the suite. A failed
    // read is replaced by a zeroed parameter, so nothing half-written reaches the reader.
    if (_videoSegmentSuite->GetParam(_nodeId, index - 1, clipTime, &param) != suiteError_NoError) param = PrParam{};
    return param;
  });
}

std::uint64_t CMZPrProPlugin::runtimeInstanceId() const {
  PrMemoryPtr text = nullptr;
  if (_videoSegmentSuite->GetNodeProperty(_nodeId, kVideoSegmentProperty_Effect_RuntimeInstanceID, &text) !=
          suiteError_NoError ||
      text == nullptr) {
    // Zero stands for an unknown id, both here and for text that yields no number.
    return 0;
  }
  const std::string_view digits(text);
  // Only leading decimal digits count: "42x" gives 42, while a number too large for 64 bits leaves
  // 0.
  std::uint64_t id = 0;
  // A text that is no number leaves the id 0.
  std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The host's memory manager owns this text, so it must be freed through that suite, and only
  // after parsing, since digits points into it.
  _memorySuite->PrDisposePtr(text);
  return id;
}

prSuiteError CMZPrProPlugin::GetFrameDependencies(const PrGPUFilterRenderParams* renderParams,
                                                  csSDK_int32* ioQueryIndex,
                                                  PrGPUFilterFrameDependency* outDependency) {
  // With a pointer missing there is nothing to answer, and the call succeeds without touching the
  // outputs.
  if (renderParams == nullptr || ioQueryIndex == nullptr || outDependency == nullptr) return suiteError_NoError;
  const std::shared_ptr<vAEX> host = vAEX::make();
  const std::unique_ptr<pluginroot::InternalData> data = readParams(*host, renderParams->inClipTime);
  if (!data) return suiteError_NoError;
  // The number of frames asked for follows from the parameters at this clip time, so a changed
  // setting can change the host's list of dependencies.
  const FrameDependencyAnswer answer =
      frameDependency(host->base().temporalFrameCount(data->record), *ioQueryIndex,
                      renderParams->inSequenceTime, renderParams->inRenderTicksPerFrame);
  // Writing an answer and advancing the index are decided separately, so the host's structure
  // keeps its contents when no frame is named.
  if (answer.set) {
    outDependency->outDependencyType = PrGPUDependency_InputFrame;
    outDependency->outTrackID = 0;
    outDependency->outSequenceTime = answer.time;
  }
  // The index is the host's cursor through the dependencies: raising it asks for another query,
  // leaving it ends the list.
  if (answer.advance) ++*ioQueryIndex;
  return suiteError_NoError;
}

prSuiteError CMZPrProPlugin::Render(const PrGPUFilterRenderParams* renderParams, const PPixHand* inFrames,
                                    csSDK_size_t inFrameCount, PPixHand* outFrame) {
  const auto start = std::chrono::steady_clock::now();
  // The atomic increment gives concurrent renders distinct numbers, and a render that fails below
  // has still been counted.
  Logger::DebugPrint(fmt::format("*********** counter = {} **********\n", ++renderCounter));
  if (renderParams == nullptr || outFrame == nullptr || *outFrame == nullptr) return suiteError_Fail;

  FrameGeometry geometry;
  prRect bounds{};
  if (_ppixSuite->GetPixelFormat(*outFrame, &geometry.format) != suiteError_NoError ||
      _ppixSuite->GetBounds(*outFrame, &bounds) != suiteError_NoError ||
      _ppixSuite->GetRowBytes(*outFrame, &geometry.rowBytes) != suiteError_NoError) {
    return suiteError_Fail;
  }
  // The right and bottom edges are exclusive, so bounds from 0 to 1920 give a width of 1920.
  geometry.width = bounds.right - bounds.left;
  geometry.height = bounds.bottom - bounds.top;
  const PremiereFormat* format = findPremiereFormat(kPremiereGpuFormats, geometry.format);
  // The trace comes before the format check so that an unlisted format still shows up in the log,
  // with 0 bytes per pixel and PUNKNOWN.
  Logger::DebugPrint(fmt::format("+++++++ PrProGPU WxHxBppxRowBytes {}x{}x{}x{} {}", geometry.width,
                                 geometry.height, format ? format->bytesPerPixel : 0, geometry.rowBytes,
                                 format ? format->name : "PUNKNOWN"));
  if (format == nullptr) return suiteError_Fail;

  void* output = nullptr;
  if (_gpuDeviceSuite->GetGPUPPixData(*outFrame, &output) != suiteError_NoError || output == nullptr) {
    Logger::DebugPrint("*********** suiteError_Fail Dst **********");
    return suiteError_Fail;
  }
  std::vector<void*> inputs;
  // Frames beyond the job's limit are dropped, and a null frame array counts as no input whatever
  // number the host passes.
  const csSDK_size_t frameCount = inFrames ? std::min<csSDK_size_t>(inFrameCount, pluginroot::kMaxJobFrames) : 0;
  for (csSDK_size_t i = 0; i < frameCount; ++i) {
    void* data = nullptr;
    if (inFrames[i] == nullptr || _gpuDeviceSuite->GetGPUPPixData(inFrames[i], &data) != suiteError_NoError) {
      data = nullptr;
    }
    // An unreadable frame keeps its place as a null entry, so positions still match the host's
    // order: if the second of three fails, the list is first, null, third.
    inputs.push_back(data);
  }
  const std::shared_ptr<xDevice> device = gpuDeviceCache().device(_deviceIndex);
  // Render makes no device of its own; a slot that was not set up, or was emptied by a shutdown,
  // fails the frame.
  if (!device) return suiteError_Fail;

  const PrTime time = renderParams->inSequenceTime;
  const PrTime frameDuration = renderParams->inRenderTicksPerFrame;
  pluginroot::ProcessJob job;
  job.usePool = true;
  job.pool = getSharedContextPool(false);
  job.poolKey = poolKeyOf(*device);
  job.device = device;
  // Frames are placed by sequence time, while the parameters further down are read at clip time;
  // the two clocks must not be swapped.
  job.frames = gpuJobFrames(time, frameDuration, output, inputs);
  job.outputPixels = output;
  job.sourceDesc = frameDesc(geometry, *format);
  // The source takes over the output's description. The inputs' own size, format and row length
  // are not queried, so they are expected to match the output frame.
  job.outputDesc = job.sourceDesc;
  job.instanceId = runtimeInstanceId();
  job.auxValue = frameDuration;
  // An OpenCL frame is marked for copying to host memory, which agrees with poolKeyOf giving
  // devices other than CUDA the CPU key. Changing one of the two choices means changing the other.
  job.memoryKind = _framework == PrGPUDeviceFramework_OpenCL ? pluginroot::kMemoryDeviceToHost
                                                             : pluginroot::kMemoryDevice;
  job.deviceMemory = true;

  const std::shared_ptr<vAEX> host = vAEX::make();
  pluginroot::vBase& binding = host->base();
  pluginroot::setRenderFlags(binding);
  const std::unique_ptr<pluginroot::InternalData> data = readParams(*host, renderParams->inClipTime);
  const auto prepared = std::chrono::steady_clock::now();
  // The null test must stay on the left, since the call dereferences data to reach the record.
  const bool processed =
      data && binding.ProcessData(job, downsampleExtents(renderParams->inDownsampleFactorY), data->record);
  if (!processed) {
    Logger::DebugPrint("*********** suiteError_Fail : Failed plugin->base()->process(...) **********");
    return suiteError_Fail;
  }
  const auto end = std::chrono::steady_clock::now();
  const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  // With preparation done at 3.6 ms and the end at 16.2 ms this logs 16, 3 and 12: each span is
  // truncated by itself, so the parts can fall short of the total.
  Logger::trace(fmt::format("Total: {}, Context Request: {}, Process: {}\t\t", ms(end - start),
                            ms(prepared - start), ms(end - prepared)),
                0);
  return suiteError_NoError;
}

// ----- the module -----

namespace {

prSuiteError getFrameDependencies(PrGPUFilterInstance* instance, const PrGPUFilterRenderParams* renderParams,
                                  csSDK_int32* ioQueryIndex, PrGPUFilterFrameDependency* outDependency) {
  return guarded([&] {
    // The host's table holds plain functions without an object, so this and the two functions
    // below find theirs through the instance record.
    CMZPrProPlugin* plugin = storedInstance(instance);
    return plugin ? plugin->GetFrameDependencies(renderParams, ioQueryIndex, outDependency) : suiteError_InvalidParms;
  });
}

prSuiteError precompute(PrGPUFilterInstance* instance, const PrGPUFilterRenderParams* renderParams,
                        csSDK_int32 index, PPixHand frame) {
  return guarded([&] {
    CMZPrProPlugin* plugin = storedInstance(instance);
    return plugin ? plugin->Precompute(renderParams, index, frame) : suiteError_InvalidParms;
  });
}

prSuiteError render(PrGPUFilterInstance* instance, const PrGPUFilterRenderParams* renderParams,
                    const PPixHand* inFrames, csSDK_size_t inFrameCount, PPixHand* outFrame) {
  return guarded([&] {
    CMZPrProPlugin* plugin = storedInstance(instance);
    return plugin ? plugin->Render(renderParams, inFrames, inFrameCount, outFrame) : suiteError_InvalidParms;
  });
}

}  // namespace

prSuiteError gpuFilterEntry(csSDK_uint32 /*hostInterfaceVersion*/, csSDK_int32* ioIndex, prBool startup,
                            piSuitesPtr suites, PrGPUFilter* outFilter, PrGPUFilterInfo* outInfo) {
  return guarded([&] {
    // Shutdown is handled before the pointer checks because it uses none of the host's arguments.
    if (!startup) return gpuFilterShutdown();
    if (outFilter == nullptr || outInfo == nullptr || ioIndex == nullptr) return suiteError_InvalidParms;
    *outFilter = {CMZPrProPlugin::CreateInstance, CMZPrProPlugin::DisposeInstance, getFrameDependencies, precompute,
                  render};
    // The module offers one filter, at index 0; the error for index 1 tells a host that counts
    // upwards that there are no more.
    if (*ioIndex > 0) return suiteError_InvalidParms;
    outInfo->outInterfaceVersion = kFilterInterfaceVersion;
    outInfo->outMatchName = PrSDKString{};
    // This check must precede the next line, which reads through suites without testing it.
    if (suites == nullptr) return suiteError_InvalidParms;
    // After Effects is turned away from this module; a host that cannot be identified is let in,
    // because the test then answers false.
    return hostIsAfterEffects(suites) ? suiteError_InvalidParms : suiteError_NoError;
  });
}

prSuiteError gpuFilterShutdown() {
  return guarded([] {
    Logger::log("gpudown");
    // From here on a render fails for want of a device until another instance is set up on its
    // index.
    gpuDeviceCache().clear();
    getSharedContextPool(true);
    Logger::log("gpudone");
    return suiteError_NoError;
  });
}

}  // namespace video
