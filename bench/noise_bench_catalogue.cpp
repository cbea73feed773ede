// Copyright Quorvane. All rights reserved.
// The noise benchmark module's kernel table: the noise build's analysis and smoothing
// kernels at the keys the noise build gives them.
#include <array>

#include "compute/catalogue.h"
#include "effects/noise/kernels/edge_kernels.h"
#include "effects/noise/kernels/noise_kernel_names.h"
#include "effects/noise/kernels/smooth_edges_kernels.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  using namespace mz::kernels;
  static constexpr auto entries = std::to_array<xCatalogueEntry>({
      kernelEntry<edgeDetectorKernel>("func_0", kEdgeDetectorName),
      kernelEntry<edgeDetectorFastKernel>("func_1", kEdgeDetectorFastName),
      kernelEntry<edgeStrengthKernel>("func_2", kEdgeStrengthName),
      kernelEntry<gradientTempBufferKernel>("func_3", kGradientName),
      kernelEntry<gradientCorrectionKernel>("func_4", kGradientCorrectionName),
      kernelEntry<smoothEdgesKernel>("func_5", kSmoothEdgesName),
  });
  return entries;
}

}  // namespace parallelsdk
