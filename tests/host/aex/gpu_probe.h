// Copyright Quorvane. All rights reserved.
// A probe binding for the GPU filter's tests, registered as the test executable's build.
// Its one parameter (id 1, host index 2) is the number of frames its temporal window
// holds. Each ProcessData records the job and the extents it was given, then does what the
// test asks: by default it reads the job's first frame through the job's device and writes
// its bytes, each inverted, into the output, so a test sees which buffer was the source
// and that the result reached the host's memory.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "host/binding.h"
#include "host/process_job.h"

namespace video::test {

inline constexpr std::int32_t kProbeFramesId = 1;

struct ProbeRender {
  pluginroot::ProcessJob job;
  pluginroot::RenderExtents extents;
  std::int32_t frames = 0;  // the record's frame count
};

// What the probes of one test saw, and what they do.
struct ProbeState {
  std::mutex mutex;
  std::vector<ProbeRender> renders;
  // Replaces the default work when set; its result is ProcessData's.
  std::function<bool(const pluginroot::ProcessJob&)> process;
  // ProcessData throws instead of answering.
  bool throws = false;

  void reset();
};

ProbeState& probeState();

// Registers the probe build once per process.
void registerProbeBuild();

// The default work: output bytes = 255 - the first frame's bytes, the whole output
// descriptor's storage (height x pitch).
bool invertFirstFrame(const pluginroot::ProcessJob& job);

}  // namespace video::test
