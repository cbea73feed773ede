// Copyright Quorvane. All rights reserved.
// The grain colour LUT's host tables: two tables (A and B, one per grading stage) of six
// segments of 65536 signed 32-bit entries, in the order the colour-cube build reads them
// from its table buffers (kernels/grain/color_lut_args.h), and the key they were built
// from. A run shares one object between frames while the key stays the same, since building
// evaluates some 800,000 spline points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kernels/grain/color_lut_args.h"
#include "runner/grain/lut_key.h"
#include "runner/grain/lut_segments.h"

namespace filter::hx {

inline constexpr std::int32_t kLutTableEntries = ::hx::kGradingSetEntries;
inline constexpr std::int32_t kLutSegmentEntries = ::hx::kGradingPlaneEntries;

struct HXLUT {
  HXLUT() = default;
  HXLUT(const HXLUT&) = delete;
  HXLUT& operator=(const HXLUT&) = delete;
  virtual ~HXLUT() = default;

  // Makes both tables anew, zero-filled; the key stays.
  void reset();
  // Builds both tables from `newKey` and keeps it; nothing when a table is missing (before
  // the first reset) or `newKey` is the key they were built from.
  void build(const HXLUTKey& newKey);

  std::vector<std::int32_t>& table(LutTable t) { return t == LutTable::A ? tableA : tableB; }
  const std::vector<std::int32_t>& table(LutTable t) const {
    return t == LutTable::A ? tableA : tableB;
  }
  // Segment 0..5 of a table, which must exist.
  std::span<std::int32_t> segment(LutTable t, ::hx::GradingPlane plane) {
    return std::span(table(t)).subspan(static_cast<std::size_t>(plane) * kLutSegmentEntries,
                                       kLutSegmentEntries);
  }

  HXLUTKey key;  // all zero in a new object
  std::vector<std::int32_t> tableA;
  std::vector<std::int32_t> tableB;
};

}  // namespace filter::hx
