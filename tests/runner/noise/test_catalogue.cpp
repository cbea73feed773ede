// Copyright Quorvane. All rights reserved.
// The noise runner tests queue their calls by the names the noise build's catalogue
// declares, and run them with its kernels.
#include "compute/catalogue.h"
#include "kernels/noise/noise_catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return mz::kernels::noiseCatalogue(); }

}  // namespace parallelsdk
