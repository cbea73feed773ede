// Copyright Quorvane. All rights reserved.
// Premiere Pro plug-in API: the basic types, suite error codes, times and pixel formats
// every Premiere declaration of the adapter builds on.
//
// These declarations are our own, written from the public Premiere Pro SDK documentation;
// names, values and member order are the published ones, because they are the binary
// contract with the host. Premiere lays its structs out with one-byte packing, so every
// struct here is declared inside the same packing. C++ (the pixel formats are an enum
// with a fixed 32-bit type, as the After Effects declarations name it).
#ifndef QV_HOST_AEX_SDK_PR_TYPES_H
#define QV_HOST_AEX_SDK_PR_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int8_t csSDK_int8;
typedef int16_t csSDK_int16;
typedef int32_t csSDK_int32;
typedef int64_t csSDK_int64;
typedef uint8_t csSDK_uint8;
typedef uint16_t csSDK_uint16;
typedef uint32_t csSDK_uint32;
typedef uint64_t csSDK_uint64;
typedef size_t csSDK_size_t;

/* Every suite call answers one of these codes. */
typedef csSDK_int32 prSuiteError;
#define suiteError_NoError ((prSuiteError)0x00000000)
#define suiteError_Fail ((prSuiteError)0x80000000)
#define suiteError_InvalidParms ((prSuiteError)0x80000001)
#define suiteError_OutOfMemory ((prSuiteError)0x80000002)
#define suiteError_InvalidCall ((prSuiteError)0x80000003)
#define suiteError_NotImplemented ((prSuiteError)0x80000004)

typedef csSDK_int32 prBool;
#define kPrFalse 0
#define kPrTrue 1

/* Times are counted in ticks; a frame lasts a whole number of them. */
typedef csSDK_int64 PrTime;

typedef csSDK_int32 PrTimelineID;
typedef char* PrMemoryPtr;
typedef PrMemoryPtr* PrMemoryHandle;

/* Render quality, field order and the field being rendered: enumerations of the host
   passed through unchanged. */
typedef csSDK_int32 PrRenderQuality;
typedef csSDK_int32 prFieldType;
typedef csSDK_int32 pmFieldDisplay;

/* Pixel formats are four-character codes, the first character in the lowest byte. */
#define MAKE_PIXEL_FORMAT_FOURCC(ch0, ch1, ch2, ch3)                                    \
  ((csSDK_uint32)(csSDK_uint8)(ch0) | ((csSDK_uint32)(csSDK_uint8)(ch1) << 8) |         \
   ((csSDK_uint32)(csSDK_uint8)(ch2) << 16) | ((csSDK_uint32)(csSDK_uint8)(ch3) << 24))
enum PrPixelFormat : csSDK_uint32 {
  PrPixelFormat_BGRA_4444_8u = MAKE_PIXEL_FORMAT_FOURCC('b', 'g', 'r', 'a'),
  PrPixelFormat_VUYA_4444_8u = MAKE_PIXEL_FORMAT_FOURCC('v', 'u', 'y', 'a'),
  PrPixelFormat_BGRA_4444_32f = MAKE_PIXEL_FORMAT_FOURCC('B', 'G', 'r', 'a'),
  PrPixelFormat_VUYA_4444_32f = MAKE_PIXEL_FORMAT_FOURCC('V', 'U', 'y', 'a'),
  /* Frames in GPU memory: four half or four single floats per pixel, BGRA order. */
  PrPixelFormat_GPU_BGRA_4444_16f = MAKE_PIXEL_FORMAT_FOURCC('@', 'C', 'D', 'a'),
  PrPixelFormat_GPU_BGRA_4444_32f = MAKE_PIXEL_FORMAT_FOURCC('@', 'C', 'D', 'A'),
  PrPixelFormat_Invalid = MAKE_PIXEL_FORMAT_FOURCC('b', 'a', 'd', 'f')
};

#pragma pack(push, 1)

/* Right and bottom are exclusive. */
typedef struct prRect {
  csSDK_int32 left;
  csSDK_int32 top;
  csSDK_int32 right;
  csSDK_int32 bottom;
} prRect;

typedef struct prFPoint64 {
  double x;
  double y;
} prFPoint64;

typedef struct prPluginID {
  unsigned char mGUID[16];
} prPluginID;

/* A string the host owns; only the host's string calls look inside. */
typedef struct PrSDKString {
  csSDK_uint64 opaque[2];
} PrSDKString;

/* A frame (or field) of the host, handled only through the PPix suites. */
typedef struct PPix* PPixPtr;
typedef PPixPtr* PPixHand;

/* A parameter value as the video segment suite hands it. */
typedef enum PrParamType {
  kPrParamType_Int8 = 1,
  kPrParamType_Int16,
  kPrParamType_Int32,
  kPrParamType_Int64,
  kPrParamType_Float32,
  kPrParamType_Float64,
  kPrParamType_Bool,
  kPrParamType_Point,
  kPrParamType_Guid,
  kPrParamType_PrMemoryPtr
} PrParamType;

typedef struct PrParam {
  PrParamType mType;
  union {
    csSDK_int8 mInt8;
    csSDK_int16 mInt16;
    csSDK_int32 mInt32;
    csSDK_int64 mInt64;
    float mFloat32;
    double mFloat64;
    csSDK_uint8 mBool;
    prFPoint64 mPoint;
    prPluginID mGuid;
    PrMemoryPtr mMemoryPtr;
  };
} PrParam;

#pragma pack(pop)

/* A suite slot the adapter never calls: kept so the slots after it sit where the host
   puts them. */
typedef void (*PrSDKUncalledFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
