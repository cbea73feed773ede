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

#include <bit>
#include <cstdint>
#include <cstring>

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

// A map pixel as a 32-bit word, channel c in bits 8c .. 8c + 7, and back. On a
// little-endian CPU a plain load or store: the compiler vectorises row loops of them, where
// it leaves loops over the pixels' bytes scalar.
QV_HD std::uint32_t mapWord(const MapPixel& p) {
#if !defined(__CUDA_ARCH__)
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t word;
    std::memcpy(&word, &p, sizeof(word));
    return word;
  }
#endif
  return std::uint32_t{p.c[0]} | std::uint32_t{p.c[1]} << 8 | std::uint32_t{p.c[2]} << 16 |
         std::uint32_t{p.c[3]} << 24;
}

QV_HD void storeMapWord(MapPixel* out, std::uint32_t word) {
#if !defined(__CUDA_ARCH__)
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof(word));
    return;
  }
#endif
  for (int c = 0; c < 4; ++c) out->c[c] = static_cast<std::uint8_t>(word >> (8 * c));
}

// The thresholds of a pixel of signed luma y on a table level, from the level table
// buffer; bounded by the table and by the buffer (level_table_args.h).
QV_HD NoiseLevelEntry levelEntry(const parallelsdk::TBufferInfo& table, std::int32_t level,
                                 std::int32_t y) {
  const std::uint64_t bytes = table.size > 0 ? static_cast<std::uint64_t>(table.size) : 0;
  return noiseTableEntry(table.as<const void>(), bytes, level, y);
}

}  // namespace mz::kernels
