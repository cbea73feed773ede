// Copyright Quorvane. All rights reserved.
// The noise kernel tests call bodies directly and queue nothing by name.
#include "compute/catalogue.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() { return {}; }

}  // namespace parallelsdk
