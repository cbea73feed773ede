// Copyright Quorvane. All rights reserved.
#include "kernels/grain/grain_catalogue.h"

#include "kernels/grain/grain_kernel_table.h"

namespace hx::kernels {

std::span<const parallelsdk::xCatalogueEntry> grainCatalogue() {
  static constexpr auto kEntries = parallelsdk::catalogueEntries<kGrainKernels>();
  return kEntries;
}

}  // namespace hx::kernels
