// Copyright Quorvane. All rights reserved.
// What a noise context's analysis pyramids hold, as a render leaves them for the renders that
// follow (noise_kept_analysis.h): which source frame the input pyramid was converted from,
// and what shaped the edge and orientation maps made from it. Plain records, compared as a
// whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "compute/image_desc.h"
#include "kernels/noise/level_table_args.h"
#include "runner/frame_source.h"

namespace mz {

// A source frame as a conversion read it.
struct AnalysedFrame {
  filter::FrameSourceIndex index;
  parallelsdk::xImageDesc frameDesc;      // the frame as the host handed it
  parallelsdk::xImageDesc convertedDesc;  // the context's input image the conversion read
  std::uint64_t contentHash = 0;          // of the bytes bound (filter::hashFrameContents)

  friend bool operator==(const AnalysedFrame&, const AnalysedFrame&) = default;
};

// What the edge and orientation maps depend on besides the converted frame: the threshold
// table every frame's detection reads, the first analysed pyramid level and the level
// offset of the render.
struct AnalysisShape {
  NoiseLevelTable edgeTable;
  std::int32_t firstLevel = 0;
  std::int32_t levelOffset = 0;

  friend bool operator==(const AnalysisShape& a, const AnalysisShape& b) {
    return std::memcmp(&a.edgeTable, &b.edgeTable, sizeof(NoiseLevelTable)) == 0 &&
           a.firstLevel == b.firstLevel && a.levelOffset == b.levelOffset;
  }
};

struct KeptAnalysis {
  AnalysedFrame frame;                 // the input pyramid holds this frame, converted
  std::optional<AnalysisShape> edges;  // the edge maps hold its maps of this shape
  bool neighbourOrientation = false;   // with edges: the orientation maps as a neighbour's
};

}  // namespace mz
