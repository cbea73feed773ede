// Copyright Quorvane. All rights reserved.
// The probe build as a loadable GPU filter module, as a deliverable exports it: the entry
// registers the build on its first call and forwards to the adapter's filter entry.
#include "gpu_probe.h"
#include "host/aex/gpu_filter.h"

extern "C" __attribute__((visibility("default"))) prSuiteError xGPUFilterEntry(
    csSDK_uint32 hostInterfaceVersion, csSDK_int32* ioIndex, prBool startup, piSuitesPtr suites,
    PrGPUFilter* outFilter, PrGPUFilterInfo* outInfo) {
  video::test::registerProbeBuild();
  return video::gpuFilterEntry(hostInterfaceVersion, ioIndex, startup, suites, outFilter, outInfo);
}
