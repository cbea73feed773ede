// Copyright Quorvane. All rights reserved.
// What the Filter context's two clips show: the source frames, read whenever the
// plug-in asks and clamped to the source's frame range, and the output image of the
// render under way.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/ofxhost/clip.h"
#include "tools/ofxhost/frame_buffer.h"
#include "tools/ofxhost/frame_names.h"
#include "tools/ofxhost/object_properties.h"
#include "tools/png/png_io.h"

namespace qv::ofxhost {

// The frames of the Source clip. `load` may be called from several threads at once.
struct SourceFrames {
  FrameRange range;
  std::function<std::optional<png::RgbaImage>(int frame, std::string& error)> load;
};

// A numbered PNG sequence. Its range is the longest run of consecutive existing files
// around `frames` (so neighbours outside the rendered frames are still there); none,
// with a message, when a file of `frames` is missing.
std::optional<SourceFrames> pngSequence(const FramePattern& pattern, FrameRange frames, std::string& error);

class SourceFeed : public ClipFeed {
 public:
  SourceFeed(SourceFrames frames, const Project& project) : _frames(std::move(frames)), _project(project) {}

  // The frame nearest to `time` within the range; it must have the project's size.
  OfxStatus frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) override;

 private:
  SourceFrames _frames;
  Project _project;
};

class OutputFeed : public ClipFeed {
 public:
  // The image a render writes, from `arm` to `disarm`, and only at the render's time.
  void arm(int frame, std::shared_ptr<FrameBuffer> target);
  void disarm();

  OfxStatus frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) override;

 private:
  std::mutex _mutex;
  int _frame = 0;
  std::shared_ptr<FrameBuffer> _target;
};

}  // namespace qv::ofxhost
