// Copyright Quorvane. All rights reserved.
// The noise effect tests queue no kernel by name.
#include "compute/catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return {}; }

}  // namespace parallelsdk
