// Copyright Quorvane. All rights reserved.
// The suites the simulated Premiere host serves a GPU filter, and the piSuites through
// whose utility functions the filter reaches them. Each suite function logs its call and
// answers from the live GpuFilterHost (gpu_filter_host.h).
#pragma once

#include "host/aex/sdk/pr_plug_suites.h"

namespace qv::prhost {

// The host's piSuites: only utilFuncs->getSPBasicSuite is served.
piSuites gpuHostSuites();

}  // namespace qv::prhost
