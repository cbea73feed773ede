// Copyright Quorvane. All rights reserved.
// A render's reuse of the frame analysis its window's contexts kept from earlier renders.
//
// Rendered in order, a frame passes through several windows: as the next frame, as the
// current one, as a previous one. Its conversion, its edge maps and (as a neighbour) its
// orientation maps come out the same each time while its pixels and the analysis settings
// stay the same, so a render leaves them in the frame's context for the renders that
// follow. A context keeps its input, edge and orientation pyramids between renders and its
// keptAnalysis says what they hold; but the binding hands a render its contexts by place in
// the window, not by frame. So before a render queues anything, WindowAnalysis moves the
// pyramids among the window's contexts until each frame's context holds that frame's
// analysis wherever one of them kept it (same time, same descriptors, same bytes), and then
// selects per frame what is still to be queued: the conversion where no context holds the
// frame; its edge maps where they were made with another threshold table, first analysed
// level or level offset; a neighbour's orientation likewise. The current frame is always
// oriented afresh, from its edge maps combined over time and with its colour differences.
//
// The temporal steps then write the current frame's levels in place. So that its maps stay
// reusable, the levels they overwrite are copied to the host before the render and back
// after it; a current frame converted in this render keeps nothing. keep, once the queue has
// run through, records what every context holds; a render that ends without keep leaves
// none of its contexts holding anything kept.
//
// Pyramids move only among the contexts of one render, which that render alone holds:
// concurrent renders never share them, at most one window's worth is kept, and it goes with
// the contexts. Every frame is analysed afresh, and nothing moves or is kept, on a device
// whose memory is not host memory, in a window of one frame, for contexts whose pyramids
// are laid out differently, when the current frame's context comes twice or one context
// stands for two different frames, and when the frames cannot be hashed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runner/frame_source.h"
#include "runner/noise/noise_context.h"
#include "runner/noise/noise_frame_analysis.h"
#include "runner/noise/noise_record.h"
#include "runner/noise/noise_steps.h"

namespace parallelsdk {
class xDevice;
}  // namespace parallelsdk

namespace mz {

class WindowAnalysis {
 public:
  // How much of a frame's analysis its context holds, each level including the ones before.
  enum class Reuse : std::uint8_t { nothing, conversion, edgeMaps, orientation };

  // `window` and `contexts` in window order, the frames bound, the current context's host
  // threshold table made from `record`, which the run's level plan prepared.
  // Until keep, no context of the window holds anything kept.
  WindowAnalysis(const std::vector<filter::FrameSource>& window, const NoiseContexts& contexts,
                 const std::shared_ptr<parallelsdk::xDevice>& device, const NoiseRecord& record,
                 std::int32_t levelOffset);

  // The frames whose conversion, edge maps and orientation maps the render must queue.
  const FrameSelection& conversions() const { return _conversions; }
  const FrameSelection& edgeMaps() const { return _edgeMaps; }
  const FrameSelection& orientations() const { return _orientations; }

  // To be called once the render's queue has run through: puts the current frame's saved
  // levels back and records in each context what its pyramids hold.
  void keep();

 private:
  // Places the pyramids, selects what is to be queued and saves the current frame's levels;
  // false, with every pyramid in its own context, when the window takes no part.
  bool arrange(const std::vector<filter::FrameSource>& window, const NoiseContexts& contexts,
               const std::shared_ptr<parallelsdk::xDevice>& device, const NoiseRecord& record,
               std::int32_t levelOffset);

  AnalysisShape _shape;
  FrameSelection _conversions;
  FrameSelection _edgeMaps;
  FrameSelection _orientations;
  // Set only while the window takes part: each context once, the current frame's first,
  // with its frame and what it reuses.
  NoiseContexts _distinct;
  std::vector<AnalysedFrame> _frames;
  std::vector<Reuse> _reuse;
  bool _currentKeepsOrientation = false;
};

}  // namespace mz
