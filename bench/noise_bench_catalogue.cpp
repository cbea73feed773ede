// Copyright Quorvane. All rights reserved.
// The noise benchmark module's kernel table: the noise build's own kernels that the noise
// benchmarks queue, at their keys in the noise catalogue.
#include <array>
#include <string>

#include "compute/catalogue.h"
#include "compute/image_desc.h"
#include "effects/noise/kernels/combine_levels_kernels.h"
#include "effects/noise/kernels/noise_kernel_names.h"
#include "runner/kernel_name.h"

namespace parallelsdk {

std::span<const xCatalogueEntry> moduleCatalogue() {
  static const std::string rgba8 =
      std::string(mz::kernels::kCombineLevelsPrefix) + filter::pixelFormatSuffix(kFormatRGBA, 4);
  static const std::string rgbaFloat =
      std::string(mz::kernels::kCombineLevelsPrefix) + filter::pixelFormatSuffix(kFormatRGBA, 16);
  static const std::array entries{
      kernelEntry<mz::kernels::combineLevelsKernel_Rgba8>("func_12", rgba8),
      kernelEntry<mz::kernels::combineLevelsKernel_RgbaF32>("func_15", rgbaFloat),
  };
  return entries;
}

}  // namespace parallelsdk
