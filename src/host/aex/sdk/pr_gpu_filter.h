// Copyright Quorvane. All rights reserved.
// Premiere Pro plug-in API: the GPU filter module. The host asks the module's entry for a
// table of five operations, makes one instance per effect instance and GPU device, asks
// each instance which other frames a render needs, then renders with frames that live in
// the device's memory.
//
// Our own declarations from the public Premiere Pro SDK documentation; names, values and
// member order are the published ones, in Premiere's one-byte packing.
#ifndef QV_HOST_AEX_SDK_PR_GPU_FILTER_H
#define QV_HOST_AEX_SDK_PR_GPU_FILTER_H

#include "host/aex/sdk/pr_plug_suites.h"
#include "host/aex/sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The compute framework of a GPU device. */
typedef csSDK_int32 PrGPUDeviceFramework;
#define PrGPUDeviceFramework_CUDA 0
#define PrGPUDeviceFramework_OpenCL 1

/* A dependency a render states: here, another input frame of the same track. */
typedef csSDK_int32 PrGPUFilterFrameDependencyType;
#define PrGPUDependency_InputFrame 1

#pragma pack(push, 1)

/* One GPU device as the GPU device suite describes it. For OpenCL the handles are the
   cl_platform_id, cl_device_id, cl_context and cl_command_queue of the device. */
typedef struct PrGPUDeviceInfo {
  PrGPUDeviceFramework outDeviceFramework;
  prBool outMeetsMinimumRequirementsForAcceleration;
  void* outPlatformHandle;
  void* outDeviceHandle;
  void* outContextHandle;
  void* outCommandQueueHandle;
  void* outOffscreenOpenGLContextHandle;
  void* outOffscreenOpenGLDeviceHandle;
} PrGPUDeviceInfo;

typedef struct PrGPUFilterInfo {
  csSDK_uint32 outInterfaceVersion;
  PrSDKString outMatchName;
} PrGPUFilterInfo;

/* One instance of the filter on one device; the private data is the plug-in's. */
typedef struct PrGPUFilterInstance {
  piSuitesPtr piSuites;
  csSDK_uint32 inDeviceIndex;
  PrTimelineID inTimelineID;
  csSDK_int32 inNodeID;
  void* ioPrivatePluginData;
  prBool outIsRealtime;
} PrGPUFilterInstance;

typedef struct PrGPUFilterRenderParams {
  PrTime inClipTime;
  PrTime inSequenceTime;
  PrRenderQuality inQuality;
  float inDownsampleFactorX;
  float inDownsampleFactorY;
  csSDK_uint32 inRenderWidth;
  csSDK_uint32 inRenderHeight;
  csSDK_uint32 inRenderPARNum;
  csSDK_uint32 inRenderPARDen;
  prFieldType inRenderFieldType;
  PrTime inRenderTicksPerFrame;
  pmFieldDisplay inRenderField;
} PrGPUFilterRenderParams;

typedef struct PrGPUFilterFrameDependency {
  PrGPUFilterFrameDependencyType outDependencyType;
  csSDK_int32 outTrackID;
  PrTime outSequenceTime;
  PrPixelFormat outPrecomputePixelFormat;
  csSDK_uint32 outPrecomputeFrameWidth;
  csSDK_uint32 outPrecomputeFrameHeight;
  csSDK_uint32 outPrecomputeFramePARNumerator;
  csSDK_uint32 outPrecomputeFramePARDenominator;
  prFieldType outPrecomputeFrameFieldType;
  csSDK_size_t outPrecomputeCustomDataSize;
  prBool outNeedsFieldSeparation;
} PrGPUFilterFrameDependency;

/* The five operations of a filter. GetFrameDependencies is asked with query index 0, 1,
   ... and ends the queries by leaving the index where it was. */
typedef struct PrGPUFilter {
  prSuiteError (*CreateInstance)(PrGPUFilterInstance* ioInstanceData);
  prSuiteError (*DisposeInstance)(PrGPUFilterInstance* ioInstanceData);
  prSuiteError (*GetFrameDependencies)(PrGPUFilterInstance* inInstanceData,
                                       const PrGPUFilterRenderParams* inRenderParams,
                                       csSDK_int32* ioQueryIndex,
                                       PrGPUFilterFrameDependency* outFrameDependencies);
  prSuiteError (*Precompute)(PrGPUFilterInstance* inInstanceData,
                             const PrGPUFilterRenderParams* inRenderParams, csSDK_int32 inIndex,
                             PPixHand inFrame);
  prSuiteError (*Render)(PrGPUFilterInstance* inInstanceData,
                         const PrGPUFilterRenderParams* inRenderParams, const PPixHand* inFrames,
                         csSDK_size_t inFrameCount, PPixHand* outFrame);
} PrGPUFilter;

#pragma pack(pop)

/* The module entry: with inStartup true it fills the table and the info of filter
   *ioIndex; with inStartup false the module shuts down. */
typedef prSuiteError (*PrGPUFilterEntry)(csSDK_uint32 inHostInterfaceVersion,
                                         csSDK_int32* ioIndex, prBool inStartup,
                                         piSuitesPtr piSuites, PrGPUFilter* outFilter,
                                         PrGPUFilterInfo* outFilterInfo);

#ifdef __cplusplus
}
#endif

#endif
