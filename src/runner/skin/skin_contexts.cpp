// Copyright Quorvane. All rights reserved.
#include "runner/skin/skin_contexts.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "compute/device.h"
#include "compute/kernel.h"
#include "kernels/kernel_names.h"
#include "runner/images.h"
#include "runner/kernel_name.h"

namespace vl {

using namespace parallelsdk;

namespace {

// Creates the working images of a frame and of a render once, then rebinds them to new host memory
// for each use. The allocate methods derive every size from the source descriptor, after a range
// check that keeps the pitch and height arithmetic within int32. For a frame, allocate comes
// first, then prepare with 0 levels to bind the pixels, then prepare with a level count to queue
// the conversion that reads them. For a render, bind follows allocate and drops the per-render
// results while keeping the allocated images.
constexpr std::int32_t kYccPixelBytes = 8;
constexpr std::int32_t kTempPixelBytes = 16;
// Temporaries are never smaller than this, so the model inputs' scaling passes fit them
// for small frames too; four spare rows take the enlargement scratch's extra rows.
constexpr std::int32_t kLeastFrameTempSide = 640;
constexpr std::int32_t kLeastHalfTempSide = 320;
constexpr std::int32_t kTempExtraRows = 4;

constexpr std::int32_t kFeatureSide = 384;
constexpr std::int32_t kPersonLabelSide = 512;
constexpr std::int32_t kTensorPlanes = 3;
constexpr std::int32_t kTensorSampleBytes = 4;
// The model inputs' shapes (width x height) by slot.
constexpr std::array<std::array<std::int32_t, 2>, kModelInputSlots> kModelInputShapes{{
    {512, 512},
    {512, 288},
    {288, 512},
    {640, 480},
    {kFeatureSide, kFeatureSide},
    {kFeatureSide, kFeatureSide},
    {kFeatureSide, kFeatureSide},
    {kFeatureSide, kFeatureSide},
    {kFeatureSide, kFeatureSide},
}};
// The mask-set entries the mask steps use; the others stay empty.
constexpr std::initializer_list<std::size_t> kMaskSetEntries = {0, 1, 2, 4, 6, 8, 10};

xImageDesc sized(const xImageDesc& level, std::int32_t pixelBytes, std::int32_t format) {
  return filter::contiguousDesc(level.width, level.height, pixelBytes, format);
}

// The spare rows are added after the minimum is applied: a 400 x 300 level gives 640 x 644 at the
// frame minimum, and 1920 x 1080 gives 1920 x 1084.
xImageDesc tempDesc(const xImageDesc& level, std::int32_t leastSide) {
  return filter::contiguousDesc(std::max(level.width, leastSide),
                                std::max(level.height, leastSide) + kTempExtraRows, kTempPixelBytes,
                                kTempFormat);
}

// The widest row (a temporary's) and the tallest image must keep an int32 pitch and
// height.
bool fitsWorkingImages(const xImageDesc& source) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Dividing the limit avoids the overflow that multiplying the width could cause: at 16 bytes per
  // pixel the widest accepted source is 134217727 pixels.
  return source.width > 0 && source.height > 0 && source.width <= kMax / kTempPixelBytes &&
         source.height <= kMax - kTempExtraRows;
}

// Success is read from the slot after the reset, so callers can chain these calls and stop at the
// first failure.
bool make(const std::shared_ptr<xDevice>& device, std::shared_ptr<xImage>& slot,
          const xImageDesc& desc) {
  filter::resetImage(slot, device->createImage(desc));
  return slot != nullptr;
}

// The base image becomes level 0 of the pyramid, whatever frame level its size stands for. A
// failed build gives null.
std::unique_ptr<xPyramid> makePyramid(const std::shared_ptr<xDevice>& device,
                                      const xImageDesc& base, std::int32_t levels,
                                      std::uint64_t tag) {
  std::shared_ptr<xImage> level0 = device->createImage(base);
  auto pyramid = std::make_unique<xPyramid>();
  if (!pyramid->build(device, std::move(level0), levels, tag)) return {};
  return pyramid;
}

}  // namespace

xImageDesc frameTempDesc(const xImageDesc& sourceDesc) {
  return tempDesc(sourceDesc, kLeastFrameTempSide);
}

xImageDesc halfTempDesc(const xImageDesc& sourceDesc) {
  // Halving comes before the minimum: a 400 x 300 source becomes 200 x 150 and then 320 x 324.
  return tempDesc(halfSize(sourceDesc), kLeastHalfTempSide);
}

bool FrameContext::allocate(const std::shared_ptr<xDevice>& device, const xImageDesc& sourceDesc,
                            const xImageDesc& /*outputDesc*/) {
  if (!device || !fitsWorkingImages(sourceDesc)) return false;
  // This image is made from the descriptor alone, without the device; prepare with 0 levels binds
  // the host pixels to it.
  filter::resetImage(inputImage, std::make_unique<xImage>(sourceDesc));
  // The pyramid is built in a local, so a failed build leaves framePyramid as it was.
  std::unique_ptr<xPyramid> pyramid =
      makePyramid(device, sized(sourceDesc, kYccPixelBytes, kFormatYCC), kFramePyramidLevels, 0);
  if (!pyramid) return false;
  framePyramid = std::move(pyramid);
  hashBuffer = device->createBuffer(kHashBufferBytes);
  return hashBuffer != nullptr;
}

