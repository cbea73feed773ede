// Copyright Quorvane. All rights reserved.
#include "runner/skin/compose_sequence.h"

#include <algorithm>
#include <vector>

#include "compute/pyramid.h"
#include "runner/skin/compose_steps.h"

namespace vl {

using namespace parallelsdk;

namespace {

// The shine reduction reads at most working level 3, and never the pyramid's last level.
constexpr std::int32_t kMostCoarseLevel = 3;
// What a table without entries is uploaded as: a buffer the kernel is never asked to read.
constexpr std::uint64_t kEmptyTableBytes = 4;

// Uploads at most `count` entries and never more than the vector holds. An absent or empty table
// gives the small placeholder buffer instead of null, so the callers can take null as a failed
// upload and stop.
template <class Entry>
std::shared_ptr<xBuffer> uploadEntries(xKernel& kernel,
                                       const std::shared_ptr<const std::vector<Entry>>& entries,
                                       std::size_t count) {
  count = entries ? std::min(count, entries->size()) : 0;
  if (count == 0) return allocateKernelTempBuffer(kernel, kEmptyTableBytes);
  return uploadKernelTable(kernel, entries->data(), count * sizeof(Entry));
}

std::shared_ptr<xImage> levelOf(const xPyramid* pyramid, std::int64_t level) {
  return pyramid ? pyramid->level(level) : nullptr;
}

}  // namespace

// The result is two below the smaller of the pyramid's level end and the planned count, capped at
// 3. With tag 0, 6 levels and a planned count of 5, end is 5 and the result 3; a planned count of
// 4 gives 2. An end below 2 gives a negative number, for example -1 for a single level.
std::int32_t composeCoarseLevel(const FrameContext& frame, const LevelPlan& plan) {
  const xPyramid* pyramid = frame.framePyramid.get();
  const std::int64_t levels =
      pyramid ? static_cast<std::int64_t>(pyramid->tag() + pyramid->levels().size()) : 0;
  const std::int64_t end = std::min(levels, plan.levelCount);
  return static_cast<std::int32_t>(std::min<std::int64_t>(end - 2, kMostCoarseLevel));
}

kernels::SkinComposeSettings composeSettings(const SkinParameterRecord& settings,
                                             std::int32_t faceCount, std::int32_t coarseLevel) {
  // Value-initialised, so a field that neither setMaskWeights nor the lines below assign stays
  // zero.
  kernels::SkinComposeSettings s{};
  setMaskWeights(s, settings, faceCount);
  s.fillLightOn = settings.fillLightOn;
  s.fillLightSpread = settings.fillSpread;
  s.fillLightIntensity = settings.fillIntensity;
  s.fillLightHarshness = settings.fillHarshness;
  s.coarseLevel = coarseLevel;
  s.reduceShine = settings.reduceShine;
  s.maskViewMode = 0;
  s.toneColorOn = settings.toneColorOn;
  s.toneColorMaskUse = settings.toneUseMask;
  s.previewMode = settings.viewMode;
  s.splitOffset = settings.viewOffset;
  return s;
}

// Uploads the two per-level tables and hands them to combineLevel0 for level 0. The device is
// checked first because the uploads go through the kernel.
bool runCombineLevel0(FrameContext& frame, RunContext& run, xKernel* kernel,
                      const SkinParameterRecord& settings, const SkinLevelTable& table,
                      const LevelPlan& plan) {
  if (kernel == nullptr || kernel->device().expired()) return false;
  // A negative entry count becomes 0 before the cast; cast directly, -1 would turn into a huge
  // unsigned count.
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(table.entryCount, 0));
  // A table without entries has nothing to upload: the compose then refuses to run.
  const auto upload = [&](const std::shared_ptr<const std::vector<SkinLevelEntry>>& entries)
      -> std::shared_ptr<xBuffer> {
    if (!entries || entries->empty() || count == 0) return nullptr;
    // The smaller of the two counts limits the read: an entryCount of 8 with 6 stored entries
    // uploads 6.
    return uploadKernelTable(*kernel, entries->data(),
                             std::min(count, entries->size()) * sizeof(SkinLevelEntry));
  };
  // Both uploads are made before combineLevel0 looks at either, so one null table does not prevent
  // the upload of the other.
  return combineLevel0(frame, run, *kernel, upload(table.thresholds),
                       upload(table.detailWeights), 0, settings, plan);
}

bool combineLevel0(FrameContext& frame, RunContext& run, xKernel& kernel,
                   const std::shared_ptr<xBuffer>& thresholds,
                   const std::shared_ptr<xBuffer>& weights, std::int32_t level,
                   const SkinParameterRecord& settings, const LevelPlan& plan) {
  if (kernel.device().expired() || !thresholds || !weights) return false;
  const std::int32_t coarseLevel = composeCoarseLevel(frame, plan);

  // The run's previous holder goes in, or an empty one on first use, and the returned holder
  // replaces it. `curve` refers into that cache, so it must not be used after the cache is
  // assigned again.
  run.toneCurveCache = toneCurveTable(run.toneCurveCache.value_or(ToneCurveHolder{}), settings);
  const ToneCurveHolder& curve = *run.toneCurveCache;
  ComposeTables tables;
  tables.toneCurve = uploadEntries(kernel, curve.entries,
                                   static_cast<std::size_t>(std::max<std::int64_t>(
                                       curve.entryCount, 0)));
  if (!tables.toneCurve) return false;

  run.colorTablesCache =
      colorTables(run.colorTablesCache.value_or(ColorTablesHolder{}), settings);
  const SkinColorTables& colour = run.colorTablesCache->tables;
  // kColorTableEntries is an upper limit: a shorter table is uploaded at its own length, and an
  // empty one becomes the placeholder.
  tables.lightness = uploadEntries(kernel, colour.lightnessOffset, kColorTableEntries);
  tables.hue = uploadEntries(kernel, colour.hueOffset, kColorTableEntries);
  tables.saturation = uploadEntries(kernel, colour.saturationGain, kColorTableEntries);
  // Checked before queueCompose, so a failed table upload ends the step without a compose launch
  // being queued.
  if (!tables.lightness || !tables.hue || !tables.saturation) return false;

  // Initialised by position, so the order must follow the members of ComposeImages; the two
  // pyramid levels have the same type, and swapping them would still compile. The frame pyramid is
  // read at `level`, the working pyramid at the coarse level. Absent images are not checked here
  // but passed on as null.
  const ComposeImages images{levelOf(frame.framePyramid.get(), level),
                             run.frameUp0,
                             run.workUp0,
                             levelOf(run.workPyramid.get(), coarseLevel),
                             run.outputImage,
                             run.personMask,
                             run.personWideMask,
                             run.faceMasks[0]};
  // The same coarseLevel that picked the working image above goes into the settings, so the level
  // number the kernel gets matches the image it is bound to.
  return queueCompose(kernel, images, tables,
                      composeSettings(settings, frame.faceCount, coarseLevel));
}

}  // namespace vl
