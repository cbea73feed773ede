// Copyright Quorvane. All rights reserved.
// What the Filter context's two clips show: the source frames, clamped to the source's
// frame range and decoded once while the renders need them, and the output image of the
// render under way.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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

// A numbered PNG sequence. Its range is the longest run of consecutive frames around
// `frames`: files that are PNGs of the first rendered frame's size. So a temporal effect
// sees the neighbours outside the rendered frames, and a render of part of a sequence
// gives what a render of all of it gives for those frames, while a file that is no frame
// of the sequence (not a PNG, another size) ends the run instead of joining it. None,
// with a message, when a file of `frames` is missing or the first one is no PNG.
std::optional<SourceFrames> pngSequence(const FramePattern& pattern, FrameRange frames, std::string& error);

// The most recently fetched frames stay decoded, their pixels shared by every image handed
// out of them, so each frame is decoded once while the renders around it need it.
class SourceFeed : public ClipFeed {
 public:
  SourceFeed(SourceFrames frames, const Project& project) : _frames(std::move(frames)), _project(project) {}

  // A feed whose project has the size of the range's first frame; none, with a message,
  // when that frame can't be read.
  static std::unique_ptr<SourceFeed> open(SourceFrames frames, Depth depth, std::string& error);

  const Project& project() const { return _project; }

  // The frame nearest to `time` within the range; it must have the project's size.
  OfxStatus frame(double time, std::shared_ptr<const FrameBuffer>& pixels, int& frame) override;

 private:
  // The decoded frame from the frames kept, or read and kept.
  std::shared_ptr<const FrameBuffer> decoded(int frame, std::string& error);
  void keep(int frame, std::shared_ptr<const FrameBuffer> pixels);

  SourceFrames _frames;
  Project _project;
  std::mutex _mutex;
  std::deque<std::pair<int, std::shared_ptr<const FrameBuffer>>> _kept;  // the most recently used first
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
