// Copyright Quorvane. All rights reserved.
// The memory suite: general-purpose allocations from the host's allocator.
#ifndef QV_OFX_API_MEMORY_H
#define QV_OFX_API_MEMORY_H

#include "ofx/api/core.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxMemorySuite "OfxMemorySuite"

typedef struct OfxMemorySuiteV1 {
  OfxStatus (*memoryAlloc)(void *handle, size_t nBytes, void **allocatedData);
  OfxStatus (*memoryFree)(void *allocatedData);
} OfxMemorySuiteV1;

#ifdef __cplusplus
}
#endif

#endif
