// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_smooth_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compute/image.h"
#include "compute/pyramid.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "runner/gaussian_steps.h"
#include "runner/kernel_name.h"
#include "runner/noise/color_statistics.h"
#include "runner/noise/light_tone_table.h"
#include "runner/noise/noise_steps.h"

namespace mz {

using namespace parallelsdk;

namespace {

// The Light curve is built for a fixed gain.
constexpr float kLightGain = 2.0f;
constexpr float kGainResolution = 1000.0f;
// Level 0 is graded with the run's Light gain; the coarser levels are merged ungraded.
constexpr float kCoarseLightGain = 1.0f;

// The finest result level White Balance measures: a sixteenth of the frame's pixels is
// plenty for two colour ratios.
constexpr std::int32_t kBalanceLevel = 2;

// Table levels from 8 on have no smoothing strength: such levels are only copied. Table
// levels above 2 smooth the colour differences as well as the luma.
constexpr std::int32_t kCopyOnlyTableLevel = 8;
constexpr std::int32_t kLumaOnlyTableLevels = 2;

// The enlarged coarser result is softened with this sigma on levels from 2 on, while
// their table level is below 8.
constexpr double kCoarseBlurSigma = 3.0;
constexpr std::int32_t kFirstBlurredLevel = 2;

// Sharpening works at level 1 with a sigma of a 200th of the frame's shorter side, never
// less than that of a 1080-line frame, halved for each finest scale the render lacks.
constexpr std::int32_t kSharpenedLevel = 1;
constexpr double kLeastSharpenSide = 1080.0;
constexpr double kSharpenSideDivisor = 200.0;

// The two pooled temporaries that hold the enlarged coarser result and the enlarged
// coarser source of a level.
constexpr std::int32_t kCoarseResultTemp = 1;
constexpr std::int32_t kCoarseSourceTemp = 2;
constexpr std::int32_t kYccPixelBytes = 8;

struct LevelImages {
  std::shared_ptr<xImage> source;       // S[a]: the level of the input pyramid
  std::shared_ptr<xImage> result;       // E[a]: the level's result
  std::shared_ptr<xImage> orientation;  // O[a]
  std::shared_ptr<xImage> edges;        // K[a]
};

std::shared_ptr<xImage> levelOf(const xPyramid* pyramid, std::int32_t level) {
  return pyramid ? pyramid->level(level) : nullptr;
}

std::optional<LevelImages> levelImages(const MZFilterRunner::Context& context, std::int32_t level) {
  LevelImages images{
      levelOf(context.inputPyramid.get(), level), levelOf(context.resultPyramid.get(), level),
      levelOf(context.orientationPyramid.get(), level), levelOf(context.edgePyramid.get(), level)};
  if (!images.source || !images.result || !images.orientation || !images.edges) return {};
  return images;
}

std::int32_t levelCount(const xPyramid* pyramid) {
  return pyramid ? static_cast<std::int32_t>(pyramid->levels().size()) : 0;
}

// A pooled temporary seen as a YCC image of the level's size.
xImageArg levelView(const MZFilterRunner::Context& context, std::int32_t number,
                    const xImageDesc& level) {
  xImageDesc desc;
  desc.width = level.width;
  desc.height = level.height;
  desc.pitch = kYccPixelBytes * level.width;
  desc.pixelSize = kYccPixelBytes;
  desc.format = kFormatYCC;
  return context.tempView(number, desc);
}

void queueSmoothEdges(xKernel& kernel, const LevelImages& images,
                      const std::shared_ptr<xBuffer>& edgeTable,
                      const SmoothEdgesSettings& settings) {
  xKernelCall& call = kernel.call(kSmoothEdgesName)
                          .argImage(images.source, true)
                          .argImage(images.result, false)
                          .argImage(images.orientation, true)
                          .argBuffer(edgeTable, true)
                          .argBytes(settings);
  call.rows = images.source->desc().height;
  call.columns = images.source->desc().width;
}

NoiseComposeSettings composeSettings(std::int32_t level, std::int32_t offset,
                                     const NoiseRecord& record, float lightGain,
                                     const WhiteBalanceGains& gains) {
  return NoiseComposeSettings{
      .level = level + offset,
      .baseLevel = offset,
      .lumaFilter = record.lumaFilter,
      .colorFilter = record.colorFilter,
      .spareB = record.spareB,
      .spareC = record.spareC,
      .spareA = record.spareA,
      .light = record.light,
      .whiteBalance = record.whiteBalance,
      .lightGain = lightGain,
      .firstAnalysedLevel = record.firstAnalysedLevel,
      .redGain = gains.red,
      .blueGain = gains.blue,
      .previewMode = record.previewMode,
      .splitOffset = record.previewOffset,
  };
}

// The level's Light values: at level 0 the run's curve, which becomes the context's
// cache; above it a neutral grade without a table.
LightCache levelLight(MZFilterRunner::Context& context, xKernel& kernel, const NoiseRecord& record,
                      std::int32_t level) {
  if (level != 0) return LightCache{kCoarseLightGain, 1.0f, 1.0f, record.light, 0, nullptr};
  context.lightCache = buildLightCurve(context, kernel, record, context.lightCache);
  return *context.lightCache;
}

double sharpenSigma(const xImageDesc& level, std::int32_t offset) {
  const double side = std::min(level.width, level.height);
  return std::max(side, kLeastSharpenSide) / (kSharpenSideDivisor * std::ldexp(1.0, offset));
}

// The gains are compared truncated to the thousandth. The cache comes from the previous
// frame's result; truncating as floats keeps a gain beyond the integer range, or one that
// is not a number, from being converted (it simply does not fit).
bool cacheFits(const std::optional<LightCache>& cache, std::int32_t light, float gain) {
  return cache && cache->light == light &&
         std::trunc(cache->gain * kGainResolution) == std::trunc(gain * kGainResolution) &&
         cache->table && cache->count != 0;
}

std::shared_ptr<LightCurveTable> newLightTable(float gain, std::int32_t light) {
  const std::vector<std::int32_t> entries = buildLightToneTable(gain, static_cast<float>(light));
  auto table = std::make_shared<LightCurveTable>();
  std::copy_n(entries.begin(), std::min(entries.size(), table->size()), table->begin());
  return table;
}

}  // namespace

WhiteBalanceGains whiteBalanceGains(float greenOverRed, float greenOverBlue, std::int32_t light,
                                    std::int32_t whiteBalance) {
  const auto wb = static_cast<float>(whiteBalance);
  const auto lt = static_cast<float>(light);
  const auto kW = [wb](float c) { return (128.0f - wb + wb * c) * (1.0f / 128.0f); };
  const auto kL = [lt](float c) { return (128.0f - lt + lt * c) * (1.0f / 128.0f); };
  return WhiteBalanceGains{(3.0f * kW(greenOverRed) + kL(greenOverRed)) * 0.25f,
                           (3.0f * kW(greenOverBlue) + kL(greenOverBlue)) * 0.25f};
}

std::vector<std::uint8_t> copyComposeSettings(const NoiseComposeSettings& settings) {
  std::vector<std::uint8_t> bytes(sizeof settings);
  std::memcpy(bytes.data(), &settings, sizeof settings);
  return bytes;
}

LightCache buildLightCurve(MZFilterRunner::Context& context, xKernel& kernel,
                           const NoiseRecord& record, std::optional<LightCache> cache) {
  LightCache curve{kLightGain, 1.0f, 1.0f, record.light, kLightCurveEntries, nullptr};
  if (record.whiteBalance != 0) {
    // The coarser results must be final before one of them is read back.
    kernel.execute();
    const xPyramid* results = context.resultPyramid.get();
    const std::int32_t level = std::clamp(levelCount(results) - 1, 0, kBalanceLevel);
    const std::shared_ptr<xImage> measured = levelOf(results, level);
    const ColorStatistics statistics =
        measureColorStatistics(measured ? measured->keep() : nullptr, false);
    curve.greenOverBlue = statistics.greenOverBlue;
    curve.greenOverRed = statistics.greenOverRed;
  }
  curve.table = cacheFits(cache, record.light, curve.gain)
                    ? cache->table
                    : newLightTable(curve.gain, record.light);
  return curve;
}

bool smoothLevel(MZFilterRunner::Context& context, xKernel* kernel,
                 const std::shared_ptr<xBuffer>& edgeTable,
                 const std::shared_ptr<xBuffer>& combineTable, std::int32_t level,
                 std::int32_t offset, const NoiseRecord& record) {
  if (kernel == nullptr || !edgeTable || !combineTable) return false;
  const std::optional<LevelImages> images = levelImages(context, level);
  if (!images) return false;
  const std::int32_t tableLevel = level + offset;

  // The coarsest level is copied, not smoothed: it seeds the reconstruction.
  if (level == levelCount(context.inputPyramid.get()) - 1) {
    queueSmoothEdges(*kernel, *images, edgeTable, SmoothEdgesSettings{1, tableLevel, 0});
    return true;
  }
  if (!smoothLevel(context, kernel, edgeTable, combineTable, level + 1, offset, record)) {
    return false;
  }
  const std::shared_ptr<xImage> written = level == 0 ? context.outputImage : images->result;
  if (!written) return false;

  const LightCache light = levelLight(context, *kernel, record, level);
  if (!context.curveBuffer) return false;
  // Written now, outside the queue: the level's calls have not run yet.
  if (light.table) context.curveBuffer->write(light.table->data(), sizeof(LightCurveTable));
  const WhiteBalanceGains gains =
      whiteBalanceGains(light.greenOverRed, light.greenOverBlue, record.light, record.whiteBalance);

  // With the finest level kept out of the analysis, level 0 is rebuilt from the coarser
  // levels alone; the combine learns so from the bypass word.
  if (level != 0 || record.firstAnalysedLevel == 0) {
    queueSmoothEdges(*kernel, *images, edgeTable,
                     SmoothEdgesSettings{tableLevel >= kCopyOnlyTableLevel ? 1 : 0, tableLevel,
                                         tableLevel > kLumaOnlyTableLevels ? 1 : 0});
  }
  const xImageDesc& size = images->source->desc();
  const xImageArg coarseResult = levelView(context, kCoarseResultTemp, size);
  filter::queueBicubicUpscale(context, *kernel, levelOf(context.resultPyramid.get(), level + 1),
                              coarseResult);
  if (level >= kFirstBlurredLevel && tableLevel < kCopyOnlyTableLevel) {
    filter::queueGaussianBlur(context, filter::kGaussianLuma, *kernel, coarseResult,
                              kCoarseBlurSigma, 0);
  }
  const xImageArg coarseSource = levelView(context, kCoarseSourceTemp, size);
  filter::queueBicubicUpscale(context, *kernel, levelOf(context.inputPyramid.get(), level + 1),
                              coarseSource);

  const std::vector<std::uint8_t> settings =
      copyComposeSettings(composeSettings(level, offset, record, light.gain, gains));
  xKernelCall& combine =
      kernel->call(filter::kernelName(kCombineLevelsPrefix, written->desc()))
          .argImage(images->source, true)
          .argView(coarseSource, true)
          .argImage(images->result, true)
          .argView(coarseResult, true)
          .argImage(written, false)
          .argImage(images->edges, true)
          .argBuffer(combineTable, true)
          .argBuffer(context.curveBuffer, true)
          .argBytes(settings);
  combine.rows = size.height;
  combine.columns = size.width;

  if (level == kSharpenedLevel && record.sharpening > 0) {
    filter::queueGaussianBlur(context, filter::kGaussianLuma, *kernel,
                              xImageArg{images->result, images->result->desc()},
                              sharpenSigma(size, offset), record.sharpening);
  }
  return true;
}

bool noiseSmoothStep(MZFilterRunner::Context& context, xKernel* kernel, const NoiseRecord& record,
                     std::int32_t levelOffset) {
  if (kernel == nullptr || kernel->device().expired() || !context.edgeTable ||
      !context.combineTable) {
    return false;
  }
  return smoothLevel(context, kernel, context.edgeTable, context.combineTable, 0, levelOffset,
                     record);
}

}  // namespace mz
