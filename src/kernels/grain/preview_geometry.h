// Copyright Quorvane. All rights reserved.
// Where the before/after views put things, shared by the grain apply and the halation and
// bloom mask view so both draw the same comparison (the modes are in grain_apply_args.h).
//
// For an output W wide and H high and a split offset of -128..128 (a value outside counts
// as its end of the range): Split View shows the plain frame left of the split column and
// the processed one from it on, with a black band of half-width `band` between two white
// lines centred on it; the split moves from W/2 by (W/2 - W/8) x offset / 128 and stays
// between W/8 and W - W/8. Side-by-Side shows, at column x of the right half, the source
// column x - sideShift (sideShift = W/4 + W/4 x offset / 128), the plain frame at the same
// place in the left half. Products are 64-bit, so any settings value is safe.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/grain/grain_apply_args.h"

namespace hx::kernels {

inline constexpr std::int32_t kOffsetRange = 128;

struct PreviewGeometry {
  std::int32_t half;
  std::int32_t split;
  std::int32_t band;
  std::int32_t sideShift;
};

QV_HD PreviewGeometry previewGeometry(std::int32_t width, std::int32_t height,
                                      std::int32_t offset) {
  const std::int64_t o = offset < -kOffsetRange ? -kOffsetRange
                                                : (offset > kOffsetRange ? kOffsetRange : offset);
  const std::int32_t half = width / 2;
  const std::int32_t eighth = half / 4;
  const std::int32_t quarter = half / 2;
  std::int64_t split = half + static_cast<std::int64_t>(half - eighth) * o / kOffsetRange;
  split = split < eighth ? eighth : (split > width - eighth ? width - eighth : split);
  const std::int64_t shift = quarter + static_cast<std::int64_t>(quarter) * o / kOffsetRange;
  return PreviewGeometry{half, static_cast<std::int32_t>(split), height / 540 > 2 ? height / 540 : 2,
                         static_cast<std::int32_t>(shift)};
}

}  // namespace hx::kernels
