// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_context.h"

#include <algorithm>
#include <limits>

#include "compute/device.h"
#include "kernels/kernel_names.h"
#include "runner/images.h"
#include "runner/kernel_name.h"

namespace mz {

using namespace parallelsdk;

namespace {

// Temporaries have four rows more than the frame, which the bicubic upscale's scratch
// needs, and 16 bytes per pixel.
constexpr std::int32_t kTempExtraRows = 4;
constexpr std::int32_t kTempPixelBytes = 16;
constexpr std::int32_t kTempImageCount = 3;
constexpr std::int32_t kYccPixelBytes = 8;
constexpr std::int32_t kMapPixelBytes = 4;

// The widest per-pixel row (a temporary's) and the tallest image (a temporary's) must
// still have an int32 pitch and height.
bool fitsWorkingImages(const xImageDesc& source) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  return source.width > 0 && source.height > 0 && source.width <= kMax / kTempPixelBytes &&
         source.height <= kMax - kTempExtraRows;
}

// A temporary keeps the source's window, orientation, planes and storage rows; kernels
// only ever see it through views of their own.
xImageDesc tempDesc(const xImageDesc& source) {
  xImageDesc desc = source;
  desc.height = source.height + kTempExtraRows;
  desc.pitch = kTempPixelBytes * source.width;
  desc.pixelSize = kTempPixelBytes;
  desc.format = kNoiseTempFormat;
  return desc;
}

// Level 0 of a working pyramid: top-down, its own storage, one plane.
xImageDesc baseDesc(const xImageDesc& source, std::int32_t pixelBytes, std::int32_t format) {
  xImageDesc desc;
  desc.width = source.width;
  desc.height = source.height;
  desc.pitch = pixelBytes * source.width;
  desc.pixelSize = pixelBytes;
  desc.format = format;
  return desc;
}

std::unique_ptr<xPyramid> makePyramid(const std::shared_ptr<xDevice>& device,
                                      const xImageDesc& base) {
  std::shared_ptr<xImage> level0 = device->createImage(base);
  auto pyramid = std::make_unique<xPyramid>();
  if (!pyramid->build(device, std::move(level0), kNoisePyramidLevels, 0)) return {};
  return pyramid;
}

}  // namespace

bool MZFilterRunner::Context::allocate(const std::shared_ptr<xDevice>& device,
                                       const xImageDesc& sourceDesc, const xImageDesc& outputDesc) {
  keptAnalysis.reset();
  if (!device || !fitsWorkingImages(sourceDesc)) return false;
  for (std::int32_t number = 0; number < kTempImageCount; ++number) {
    if (!tempImage(device, number, tempDesc(sourceDesc))) return false;
  }
  filter::resetImage(inputImage, std::make_unique<xImage>(sourceDesc));
  filter::resetImage(outputImage, std::make_unique<xImage>(outputDesc));

  const xImageDesc ycc = baseDesc(sourceDesc, kYccPixelBytes, kFormatYCC);
  const xImageDesc map = baseDesc(sourceDesc, kMapPixelBytes, kNoiseMapFormat);
  inputPyramid = makePyramid(device, ycc);
  resultPyramid = makePyramid(device, ycc);
  edgePyramid = makePyramid(device, map);
  orientationPyramid = makePyramid(device, map);
  if (!inputPyramid || !resultPyramid || !edgePyramid || !orientationPyramid) return false;

  // Zeroed, so a table level no fill reaches reads as no threshold and no strength.
  hostEdgeTable = std::make_unique<NoiseLevelTable>();
  hostCombineTable = std::make_unique<NoiseLevelTable>();

  edgeTable = device->createBuffer(kNoiseTableBytes);
  combineTable = device->createBuffer(kNoiseTableBytes);
  curveBuffer = device->createBuffer(sizeof(LightCurveTable));
  return edgeTable && combineTable && curveBuffer;
}

bool bindFrames(MZFilterRunner::Context& context, xDevice& device, const filter::FrameSource& frame,
                const filter::FrameSource& output) {
  if (!context.inputImage || !context.outputImage) return false;
  return filter::bindFrame(device, frame, *context.inputImage) &&
         filter::bindFrame(device, output, *context.outputImage);
}

bool queueConversion(MZFilterRunner::Context& context, xKernel& kernel, std::int32_t levels) {
  const std::shared_ptr<xImage> level0 =
      context.inputPyramid ? context.inputPyramid->level(0) : nullptr;
  if (!level0 || !context.inputImage) return false;
  context.keptAnalysis.reset();
  xKernelCall& convert = kernel
                             .call(filter::kernelName(parallelsdk::kernels::kYccFromPrefix,
                                                      context.inputImage->desc()))
                             .argImage(context.inputImage, true)
                             .argImage(level0, false);
  convert.rows = level0->desc().height;
  convert.columns = level0->desc().width;
  // Fewer than two levels need no reduction (the pyramid reads 0 as all of them).
  return context.inputPyramid->downsample(&kernel, std::max(levels, 1));
}

bool bindFrameAndConvert(MZFilterRunner::Context& context, xKernel& kernel,
                         const filter::FrameSource& frame, const filter::FrameSource& output,
                         std::int32_t levels) {
  // Without the device nothing queued could ever run.
  const std::shared_ptr<xDevice> device = kernel.device().lock();
  return device && bindFrames(context, *device, frame, output) &&
         queueConversion(context, kernel, levels);
}

}  // namespace mz
