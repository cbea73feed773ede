// Copyright Quorvane. All rights reserved.
// Comparing and printing analysis-map pixels in test expectations, and reaching a map's
// storage as the flat pixel array the temporal kernels see.
#pragma once

#include <cstdint>
#include <ostream>

#include "kernels/map_pixel.h"
#include "support/kernel_harness.h"

namespace parallelsdk::kernels {

inline bool operator==(const MapPixel& a, const MapPixel& b) {
  return a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2] && a.c[3] == b.c[3];
}

inline std::ostream& operator<<(std::ostream& os, const MapPixel& p) {
  return os << "(" << int{p.c[0]} << ", " << int{p.c[1]} << ", " << int{p.c[2]} << ", "
            << int{p.c[3]} << ")";
}

}  // namespace parallelsdk::kernels

namespace mz::kernels {

using parallelsdk::kernels::MapPixel;

// Pixel m of the image's storage, padding included.
inline MapPixel& storedPixel(const qv::test::HostImage<MapPixel>& image, std::uint64_t m) {
  return reinterpret_cast<MapPixel*>(image.info().data)[m];
}

// The number of pixels in the image's storage, padding included.
inline std::int32_t storedPixelCount(const qv::test::HostImage<MapPixel>& image) {
  return image.desc().pitch / 4 * image.height();
}

}  // namespace mz::kernels
