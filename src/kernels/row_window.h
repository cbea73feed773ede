// Copyright Quorvane. All rights reserved.
// The rows around a centre row that a neighbourhood kernel reads, located once per row on
// the CPU and once per thread on the GPU.
//
// Rows outside the image are either clamped onto the nearest row inside it (kernels that
// repeat the border) or left absent as null (kernels that treat a missing sample on its
// own terms). sampleAt finds the pixel at an offset from a column of the centre row:
// checked, it returns null for a sample outside the image; unchecked, for pixels far
// enough from every border, it trusts the offset.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"

namespace parallelsdk::kernels {

template <class Pixel, int Radius>
struct RowWindow {
  const Pixel* rows[2 * Radius + 1];
  std::int32_t width;

  // Row y + dy, for -Radius <= dy <= Radius.
  QV_HD const Pixel* at(int dy) const { return rows[dy + Radius]; }
  QV_HD const Pixel* centre() const { return rows[Radius]; }
  // True when every row of the window exists.
  QV_HD bool complete() const {
    for (const Pixel* r : rows) {
      if (r == nullptr) return false;
    }
    return true;
  }
};

template <class Pixel, int Radius>
QV_HD RowWindow<Pixel, Radius> clampedRows(const parallelsdk::TImageInfo& image, std::int32_t y) {
  RowWindow<Pixel, Radius> w;
  w.width = image.desc.width;
  const std::int32_t last = image.desc.height - 1;
  for (int dy = -Radius; dy <= Radius; ++dy) {
    std::int32_t r = y + dy;
    r = r < 0 ? 0 : (r > last ? last : r);
    w.rows[dy + Radius] = image.row<Pixel>(r);
  }
  return w;
}

template <class Pixel, int Radius>
QV_HD RowWindow<Pixel, Radius> boundedRows(const parallelsdk::TImageInfo& image, std::int32_t y) {
  RowWindow<Pixel, Radius> w;
  w.width = image.desc.width;
  for (int dy = -Radius; dy <= Radius; ++dy) w.rows[dy + Radius] = image.row<Pixel>(y + dy);
  return w;
}

// Columns begin .. end - 1.
struct ColumnRange {
  std::int32_t begin;
  std::int32_t end;
};

// The columns whose samples up to `reach` columns away all lie inside the image, on a row
// whose window is complete; none otherwise. Those pixels may take unchecked samples.
template <class Pixel, int Radius>
QV_HD ColumnRange interiorColumns(const RowWindow<Pixel, Radius>& w, std::int32_t reach) {
  return w.complete() ? ColumnRange{reach, w.width - reach} : ColumnRange{reach, reach};
}

template <bool Checked, class Pixel, int Radius>
QV_HD const Pixel* sampleAt(const RowWindow<Pixel, Radius>& w, std::int32_t x, std::int32_t dx,
                            std::int32_t dy) {
  const Pixel* row = w.at(dy);
  if constexpr (Checked) {
    const std::int32_t c = x + dx;
    if (row == nullptr || c < 0 || c >= w.width) return nullptr;
    return row + c;
  } else {
    return row + x + dx;
  }
}

}  // namespace parallelsdk::kernels
