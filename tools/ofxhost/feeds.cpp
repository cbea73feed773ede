// Copyright Quorvane. All rights reserved.
// Source frames and the render target.
#include "tools/ofxhost/feeds.h"

#include <cmath>
#include <iostream>

#include <fmt/format.h>

namespace qv::ofxhost {
namespace {

OfxStatus failed(const std::string& why) {
  std::cerr << "ofxhost: " << why << '\n';
  return kOfxStatFailed;
}

}  // namespace

std::optional<SourceFrames> pngSequence(const FramePattern& pattern, FrameRange frames, std::string& error) {
  const auto exists = [&](int frame) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(pattern.name(frame), ignored);
  };
  for (int f = frames.first; f <= frames.last; ++f) {
    if (!exists(f)) {
      error = fmt::format("source frame {} is missing", pattern.name(f));
      return std::nullopt;
    }
  }
  FrameRange range = frames;
  while (range.first > 0 && exists(range.first - 1)) --range.first;
  while (exists(range.last + 1)) ++range.last;
  return SourceFrames{range, [pattern](int frame, std::string& why) { return png::readPng(pattern.name(frame), why); }};
}

OfxStatus SourceFeed::frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) {
  if (!std::isfinite(time)) return failed(fmt::format("source frame asked at time {}", time));
  const double kept = std::fmin(std::fmax(time, _frames.range.first), _frames.range.last);
  frame = static_cast<int>(std::lround(kept));
  std::string error;
  const std::optional<png::RgbaImage> image = _frames.load(frame, error);
  if (!image) return failed(error);
  if (image->width != _project.width || image->height != _project.height) {
    return failed(fmt::format("source frame {} is {}x{}, the clip is {}x{}", frame, image->width, image->height,
                              _project.width, _project.height));
  }
  pixels = std::make_shared<const FrameBuffer>(toFrameBuffer(*image, _project.depth));
  return kOfxStatOK;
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
