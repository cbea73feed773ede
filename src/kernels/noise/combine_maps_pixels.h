// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the temporal combine of analysis maps, shared by the CPU bodies
// and the CUDA entry points.
//
// The maps of the same pyramid level of 3, 5 or 7 frames fold into one, pixel by pixel and
// channel by channel. Edge strengths combine numerically: the median of the frames, or
// their truncated mean. Orientation codes combine by a circular vote over the candidates
// 1 .. 8 (orientation_vote.h), the lower code winning a tie and 0 resulting when no frame
// has a direction. A channel that is not combined keeps the first frame's byte. The
// medians are compare-and-swap networks; the vote sums packed support from a table on the
// device and is plain arithmetic on the CPU (orientation_vote.h).
//
// The kernels walk a map's storage as a flat array of 4-byte units (every frame's map of
// one level shares one layout) and combine only the units that are pixels: the padding at
// the end of a row is written by no analysis kernel, so it is neither read nor written.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/map_pixel.h"
#include "kernels/noise/orientation_vote.h"

namespace mz::kernels {

using parallelsdk::kernels::MapPixel;

// How one channel of the frames' pixels becomes the output's.
enum class MapRule : std::int32_t { kFirst, kMedian, kMean, kVote };

QV_HD void orderPair(std::uint8_t& a, std::uint8_t& b) {
  const std::uint8_t lo = a < b ? a : b;
  const std::uint8_t hi = a < b ? b : a;
  a = lo;
  b = hi;
}

QV_HD std::uint8_t median3(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  orderPair(a, b);
  if (c <= a) return a;
  return b < c ? b : c;
}

QV_HD std::uint8_t median5(std::uint8_t (&v)[5]) {
  orderPair(v[0], v[1]);
  orderPair(v[3], v[4]);
  orderPair(v[0], v[3]);
  orderPair(v[1], v[4]);
  orderPair(v[1], v[2]);
  orderPair(v[2], v[3]);
  orderPair(v[1], v[2]);
  return v[2];
}

QV_HD std::uint8_t median7(std::uint8_t (&v)[7]) {
  orderPair(v[0], v[5]);
  orderPair(v[0], v[3]);
  orderPair(v[1], v[6]);
  orderPair(v[2], v[4]);
  orderPair(v[0], v[1]);
  orderPair(v[3], v[5]);
  orderPair(v[2], v[6]);
  orderPair(v[2], v[3]);
  orderPair(v[3], v[6]);
  orderPair(v[4], v[5]);
  orderPair(v[1], v[4]);
  orderPair(v[1], v[3]);
  orderPair(v[3], v[4]);
  return v[3];
}

// The middle value of an odd count of bytes; the network reorders its working copy.
template <int N>
QV_HD std::uint8_t medianOf(std::uint8_t (&v)[N]) {
  static_assert(N == 3 || N == 5 || N == 7);
  if constexpr (N == 3) {
    return median3(v[0], v[1], v[2]);
  } else if constexpr (N == 5) {
    return median5(v);
  } else {
    return median7(v);
  }
}

template <int N>
QV_HD std::uint8_t meanOf(const std::uint8_t (&v)[N]) {
  std::int32_t sum = 0;
  for (int i = 0; i < N; ++i) sum += v[i];
  return static_cast<std::uint8_t>(sum / N);
}

// The candidate with the highest summed support, the lower code winning a tie; 0 when no
// code has a direction.
template <int N>
QV_HD std::uint8_t voteOf(const std::uint8_t (&codes)[N]) {
#if defined(__CUDA_ARCH__)
  return voteWinner(summedSupport(codes), 0);
#else
  // The CPU's loops over many pixels vectorise the vote without its table.
  return plainVote(codes, 0);
#endif
}

template <int N, MapRule Rule>
QV_HD std::uint8_t combineChannel(const MapPixel (&frames)[N], int channel) {
  std::uint8_t v[N];
  for (int i = 0; i < N; ++i) v[i] = frames[i].c[channel];
  if constexpr (Rule == MapRule::kMedian) {
    return medianOf<N>(v);
  } else if constexpr (Rule == MapRule::kMean) {
    return meanOf<N>(v);
  } else if constexpr (Rule == MapRule::kVote) {
    return voteOf<N>(v);
  } else {
    return v[0];
  }
}

// Channel 0 by the luma rule, channels 1 and 2 each on its own by the colour rule; the
// fourth byte is the first frame's.
template <int N, MapRule Luma, MapRule Colour>
QV_HD MapPixel combineMapPixel(const MapPixel (&frames)[N]) {
  MapPixel out = frames[0];
  out.c[0] = combineChannel<N, Luma>(frames, 0);
  if constexpr (Colour != MapRule::kFirst) {
    out.c[1] = combineChannel<N, Colour>(frames, 1);
    out.c[2] = combineChannel<N, Colour>(frames, 2);
  }
  return out;
}

// Whole pixels in an image's storage (pitch x allocated rows bytes); 0 without storage.
// A flat index below this count never reaches past the image's bytes.
QV_HD std::uint64_t storedMapPixels(const parallelsdk::TImageInfo& image) {
  if (image.data == 0 || image.desc.pitch <= 0 || image.allocatedRows <= 0) return 0;
  return static_cast<std::uint64_t>(image.desc.pitch) *
         static_cast<std::uint64_t>(image.allocatedRows) / sizeof(MapPixel);
}

// Where the pixels lie in a flat walk over a map's storage: each storage row holds
// `unitsPerRow` 4-byte units, of which the first `width` are pixels.
struct MapRowLayout {
  std::uint64_t unitsPerRow;
  std::uint64_t width;
};

QV_HD MapRowLayout mapRowLayout(const parallelsdk::TImageInfo& image) {
  const std::int32_t pitch = image.desc.pitch > 0 ? image.desc.pitch : 0;
  const std::int32_t width = image.desc.width > 0 ? image.desc.width : 0;
  return MapRowLayout{static_cast<std::uint64_t>(pitch) / sizeof(MapPixel),
                      static_cast<std::uint64_t>(width)};
}

// True when flat unit m is a pixel of its row, not the row's padding.
QV_HD bool isRowPixel(const MapRowLayout& layout, std::uint64_t m) {
  return layout.unitsPerRow != 0 && m % layout.unitsPerRow < layout.width;
}

}  // namespace mz::kernels
