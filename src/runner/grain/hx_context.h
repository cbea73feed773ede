// Copyright Quorvane. All rights reserved.
// The grain run's per-frame working context.
//
// A binding makes one context per source geometry and keeps it from frame to frame;
// allocate makes, once, every image and buffer a run of that geometry needs: the plain and
// graded 16-bit RGBA working images of the frame's size, the three work and three grain
// planes and the four light layers at half size, the colour LUT's two table buffers and its
// 65-point cube (kept from frame to frame while what it is built from stays the same), and
// the one transposed scratch every blur of a run writes through (pooled
// as temporary image 1). Every run binds the host frame and output in place (bind) and
// starts from zeroed grain planes. A context serves one run at a time.
#pragma once

#include <memory>

#include "compute/buffer.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/context.h"
#include "runner/frame_source.h"
#include "runner/grain/color_lut_step.h"
#include "runner/grain/grain_steps.h"
#include "runner/grain/hx_lut.h"
#include "runner/grain/kept_cube.h"
#include "runner/grain/light_steps.h"

namespace filter::hx {

// Pixel-format codes of the context's own images.
inline constexpr std::int32_t kGrainPlaneFormat = 0;
inline constexpr std::int32_t kWorkingImageFormat = 0x20;
inline constexpr std::int32_t kHalfImageFormat = 0x100;
// The pool number of the blurs' scratch.
inline constexpr std::int32_t kBlurScratchNumber = 1;

class HXContext : public vContext {
 public:
  // Makes every image and buffer for frames of `sourceDesc`; false without a device, for an
  // empty source, or when anything cannot be made. A second allocate replaces everything
  // but the pooled scratch.
  bool allocate(const std::shared_ptr<parallelsdk::xDevice>& device,
                const parallelsdk::xImageDesc& sourceDesc,
                const parallelsdk::xImageDesc& outputDesc) override;

  // Makes the frame's and the output's pixels, in their own layouts, the storage of `input`
  // and `output` on the kernel's device and zeroes the grain planes. False when either has
  // no pixels, the source is empty or not of the size the context was made for, the output
  // is smaller, the device is gone, or a frame cannot be wrapped.
  bool bind(parallelsdk::xKernel& kernel, const FrameSource& source, const FrameSource& output);

  // The blurs' scratch; null before allocate.
  std::shared_ptr<parallelsdk::xImage> blurScratch() const;
  LightImages lightImages() const;
  ColorLutRunBuffers colorLutBuffers() const;

  std::shared_ptr<parallelsdk::xImage> halationColor;
  std::shared_ptr<parallelsdk::xImage> halationWide;
  std::shared_ptr<parallelsdk::xImage> bloomColor;
  std::shared_ptr<parallelsdk::xImage> halationSource;
  std::shared_ptr<parallelsdk::xImage> input;   // the host frame, wrapped
  std::shared_ptr<parallelsdk::xImage> output;  // the host output, wrapped
  std::shared_ptr<parallelsdk::xImage> plain;   // the frame without the colour LUT
  std::shared_ptr<parallelsdk::xImage> graded;  // the frame through the colour LUT
  GrainPlanes grainA;                           // the grain planes the apply reads
  GrainPlanes grainB;                           // the work planes of the synthesis
  std::shared_ptr<parallelsdk::xBuffer> toneTableA;
  std::shared_ptr<parallelsdk::xBuffer> toneTableB;
  std::shared_ptr<parallelsdk::xBuffer> colorLut;
  std::shared_ptr<HXLUT> lut;  // the host tables of the current colour LUT
  KeptCube cube;               // what colorLut holds
};

}  // namespace filter::hx
