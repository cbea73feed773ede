// Copyright Quorvane. All rights reserved.
// The grain runs the grain run benchmark and the output digest share: the effect's defaults
// and the costlier settings over a colour ramp in RGBA host frames of 8-bit or float
// channels, rendered frame after frame on a CPU device as the plug-in renders a clip.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/grain/hx_run.h"

namespace filter::hx {

enum class Variant { defaults, lights, softness, inputLut };

struct NamedVariant {
  const char* name;
  Variant variant;
};
inline constexpr NamedVariant kVariants[] = {{"defaults", Variant::defaults},
                                             {"lights", Variant::lights},
                                             {"softness100", Variant::softness},
                                             {"lut65", Variant::inputLut}};

// One clip being rendered: the device, the context, the source frame and the output.
class GrainRunRig {
 public:
  // cpuMode as xCPUDevice takes it; channelBytes 1 (8-bit) or 4 (float).
  GrainRunRig(std::int32_t cpuMode, std::int32_t width, std::int32_t height,
              std::int32_t channelBytes, Variant variant);

  // False when the context could not be allocated.
  bool ready() const { return _ready; }
  // Renders the next frame time into output(); false unless the run processed it.
  bool renderNext();
  const std::vector<std::uint8_t>& output() const { return _target; }
  std::uint32_t threads() const { return _device->threads(); }

 private:
  std::shared_ptr<parallelsdk::xCPUDevice> _device;
  std::vector<std::uint8_t> _source;
  std::vector<std::uint8_t> _target;
  FrameSource _frame;
  FrameSource _output;
  InputData _input;
  HXFilterRunner::Result _previous;
  std::int64_t _time = 0;
  bool _ready = false;
};

}  // namespace filter::hx
