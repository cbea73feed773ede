// Copyright Quorvane. All rights reserved.
// Pyramids: lists of images in which each level is the previous one halved.
//
// The noise and skin pipelines keep multi-scale working data in pyramids. build lays out
// and allocates the levels below a base image; downsample queues the twofold reduction of
// each level from the one above it, in level order, so each level is reduced from the
// finished level above when the queue executes. Failures are false or empty pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/image.h"
#include "compute/image_desc.h"

namespace parallelsdk {

class xDevice;
class xKernel;

// The descriptor of the next pyramid level: width rounded half up, height + 1 halved
// (1080 rows give 541), laid-out pitch, one plane, no window or flip. Computed in single
// precision and truncated, as the kernels that fill the levels expect.
xImageDesc halfSize(const xImageDesc& desc);

// Public name of the reduction kernel that fills each level from the one above.
inline constexpr const char* kScaleDownKernel = "process_scaleDown2Average2x_2YCC";

class xPyramid {
 public:
  using Levels = std::vector<std::shared_ptr<xImage>>;

  const Levels& levels() const { return _levels; }
  std::uint64_t tag() const { return _tag; }
  // The level numbered `index`, counting from the pyramid's first level number (its tag);
  // null below that number or past the last level.
  std::shared_ptr<xImage> level(std::int64_t index) const;

  // Puts `base` as level 0 and makes levels 1 ... levelCount - 1 below it; false when the
  // base has no allocated rows, the device is gone or a level cannot be made. The tag is
  // the builder's own and is not interpreted.
  bool build(const std::weak_ptr<xDevice>& device, std::shared_ptr<xImage> base,
             std::int32_t levelCount, std::uint64_t tag);
  // Makes the levels below the one base level. On the first failure the empty result is
  // appended and the pyramid is unusable.
  bool buildLevels(const std::weak_ptr<xDevice>& device, std::int32_t levelCount);

  // Queues the reduction of levels 1 ... min(levelCount, levels) - 1 (0: all levels).
  bool downsample(xKernel* kernel, std::int32_t levelCount);
  bool downsampleAll(xKernel* kernel) { return downsample(kernel, 0); }

  // A new pyramid of the image copies of every level, with tag 0; empty when any level
  // gives no image.
  std::unique_ptr<xPyramid> keep() const;
  std::unique_ptr<xPyramid> clone() const;
  std::unique_ptr<xPyramid> view() const;
  std::unique_ptr<xPyramid> copyTo(const std::weak_ptr<xDevice>& device) const;

 private:
  template <class Copy>
  std::unique_ptr<xPyramid> copyLevels(Copy copy) const;

  Levels _levels;
  std::uint64_t _tag = 0;
};

}  // namespace parallelsdk
