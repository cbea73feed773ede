// Copyright Quorvane. All rights reserved.
// The build the entry point's tests register: the probe binding (host/probe_binding.h)
// behind the After Effects adapter, under the registration values of the noise build, with
// no kernels. Every binding it makes shares one process-wide part and one event log.
#pragma once

#include "host/aex/registration.h"
#include "host/probe_binding.h"

namespace qv::test::aex {

pluginroot::test::ProbeLog& probeLog();
pluginroot::BindingGlobals& probeGlobals();

// While set, the bindings' global start throws.
void setStartThrows(bool throws);

// What the registration hands the host: the test's build, registered by main.
const AexPluginBuild& probeBuild();

}  // namespace qv::test::aex
