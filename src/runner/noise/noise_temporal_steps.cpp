// Copyright Quorvane. All rights reserved.
// The noise run's temporal steps: the neighbours of the window folded into the current
// frame's edge-strength maps, orientation maps and coarser image levels, queued on the
// run's kernel queue.
//
// Every combine reads the same level of several frames and writes the current frame's
// image in place. A level is combined only while every frame it reads has that level and
// the level has the current frame's geometry; the first level that fails this ends the
// step, and the current frame keeps its own data from there on. The steps succeed in every
// case: a window they cannot combine leaves the current frame as it was analysed.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "compute/image.h"
#include "kernels/noise/noise_kernel_names.h"
#include "kernels/noise/temporal_args.h"
#include "runner/noise/noise_steps.h"

namespace mz {

using namespace parallelsdk;

namespace {

using PyramidMember = std::shared_ptr<xPyramid> MZFilterRunner::Context::*;
using Levels = std::vector<std::shared_ptr<xImage>>;

// The two finest table levels carry luma edge strengths only.
constexpr std::int32_t kFinestTableLevels = 2;
// Window slots of the pixel combine besides the current frame.
constexpr std::size_t kSourceSlots = 6;
// Strengths up to 32 raise the weight of the nearest pair of neighbours, strengths 32 to
// 64 that of the next pair, each on a scale of 128.
constexpr std::int32_t kMaxTemporalStrength = 64;
constexpr std::int32_t kWeightScale = 128;
constexpr std::int32_t kCombineScale = 32;

struct MapCombineNames {
  std::size_t frames;
  std::string_view mean;
  std::string_view meanColour;
  std::string_view median;
};

constexpr std::array<MapCombineNames, 3> kMapCombines = {{
    {3, kCombineEdgesMean3Name, kCombineEdgesMean3ColorName, kCombineEdgesMedian3Name},
    {5, kCombineEdgesMean5Name, kCombineEdgesMean5ColorName, kCombineEdgesMedian5Name},
    {7, kCombineEdgesMean7Name, kCombineEdgesMean7ColorName, kCombineEdgesMedian7Name},
}};

// The names of a window of that many frames; none for a count without a combine.
const MapCombineNames* mapCombineNames(std::size_t frames) {
  for (const MapCombineNames& names : kMapCombines) {
    if (names.frames == frames) return &names;
  }
  return nullptr;
}

std::int32_t levelCount(const std::shared_ptr<xPyramid>& pyramid) {
  return pyramid ? static_cast<std::int32_t>(pyramid->levels().size()) : 0;
}

std::shared_ptr<xImage> levelOf(const std::shared_ptr<xPyramid>& pyramid, std::int32_t level) {
  return pyramid ? pyramid->level(level) : nullptr;
}

// The level of the member pyramid of each context, in order; empty when one lacks it.
std::optional<Levels> levelsOf(std::span<const std::shared_ptr<MZFilterRunner::Context>> contexts,
                               PyramidMember pyramid, std::int32_t level) {
  Levels levels;
  for (const auto& context : contexts) {
    std::shared_ptr<xImage> image = context ? levelOf((*context).*pyramid, level) : nullptr;
    if (!image) return std::nullopt;
    levels.push_back(std::move(image));
  }
  return levels;
}

bool sameSize(const xImage& a, const xImage& b) {
  return a.desc().width == b.desc().width && a.desc().height == b.desc().height;
}

// The map combines walk the storage as one flat array, so the rows must line up as well.
bool sameLayout(const Levels& maps) {
  const xImage& first = *maps.front();
  return std::all_of(maps.begin(), maps.end(), [&first](const std::shared_ptr<xImage>& map) {
    return sameSize(*map, first) && map->desc().pitch == first.desc().pitch;
  });
}

// Queues, per level from the first analysed one, the combine of the window's maps of the
// member pyramid into the current frame's map.
template <class NameOf>
void combineMaps(const NoiseContexts& contexts, xKernel* kernel, const NoiseRecord& record,
                 std::int32_t levelOffset, PyramidMember pyramid, NameOf nameOf) {
  const MapCombineNames* names = mapCombineNames(contexts.size());
  if (kernel == nullptr || names == nullptr || !contexts.front()) return;
  const std::int32_t first = firstAnalysedPyramidLevel(record, levelOffset);
  const std::int32_t end =
      std::min(levelCount(contexts.front()->inputPyramid), kCombinedLevelEnd);
  for (std::int32_t level = first; level < end; ++level) {
    const std::optional<Levels> maps = levelsOf(contexts, pyramid, level);
    if (!maps || !sameLayout(*maps)) return;
    xKernelCall& call = kernel->call(nameOf(*names, level + levelOffset));
    for (const std::shared_ptr<xImage>& map : *maps) call.argImage(map, true);
    const std::shared_ptr<xImage>& current = maps->front();
    call.argImage(current, false);
    // One launch row per 4-byte unit of storage, row padding included.
    call.rows = current->desc().height * (current->desc().pitch / 4);
    call.columns = 1;
  }
}

// The weight of a pair of window slots: the share of the Temporal strength above `start`,
// on a scale of 128, as a fraction.
float pairWeight(std::int32_t strength, std::int32_t start) {
  const std::int32_t s = std::clamp(strength, 0, kMaxTemporalStrength);
  return static_cast<float>(std::clamp(4 * s - start, 0, kWeightScale)) /
         static_cast<float>(kWeightScale);
}

}  // namespace

bool noiseTemporalMeanStep(const NoiseContexts& contexts, xKernel* kernel,
                           const NoiseRecord& record, std::int32_t levelOffset) {
  // Above the finest table levels the colour strengths are combined too.
  combineMaps(contexts, kernel, record, levelOffset, &MZFilterRunner::Context::edgePyramid,
              [](const MapCombineNames& names, std::int32_t tableLevel) {
                return tableLevel < kFinestTableLevels ? names.mean : names.meanColour;
              });
  return true;
}

bool noiseTemporalMedianStep(const NoiseContexts& contexts, xKernel* kernel,
                             const NoiseRecord& record, std::int32_t levelOffset) {
  // Only the current frame has colour codes; they pass through.
  combineMaps(contexts, kernel, record, levelOffset,
              &MZFilterRunner::Context::orientationPyramid,
              [](const MapCombineNames& names, std::int32_t) { return names.median; });
  return true;
}

bool noiseCombineSourcesStep(const NoiseContexts& contexts, xKernel* kernel,
                             const NoiseRecord& record, std::int32_t levelOffset) {
  if (kernel == nullptr || contexts.size() < 2 || !contexts.front()) return true;
  const MZFilterRunner::Context& current = *contexts.front();
  // Slot k shows frame k, or the window's last frame when the window is shorter.
  std::array<std::shared_ptr<MZFilterRunner::Context>, kSourceSlots> slots;
  for (std::size_t k = 0; k < kSourceSlots; ++k) {
    slots[k] = contexts[std::min(k + 1, contexts.size() - 1)];
  }
  CombineSourcesSettings settings{};
  settings.offset = levelOffset;
  settings.scale = kCombineScale;
  settings.mappedMark = record.mappedMark;
  settings.pairWeight[0] = pairWeight(record.temporalStrength, 0);
  settings.pairWeight[1] = pairWeight(record.temporalStrength, kWeightScale);
  settings.pairWeight[2] = 0.0f;

  const std::int32_t end = std::min(levelCount(current.inputPyramid), kCombinedLevelEnd);
  for (std::int32_t level = kFirstAveragedLevel; level < end; ++level) {
    const std::shared_ptr<xImage> image = levelOf(current.inputPyramid, level);
    const std::shared_ptr<xImage> edges = levelOf(current.edgePyramid, level);
    const std::optional<Levels> sources =
        levelsOf(slots, &MZFilterRunner::Context::inputPyramid, level);
    if (!image || !edges || !sources || !sameSize(*edges, *image)) return true;
    if (!std::all_of(sources->begin(), sources->end(),
                     [&image](const auto& source) { return sameSize(*source, *image); })) {
      return true;
    }
    settings.level = level;
    xKernelCall& call = kernel->call(kCombineSources7Name).argImage(image, true);
    for (const std::shared_ptr<xImage>& source : *sources) call.argImage(source, true);
    call.argImage(edges, true).argImage(image, false).argBytes(settings);
    call.rows = image->desc().height;
    call.columns = image->desc().width;
  }
  return true;
}

}  // namespace mz
