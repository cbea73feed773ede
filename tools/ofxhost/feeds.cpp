// Copyright Quorvane. All rights reserved.
// Source frames and the render target.
#include "tools/ofxhost/feeds.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include <fmt/format.h>

namespace qv::ofxhost {
namespace {

// The decoded frames a feed keeps: renders in order whose fetches reach up to three frames
// on either side find every frame they ask for still decoded, and memory stays bounded
// however long the clip.
constexpr std::size_t kKeptFrames = 8;

OfxStatus failed(const std::string& why) {
  std::cerr << "ofxhost: " << why << '\n';
  return kOfxStatFailed;
}

bool isRegularFile(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(name, ignored);
}

}  // namespace

std::optional<SourceFrames> pngSequence(const FramePattern& pattern, FrameRange frames, std::string& error) {
  const bool complete = frames.everyFrame([&](int frame) {
    if (isRegularFile(pattern.name(frame))) return true;
    error = fmt::format("source frame {} is missing", pattern.name(frame));
    return false;
  });
  if (!complete) return std::nullopt;
  const std::optional<png::Size> size = png::readPngSize(pattern.name(frames.first), error);
  if (!size) return std::nullopt;
  // Only the header is read; a FIFO or a device is never opened.
  const auto belongs = [&](int frame) {
    std::string notAFrame;
    return isRegularFile(pattern.name(frame)) && png::readPngSize(pattern.name(frame), notAFrame) == size;
  };
  FrameRange range = frames;
  while (range.first > 0 && belongs(range.first - 1)) --range.first;
  while (range.last < std::numeric_limits<int>::max() && belongs(range.last + 1)) ++range.last;
  return SourceFrames{range, [pattern](int frame, std::string& why) { return png::readPng(pattern.name(frame), why); }};
}

std::unique_ptr<SourceFeed> SourceFeed::open(SourceFrames frames, Depth depth, std::string& error) {
  const int first = frames.range.first;
  const std::optional<png::RgbaImage> image = frames.load(first, error);
  if (!image) return nullptr;
  const Project project{image->width, image->height, frames.range, depth};
  auto feed = std::make_unique<SourceFeed>(std::move(frames), project);
  feed->keep(first, std::make_shared<const FrameBuffer>(toFrameBuffer(*image, depth)));
  return feed;
}

OfxStatus SourceFeed::frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) {
  if (!std::isfinite(time)) return failed(fmt::format("source frame asked at time {}", time));
  const double kept = std::fmin(std::fmax(time, _frames.range.first), _frames.range.last);
  frame = static_cast<int>(std::lround(kept));
  std::string error;
  pixels = decoded(frame, error);
  return pixels != nullptr ? kOfxStatOK : failed(error);
}

std::shared_ptr<const FrameBuffer> SourceFeed::decoded(int frame, std::string& error) {
  {
    std::lock_guard lock(_mutex);
    const auto found = std::find_if(_kept.begin(), _kept.end(), [frame](const auto& kept) { return kept.first == frame; });
    if (found != _kept.end()) {
      auto pixels = found->second;
      _kept.erase(found);
      _kept.emplace_front(frame, pixels);
      return pixels;
    }
  }
  // Decoded outside the lock, so fetches of other frames from other threads go on.
  const std::optional<png::RgbaImage> image = _frames.load(frame, error);
  if (!image) return nullptr;
  if (image->width != _project.width || image->height != _project.height) {
    error = fmt::format("source frame {} is {}x{}, the clip is {}x{}", frame, image->width, image->height,
                        _project.width, _project.height);
    return nullptr;
  }
  auto pixels = std::make_shared<const FrameBuffer>(toFrameBuffer(*image, _project.depth));
  keep(frame, pixels);
  return pixels;
}

void SourceFeed::keep(int frame, std::shared_ptr<const FrameBuffer> pixels) {
  std::lock_guard lock(_mutex);
  // Two threads may have decoded the same frame at once: one copy is kept.
  std::erase_if(_kept, [frame](const auto& kept) { return kept.first == frame; });
  _kept.emplace_front(frame, std::move(pixels));
  if (_kept.size() > kKeptFrames) _kept.pop_back();
}

void OutputFeed::arm(int frame, std::shared_ptr<FrameBuffer> target) {
  std::lock_guard lock(_mutex);
  _frame = frame;
  _target = std::move(target);
}

void OutputFeed::disarm() {
  std::lock_guard lock(_mutex);
  _target.reset();
}

OfxStatus OutputFeed::frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) {
  std::lock_guard lock(_mutex);
  if (_target == nullptr) return failed(fmt::format("output image asked at time {} outside a render", time));
  if (time != _frame) {
    return failed(fmt::format("output image asked at time {} during the render of frame {}", time, _frame));
  }
  frame = _frame;
  pixels = _target;
  return kOfxStatOK;
}

}  // namespace qv::ofxhost
