// Copyright Quorvane. All rights reserved.
// Face tracking over the frame window: the face detector sees each frame alone, so its
// boxes jitter and it misses a face now and then. The tracker takes the detections of the
// current frame and of the frames one step before and after it and returns the current
// frame's faces: a face stays when its own score or that of its match in a neighbour is
// good, is smoothed by a weighted line fit over the three frames when both neighbours show
// it, and a face both neighbours show but the current frame missed is put halfway between
// them. A neighbour that shows other content (a cut), or the same content as a frame
// already used, is left out. With the current frame alone the tracker only filters, orders
// and widens its faces.
//
// Coordinates are pixels of the face detector's input.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runner/skin/detection_results.h"
#include "runner/skin/region_signature.h"

namespace filter {

// One detected frame of the window; the current frame comes first, then its neighbours.
struct FaceTrackFrame {
  std::vector<model::Face> faces;
  std::int32_t runMilliseconds = 0;
  std::int32_t offset = 0;  // 0 for the current frame, -1 or +1 for a neighbour
  std::uint64_t contentHash = 0;
  bool hashValid = false;
  ColorSignature signature{};  // of the frame's face-detector input
  bool signatureValid = false;
  bool detected = false;  // the face detector gave output for this frame
};

// A candidate box with its score and its frame's offset from the current frame.
struct TrackBox {
  model::Rect box;
  float score = 0.0f;
  std::int32_t offset = 0;
};

// The current frame's faces, at most `maxFaces`, ordered left to right (then top to bottom),
// widened by a fifth of their size on each side and clamped to `width` x `height`, with ids
// 1, 2, ... in that order. `threshold` is clamped to [0.2, 0.8]. Empty when there are no
// frames, the threshold is not finite or a size is not positive.
model::FaceList trackFaces(std::span<const FaceTrackFrame> frames, float threshold, int maxFaces,
                           int width, int height);

// For each box of `a` the index of its partner in `b`, or -1. Partners are each other's
// clear best match (by size ratio, centre distance scaled by `frameDistance` and overlap),
// so an ambiguous pairing matches nothing.
std::vector<int> matchBoxes(std::span<const TrackBox> a, std::span<const TrackBox> b,
                            int frameDistance);

// Intersection over union; 0 when the boxes do not overlap or the union is not positive.
float boxIoU(const model::Rect& a, const model::Rect& b);

// The smoothed box of one tracked face: `group` holds the current frame's box first, then
// its matches in the neighbours. The current box unless all three frames show the face
// consistently.
model::Rect mergeTrackedBox(std::span<const TrackBox> group, int width, int height);

}  // namespace filter
