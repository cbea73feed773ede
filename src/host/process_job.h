// Copyright Quorvane. All rights reserved.
// The render job: one frame to process, handed from a host adapter to the binding. It
// points at the host's own image memory; nothing in it is a copy of pixels. Copying a job
// shares its pool and device references.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/device.h"
#include "compute/image_desc.h"

namespace pluginroot {

class ContextPool;

// Device keys of the pooled processing contexts. Contexts made for one key serve every
// device of that key: all CPU devices share one key (their contexts live in host memory);
// a CUDA device's key holds its ordinal in the low 32 bits and, above them, which of the
// instance's CUDA contexts on that GPU it works in (0 for the first), because memory of one
// CUDA context is not another's. The CPU key has the top bit set, which no CUDA key has,
// so the CPU path's contexts and a GPU's never meet under one key.
inline constexpr std::uint64_t kCpuPoolKey = std::uint64_t{1} << 63;

constexpr std::uint64_t cudaPoolKey(std::int32_t ordinal, std::uint32_t contextIndex) {
  return (std::uint64_t{contextIndex & 0x7fffffffu} << 32) | static_cast<std::uint32_t>(ordinal);
}

// Where a job's pixels live.
enum JobMemoryKind : std::int32_t {
  kMemoryHost = 0,
  // Memory of the CUDA device in the job.
  kMemoryDevice = 2,
  // Device memory the binding first copies to host memory and processes on a temporary
  // CPU device.
  kMemoryDeviceToHost = 3,
};

struct JobFrame {
  std::int64_t time = 0;  // the frame time truncated toward zero
  void* pixels = nullptr;
};

struct ProcessJob {
  // True: contexts may be taken from `pool` and new ones kept there; false: fresh contexts
  // for this call only.
  bool usePool = false;
  std::weak_ptr<ContextPool> pool;
  // The device's key (cudaPoolKey on the CUDA path, kCpuPoolKey on the CPU path).
  std::uint64_t poolKey = 0;
  std::shared_ptr<parallelsdk::xDevice> device;
  // The current frame first, then its neighbours.
  std::vector<JobFrame> frames;
  void* outputPixels = nullptr;
  parallelsdk::xImageDesc sourceDesc;
  parallelsdk::xImageDesc outputDesc;
  // Tells the frames of different effect instances apart.
  std::uint64_t instanceId = 0;
  std::int64_t auxValue = 0;
  std::int32_t memoryKind = kMemoryHost;
  // True when the pixels lie in memory that `device` addresses directly.
  bool deviceMemory = false;
};

// Rows of the host's render window and of the current source frame; a reduced render has
// fewer of the first.
struct RenderExtents {
  std::int32_t renderExtent = 0;
  std::int32_t sourceExtent = 0;
};

}  // namespace pluginroot
