// Copyright Quorvane. All rights reserved.
// The skeleton of one render's pixel work: the output image, the render window and the
// host's GPU arguments, and the choice between the GPU operations and the CPU path.
//
// process() runs nothing when the render window is empty or not inside the output image's
// bounds; otherwise preProcess, then the OpenCL, CUDA or Metal operation for the first of
// them the host enabled, else the CPU path, then postProcess. The CPU path calls
// multiThreadProcessImages once, on the calling thread, with the whole render window: a
// processor that spreads its own work (over a device's workers) needs nothing more.
// multiThread() is the alternative for work done band by band: it splits the render
// window into horizontal bands and runs them on the host's threads through the
// multi-thread suite. An exception thrown in any band comes back out of multiThread on
// the calling thread; it never reaches the host's thread code.
#pragma once

#include "ofx/api/core.h"

namespace OFX {

class Image;
class ImageEffect;
struct RenderArguments;

class ImageProcessor {
 public:
  explicit ImageProcessor(ImageEffect& effect) : _effect(effect) {}
  virtual ~ImageProcessor() = default;
  ImageProcessor(const ImageProcessor&) = delete;
  ImageProcessor& operator=(const ImageProcessor&) = delete;

  void setDstImg(Image* image) { _dstImg = image; }
  void setRenderWindow(OfxRectI window) { _renderWindow = window; }
  // The GPU enable flags and the host's queues or streams of one render.
  void setGPURenderArgs(const RenderArguments& args);

  // Band `threadIndex` of `threadCount` of the render window, to multiThreadProcessImages.
  virtual void multiThreadFunction(unsigned int threadIndex, unsigned int threadCount);
  // Runs the bands on up to `threads` host threads (0: as many as the host has CPUs), at
  // most one band per row; on the calling thread when the host has no multi-thread suite.
  virtual void multiThread(unsigned int threads = 0);

  virtual void preProcess() {}
  virtual void processImagesOpenCL() {}
  virtual void processImagesCUDA() {}
  virtual void processImagesMetal() {}
  virtual void multiThreadProcessImages(OfxRectI window) = 0;
  virtual void postProcess() {}
  virtual void process();

 protected:
  ImageEffect& _effect;
  Image* _dstImg = nullptr;
  OfxRectI _renderWindow{};
  bool _isEnabledOpenCLRender = false;
  bool _isEnabledCudaRender = false;
  bool _isEnabledMetalRender = false;
  void* _pOpenCLCmdQ = nullptr;
  void* _pCudaStream = nullptr;
  void* _pMetalCmdQ = nullptr;
};

}  // namespace OFX