bool FrameContext::prepare(xKernel& kernel, const filter::FrameSource& frame,
                           const filter::FrameSource& /*output*/, std::int32_t levels) {
  // This call must precede the one with a level count, because the conversion below reads whatever
  // inputImage is bound to.
  if (levels == 0) {
    const std::shared_ptr<xDevice> device = kernel.device().lock();
    // Without the device no binding could be used: report it rather than run on the last
    // render's storage.
    if (!device || !inputImage || !filter::bindFrame(*device, frame, *inputImage)) return false;
    // The context is reused for other frames, so the last frame's count must not carry over.
    faceCount = 0;
    return true;
  }
  const std::shared_ptr<xImage> level0 = framePyramid ? framePyramid->level(0) : nullptr;
  if (!level0 || !inputImage) return false;
  // The kernel is chosen by the input's descriptor, so the host's pixel layout decides which
  // conversion runs.
  xKernelCall& convert =
      kernel.call(filter::kernelName(parallelsdk::kernels::kYccFromPrefix, inputImage->desc()))
          .argImage(inputImage, true)
          .argImage(level0, false);
  convert.rows = level0->desc().height;
  convert.columns = level0->desc().width;
  // A false result here can come after the conversion call has already been made on the queue.
  return framePyramid->downsample(&kernel, levels);
}

bool RunContext::allocate(const std::shared_ptr<xDevice>& device, const xImageDesc& sourceDesc,
                          const xImageDesc& outputDesc) {
  if (!device || !fitsWorkingImages(sourceDesc)) return false;
  // A 1920 x 1080 source gives 960 x 540 for l1 and 480 x 270 for l2.
  const xImageDesc l1 = halfSize(sourceDesc);
  const xImageDesc l2 = halfSize(l1);
  if (!tempImage(device, kFrameTemp, frameTempDesc(sourceDesc)) ||
      !tempImage(device, kHalfTemp1, halfTempDesc(sourceDesc)) ||
      !tempImage(device, kHalfTemp2, halfTempDesc(sourceDesc))) {
    return false;
  }
  // Like the input image, the output gets only a descriptor here and its storage in bind.
  filter::resetImage(outputImage, std::make_unique<xImage>(outputDesc));

  const xImageDesc ycc0 = sized(sourceDesc, kYccPixelBytes, kFormatYCC);
  const xImageDesc ycc1 = sized(l1, kYccPixelBytes, kFormatYCC);
  if (!make(device, previewMaskSmall, sized(l1, 1, kMaskFormat)) ||
      !make(device, previewMaskFull, sized(sourceDesc, 1, kMaskFormat)) ||
      !make(device, frameUp1, ycc1) || !make(device, workUp1, ycc1) ||
      !make(device, frameUp0, ycc0) || !make(device, workUp0, ycc0)) {
    return false;
  }

  const xImageDesc levelData = sized(l2, 4, kLevelDataFormat);
  // Indices inside these pyramids are offset from frame levels: level 0 of workPyramid is frame
  // level 1, and level 0 of the edge and orientation pyramids is frame level 2.
  workPyramid = makePyramid(device, ycc1, kWorkPyramidLevels, 1);
  edgePyramid = makePyramid(device, levelData, kLevelDataLevels, 2);
  orientationPyramid = makePyramid(device, levelData, kLevelDataLevels, 2);
  if (!workPyramid || !edgePyramid || !orientationPyramid) return false;

  xImageDesc quarterMask = sized(l2, 4, kMask4Format);
  quarterMask.storageRows = l2.height;
  for (std::shared_ptr<xImage>& slot : quarterMasks) {
    if (!make(device, slot, quarterMask)) return false;
  }
  // Both sets get the same seven entries, quarterSet at l2 and halfSet at l1. Entries 3, 5, 7, 9
  // and 11 stay null and must not be used as images.
  for (const auto& [set, level] : {std::pair{&quarterSet, l2}, std::pair{&halfSet, l1}}) {
    for (const std::size_t entry : kMaskSetEntries) {
      if (!make(device, (*set)[entry], sized(level, 8, kMask4Format))) return false;
    }
  }
  for (std::size_t slot = 0; slot < kModelInputSlots; ++slot) {
    const auto [width, height] = kModelInputShapes[slot];
    xImageDesc tensor = filter::contiguousDesc(width, height, kTensorSampleBytes, kTensorFormat);
    // The descriptor is built for one plane and then extended to three, each of height rows: a 512
    // x 512 input holds 3 x 512 x 512 floats.
    tensor.planes = kTensorPlanes;
    tensor.storageRows = height;
    if (!make(device, modelInputs[slot], tensor)) return false;
  }
  for (std::shared_ptr<xImage>& slot : featureLabels) {
    if (!make(device, slot, filter::contiguousDesc(kFeatureSide, kFeatureSide, 1, kMaskFormat)))
      return false;
  }
  return make(device, personLabels,
              filter::contiguousDesc(kPersonLabelSide, kPersonLabelSide, 1, kMaskFormat));
}

bool RunContext::bind(xKernel& kernel, const filter::FrameSource& /*current*/,
                      const filter::FrameSource& output) {
  const std::shared_ptr<xDevice> device = kernel.device().lock();
  // An output left bound to the last render's frame would let the compose write into
  // memory the host may have freed.
  if (!device || !outputImage || !filter::bindFrame(*device, output, *outputImage)) return false;
  // The clearing starts only once the output is bound, so a failed bind leaves the earlier state
  // whole.
  toneCurveCache.reset();
  colorTablesCache.reset();
  frameUp1Ref.reset();
  workUp1Ref.reset();
  // A null mask means that none was made in this render. createPreviewMask tests for that, and
  // without this reset it would draw the last render's faces or person.
  for (std::shared_ptr<xImage>& mask : faceMasks) mask.reset();
  personMask.reset();
  personWideMask.reset();
  trackedFaces.clear();
  return true;
}

}  // namespace vl
