// Copyright Quorvane. All rights reserved.
#include "runner/skin/level_sequences.h"

#include <algorithm>
#include <memory>

#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/pyramid.h"
#include "kernels/skin/skin_combine_levels_args.h"
#include "kernels/skin/skin_edge_args.h"
#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_smooth_edges_args.h"
#include "runner/gaussian_steps.h"
#include "runner/images.h"
#include "runner/skin/bilateral_grid_sequence.h"

namespace vl {

using namespace parallelsdk;

namespace {

// The frame pyramid has eight levels; the plan may ask for fewer.
constexpr std::int64_t kMostLevels = 8;
// Edges and directional smoothing start at absolute level 3; the coarser working level is
// blurred before recombination from absolute level 2; the pull toward the smoothed level
// happens above absolute level 2.
constexpr std::int32_t kFirstEdgeLevel = 3;
constexpr std::int32_t kFirstBlurredLevel = 2;
constexpr std::int32_t kPullFromLevel = 2;
// The bilateral grid runs on a level with more than three levels between it and the end.
constexpr std::int32_t kGridLevelsBelowEnd = 3;
constexpr double kCoarseLevelSigma = 5.0;
constexpr std::int32_t kYccPixelBytes = 8;

// The result is one past the last usable frame level: a plan of 10 levels gives 8, one of 5 gives
// 5.
std::int64_t endOf(const LevelPlan& plan) { return std::min(kMostLevels, plan.levelCount); }

std::shared_ptr<xImage> levelOf(const xPyramid* pyramid, std::int64_t level) {
  return pyramid ? pyramid->level(level) : nullptr;
}

// The level's image, or the queue's placeholder where the level has none.
std::shared_ptr<xImage> orPlaceholder(std::shared_ptr<xImage> image, xKernel& kernel) {
  return image ? image : emptyImage(kernel);
}

// A YCC image of the level's size, rows contiguous.
xImageDesc yccDesc(const std::shared_ptr<xImage>& level) {
  return level ? filter::contiguousDesc(level->desc().width, level->desc().height, kYccPixelBytes,
                                        kFormatYCC)
               : filter::contiguousDesc(0, 0, kYccPixelBytes, kFormatYCC);
}

void launchOver(xKernelCall& call, const std::shared_ptr<xImage>& level) {
  call.rows = level ? level->desc().height : 0;
  call.columns = level ? level->desc().width : 0;
}

// The kernel gets both the absolute level and the absolute number of frame level 0: with halfSize
// 1, frame level 2 gives level 3 and baseLevel 1. Level 1 passes the smoothing setting in the last
// field, the coarser levels pass 0.
kernels::SkinLevelCombineSettings combineSettings(std::int32_t level, const LevelPlan& plan,
                                                  std::int32_t reserved3) {
  kernels::SkinLevelCombineSettings s{};
  s.level = level + plan.halfSize;
  s.baseLevel = plan.halfSize;
  s.pullFromLevel = kPullFromLevel;
  s.reserved3 = reserved3;
  return s;
}

// The table array uploaded for the queued calls; null when the array is missing or empty.
std::shared_ptr<xBuffer> uploadTable(
    xKernel& kernel, const std::shared_ptr<const std::vector<SkinLevelEntry>>& entries,
    std::int64_t entryCount) {
  // A count beyond the array would upload bytes past its end.
  const std::int64_t count = entries ? std::min<std::int64_t>(entryCount, entries->size()) : 0;
  // A negative entryCount passes through the min and ends here, before it can be turned into an
  // unsigned size.
  if (count <= 0) return nullptr;
  return uploadKernelTable(kernel, entries->data(),
                           static_cast<std::uint64_t>(count) * sizeof(SkinLevelEntry));
}

// Everything a level step reads besides the level number.
struct LevelStep {
  // These are references, so a step must not outlive the call that built it. The two tables are
  // shared buffers, uploaded once and bound by each launch that needs them.
  FrameContext& frame;
  RunContext& run;
  xKernel& kernel;
  const SkinParameterRecord& settings;
  const LevelPlan& plan;
  std::shared_ptr<xBuffer> thresholds;
  std::shared_ptr<xBuffer> weights;  // absent for the edge step

