// Copyright Quorvane. All rights reserved.
// The frames a binding hands to a run, and how a run binds them to its images.
//
// A FrameSource describes a host image the runner does not own: its geometry, the address
// of its first storage byte and whether that address is memory the processing device
// reaches directly. A run never copies frame pixels to work on them: bindFrame makes the
// frame's bytes the storage of one of the context's images, so kernels read the source and
// write the output where the host keeps them.
#pragma once

#include <cstdint>
#include <memory>

#include "compute/image_desc.h"

namespace parallelsdk {
class xDevice;
class xImage;
}  // namespace parallelsdk

namespace filter {

class vContext;

// Which frame of which source a FrameSource is; the detection caches key on it.
struct FrameSourceIndex {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t instance = 0;  // the source's instance value
  std::int64_t time = 0;      // the host time, truncated toward zero

  friend bool operator==(const FrameSourceIndex&, const FrameSourceIndex&) = default;
};

// One frame of a run: a plain record that shares its two references when copied.
struct FrameSource {
  FrameSourceIndex index;
  std::uint8_t valid = 0;  // 1 for source frames, 0 for the output
  parallelsdk::xImageDesc desc;
  void* pixels = nullptr;  // first storage byte: a host or a device address
  // 1 when `pixels` is memory the processing device addresses directly (host memory for
  // the CPU device, device memory for a GPU device); 0 for host memory a GPU device must
  // wrap as such. All frames of one run carry the same value.
  std::uint8_t deviceMemory = 0;
  std::shared_ptr<vContext> context;  // null in the output record
  std::shared_ptr<void> aux;          // carried for the skin pipeline; empty otherwise
  std::int64_t auxValue = 0;          // carried for the skin and grain pipelines
};

// Bytes of storage the frame occupies: its storage rows (its height when they are not
// positive) times its pitch, formed at 64-bit width; 0 when that is not positive.
std::uint64_t frameBytes(const FrameSource& frame);

// Makes the frame's bytes the storage of `image`, without copying them: wrapped as device
// memory when the frame's deviceMemory is 1, as host memory when it is 0. False, with the
// image left without storage, when the frame has no pixels or no bytes or the device
// cannot wrap them.
bool bindFrame(parallelsdk::xDevice& device, const FrameSource& frame, parallelsdk::xImage& image);

}  // namespace filter
