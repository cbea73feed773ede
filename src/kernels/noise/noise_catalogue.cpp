// Copyright Quorvane. All rights reserved.
#include "kernels/noise/noise_catalogue.h"

#include "kernels/noise/noise_kernel_table.h"

namespace mz::kernels {

std::span<const parallelsdk::xCatalogueEntry> noiseCatalogue() {
  static constexpr auto kEntries = parallelsdk::catalogueEntries<kNoiseKernels>();
  return kEntries;
}

}  // namespace mz::kernels
