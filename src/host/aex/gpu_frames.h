// Copyright Quorvane. All rights reserved.
// The frames of one Premiere GPU filter render: which neighbour frames the filter asks the
// host for, which host buffers become the job's frames, and the render's vertical scale.
//
// Times are Premiere's ticks. A render at sequence time T with frame duration D works on
// the candidates of host/job_frames.h, T, T - D, T + D, T - 2D, T + 2D, T - 3D, T + 3D in
// that order: the current frame and the neighbours the effect's temporal window reaches.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/process_job.h"

namespace video {

// One answer to the host's frame-dependency query.
struct FrameDependencyAnswer {
  bool set = false;      // a dependency on the input frame at `time`
  std::int64_t time = 0;
  bool advance = false;  // the host asks again with the next query index
};

// The answer to query `queryIndex` (0 for neighbour candidate 1, 1 for candidate 2, ...)
// of an effect that works on `frameCount` frames: a dependency for every neighbour the
// window holds, the last of them ending the queries. The widest window lets the host ask
// once more, and that query finds nothing and ends them.
FrameDependencyAnswer frameDependency(std::int32_t frameCount, std::int32_t queryIndex,
                                      std::int64_t time, std::int64_t frameDuration);

// The job's frames over the host's GPU buffers, candidate order; the host hands input frame
// 0 at the current time and the others in the order of the dependencies. The current frame
// is input frame 0 when the host hands one in a buffer of its own, and otherwise the output
// buffer, which the render then works on in place. Each further input frame (up to the
// seventh) adds its candidate when it has a buffer that is not the output's; a missing or
// shared one adds nothing.
std::vector<pluginroot::JobFrame> gpuJobFrames(std::int64_t time, std::int64_t frameDuration,
                                               void* output, std::span<void* const> inputs);

// Premiere's vertical downsample factor (1 at full resolution, 0.5 at half, ...) as the
// render's rows over the source's rows, the closest fraction whose denominator is at most
// kMaxDownsampleDenominator. A factor of 1 or more, zero, negative or not a number renders
// at full scale (1 over 1); neither extent is ever 0.
inline constexpr std::int32_t kMaxDownsampleDenominator = 1024;
pluginroot::RenderExtents downsampleExtents(float factor);

}  // namespace video
