// Copyright Quorvane. All rights reserved.
// The noise benchmark module's kernel table: the temporal kernels at the noise build's keys.
#include <array>

#include "compute/catalogue.h"
#include "effects/noise/kernels/combine_maps_kernels.h"
#include "effects/noise/kernels/combine_sources_kernels.h"
#include "effects/noise/kernels/noise_kernel_names.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  using namespace mz::kernels;
  static constexpr auto entries = std::to_array<xCatalogueEntry>({
      kernelEntry<combineEdgeMedian3Kernel>("func_33", kCombineEdgesMean3Name),
      kernelEntry<combineOrientationVote3Kernel>("func_34", kCombineEdgesMedian3Name),
      kernelEntry<combineColourEdges3Kernel>("func_39", kCombineEdgesMean3ColorName),
      kernelEntry<combineSources7Kernel>("func_45", kCombineSources7Name),
  });
  return entries;
}

}  // namespace parallelsdk
