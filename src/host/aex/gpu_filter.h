// Copyright Quorvane. All rights reserved.
// Premiere's GPU filter module: the table of five operations Premiere asks the module's
// entry for, and the filter instance behind it, which renders the effect on Premiere's own
// CUDA or OpenCL device with the frames in that device's memory.
//
// An instance is made per effect instance and device. Its set-up fills the process-wide
// slot of its device index (gpu_device_cache.h); its frame-dependency answers bring the
// neighbour frames of the effect's temporal window (gpu_frames.h); its render reads the
// parameters at the clip time, fills one job over the host's buffers and hands it to a
// fresh binding. OpenCL frames are cl_mem objects the binding copies to host memory and
// renders on a temporary CPU device; CUDA frames are rendered on the cached CUDA device.
//
// Errors are prSuiteError values: suiteError_InvalidParms from the entry for a request it
// cannot serve, suiteError_Fail from an operation that cannot do its work (a failing
// Render leaves the output frame untouched unless the binding already wrote it). Nothing
// throws across the entry or any table operation. Instances may be set up and render on
// several host threads at once; each render has its own job, host object and record.
#pragma once

#include <cstdint>
#include <memory>

#include "host/aex/sdk/pr_gpu_filter.h"
#include "host/aex/sdk/pr_suites.h"
#include "host/aex/sdk/pr_types.h"
#include "host/internal_data.h"

struct SPBasicSuite;

namespace video {

class vAEX;

// What the module exports as xGPUFilterEntry. With `startup` false the module shuts down
// (gpuFilterShutdown). With `startup` true it fills `outFilter` with the five operations
// and `outInfo` with interface version 2 and an empty match name; it holds one filter, so
// an index above 0 is refused, and so are missing suites and After Effects as the host.
prSuiteError gpuFilterEntry(csSDK_uint32 hostInterfaceVersion, csSDK_int32* ioIndex, prBool startup,
                            piSuitesPtr suites, PrGPUFilter* outFilter, PrGPUFilterInfo* outInfo);

// Logs "gpudown", empties every device slot, drops the shared processing contexts and logs
// "gpudone"; always suiteError_NoError.
prSuiteError gpuFilterShutdown();

// Our own small base of a GPU filter instance: the instance's node and device and the
// suites it acquired through the SP basic suite, released when it goes.
class PrGPUFilterBase {
 public:
  PrGPUFilterBase() = default;
  virtual ~PrGPUFilterBase();
  PrGPUFilterBase(const PrGPUFilterBase&) = delete;
  PrGPUFilterBase& operator=(const PrGPUFilterBase&) = delete;

  virtual prSuiteError Initialize(PrGPUFilterInstance* instance) = 0;
  virtual prSuiteError GetFrameDependencies(const PrGPUFilterRenderParams* renderParams,
                                            csSDK_int32* ioQueryIndex,
                                            PrGPUFilterFrameDependency* outDependency) = 0;
  // No precomputation phase: never asked, since no dependency names one.
  virtual prSuiteError Precompute(const PrGPUFilterRenderParams* renderParams, csSDK_int32 index,
                                  PPixHand frame);
  virtual prSuiteError Render(const PrGPUFilterRenderParams* renderParams, const PPixHand* inFrames,
                              csSDK_size_t inFrameCount, PPixHand* outFrame) = 0;

 protected:
  // Keeps the instance's ids and acquires the suites below through the basic suite of its
  // suite set; false when the host lacks the basic suite or any of them (those it gave are
  // still released).
  bool acquireSuites(const PrGPUFilterInstance& instance);

  csSDK_int32 _nodeId = 0;
  csSDK_uint32 _deviceIndex = 0;
  SPBasicSuite* _basic = nullptr;
  const PrSDKGPUDeviceSuite* _gpuDeviceSuite = nullptr;
  const PrSDKMemoryManagerSuite* _memorySuite = nullptr;
  const PrSDKPPixSuite* _ppixSuite = nullptr;
  const PrSDKVideoSegmentSuite* _videoSegmentSuite = nullptr;
};

// The effect's GPU filter instance.
class CMZPrProPlugin final : public PrGPUFilterBase {
 public:
  // The table operations that make and delete instances; like the three that forward to
  // an instance, each catches everything and answers suiteError_Fail for it. A new
  // instance is set up for the host's instance data and stored in its private data; one
  // whose set-up fails is deleted and its error returned.
  static prSuiteError CreateInstance(PrGPUFilterInstance* instance);
  static prSuiteError DisposeInstance(PrGPUFilterInstance* instance);

  // Acquires the suites, reads the device's description and sets up the device's slot: a
  // CUDA device for the host's CUDA context, or an OpenCL device over the host's platform,
  // device, context and queue. suiteError_Fail for a missing suite, an unknown framework,
  // a device index of 12 or more, or a device that cannot be made or is not valid.
  prSuiteError Initialize(PrGPUFilterInstance* instance) override;
  // Always suiteError_NoError; sets a dependency only for a neighbour of the effect's
  // temporal window at the render's parameters.
  prSuiteError GetFrameDependencies(const PrGPUFilterRenderParams* renderParams, csSDK_int32* ioQueryIndex,
                                    PrGPUFilterFrameDependency* outDependency) override;
  prSuiteError Render(const PrGPUFilterRenderParams* renderParams, const PPixHand* inFrames,
                      csSDK_size_t inFrameCount, PPixHand* outFrame) override;

 private:
  // The parameters at `clipTime`, read from the video segment suite; null when the binding
  // cannot apply them.
  std::unique_ptr<pluginroot::InternalData> readParams(vAEX& host, PrTime clipTime) const;
  // The effect node's runtime instance id, which tells its frames from other instances';
  // 0 when the host cannot name it.
  std::uint64_t runtimeInstanceId() const;

  PrGPUDeviceFramework _framework = -1;
};

}  // namespace video