  std::int64_t end() const { return endOf(plan); }
  std::shared_ptr<xImage> frameLevel(std::int64_t i) const {
    return levelOf(frame.framePyramid.get(), i);
  }
  std::shared_ptr<xImage> workLevel(std::int64_t i) const {
    return levelOf(run.workPyramid.get(), i);
  }
  std::shared_ptr<xImage> edgeLevel(std::int64_t i) const {
    return levelOf(run.edgePyramid.get(), i);
  }
  std::shared_ptr<xImage> orientationLevel(std::int64_t i) const {
    return levelOf(run.orientationPyramid.get(), i);
  }
  bool deviceAlive() const { return !kernel.device().expired(); }
};

// The two launches must keep their order: the orientation pass reads the edge image that the first
// pass writes.
bool edgeDetection(const LevelStep& step, std::int32_t i) {
  if (!step.deviceAlive()) return false;
  const std::int32_t absolute = i + step.plan.halfSize;
  const std::shared_ptr<xImage> source = step.frameLevel(i);
  const std::shared_ptr<xImage> edges = step.edgeLevel(i);
  // With end 8 and halfSize 1, frame level 7 is absolute 8 and gets 0 in the third field, while
  // levels 2 to 6 get 1.
  const kernels::SkinEdgeSettings edgeSettings{absolute, 1, absolute < step.end() ? 1 : 0,
                                               i > 0 ? 1 : 0};
  launchOver(step.kernel.call(kernels::kSkinEdgeName)
                 .argImage(source, true)
                 .argImage(edges, false)
                 .argBuffer(step.thresholds, true)
                 .argBytes(edgeSettings),
             source);
  const kernels::SkinOrientationSettings orientation{absolute, absolute > 0 ? 1 : 0};
  launchOver(step.kernel.call(kernels::kSkinOrientationName)
                 .argImage(source, true)
                 .argImage(edges, true)
                 .argImage(step.orientationLevel(i), false)
                 .argBytes(orientation),
             source);
  return true;
}

void smoothEdges(const LevelStep& step, std::int32_t i, const std::shared_ptr<xImage>& edges,
                 const std::shared_ptr<xImage>& orientation) {
  const std::shared_ptr<xImage> source = step.frameLevel(i);
  launchOver(step.kernel.call(kernels::kSkinSmoothEdgesName)
                 .argImage(source, true)
                 .argImage(step.workLevel(i), false)
                 .argImage(edges, true)
                 .argImage(orientation, true)
                 .argBuffer(step.thresholds, true)
                 .argBytes(kernels::SkinSmoothEdgesSettings{i + step.plan.halfSize}),
             source);
}

// Recursion descends from level 1 to the coarsest level, and the launches are queued on the way
// back. With end 8, level 7 is only smoothed, levels 6 to 2 are recombined with their coarser
// neighbour, and level 1 is left with its enlarged inputs for runCombineLevel1. A failure at one
// level stops every finer one.
bool smoothLevels(const LevelStep& step, std::int32_t i) {
  const std::int32_t absolute = i + step.plan.halfSize;
  // The coarsest level has no neighbour to be recombined with, so it is smoothed whatever its
  // absolute level and ends the recursion.
  if (i >= step.end() - 1) {
    if (!step.deviceAlive()) return false;
    smoothEdges(step, i, step.edgeLevel(i), step.orientationLevel(i));
    return true;
  }
  // The coarser levels are queued completely before this one.
  if (!smoothLevels(step, i + 1) || !step.deviceAlive()) return false;
  RunContext& run = step.run;
  const std::shared_ptr<xImage> p = step.frameLevel(i);
  const std::shared_ptr<xImage> q = step.workLevel(i);
  // The recombination binds an edge image at every level, but runEdgeDetection fills none below
  // absolute level 3, so a missing one is replaced.
  const std::shared_ptr<xImage> e = orPlaceholder(step.edgeLevel(i), step.kernel);
  const xImageDesc level = yccDesc(p);
  const bool first = i == 1;
  // Level 1 writes into images kept in the run, since runCombineLevel1 reads them in a later call.
  // The coarser levels share two temporaries, which the next finer level overwrites; each level
  // must therefore queue its recombination before that.
  const xImageArg coarseWork =
      first ? xImageArg{run.workUp1, level} : run.tempView(kHalfTemp1, level);
  const xImageArg coarseFrame =
      first ? xImageArg{run.frameUp1, level} : run.tempView(kHalfTemp2, level);

  if (absolute >= kFirstEdgeLevel) {
    // The edge step never covers frame level 1, yet with halfSize 2 that level is absolute 3 and
    // arrives here, hence the placeholders.
    smoothEdges(step, i, e, orPlaceholder(step.orientationLevel(i), step.kernel));
    // With end 8 the grid runs at absolute levels 3 and 4: 4 + 3 is below 8, 5 + 3 is not. It
    // takes q for both images, so it has to follow the smoothing that writes q.
    if (absolute + kGridLevelsBelowEnd < step.end() &&
        !bilateralLevel(run, &step.kernel, q, q, step.end(), i, step.plan, step.settings)) {
      return false;
    }
  }
  filter::queueBicubicUpscale(run, step.kernel, step.workLevel(i + 1), coarseWork);
  // Only frame level 1 at halfSize 0 falls below this limit. The blur works in place on the
  // enlarged working level; the enlarged frame level stays unblurred.
  if (absolute >= kFirstBlurredLevel) {
    filter::queueGaussianBlur(run, filter::kGaussianYcc, step.kernel, coarseWork,
                              coarseBlurSigma(step.settings, i, level.height, step.plan), 0);
  }
  filter::queueBicubicUpscale(run, step.kernel, step.frameLevel(i + 1), coarseFrame);
  // Level 1 stops before its recombination; through these references combineLevel1 finds the
  // enlarged images.
  if (first) {
    run.frameUp1Ref = run.frameUp1;
    run.workUp1Ref = run.workUp1;
    return true;
  }
  // q is both input and output, so the recombined level replaces the smoothed one and becomes the
  // coarser input of level i - 1.
  launchOver(step.kernel.call(kernels::kSkinCombineLevelsName)
                 .argImage(p, true)
                 .argView(coarseFrame, true)
                 .argImage(q, true)
                 .argView(coarseWork, true)
                 .argImage(q, false)
                 .argImage(e, true)
                 .argBuffer(step.weights, true)
                 .argBytes(combineSettings(i, step.plan, 0)),
             p);
  return true;
}

// runSmoothLevels must have set frameUp1Ref and workUp1Ref in the same run. Level 1 is recombined,
// then sharpened, then enlarged, so that workUp0 carries both changes.
bool combineLevel1(const LevelStep& step) {
  if (!step.deviceAlive()) return false;
  RunContext& run = step.run;
  const std::shared_ptr<xImage> frame1 = step.frameLevel(1);
  const std::shared_ptr<xImage> work1 = step.workLevel(1);
  // End 8 gives level 3; a shorter plan with end 4 gives level 2.
  const std::int64_t coarseLevel = std::min<std::int64_t>(step.end() - 2, 3);
  launchOver(step.kernel.call(kernels::kSkinCombineLevel1Name)
                 .argImage(frame1, true)
                 .argImage(run.frameUp1Ref, true)
                 .argImage(work1, true)
                 .argImage(run.workUp1Ref, true)
                 .argImage(work1, false)
                 .argImage(orPlaceholder(step.edgeLevel(1), step.kernel), true)
                 .argBuffer(step.weights, true)
                 .argBytes(combineSettings(1, step.plan, step.settings.smoothing)),
             frame1);
  if (step.settings.sharpness > 0 && work1) {
    filter::queueGaussianBlur(run, filter::kGaussianLuma, step.kernel,
                              xImageArg{work1, work1->desc()},
                              sharpenSigma(step.settings, step.plan), step.settings.sharpness);
  }
  const xImageDesc full = yccDesc(step.frameLevel(0));
  filter::queueBicubicUpscale(run, step.kernel, work1, xImageArg{run.workUp0, full});
  filter::queueBicubicUpscale(run, step.kernel, frame1, xImageArg{run.frameUp0, full});
  // This in-place blur has to come last: the finer levels have by now taken their input from the
  // unblurred content.
  if (const std::shared_ptr<xImage> coarse = step.workLevel(coarseLevel)) {
    filter::queueGaussianBlur(run, filter::kGaussianYcc, step.kernel,
                              xImageArg{coarse, coarse->desc()}, kCoarseLevelSigma, 0);
  }
  return true;
}

}  // namespace

// The absolute level is a divisor and must not be 0; smoothLevels asks only from absolute level 2.
// At level 2 with halfSize 0, uniformity 50, portrait level 1920 and height 270, the sigma is
// 96000 / 19200 + 1.35 = 6.35, within 2.5 to 9.
float coarseBlurSigma(const SkinParameterRecord& settings, std::int32_t level,
                      std::int32_t levelHeight, const LevelPlan& plan) {
  const std::int32_t absolute = level + plan.halfSize;
  const float spread = static_cast<float>(settings.uniformity * settings.portraitLevel) /
                       static_cast<float>(absolute * 9600);
  const float sigma = spread + static_cast<float>(levelHeight) / 200.0f;
  // The upper limit falls by one per level and stays at 5 from absolute level 6, so it remains
  // above the lower one, as clamp requires.
  return std::clamp(sigma, 2.5f, static_cast<float>(std::max(11 - absolute, 5)));
}

// The portrait level is halved as an integer, so 1081 counts as 1080. That gives 636 / 20 = 31.8,
// and 15.9 with halfSize 1.
double sharpenSigma(const SkinParameterRecord& settings, const LevelPlan& plan) {
  return static_cast<double>(settings.portraitLevel / 2 + 96) /
         (static_cast<double>(1 << plan.halfSize) * 20.0);
}

bool runEdgeDetection(FrameContext& frame, RunContext& run, xKernel* kernel,
                      const SkinParameterRecord& settings, const SkinLevelTable& table,
                      const LevelPlan& plan) {
  if (kernel == nullptr || kernel->device().expired()) return false;
  LevelStep step{frame,    run,  *kernel,
                 settings, plan, uploadTable(*kernel, table.thresholds, table.entryCount),
                 nullptr};
  if (!step.thresholds) return false;
  // halfSize 0 starts at frame level 3 and halfSize 1 at 2; larger values also start at 2. Each
  // level reads only its own images, so the levels do not depend on each other's order. An empty
  // range counts as success.
  for (std::int32_t i = std::max(2, kFirstEdgeLevel - plan.halfSize); i < step.end(); ++i) {
    if (!edgeDetection(step, i)) return false;
  }
  return true;
}

namespace {

// Runs `body` over a step with both tables uploaded; false when either cannot be.
template <class Body>
bool withBothTables(FrameContext& frame, RunContext& run, xKernel* kernel,
                    const SkinParameterRecord& settings, const SkinLevelTable& table,
                    const LevelPlan& plan, Body body) {
  if (kernel == nullptr || kernel->device().expired()) return false;
  const LevelStep step{frame,
                       run,
                       *kernel,
                       settings,
                       plan,
                       uploadTable(*kernel, table.thresholds, table.entryCount),
                       uploadTable(*kernel, table.detailWeights, table.entryCount)};
  // The body runs only with both buffers present. combineLevel1 reads just the weights, but still
  // fails when the thresholds cannot be uploaded.
  return step.thresholds && step.weights && body(step);
}

}  // namespace

bool runSmoothLevels(FrameContext& frame, RunContext& run, xKernel* kernel,
                     const SkinParameterRecord& settings, const SkinLevelTable& table,
                     const LevelPlan& plan) {
  return withBothTables(frame, run, kernel, settings, table, plan,
                        [](const LevelStep& step) { return smoothLevels(step, 1); });
}

bool runCombineLevel1(FrameContext& frame, RunContext& run, xKernel* kernel,
                      const SkinParameterRecord& settings, const SkinLevelTable& table,
                      const LevelPlan& plan) {
  return withBothTables(frame, run, kernel, settings, table, plan, combineLevel1);
}

}  // namespace vl
