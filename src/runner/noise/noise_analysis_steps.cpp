// Copyright Quorvane. All rights reserved.
// The noise run's analysis steps: the edge-strength and orientation maps of every frame of
// the window, level by level from the coarsest, queued on the run's kernel queue.
#include <optional>

#include "compute/image.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "runner/noise/noise_analysis_steps.h"
#include "runner/noise/noise_steps.h"

namespace mz {

using namespace parallelsdk;

namespace {

// The pooled temporary both analyses write their intermediate map into. One serves every
// frame and level of a context: the queue runs its calls one after the other.
constexpr std::int32_t kScratchTemp = 1;

// The two finest table levels are detected in luma only and blurred once.
constexpr std::int32_t kFinestTableLevels = 2;
// Table levels from here on are only copied by the smoothing, which reads no orientation
// there.
constexpr std::int32_t kOrientedTableLevels = 8;
// From this table level on the current frame is oriented in its colour differences too.
constexpr std::int32_t kColourOrientedTableLevel = 3;

// The context's scratch seen as a map of `desc`'s geometry; empty when the context has no
// scratch or the scratch's storage cannot hold the map (the pooled temporaries keep the
// size they were first made with).
std::optional<xImageArg> scratchView(const MZFilterRunner::Context& context,
                                     const xImageDesc& desc) {
  xImageArg view = context.tempView(kScratchTemp, desc);
  const std::shared_ptr<xImage> image = view.image.lock();
  if (!image || !image->storage()) return std::nullopt;
  if (storageBytes(desc, desc.height) > image->storage()->size()) return std::nullopt;
  return view;
}

std::shared_ptr<xImage> levelOf(const std::shared_ptr<xPyramid>& pyramid, std::int32_t level) {
  return pyramid ? pyramid->level(level) : nullptr;
}

void coverImage(xKernelCall& call, const xImage& image) {
  call.rows = image.desc().height;
  call.columns = image.desc().width;
}

using QueueLevel = bool (*)(std::size_t, MZFilterRunner::Context&, xKernel*,
                            const std::shared_ptr<xBuffer>&, std::int32_t, std::int32_t);

// Every selected frame in window order, each from its top pyramid level down to the first
// analysed one; false at the first level that could not be queued.
bool analyseWindow(const NoiseContexts& contexts, const FrameSelection& analysed, xKernel* kernel,
                   const NoiseRecord& record, std::int32_t levelOffset, QueueLevel queueLevel) {
  if (contexts.empty() || !contexts.front()) return false;
  const std::shared_ptr<xBuffer>& edgeTable = contexts.front()->edgeTable;
  const std::int32_t first = firstAnalysedPyramidLevel(record, levelOffset);
  for (std::size_t i = 0; i < contexts.size(); ++i) {
    MZFilterRunner::Context* context = contexts[i].get();
    if (context == nullptr || !context->inputPyramid) return false;
    if (i < analysed.size() && !analysed[i]) continue;
    const auto top = static_cast<std::int32_t>(context->inputPyramid->levels().size()) - 1;
    for (std::int32_t level = top; level >= first; --level) {
      if (!queueLevel(i, *context, kernel, edgeTable, level, levelOffset)) return false;
    }
  }
  return true;
}

}  // namespace

bool queueEdgeLevel(std::size_t /*frameIndex*/, MZFilterRunner::Context& context,
                    xKernel* kernel, const std::shared_ptr<xBuffer>& edgeTable,
                    std::int32_t level, std::int32_t levelOffset) {
  if (kernel == nullptr || !edgeTable) return false;
  const std::shared_ptr<xImage> input = levelOf(context.inputPyramid, level);
  const std::shared_ptr<xImage> edges = levelOf(context.edgePyramid, level);
  if (!input || !edges) return false;
  const std::optional<xImageArg> scratch = scratchView(context, edges->desc());
  if (!scratch) return false;

  const std::int32_t tableLevel = level + levelOffset;
  const bool fine = tableLevel < kFinestTableLevels;
  const EdgeDetectorSettings settings{tableLevel, 1, level + 1 < kNoisePyramidLevels ? 1 : 0,
                                      fine ? 0 : 1};
  xKernelCall& detect = kernel->call(fine ? kEdgeDetectorFastName : kEdgeDetectorName)
                            .argImage(input, true)
                            .argImage(edges, false)
                            .argView(*scratch, false)
                            .argBuffer(edgeTable, true)
                            .argBytes(settings);
  coverImage(detect, *input);

  // The detector left the same map in both images; each pass blurs one into the other and
  // the last ends in the edge-strength map.
  const auto blur = [&](const xImageArg& from, const xImageArg& to) {
    coverImage(kernel->call(kBlurEdgesName).argView(from, true).argView(to, false), *input);
  };
  const xImageArg map{edges, edges->desc()};
  if (!fine) blur(map, *scratch);
  blur(*scratch, map);
  return true;
}

bool queueGradientLevel(std::size_t frameIndex, MZFilterRunner::Context& context,
                        xKernel* kernel, const std::shared_ptr<xBuffer>& edgeTable,
                        std::int32_t level, std::int32_t levelOffset) {
  if (kernel == nullptr || !edgeTable) return false;
  const std::int32_t tableLevel = level + levelOffset;
  if (tableLevel >= kOrientedTableLevels) return true;
  const std::shared_ptr<xImage> input = levelOf(context.inputPyramid, level);
  const std::shared_ptr<xImage> edges = levelOf(context.edgePyramid, level);
  const std::shared_ptr<xImage> orientation = levelOf(context.orientationPyramid, level);
  if (!input || !edges || !orientation) return false;
  const std::optional<xImageArg> scratch = scratchView(context, edges->desc());
  if (!scratch) return false;

  // Only the current frame is smoothed, so only it needs colour-difference codes.
  const bool colour = frameIndex == 0 && tableLevel >= kColourOrientedTableLevel;
  const GradientSettings settings{tableLevel, colour ? 1 : 0};
  xKernelCall& orient = kernel->call(kGradientName)
                            .argImage(input, true)
                            .argImage(edges, true)
                            .argView(*scratch, false)
                            .argBytes(settings);
  coverImage(orient, *input);
  xKernelCall& correct = kernel->call(kGradientCorrectionName)
                             .argView(*scratch, true)
                             .argImage(orientation, false)
                             .argBytes(settings);
  coverImage(correct, *input);
  return true;
}

bool noiseEdgeStep(const NoiseContexts& contexts, xKernel* kernel, const NoiseRecord& record,
                   std::int32_t levelOffset) {
  return noiseEdgeStep(contexts, {}, kernel, record, levelOffset);
}

bool noiseEdgeStep(const NoiseContexts& contexts, const FrameSelection& analysed, xKernel* kernel,
                   const NoiseRecord& record, std::int32_t levelOffset) {
  return analyseWindow(contexts, analysed, kernel, record, levelOffset, &queueEdgeLevel);
}

bool noiseGradientStep(const NoiseContexts& contexts, xKernel* kernel, const NoiseRecord& record,
                       std::int32_t levelOffset) {
  return noiseGradientStep(contexts, {}, kernel, record, levelOffset);
}

bool noiseGradientStep(const NoiseContexts& contexts, const FrameSelection& analysed,
                       xKernel* kernel, const NoiseRecord& record, std::int32_t levelOffset) {
  return analyseWindow(contexts, analysed, kernel, record, levelOffset, &queueGradientLevel);
}

}  // namespace mz
