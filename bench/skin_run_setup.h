// Copyright Quorvane. All rights reserved.
// The skin runs the skin run benchmark and the output digest share: python3-skimage's
// astronaut enlarged to the frame's height between two panels of a fine grey checker, at
// full HD or UHD, rendered through the whole skin run on the real models (ONNX Runtime's
// CPU provider) and a CPU device, cold or with every detection cache hit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/skin/skin_record.h"
#include "runner/skin/skin_run_frames.h"
#include "runner/skin/vl_filter_runner.h"

namespace vl::bench {

enum class SkinSetup { defaults, strongSmoothing, fillLightAndTone, splitView, maskOverWhite,
                       maskOverBlack };

struct NamedSetup {
  const char* name;
  SkinSetup setup;
};
inline constexpr NamedSetup kSkinSetups[] = {{"defaults", SkinSetup::defaults},
                                             {"smoothing100", SkinSetup::strongSmoothing},
                                             {"fill-tone", SkinSetup::fillLightAndTone},
                                             {"split-view", SkinSetup::splitView},
                                             {"mask-white", SkinSetup::maskOverWhite},
                                             {"mask-black", SkinSetup::maskOverBlack}};

// The controls' defaults converted as the binding converts them, changed as `setup` says.
SkinParameterRecord skinRecord(SkinSetup setup);

// One frame being rendered again and again: the device, the frame's contexts, the source
// frame and the output.
class SkinRunRig {
 public:
  // cpuMode as xCPUDevice takes it.
  SkinRunRig(std::int32_t cpuMode, std::int32_t width, std::int32_t height, SkinSetup setup);

  // False without the real models, the picture or the contexts.
  bool ready() const { return _ready; }
  // Renders the frame twice through caches whose clock moves ten seconds a reading, so
  // that the second render stores everything it detected and later renders hit; false
  // unless both processed the frame.
  bool fillCaches();
  // Renders the frame from what the last cache fill left (nothing before one) into
  // output(); false unless the run processed it.
  bool render();
  const std::vector<std::uint8_t>& output() const { return _frames->output.bytes; }
  std::uint32_t threads() const { return _device->threads(); }

 private:
  bool renderFrom(const VLFilterRunner::Result& previous, VLFilterRunner::Result& out);

  std::shared_ptr<parallelsdk::xCPUDevice> _device;
  std::unique_ptr<test::SkinRunFrames> _frames;
  InputData _input;
  VLFilterRunner::Result _previous;
  bool _ready = false;
};

}  // namespace vl::bench
