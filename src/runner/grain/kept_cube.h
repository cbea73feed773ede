// Copyright Quorvane. All rights reserved.
// The run's colour cube as its context keeps it from frame to frame.
//
// The cube in the context's buffer depends only on the build's settings block, the host
// tables (known by the key they were built from), the input LUT's entries and the device
// that holds the buffer. A frame that asks for a cube of the same inputs uses the kept one
// and queues no build. A build counts only once the queue that carries it has run through:
// until then, and after forget, no inputs are held.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/device.h"
#include "kernels/grain/color_lut_args.h"
#include "runner/grain/lut_key.h"
#include "util/cube_lut.h"

namespace filter::hx {

// What one cube is built from. The input LUT is null for none.
struct CubeInputs {
  ::hx::ColorLutSettings settings;
  HXLUTKey tables;
  const qv::util::CubeLut* inputLut;
  std::shared_ptr<parallelsdk::xDevice> device;
};

class KeptCube {
 public:
  // True when the held cube was built from exactly these inputs.
  bool holds(const CubeInputs& inputs) const;
  // A build from these inputs is queued: they are held once it is confirmed.
  void queued(const CubeInputs& inputs);
  // The queue that carried the last queued build has run through.
  void confirm();
  void forget();

 private:
  enum class State : std::uint8_t { none, queued, held };

  State _state = State::none;
  ::hx::ColorLutSettings _settings{};
  HXLUTKey _tables{};
  bool _hasInputLut = false;
  qv::util::CubeLut _inputLut;
  std::weak_ptr<parallelsdk::xDevice> _device;
};

}  // namespace filter::hx
