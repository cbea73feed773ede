// Copyright Quorvane. All rights reserved.
// Our Premiere declarations against the published contract: the four-character pixel
// formats as the host reports them, and the one-byte packing of the GPU filter's structs
// (a struct laid out with natural alignment would hand a real host shifted fields).
#include <gtest/gtest.h>

#include <cstddef>

#include "host/aex/sdk/pr_gpu_filter.h"
#include "host/aex/sdk/pr_suites.h"

namespace {

TEST(PrDeclarationsTest, PixelFormatsAreThePublishedCodes) {
  EXPECT_EQ(PrPixelFormat_BGRA_4444_8u, 0x61726762u);       // "bgra" in memory
  EXPECT_EQ(PrPixelFormat_VUYA_4444_8u, 0x61797576u);       // "vuya"
  EXPECT_EQ(PrPixelFormat_BGRA_4444_32f, 0x61724742u);      // "BGra"
  EXPECT_EQ(PrPixelFormat_GPU_BGRA_4444_32f, 1094992704u);  // "@CDA", as hosts log it
  EXPECT_EQ(PrPixelFormat_GPU_BGRA_4444_16f, 0x61444340u);  // "@CDa"
}

TEST(PrDeclarationsTest, StructsUsePremieresOneBytePacking) {
  EXPECT_EQ(offsetof(PrGPUFilterInstance, ioPrivatePluginData), 20u);
  EXPECT_EQ(sizeof(PrGPUFilterInstance), 32u);
  EXPECT_EQ(offsetof(PrGPUFilterRenderParams, inRenderTicksPerFrame), 48u);
  EXPECT_EQ(sizeof(PrGPUFilterRenderParams), 60u);
  EXPECT_EQ(offsetof(PrGPUFilterFrameDependency, outPrecomputeCustomDataSize), 40u);
  EXPECT_EQ(sizeof(PrGPUFilterFrameDependency), 52u);
  EXPECT_EQ(offsetof(PrGPUDeviceInfo, outCommandQueueHandle), 32u);
  EXPECT_EQ(sizeof(PrGPUFilterInfo), 20u);
  EXPECT_EQ(offsetof(piSuites, utilFuncs), 28u);
  EXPECT_EQ(offsetof(PrSDKVideoSegmentSuite, GetParam), 17 * sizeof(void*));
  EXPECT_EQ(offsetof(PrSDKMemoryManagerSuite, PrDisposePtr), 11 * sizeof(void*));
}

}  // namespace
