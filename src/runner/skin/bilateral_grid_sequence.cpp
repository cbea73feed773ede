// Copyright Quorvane. All rights reserved.
#include "runner/skin/bilateral_grid_sequence.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/skin/skin_kernel_names.h"
#include "runner/images.h"

namespace vl {

using namespace parallelsdk;

namespace {

// "Uniformity" halfway up its range and above lowers the blur-to-amount divisor from 2 to
// 1.
constexpr std::int32_t kUniformityMiddle = 2047;
// The finest grid level has its amount capped by the portrait level relative to this.
constexpr std::int32_t kPortraitReference = 96;
constexpr std::int32_t kFinestGridLevel = 3;

constexpr std::int32_t kCellBytes = 16;
constexpr std::int32_t kLeastGridCells = 3;

}  // namespace

std::int32_t bilateralAmount(const SkinParameterRecord& settings, std::int64_t end,
                             std::int32_t level, const LevelPlan& plan) {
  const std::int32_t u = settings.uniformity;
  float v = 2.0f;
  if (u >= kUniformityMiddle) {
    v = std::max(1.0f, 2.0f - static_cast<float>(u - kUniformityMiddle) / 2047.0f);
  }
  const std::int64_t d = std::max<std::int64_t>(0, end - plan.halfSize - level);
  // A plan without levels would divide by zero; the sequence never runs on one.
  const std::int64_t spread = end > 0 ? (2 * d * u) / (4 * end) : 0;
  std::int64_t amount = static_cast<std::int64_t>(static_cast<float>(u) / v) + spread;
  const std::int32_t absolute = level + plan.halfSize;
  if (absolute > kFinestGridLevel) {
    amount = static_cast<std::int64_t>(static_cast<float>(amount) / (v + 1.0f));
  } else if (absolute == kFinestGridLevel && settings.portraitLevel > 0) {
    amount = std::min(amount, amount * kPortraitReference / settings.portraitLevel);
  }
  return static_cast<std::int32_t>(amount);
}

xImageDesc bilateralGridDesc(const kernels::BilateralGridSettings& grid) {
  return filter::contiguousDesc(grid.gridWidth * grid.rangeCells, grid.gridHeight, kCellBytes,
                                kTensorFormat);
}

namespace {

// The pooled temporary `number` holds an image of `desc`; asking without a device never
// makes one.
bool fitsTemporary(RunContext& run, std::int32_t number, const xImageDesc& desc) {
  const std::shared_ptr<xImage> pooled = run.tempImage(nullptr, number, xImageDesc{});
  return pooled && pooled->storage() &&
         storageBytes(desc, desc.height) <= pooled->storage()->size();
}

void queueGrid(RunContext& run, xKernel& kernel, const std::shared_ptr<xImage>& source,
               const std::shared_ptr<xImage>& destination,
               const kernels::BilateralGridSettings& grid) {
  const xImageDesc gridDesc = bilateralGridDesc(grid);
  const xImageArg a = run.tempView(kHalfTemp1, gridDesc);
  const xImageArg b = run.tempView(kHalfTemp2, gridDesc);
  const auto cells = static_cast<std::int32_t>(kernels::gridCellCount(grid));
  const xImageDesc& image = source->desc();

  xKernelCall& clear = kernel.call(kernels::kGridClearName).argView(a, false).argView(b, false);
  clear.rows = cells;
  clear.columns = 1;
  xKernelCall& splat =
      kernel.call(kernels::kGridSplatName).argImage(source, true).argView(a, false).argBytes(grid);
  splat.rows = image.height;
  splat.columns = image.width;
  // Each blur name twice, from A to B and back, so the grid ends in A. The blur writes no
  // margin cell, so its launch covers the inner cells only.
  for (const std::string_view name :
       {kernels::kGridBlurYName, kernels::kGridBlurXName, kernels::kGridBlurRangeName}) {
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      xKernelCall& blur = kernel.call(name).argView(*from, true).argView(*to, false).argBytes(grid);
      blur.rows = grid.gridHeight - 2;
      blur.columns = grid.gridWidth - 2;
    }
  }
  xKernelCall& normalise = kernel.call(kernels::kGridNormaliseName).argView(a, false);
  normalise.rows = cells;
  normalise.columns = 1;
  xKernelCall& slice = kernel.call(kernels::kGridSliceName)
                           .argImage(source, true)
                           .argImage(destination, false)
                           .argView(a, true)
                           .argBytes(grid);
  slice.rows = image.height;
  slice.columns = image.width;
}

}  // namespace

bool bilateralLevel(RunContext& run, xKernel* kernel, const std::shared_ptr<xImage>& source,
                    const std::shared_ptr<xImage>& destination, std::int64_t end,
                    std::int32_t level, const LevelPlan& plan,
                    const SkinParameterRecord& settings) {
  if (kernel == nullptr || !source || !destination) return false;
  const kernels::BilateralGridSettings grid = kernels::bilateralGridSettings(
      source->desc().width, source->desc().height, bilateralAmount(settings, end, level, plan));
  if (grid.gridHeight < kLeastGridCells || grid.gridWidth < kLeastGridCells) return true;
  const xImageDesc gridDesc = bilateralGridDesc(grid);
  if (!fitsTemporary(run, kHalfTemp1, gridDesc) || !fitsTemporary(run, kHalfTemp2, gridDesc)) {
    return false;
  }
  queueGrid(run, *kernel, source, destination, grid);
  return true;
}

}  // namespace vl
