// Copyright Quorvane. All rights reserved.
// The CUDA render tests' catalogue: one kernel, which does nothing, so that the tests can
// see the kernel registry filled by the binding's global start. Its PTX entry is in
// probe_module.ptx.
#include "compute/catalogue.h"

namespace parallelsdk {
namespace {

void probeKernel(xParamRange /*params*/, xRowSpan /*span*/) {}

constexpr xCatalogueEntry kEntries[] = {kernelEntry<probeKernel>("func_0", "process_probe")};

}  // namespace

std::span<const xCatalogueEntry> moduleCatalogue() { return kEntries; }

}  // namespace parallelsdk
