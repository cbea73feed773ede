// Copyright Quorvane. All rights reserved.
// The noise pipeline tests run the noise build's own kernels.
#include "compute/catalogue.h"
#include "kernels/noise/noise_catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return mz::kernels::noiseCatalogue(); }

}  // namespace parallelsdk
