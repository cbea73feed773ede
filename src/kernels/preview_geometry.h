// Copyright Quorvane. All rights reserved.
// Where the before/after views put things, shared by the output kernels of the grain and
// the skin builds (the grain apply, its light mask view, the skin compose and mask view),
// so all draw the same comparison.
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
#include "compute/kernel_param.h"
#include "kernels/body_support.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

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

inline constexpr Rgb16 kPreviewWhite{65535, 65535, 65535};
inline constexpr Rgb16 kPreviewBlack{0, 0, 0};

// The colour the split view shows at column x: the plain colour left of the band, the
// processed one right of it, white on the band's two edges and black inside.
QV_HD Rgb16 splitColour(const PreviewGeometry& v, std::int32_t x, const Rgb16& plain,
                        const Rgb16& processed) {
  const std::int32_t d = x - v.split;
  if (d == v.band || d == -v.band) return kPreviewWhite;
  if (d > -v.band && d < v.band) return kPreviewBlack;
  return x < v.split ? plain : processed;
}

// The view modes: the processed frame alone, the split view, side by side; any other mode
// writes nothing.
inline constexpr std::int32_t kViewProcessed = 0;
inline constexpr std::int32_t kViewSplit = 1;
inline constexpr std::int32_t kViewSideBySide = 2;

// Writes one output row of a view through Store: `plain(f)` and `processed(f)` give the
// colours of source column f, `alpha(f)` its 16-bit alpha. Source columns lie below
// `sources`, output columns below the output's width; nothing is written past either. In
// side-by-side mode column x of the right half shows source column x - sideShift and the
// left half the plain colour of the same column; with an odd width the divider keeps the
// middle column, which the left half's last column would otherwise take, so both devices
// show the same.
template <class Store, class Plain, class Processed, class Alpha>
QV_HD void writeViewRow(std::int32_t mode, std::int32_t offset, const TImageInfo& output,
                        xRowSpan span, std::int32_t sources, typename Store::Pixel* out,
                        Plain plain, Processed processed, Alpha alpha) {
  const std::int32_t width = output.desc.width;
  const std::int32_t shown = minInt(sources, width);
  const PreviewGeometry view = previewGeometry(width, output.desc.height, offset);
  switch (mode) {
    case kViewProcessed:
      forEachColumnCounted(columnsBelow(span, shown), [&](std::int32_t x) {
        out[x] = Store::store(processed(x), alpha(x));
      });
      break;
    case kViewSplit:
      forEachColumn(columnsBelow(span, shown), [&](std::int32_t x) {
        out[x] = Store::store(splitColour(view, x, plain(x), processed(x)), alpha(x));
      });
      break;
    case kViewSideBySide:
      forEachColumn(columnsBelow(span, width), [&](std::int32_t x) {
        const std::int32_t source = x - view.sideShift;
        if (x < view.half || source < 0 || source >= shown) return;
        const std::int32_t a = alpha(source);
        const std::int32_t left = x - view.half;
        if (left != view.half) out[left] = Store::store(plain(source), a);
        out[x] = Store::store(x == view.half ? kPreviewBlack : processed(source), a);
      });
      break;
    default:
      break;
  }
}

}  // namespace parallelsdk::kernels
