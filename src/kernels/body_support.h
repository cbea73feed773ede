// Copyright Quorvane. All rights reserved.
// What the CPU bodies of the shared kernels have in common: taking the (source image,
// destination image) parameter pair, the column loop over a row span, and the element
// loop of the one-dimensional kernels, which treat an image's storage as a flat array.
#pragma once

#include <cstdint>

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

struct SourceAndTarget {
  TImageInfo source;
  TImageInfo target;
};

// Takes (source image, read-only; destination image, writable) and closes the list.
QV_HD SourceAndTarget takeSourceAndTarget(xParamRange params) {
  ParamReader reader(params);
  SourceAndTarget images{reader.inImage(), reader.outImage()};
  reader.finish();
  return images;
}

// Every column of the span, compared unsigned, so a span of 0 columns visits none.
template <class Visit>
QV_HD void forEachColumn(xRowSpan span, Visit visit) {
  const auto end = static_cast<std::uint32_t>(span.endColumn);
  for (auto c = static_cast<std::uint32_t>(span.firstColumn); c < end; ++c) {
    visit(static_cast<std::int32_t>(c));
  }
}

// The image's storage as a flat array of elements; null without storage.
template <class Element>
QV_HD Element* elements(const TImageInfo& image) {
  return reinterpret_cast<Element*>(image.data);
}

// Element m = row x columns + column for every column of the span, taken as an unsigned
// 32-bit value: a launch of rows x columns covers the elements 0 .. rows x columns - 1.
template <class Visit>
QV_HD void forEachElement(xRowSpan span, Visit visit) {
  const std::uint32_t first =
      static_cast<std::uint32_t>(span.row) * static_cast<std::uint32_t>(span.endColumn);
  forEachColumn(span, [&](std::int32_t c) { visit(first + static_cast<std::uint32_t>(c)); });
}

}  // namespace parallelsdk::kernels
