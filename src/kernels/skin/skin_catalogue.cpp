// Copyright Quorvane. All rights reserved.
#include "kernels/skin/skin_catalogue.h"

#include "kernels/skin/skin_kernel_table.h"

namespace vl::kernels {

std::span<const parallelsdk::xCatalogueEntry> skinCatalogue() {
  static constexpr auto kEntries = parallelsdk::catalogueEntries<kSkinKernels>();
  return kEntries;
}

}  // namespace vl::kernels
