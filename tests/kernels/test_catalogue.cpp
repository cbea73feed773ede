// Copyright Quorvane. All rights reserved.
// The catalogue of the kernel test executable, generated from the shared-kernel list.
#include "compute/catalogue.h"
#include "support/shared_kernels.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  static constexpr auto entries = kernels::test::sharedKernelEntries();
  return entries;
}

}  // namespace parallelsdk
