// Copyright Quorvane. All rights reserved.
// The suites the simulated Premiere host serves a GPU filter, and the piSuites through
// whose utility functions the filter reaches them. Each suite function logs its call and
// answers from the live GpuFilterHost (gpu_filter_host.h).
#pragma once

#include "host/aex/sdk/pr_plug_suites.h"
#include "host/aex/sdk/pr_suites.h"

namespace qv::prhost {

// The App Info suite's answer of a host with code `appCode`, version 25.1.0, build 73.
prSuiteError answerAppInfo(csSDK_uint32 appCode, PrSDKAppInfoSelector selector, void* out);

// The host's piSuites: only utilFuncs->getSPBasicSuite is served.
piSuites gpuHostSuites();

}  // namespace qv::prhost
