// Copyright Quorvane. All rights reserved.
#include "runner/grain/hx_context.h"

#include <limits>

#include "compute/device.h"
#include "kernels/grain/color_lut_args.h"
#include "kernels/grain/lut_args.h"
#include "runner/grain/halation_settings.h"
#include "runner/images.h"

namespace filter::hx {

using namespace parallelsdk;

namespace {

// Bytes per pixel: four 16-bit channels in the colour images, one 4-byte sample in a grain plane.
constexpr std::int32_t kRgba16Bytes = 8;
constexpr std::int32_t kPlaneBytes = 4;

// A context image: top-down, its own packed rows, one plane.
xImageDesc ownDesc(std::int32_t width, std::int32_t height, std::int32_t pixelBytes,
                   std::int32_t format) {
  xImageDesc d;
  d.width = width;
  d.height = height;
  d.pixelSize = pixelBytes;
  d.pitch = laidOutPitch(width, pixelBytes);
  d.storageRows = height;
  d.format = format;
  return d;
}

// The widest row (the full-size working image's) and the scratch, the frame transposed,
// must keep an int32 pitch.
bool fitsWorkingImages(const xImageDesc& source) {
  // The limit is divided by the pixel size instead of the side being multiplied by it, so the
  // check itself cannot overflow: (2147483647 - 15) / 8 lets each side reach 268435454 pixels.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max() - 15;
  return source.width > 0 && source.height > 0 && source.width <= kMax / kRgba16Bytes &&
         source.height <= kMax / kRgba16Bytes;
}

bool makePlanes(const std::shared_ptr<xDevice>& device, GrainPlanes& planes,
                const xImageDesc& desc) {
  for (auto& p : planes) {
    resetImage(p, makeImageOnDevice(device, desc));
    if (!p) return false;
  }
  return true;
}

}  // namespace

bool HXContext::allocate(const std::shared_ptr<xDevice>& device, const xImageDesc& sourceDesc,
                         const xImageDesc& outputDesc) {
  if (!device || !fitsWorkingImages(sourceDesc)) return false;
  // Odd sizes round down: a 1921 x 1081 frame gets 960 x 540 light layers and grain planes.
  const std::int32_t w = sourceDesc.width / 2;
  const std::int32_t h = sourceDesc.height / 2;
  const xImageDesc full =
      ownDesc(sourceDesc.width, sourceDesc.height, kRgba16Bytes, kWorkingImageFormat);
  const xImageDesc half = ownDesc(w, h, kRgba16Bytes, kHalfImageFormat);

  // These two are made from a layout alone, without the device; bind gives them their pixels on
  // each run.
  resetImage(input, std::make_unique<xImage>(sourceDesc));
  resetImage(output, std::make_unique<xImage>(outputDesc));
  resetImage(plain, makeImageOnDevice(device, full));
  resetImage(graded, makeImageOnDevice(device, full));
  for (auto* layer : {&halationColor, &halationWide, &bloomColor, &halationSource}) {
    resetImage(*layer, makeImageOnDevice(device, half));
  }
  const xImageDesc planeDesc = ownDesc(w, h, kPlaneBytes, kGrainPlaneFormat);
  const bool planes =
      makePlanes(device, grainA, planeDesc) && makePlanes(device, grainB, planeDesc);

  toneTableA = device->createBuffer(::hx::kGradingSetBytes);
  toneTableB = device->createBuffer(::hx::kGradingSetBytes);
  colorLut = device->createBuffer(::hx::kernels::kGrainLutBytes);
  // colorLut is a new buffer, so the record of what the old one held must go; otherwise
  // applyColorLut could find a match, skip computing the cube and grade through a buffer that was
  // not filled.
  cube.forget();
  // The largest image blurred is the graded one: the scratch holds it transposed.
  const std::shared_ptr<xImage> scratch =
      tempImage(device, kBlurScratchNumber, transposedDesc(full));
  // The size is checked because the scratch is pooled and can outlive an earlier allocate: one too
  // small for this frame fails here, before a blur could write past its end. A 1920 x 1080 frame
  // needs at least 1080 * 8 * 1920 = 16588800 bytes.
  return planes && plain && graded && halationColor && halationWide && bloomColor &&
         halationSource && toneTableA && toneTableB && colorLut && scratch &&
         scratch->storage()->size() >=
             static_cast<std::uint64_t>(blurScratchBytes(sourceDesc.width, sourceDesc.height));
}

bool HXContext::bind(xKernel& kernel, const FrameSource& source, const FrameSource& frameOutput) {
  if (source.pixels == nullptr || frameOutput.pixels == nullptr || source.desc.width <= 0 ||
      source.desc.height <= 0 || !input || !output || !plain) {
    return false;
  }
  // The working images are made for one frame size: the kernels would read a larger frame
  // past its bytes, or write past the end of a smaller output.
  const xImageDesc& made = plain->desc();
  if (source.desc.width != made.width || source.desc.height != made.height ||
      frameOutput.desc.width < made.width || frameOutput.desc.height < made.height) {
    return false;
  }
  // The layouts are taken over before the pixels are wrapped, so input and output carry this
  // frame's own pitch and format, which may differ from those allocate was given; applyColorLut
  // picks its kernel by input's layout.
  input->desc() = source.desc;
  output->desc() = frameOutput.desc;
  const std::shared_ptr<xDevice> device = kernel.device().lock();
  if (!device || !bindFrame(*device, source, *input) || !bindFrame(*device, frameOutput, *output)) {
    return false;
  }
  // Both sets are cleared because the apply is given grainA even when the synthesis is skipped,
  // and would otherwise find the previous frame's grain there.
  for (const GrainPlanes* set : {&grainA, &grainB}) {
    for (const auto& p : *set) {
      if (!p) return false;
      p->zero();
    }
  }
  return true;
}

// Looks the image up without creating it; the key, temp_1 here, has to match the name the pool
// files the scratch under.
std::shared_ptr<xImage> HXContext::blurScratch() const {
  const auto found = _images.find("temp_" + std::to_string(kBlurScratchNumber));
  return found == _images.end() ? nullptr : found->second;
}

LightImages HXContext::lightImages() const {
  return LightImages{graded, halationSource, halationColor, halationWide, bloomColor};
}

ColorLutRunBuffers HXContext::colorLutBuffers() const {
  return ColorLutRunBuffers{toneTableA, toneTableB, colorLut};
}

}  // namespace filter::hx
