// Copyright Quorvane. All rights reserved.
// The benchmark module's kernel table, generated from the shared-kernel list the kernel
// tests use: the shared kernels at the keys the skin build uses.
#include "compute/catalogue.h"
#include "support/shared_kernels.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  static constexpr auto entries = kernels::test::sharedKernelEntries();
  return entries;
}

}  // namespace parallelsdk
