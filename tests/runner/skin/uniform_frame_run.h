// Copyright Quorvane. All rights reserved.
// The contexts of one 320 x 240 skin frame, allocated as a binding allocates them; and the
// same on a CPU device as a render prepares them: a uniform RGBA frame bound and converted
// into its pyramid, and an output frame of the same size filled with a marker byte, bound to
// the run context. Tests queue their sequences on `queue` and read `output` back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/kernel.h"
#include "runner/frame_source.h"
#include "runner/queue_recording.h"
#include "runner/skin/skin_contexts.h"

namespace vl::test {

inline constexpr std::int32_t kRunWidth = 320;
inline constexpr std::int32_t kRunHeight = 240;
inline constexpr std::uint8_t kUnwritten = 0xCD;

struct SkinContexts {
  explicit SkinContexts(const std::shared_ptr<parallelsdk::xDevice>& device,
                        std::int32_t format = parallelsdk::kFormatRGBA) {
    const parallelsdk::xImageDesc desc = filter::test::hostDesc(kRunWidth, kRunHeight, 4, format);
    EXPECT_TRUE(frame.allocate(device, desc, desc));
    EXPECT_TRUE(run.allocate(device, desc, desc));
  }
  FrameContext frame;
  RunContext run;
};

class UniformFrameRun {
 public:
  explicit UniformFrameRun(std::array<std::uint8_t, 4> rgba)
      : desc(filter::test::hostDesc(kRunWidth, kRunHeight, 4, parallelsdk::kFormatRGBA)),
        bytes(static_cast<std::size_t>(kRunWidth) * kRunHeight * 4) {
    for (std::size_t p = 0; p < bytes.size(); ++p) bytes[p] = rgba[p % 4];
    _input = device->createBuffer(bytes.data(), bytes.size());
    const std::vector<std::uint8_t> unwritten(bytes.size(), kUnwritten);
    _output = device->createBuffer(unwritten.data(), unwritten.size());
    EXPECT_TRUE(frame.prepare(*queue, source(*_input), {}, 0));
    EXPECT_TRUE(run.bind(*queue, source(*_input), source(*_output)));
    EXPECT_TRUE(frame.prepare(*queue, source(*_input), {}, 8));
  }

  const std::uint8_t* output() const { return static_cast<const std::uint8_t*>(_output->data()); }

  std::shared_ptr<parallelsdk::xCPUDevice> device = std::make_shared<parallelsdk::xCPUDevice>(2);
  std::unique_ptr<parallelsdk::xKernel> queue = device->createKernel();
  parallelsdk::xImageDesc desc;
  std::vector<std::uint8_t> bytes;  // the frame's pixels
  SkinContexts contexts{device};
  FrameContext& frame = contexts.frame;
  RunContext& run = contexts.run;

 private:
  // The frame in the device's memory, as a host hands it there.
  filter::FrameSource source(const parallelsdk::xBuffer& pixels) const {
    filter::FrameSource s;
    s.valid = 1;
    s.desc = desc;
    s.pixels = pixels.data();
    s.deviceMemory = 1;
    return s;
  }

  std::shared_ptr<parallelsdk::xBuffer> _input;
  std::shared_ptr<parallelsdk::xBuffer> _output;
};

}  // namespace vl::test
