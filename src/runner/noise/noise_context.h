// Copyright Quorvane. All rights reserved.
// The noise runner and its per-frame working context.
//
// A binding keeps one context per frame of the temporal window and geometry. allocate
// makes, once, everything a run needs on the device: three 16-byte-per-pixel temporary
// images, the eight-level working pyramids (the converted frame, its edge-strength and
// orientation maps, the smoothed result), the two level tables with their host copies
// and the Light curve. Every run then re-binds the host frame and output in place
// (bindFrames) and, unless the context still holds the frame's analysis from an earlier
// render (noise_kept_analysis.h), queues the frame's conversion into level 0 of the input
// pyramid and its reduction into the coarser levels. Failures are false; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "compute/buffer.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/pyramid.h"
#include "kernels/noise/level_table_args.h"
#include "runner/context.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_frame_analysis.h"
#include "runner/noise/noise_run_data.h"
#include "runner/runner.h"

namespace mz {

// Levels of every working pyramid of a noise context.
inline constexpr std::int32_t kNoisePyramidLevels = 8;
// Pixel-format codes that mark the context's own images.
inline constexpr std::int32_t kNoiseTempFormat = 0x100;
inline constexpr std::int32_t kNoiseMapFormat = 0x80;

// The noise pipeline's runner; the video pipeline derives from it and implements run.
class MZFilterRunner : public filter::Runner<InputData, ResultData> {
 public:
  class Context;

  // The single-frame run on a noise profile of the frame's own: `source` carries an
  // allocated noise context of its geometry. The profile is the previous result's when
  // it holds one, else estimated from the frame; the result keeps it. The conventions
  // are those of run.
  Result& runProfiled(Result& out, const std::shared_ptr<parallelsdk::xDevice>& device,
                      const InputData& input, const Result& previous,
                      const filter::FrameSource& source, const filter::FrameSource& output,
                      const std::uint8_t* hostFlags);
};

class MZFilterRunner::Context : public filter::vContext {
 public:
  // Makes the context's images, pyramids and buffers for frames of `sourceDesc`; false on
  // the first that cannot be made. A second allocate keeps the pooled temporaries and
  // replaces everything else; the host table blocks come back zeroed and nothing is kept.
  bool allocate(const std::shared_ptr<parallelsdk::xDevice>& device,
                const parallelsdk::xImageDesc& sourceDesc,
                const parallelsdk::xImageDesc& outputDesc) override;

  std::shared_ptr<parallelsdk::xImage> inputImage;  // the host frame, wrapped
  // YCC (8 bytes per pixel); level 0 is the converted frame.
  std::shared_ptr<parallelsdk::xPyramid> inputPyramid;
  // Four bytes per pixel: edge strength of luma, red and blue difference, then zero.
  std::shared_ptr<parallelsdk::xPyramid> edgePyramid;
  // Four bytes per pixel: one orientation code per channel, then zero.
  std::shared_ptr<parallelsdk::xPyramid> orientationPyramid;
  std::shared_ptr<parallelsdk::xImage> outputImage;  // the host output, wrapped
  // YCC: each level's smoothed and combined result.
  std::unique_ptr<parallelsdk::xPyramid> resultPyramid;
  std::shared_ptr<parallelsdk::xBuffer> edgeTable;     // thresholds, a NoiseLevelTable
  std::shared_ptr<parallelsdk::xBuffer> combineTable;  // blend strengths, a NoiseLevelTable
  std::unique_ptr<NoiseLevelTable> hostEdgeTable;
  std::unique_ptr<NoiseLevelTable> hostCombineTable;
  std::shared_ptr<parallelsdk::xBuffer> curveBuffer;  // a LightCurveTable
  std::optional<LightCache> lightCache;               // the last curve made with this context
  // What the input, edge and orientation pyramids hold for the renders that follow; empty
  // when they hold nothing a render may reuse.
  std::optional<KeptAnalysis> keptAnalysis;
  // Host copies of analysis levels a render overwrites and puts back when it is done.
  std::vector<std::uint8_t> savedLevels;
};

// Binds `frame` and `output` to the context's input and output images on `device`, without
// copying them. False when the context has no input or output image or a frame cannot be
// wrapped.
bool bindFrames(MZFilterRunner::Context& context, parallelsdk::xDevice& device,
                const filter::FrameSource& frame, const filter::FrameSource& output);

// Queues on `kernel` the bound frame's conversion into level 0 of the input pyramid followed
// by the reduction of levels 1 .. levels - 1; the context then keeps no analysis. False,
// with nothing queued, when the context has no input image or no level 0.
bool queueConversion(MZFilterRunner::Context& context, parallelsdk::xKernel& kernel,
                     std::int32_t levels);

// bindFrames on the kernel's device, then queueConversion. False, with nothing queued, when
// the kernel's device is gone or either fails.
bool bindFrameAndConvert(MZFilterRunner::Context& context, parallelsdk::xKernel& kernel,
                         const filter::FrameSource& frame, const filter::FrameSource& output,
                         std::int32_t levels);

}  // namespace mz
