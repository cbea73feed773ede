// Copyright Quorvane. All rights reserved.
// Premiere Pro plug-in API: the suites the GPU filter and the host identification acquire
// through the SP basic suite, each by its name and version, with its function table.
//
// Our own declarations from the public Premiere Pro SDK documentation; names, versions and
// slot order are the published ones. A table runs up to the last slot the adapter calls;
// slots before it that the adapter never calls are kept untyped, so every slot sits where
// the host puts it.
#ifndef QV_HOST_AEX_SDK_PR_SUITES_H
#define QV_HOST_AEX_SDK_PR_SUITES_H

#include "host/aex/sdk/pr_gpu_filter.h"
#include "host/aex/sdk/pr_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPrSDKGPUDeviceSuite "MediaCore GPU Device Suite"
#define kPrSDKGPUDeviceSuiteVersion 2
#define kPrSDKGPUImageProcessingSuite "MediaCore GPU Image Processing Suite"
#define kPrSDKGPUImageProcessingSuiteVersion 1
#define kPrSDKMemoryManagerSuite "Premiere Memory Manager Suite"
#define kPrSDKMemoryManagerSuiteVersion 4
#define kPrSDKPPixSuite "Premiere PPix Suite"
#define kPrSDKPPixSuiteVersion 1
#define kPrSDKPPix2Suite "Premiere PPix 2 Suite"
#define kPrSDKPPix2SuiteVersion 3
#define kPFTransitionSuite "PF Transition Suite"
#define kPFTransitionSuiteVersion 2
#define kPrSDKVideoSegmentSuite "MediaCore Video Segment Suite"
#define kPrSDKVideoSegmentSuiteVersion 9
#define kPrSDKAppInfoSuite "MediaCore App Info Suite"
#define kPrSDKAppInfoSuiteVersion 3

/* The node property that names an effect instance for the whole session, as text. */
#define kVideoSegmentProperty_Effect_RuntimeInstanceID "EffectNode::RuntimeInstanceID"

/* App Info queries: the host's four-character code (a csSDK_uint32), its version as three
   csSDK_int32 (major, minor, patch) and its build number (one csSDK_int32). */
typedef csSDK_int32 PrSDKAppInfoSelector;
#define kAppInfo_AppFourCC 0
#define kAppInfo_Version 1
#define kAppInfo_BuildNumber 2

/* Host codes the App Info suite answers, as four-character codes read as one number with
   the first character in the highest byte. */
#define kAppHostCode_PremierePro 0x5050726Fu /* 'PPro' */
#define kAppHostCode_AfterEffects 0x46585443u /* 'FXTC' */
#define kAppHostCode_MediaEncoder 0x414D4520u /* 'AME ' */

#pragma pack(push, 1)

typedef struct PrSDKGPUDeviceSuite {
  PrSDKUncalledFunction GetDeviceCount;
  /* inSuiteVersion is the version of the device info wanted. */
  prSuiteError (*GetDeviceInfo)(csSDK_uint32 inSuiteVersion, csSDK_uint32 inDeviceIndex,
                                PrGPUDeviceInfo* outDeviceInfo);
  PrSDKUncalledFunction AcquireExclusiveDeviceAccess;
  PrSDKUncalledFunction ReleaseExclusiveDeviceAccess;
  PrSDKUncalledFunction AllocateDeviceMemory;
  PrSDKUncalledFunction FreeDeviceMemory;
  PrSDKUncalledFunction PurgeDeviceMemory;
  PrSDKUncalledFunction AllocateHostMemory;
  PrSDKUncalledFunction FreeHostMemory;
  PrSDKUncalledFunction PurgeHostMemory;
  PrSDKUncalledFunction CreateGPUPPix;
  /* The frame's device memory: for OpenCL a cl_mem. */
  prSuiteError (*GetGPUPPixData)(PPixHand inPPixHandle, void** outData);
} PrSDKGPUDeviceSuite;

typedef struct PrSDKGPUImageProcessingSuite {
  PrSDKUncalledFunction PixelFormatConvert;
} PrSDKGPUImageProcessingSuite;

typedef struct PrSDKMemoryManagerSuite {
  PrSDKUncalledFunction ReserveMemory;
  PrSDKUncalledFunction GetMemoryManagerSize;
  PrSDKUncalledFunction AddBlock;
  PrSDKUncalledFunction TouchBlock;
  PrSDKUncalledFunction RemoveBlock;
  PrSDKUncalledFunction NewPtrClear;
  PrMemoryPtr (*NewPtr)(csSDK_uint32 byteCount);
  PrSDKUncalledFunction GetPtrSize;
  PrSDKUncalledFunction SetPtrSize;
  PrSDKUncalledFunction NewHandle;
  PrSDKUncalledFunction NewHandleClear;
  void (*PrDisposePtr)(PrMemoryPtr p);
} PrSDKMemoryManagerSuite;

typedef struct PrSDKPPixSuite {
  PrSDKUncalledFunction Dispose;
  PrSDKUncalledFunction GetPixels;
  prSuiteError (*GetBounds)(PPixHand inPPixHand, prRect* inoutBoundingRect);
  prSuiteError (*GetRowBytes)(PPixHand inPPixHand, csSDK_int32* outRowBytes);
  PrSDKUncalledFunction GetPixelAspectRatio;
  prSuiteError (*GetPixelFormat)(PPixHand inPPixHand, PrPixelFormat* outPixelFormat);
} PrSDKPPixSuite;

typedef struct PrSDKPPix2Suite {
  PrSDKUncalledFunction GetSize;
} PrSDKPPix2Suite;

typedef struct PF_TransitionSuite {
  PrSDKUncalledFunction RegisterTransitionInputParam;
} PF_TransitionSuite;

typedef struct PrSDKVideoSegmentSuite {
  PrSDKUncalledFunction AcquireVideoSegmentsID;
  PrSDKUncalledFunction AcquireVideoSegmentsWithPreviewsID;
  PrSDKUncalledFunction AcquireVideoSegmentsWithOpaquePreviewsID;
  PrSDKUncalledFunction ReleaseVideoSegmentsID;
  PrSDKUncalledFunction GetHash;
  PrSDKUncalledFunction GetSegmentCount;
  PrSDKUncalledFunction GetSegmentInfo;
  PrSDKUncalledFunction AcquireNodeID;
  PrSDKUncalledFunction ReleaseVideoNodeID;
  PrSDKUncalledFunction GetNodeInfo;
  PrSDKUncalledFunction GetNodeInputCount;
  PrSDKUncalledFunction AcquireInputNodeID;
  PrSDKUncalledFunction GetNodeOperatorCount;
  PrSDKUncalledFunction AcquireOperatorNodeID;
  PrSDKUncalledFunction IterateNodeProperties;
  /* The text comes allocated by the memory manager suite; the caller frees it there. */
  prSuiteError (*GetNodeProperty)(csSDK_int32 inVideoNodeID, const char* inKey,
                                  PrMemoryPtr* outValue);
  PrSDKUncalledFunction GetParamCount;
  prSuiteError (*GetParam)(csSDK_int32 inVideoNodeID, csSDK_int32 inIndex, PrTime inTime,
                           PrParam* outParam);
} PrSDKVideoSegmentSuite;

typedef struct PrSDKAppInfoSuite {
  prSuiteError (*GetAppInfo)(PrSDKAppInfoSelector inSelector, void* outAppInfo);
} PrSDKAppInfoSuite;

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

#endif
