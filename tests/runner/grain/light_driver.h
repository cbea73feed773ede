// Copyright Quorvane. All rights reserved.
// A small driver of the runner's halation and bloom steps for one grain frame on the CPU
// device, over images of the sizes a run's context holds for a frame of the given size, with
// a disc to light. For tests and benchmarks of the light steps alone.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/grain/rgb16_pixel.h"
#include "runner/grain/halation_settings.h"
#include "runner/grain/light_steps.h"

namespace filter::hx::test {

using namespace ::hx;
using ::hx::kernels::Rgba16Pixel;
using parallelsdk::xImage;
using parallelsdk::xImageDesc;
using parallelsdk::xKernel;

xImageDesc desc(int w, int h, int pixelSize = 8) {
  xImageDesc d;
  d.width = w;
  d.height = h;
  d.pixelSize = pixelSize;
  d.pitch = parallelsdk::laidOutPitch(w, pixelSize);
  d.storageRows = h;
  return d;
}

// A small driver of the light steps: the images a run's context holds and the queue.
struct LightDriver {
  LightDriver(int frameWidth, int frameHeight) : width(frameWidth), height(frameHeight) {}

  int width;
  int height;
  std::shared_ptr<parallelsdk::xCPUDevice> device = std::make_shared<parallelsdk::xCPUDevice>(0);
  std::unique_ptr<xKernel> queue = device->createKernel();
  std::shared_ptr<xImage> graded = image(width, height);
  std::shared_ptr<xImage> half = image(width / 2, height / 2);
  std::shared_ptr<xImage> core = image(width / 2, height / 2);
  std::shared_ptr<xImage> glow = image(width / 2, height / 2);
  std::shared_ptr<xImage> bloom = image(width / 2, height / 2);
  // The one transposed scratch every blur of the frame writes through, of
  // blurScratchBytes: the graded image transposed.
  std::shared_ptr<xImage> scratch = image(height, width);

  std::shared_ptr<xImage> image(int w, int h, int pixelSize = 8) {
    std::shared_ptr<xImage> i = device->createImage(desc(w, h, pixelSize));
    i->zero();
    return i;
  }

  // A white disc of that radius on black in the middle of the graded image, alpha full.
  void drawDisc(int radius) {
    std::vector<Rgba16Pixel> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool in = std::hypot(x - width / 2 + 0.5, y - height / 2 + 0.5) < radius;
        const std::uint16_t v = in ? 65535 : 0;
        pixels[static_cast<std::size_t>(y) * width + x] = Rgba16Pixel{{v, v, v, 65535}};
      }
    }
    graded->write(pixels.data(), pixels.size() * sizeof(Rgba16Pixel));
  }

  LightImages lights() const { return LightImages{graded, half, core, glow, bloom}; }

  // The light steps of one frame in the run's order, ending with the apply (into the
  // graded image) or with the mask view into an RGBA 8-bit frame; false when a step fails.
  bool run(const GrainRecord& p, const std::shared_ptr<xImage>& maskOutput = nullptr) {
    if (!queueLightLayers(*queue, lights(), scratch, p)) return false;
    return maskOutput ? showLightMask(*queue, lights(), graded, maskOutput, p)
                      : applyLights(*queue, lights(), p);
  }

  template <class Pixel>
  static Pixel at(const xImage& image, int x, int y) {
    const auto host = image.storage()->keep();
    Pixel p;
    std::memcpy(&p,
                static_cast<const std::uint8_t*>(host->data()) +
                    static_cast<std::size_t>(image.desc().pitch) * y + sizeof(Pixel) * x,
                sizeof(Pixel));
    return p;
  }
};

}  // namespace filter::hx::test
