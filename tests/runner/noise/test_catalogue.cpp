// Copyright Quorvane. All rights reserved.
// The noise runner tests queue no kernel by name.
#include "compute/catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return {}; }

}  // namespace parallelsdk
