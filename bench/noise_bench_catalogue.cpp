// Copyright Quorvane. All rights reserved.
// The noise benchmarks queue kernels by name through the noise build's own catalogue.
#include "compute/catalogue.h"
#include "kernels/noise/noise_catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return mz::kernels::noiseCatalogue(); }

}  // namespace parallelsdk
