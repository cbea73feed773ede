// Copyright Quorvane. All rights reserved.
// Direction codes of the analysis maps and the orientation of a pixel, shared by the noise
// and skin builds' CPU bodies and CUDA entry points.
//
// Code c names a line through the pixel by two opposite ring offsets at distance 2, the
// first of which turns clockwise from (-2, 0) in eight steps; rows grow downwards. Code 0
// means no direction.
//
//   code  1        2         3         4         5        6         7         8
//   first (-2, 0)  (-2, -1)  (-2, -2)  (-1, -2)  (0, -2)  (+1, -2)  (+2, -2)  (+2, -1)
//
// Orientation. A pixel on an edge (strength 2 or more) gets the code of the line through
// it along which it changes least: the sum over the line's two ring samples of the
// squared half difference. A sample outside the image costs a fixed 2^27 - 1, so a line
// that leaves the image wins only when no line inside does better; ties keep the lower
// code.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/map_pixel.h"
#include "kernels/row_window.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

// Channel positions in a map pixel, and the YCC channel each one describes.
inline constexpr int kLumaChannel = 0;
inline constexpr int kRedChannel = 1;
inline constexpr int kBlueChannel = 2;
inline constexpr int kMapChannels = 3;

// The channel value the analysis compares: the signed luma, or a colour difference.
QV_HD std::int32_t channelValue(const YccPixel& p, int channel) {
  if (channel == kLumaChannel) return signedLuma(p);
  return channel == kRedChannel ? p.cr : p.cb;
}

struct RingOffset {
  std::int32_t dx;
  std::int32_t dy;
};

// The first ring offset of code 1..8; the second is its opposite.
QV_HD RingOffset orientationOffset(std::int32_t code) {
  constexpr RingOffset kFirst[kRingDirections] = {{-2, 0}, {-2, -1}, {-2, -2}, {-1, -2},
                                                  {0, -2}, {1, -2},  {2, -2},  {2, -1}};
  return kFirst[code - 1];
}

QV_HD RingOffset opposite(RingOffset o) { return RingOffset{-o.dx, -o.dy}; }

// --- Orientation --------------------------------------------------------------------------

inline constexpr std::int64_t kMissingSampleTerm = 134217727;  // 2^27 - 1
inline constexpr std::int64_t kNoDirection = 2147483647;       // no line chosen below it
inline constexpr std::uint8_t kMinOrientedStrength = 2;
inline constexpr std::int32_t kRingReach = 2;  // columns and rows a ring sample lies away

// ((centre - sample) >> 1)^2, the shift arithmetic (rounding down).
QV_HD std::int64_t sampleTerm(std::int32_t centre, std::int32_t sample) {
  const std::int64_t half = (centre - sample) >> 1;
  return half * half;
}

template <bool Checked>
QV_HD std::int64_t ringTerm(const YccPixel* sample, int channel, std::int32_t centre) {
  if (Checked && sample == nullptr) return kMissingSampleTerm;
  return sampleTerm(centre, channelValue(*sample, channel));
}

// The codes of the lines of least change through (x, centre row) in the first `Channels`
// channels; 0 where no line's sum is below 2^31 - 1. The two samples of a line serve all
// channels.
template <bool Checked, int Channels>
QV_HD void orientationCodes(const RowWindow<YccPixel, 2>& w, std::int32_t x,
                            std::uint8_t (&codes)[Channels]) {
  std::int32_t centre[Channels];
  std::int64_t best[Channels];
  for (int c = 0; c < Channels; ++c) {
    centre[c] = channelValue(w.centre()[x], c);
    best[c] = kNoDirection;
    codes[c] = 0;
  }
  for (std::int32_t code = 1; code <= kRingDirections; ++code) {
    const RingOffset o = orientationOffset(code);
    const YccPixel* first = sampleAt<Checked>(w, x, o.dx, o.dy);
    const YccPixel* second = sampleAt<Checked>(w, x, -o.dx, -o.dy);
    for (int c = 0; c < Channels; ++c) {
      const std::int64_t sum =
          ringTerm<Checked>(first, c, centre[c]) + ringTerm<Checked>(second, c, centre[c]);
      if (sum < best[c]) {
        best[c] = sum;
        codes[c] = static_cast<std::uint8_t>(code);
      }
    }
  }
}

// Channels below the oriented strength get code 0. Luma only: the luma code stands in all
// three channels.
template <bool Checked, bool Colour>
QV_HD MapPixel orientationPixel(const RowWindow<YccPixel, 2>& w, std::int32_t x,
                                const MapPixel& edges) {
  constexpr int kChannels = Colour ? kMapChannels : 1;
  MapPixel out{{0, 0, 0, 0}};
  bool oriented = false;
  for (int c = 0; c < kChannels; ++c) oriented = oriented || edges.c[c] >= kMinOrientedStrength;
  if (!oriented) return out;
  std::uint8_t codes[kChannels];
  orientationCodes<Checked, kChannels>(w, x, codes);
  for (int c = 0; c < kChannels; ++c) {
    out.c[c] = edges.c[c] < kMinOrientedStrength ? 0 : codes[c];
  }
  if (!Colour) out.c[kRedChannel] = out.c[kBlueChannel] = out.c[kLumaChannel];
  return out;
}

}  // namespace parallelsdk::kernels
