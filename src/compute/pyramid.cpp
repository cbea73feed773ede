// Copyright Quorvane. All rights reserved.
#include "compute/pyramid.h"

#include <algorithm>

#include "compute/device.h"
#include "compute/kernel.h"

namespace parallelsdk {

// Builds a chain of images in which each level is about half the size of the one before, and
// queues the kernel calls that fill it. build stores the base and buildLevels allocates the rest
// from it; downsample only queues work, so pixels appear once the kernel queue has executed.
xImageDesc halfSize(const xImageDesc& desc) {
  xImageDesc half;
  // Truncation makes this half the width rounded up, while the height below becomes the whole half
  // plus one: 5 x 5 gives 3 x 3, and 4 x 4 gives 2 x 3. Positive sizes never reach 0, as width 1
  // stays 1 and height 2 stays 2.
  half.width = static_cast<std::int32_t>(static_cast<float>(desc.width) * 0.5f + 0.5f);
  half.height = static_cast<std::int32_t>(static_cast<float>(desc.height) * 0.5f + 1.0f);
  half.pixelSize = desc.pixelSize;
  half.pitch = laidOutPitch(half.width, half.pixelSize);
  half.format = desc.format;
  return half;
}

bool xPyramid::build(const std::weak_ptr<xDevice>& device, std::shared_ptr<xImage> base,
                     std::int32_t levelCount, std::uint64_t tag) {
  // Checked before the clear, so a rejected call leaves the existing levels and tag as they were.
  if (!base || base->allocatedRows() == 0 || device.expired()) return false;
  _levels.clear();
  _levels.push_back(std::move(base));
  _tag = tag;
  return buildLevels(device, levelCount);
}

bool xPyramid::buildLevels(const std::weak_ptr<xDevice>& device, std::int32_t levelCount) {
  const std::shared_ptr<xDevice> owner = device.lock();
  if (_levels.size() != 1 || !owner) return false;
  for (std::int32_t i = 1; i < levelCount; ++i) {
    std::shared_ptr<xImage> level = owner->createImage(halfSize(_levels.back()->desc()));
    const bool made = level != nullptr;
    // A level that could not be made is still appended as null; copyLevels then fails on it, and
    // downsample gives it a launch size of 0.
    _levels.push_back(std::move(level));
    if (!made) return false;
  }
  return true;
}

bool xPyramid::downsample(xKernel* kernel, std::int32_t levelCount) {
  if (kernel == nullptr || _levels.empty()) return false;
  if (_levels.size() == 1 || kernel->device().expired()) return true;
  const auto levels = static_cast<std::int64_t>(_levels.size());
  // A count of 0 means every level, and larger counts are clamped: with 4 levels, 2 queues one
  // call and 9 queues three.
  const std::int64_t count = levelCount == 0 ? levels : std::min<std::int64_t>(levelCount, levels);
  for (std::int64_t i = 1; i < count; ++i) {
    const std::shared_ptr<xImage>& level = _levels[i];
    // Each call reads the level the previous call writes, so they must run in queue order.
    xKernelCall& call = kernel->call(kScaleDownKernel)
                            .argImage(_levels[i - 1], true)
                            .argImage(level, false);
    call.rows = level ? level->desc().height : 0;
    call.columns = level ? level->desc().width : 0;
  }
  return true;
}

template <class Copy>
std::unique_ptr<xPyramid> xPyramid::copyLevels(Copy copy) const {
  auto pyramid = std::make_unique<xPyramid>();
  for (const std::shared_ptr<xImage>& level : _levels) {
    std::shared_ptr<xImage> image = level ? copy(*level) : nullptr;
    // One missing or failed level discards the whole copy.
    if (!image) return {};
    pyramid->_levels.push_back(std::move(image));
  }
  return pyramid;
}

std::unique_ptr<xPyramid> xPyramid::keep() const {
  return copyLevels([](const xImage& level) { return level.keep(); });
}

std::unique_ptr<xPyramid> xPyramid::clone() const {
  return copyLevels([](const xImage& level) { return level.clone(); });
}

std::unique_ptr<xPyramid> xPyramid::view() const {
  return copyLevels([](const xImage& level) { return level.view(); });
}

std::unique_ptr<xPyramid> xPyramid::copyTo(const std::weak_ptr<xDevice>& device) const {
  return copyLevels([&device](const xImage& level) { return level.copyTo(device); });
}

std::shared_ptr<xImage> xPyramid::level(std::int64_t index) const {
  // The tag is the index of the base level: with tag 10, index 12 is position 2 and index 9 gives
  // null.
  const std::int64_t position = index - static_cast<std::int64_t>(_tag);
  if (position < 0 || position >= static_cast<std::int64_t>(_levels.size())) return nullptr;
  return _levels[static_cast<std::size_t>(position)];
}

}  // namespace parallelsdk
