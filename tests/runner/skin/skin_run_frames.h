// Copyright Quorvane. All rights reserved.
// Host frames for whole skin runs on a CPU device, set up as the binding sets them up: one
// frame context per window frame and the render's run context, allocated for the frame's
// geometry and attached to each source frame, the frame duration as its aux value, and an
// output frame of its own (filled with a marker byte until a run writes it). Host frames
// are RGBA-sized (4 bytes a pixel) with rows back to back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/frame_source.h"
#include "runner/skin/skin_contexts.h"

namespace vl::test {

inline constexpr std::uint8_t kUnwrittenOutput = 0xCD;

struct HostFrame {
  parallelsdk::xImageDesc desc;
  std::vector<std::uint8_t> bytes;
};

inline HostFrame hostFrame(std::int32_t width, std::int32_t height,
                           std::int32_t format = parallelsdk::kFormatRGBA) {
  HostFrame f;
  f.desc.width = width;
  f.desc.height = height;
  f.desc.pitch = width * 4;
  f.desc.pixelSize = 4;
  f.desc.storageRows = height;
  f.desc.format = format;
  f.bytes.assign(static_cast<std::size_t>(f.desc.pitch) * height, kUnwrittenOutput);
  return f;
}

class SkinRunFrames {
 public:
  // `pixels` of the source frame; `withContexts` false hands the frame over bare.
  SkinRunFrames(std::shared_ptr<parallelsdk::xDevice> device, HostFrame pixels,
                bool withContexts = true)
      : device(std::move(device)), source(std::move(pixels)),
        output(hostFrame(source.desc.width, source.desc.height, source.desc.format)) {
    if (!withContexts) return;
    frame = std::make_shared<FrameContext>();
    run = std::make_shared<RunContext>();
    allocated = frame->allocate(this->device, source.desc, output.desc) &&
                run->allocate(this->device, source.desc, output.desc);
  }

  // The current frame at `time`, one frame duration apart from its neighbours.
  filter::FrameSource sourceFrame(std::int64_t time = 0) {
    filter::FrameSource s;
    s.index = {source.desc.width, source.desc.height, 1, time};
    s.valid = 1;
    s.desc = source.desc;
    s.pixels = source.bytes.data();
    s.deviceMemory = 1;
    s.context = frame;
    s.aux = run;
    s.auxValue = 1;
    return s;
  }

  filter::FrameSource outputFrame() {
    filter::FrameSource s;
    s.desc = output.desc;
    s.pixels = output.bytes.data();
    s.deviceMemory = 1;
    return s;
  }

  std::shared_ptr<parallelsdk::xDevice> device;
  HostFrame source;
  HostFrame output;
  std::shared_ptr<FrameContext> frame;
  std::shared_ptr<RunContext> run;
  bool allocated = false;  // both contexts made
};

}  // namespace vl::test
