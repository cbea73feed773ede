// Copyright Quorvane. All rights reserved.
// The host tests register no kernels of their own; the compute library still needs the
// module's catalogue to link.
#include "compute/catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return {}; }

}  // namespace parallelsdk
