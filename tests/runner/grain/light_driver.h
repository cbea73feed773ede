// Copyright Quorvane. All rights reserved.
// A small driver of the halation and bloom steps of one grain frame, queued by public name
// on the CPU device in the run's order with the box-blur driver's plan, over the images a
// run's context holds for a frame of the given size. For tests and benchmarks; the run
// itself is not this.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/grain/grain_kernel_names.h"
#include "kernels/grain/rgb16_pixel.h"
#include "runner/grain/halation_settings.h"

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

  // Two pass pairs through a transposed scratch, as the run blurs its layers.
  bool blur(const std::shared_ptr<xImage>& source, const std::shared_ptr<xImage>& target,
            double radius) {
    const auto plan = boxBlurPlan(radius, 2, true, source->desc().width);
    if (!plan) return false;
    const std::string name = std::string(kBoxBlurTransposePrefix) + "RGB16";
    const std::shared_ptr<xImage> transposed = scratch->view();
    transposed->desc() = transposedDesc(source->desc());
    for (int pair = 0; pair < plan->pairs; ++pair) {
      const std::shared_ptr<xImage>& from = pair == 0 ? source : target;
      auto& there = queue->call(name);
      there.rows = from->desc().height;
      there.columns = 1;
      there.argImage(from, true).argImage(transposed, false).argBytes(
          boxBlurLaunchSettings(*plan, from->desc().width));
      if (!queue->execute()) return false;
      auto& back = queue->call(name);
      back.rows = from->desc().width;
      back.columns = 1;
      back.argImage(transposed, true).argImage(target, false).argBytes(
          boxBlurLaunchSettings(*plan, from->desc().height));
      if (!queue->execute()) return false;
    }
    return true;
  }

  template <class Settings>
  void light(std::string_view name, const std::shared_ptr<xImage>& layer, const Settings& s) {
    auto& c = queue->call(name);
    c.rows = half->desc().height;
    c.columns = half->desc().width;
    c.argImage(half, true).argImage(layer, true).argImage(layer, false).argBytes(s);
  }

  // The light steps of one frame in the run's order, ending with the apply (into the
  // graded image) or with the mask view into an RGBA 8-bit frame; false when a queue
  // execution fails.
  bool run(const GrainRecord& p, const std::shared_ptr<xImage>& maskOutput = nullptr) {
    const LightBlurRadii r = lightBlurRadii(p);
    auto& down = queue->call(kHalationInputName);
    down.rows = half->desc().height;
    down.columns = half->desc().width;
    down.argImage(graded, true).argImage(half, false);
    bool done = true;
    if (halationActive(p)) {
      done = blur(half, core, r.halationSource) && done;
      light(kHalationColorName, core, halationColorSettings(p));
      done = blur(core, core, r.halationColor) && done;
      done = blur(core, glow, r.halationGlow) && done;
      auto& scale = queue->call(kScaleRgbName);
      scale.rows = glow->desc().height;
      scale.columns = glow->desc().width;
      scale.argImage(glow, true).argImage(glow, false).argBytes(glowScaleSettings(p));
    }
    if (bloomActive(p)) {
      done = blur(half, bloom, r.bloomSource) && done;
      light(kBloomColorName, bloom, bloomColorSettings(p));
      if (p[kFieldBloomSmoothness] != 0) done = blur(bloom, bloom, r.bloomSmoothing) && done;
    }
    const bool mask = maskOutput != nullptr;
    auto& last = queue->call(mask ? std::string(kHalationBloomViewPrefix) + "RGBA8"
                                  : std::string(kHalationBloomApplyName));
    last.rows = height;
    last.columns = width;
    last.argImage(graded, true).argImage(core, true).argImage(glow, true).argImage(bloom, true);
    last.argImage(mask ? maskOutput : graded, false)
        .argBytes(mask ? halationBloomMaskSettings(p) : halationBloomApplySettings(p));
    return queue->execute() && done;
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
