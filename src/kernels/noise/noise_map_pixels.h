// Copyright Quorvane. All rights reserved.
// The 8-bit maps of the noise analysis and the orientation codes, shared by the CPU bodies
// and the CUDA entry points.
//
// An edge map and an orientation map have the same pixel (kernels/map_pixel.h): an edge
// map holds edge strengths 0..255, an orientation map the codes of kernels/
// orientation_pixels.h, which are circular: 8 lies next to 1 (orientation_vote.h). The
// gradient kernel chooses codes along their lines, the correction votes over them and the
// directional smoothing walks them. The analysis and the smoothing also share the lookup
// of a pixel's noise thresholds.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/orientation_vote.h"
#include "kernels/orientation_pixels.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

using parallelsdk::kernels::channelValue;
using parallelsdk::kernels::kBlueChannel;
using parallelsdk::kernels::kLumaChannel;
using parallelsdk::kernels::kMapChannels;
using parallelsdk::kernels::kRedChannel;
using parallelsdk::kernels::MapPixel;
using parallelsdk::kernels::opposite;
using parallelsdk::kernels::orientationOffset;
using parallelsdk::kernels::RingOffset;

// The thresholds of a pixel of signed luma y on a table level, from the level table
// buffer; bounded by the table and by the buffer (level_table_args.h).
QV_HD NoiseLevelEntry levelEntry(const parallelsdk::TBufferInfo& table, std::int32_t level,
                                 std::int32_t y) {
  const std::uint64_t bytes = table.size > 0 ? static_cast<std::uint64_t>(table.size) : 0;
  return noiseTableEntry(table.as<const void>(), bytes, level, y);
}

}  // namespace mz::kernels
