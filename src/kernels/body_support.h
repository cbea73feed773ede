// Copyright Quorvane. All rights reserved.
// What the CPU bodies of the shared kernels have in common: taking the (source image,
// destination image) parameter pair, the column loops over a row span (plain, counted for
// vectorisation, and split into border and inner columns), the store of a destination
// pixel, and the element loop of the one-dimensional kernels, which treat an image's
// storage as a flat array.
#pragma once

#include <cstdint>

#include "compute/kernel_param.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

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

// The span's columns below `width`.
QV_HD xRowSpan columnsBelow(xRowSpan span, std::int32_t width) {
  span.endColumn = minInt(span.endColumn, width);
  return span;
}

// Every column of the span, compared unsigned, so a span of 0 columns visits none.
template <class Visit>
QV_HD void forEachColumn(xRowSpan span, Visit visit) {
  const auto end = static_cast<std::uint32_t>(span.endColumn);
  for (auto c = static_cast<std::uint32_t>(span.firstColumn); c < end; ++c) {
    visit(static_cast<std::int32_t>(c));
  }
}

// The same columns in the same order, as a loop over a signed column the compiler can count
// and vectorise: every span a launch gives lies within 0 .. 2^31 - 1, and within that range
// signed and unsigned comparison agree; any other span takes forEachColumn's loop.
template <class Visit>
QV_HD void forEachColumnCounted(xRowSpan span, Visit visit) {
  if (span.firstColumn < 0 || span.endColumn < 0) {
    forEachColumn(span, visit);
    return;
  }
  for (std::int32_t c = span.firstColumn; c < span.endColumn; ++c) visit(c);
}

// The same columns in the same order, those of [innerBegin, innerEnd) through `inner` and
// the others through `edge`. The two must give the same result on the inner columns:
// `inner` is the border-free form of `edge` that the CPU row loop can vectorise.
template <class Edge, class Inner>
QV_HD void forEachColumnSplit(xRowSpan span, std::int32_t innerBegin, std::int32_t innerEnd,
                              Edge edge, Inner inner) {
  if (span.firstColumn < 0 || span.endColumn < 0) {
    forEachColumn(span, edge);
    return;
  }
  const std::int32_t first = maxInt(span.firstColumn, minInt(innerBegin, span.endColumn));
  const std::int32_t end = maxInt(first, minInt(innerEnd, span.endColumn));
  for (std::int32_t c = span.firstColumn; c < first; ++c) edge(c);
  for (std::int32_t c = first; c < end; ++c) inner(c);
  for (std::int32_t c = end; c < span.endColumn; ++c) edge(c);
}

// Stores a destination pixel: a YCC pixel through storeYcc, which the CPU row loops
// vectorise, any other as it is.
template <class Pixel>
QV_HD void storePixel(Pixel* out, const Pixel& p) {
  *out = p;
}
QV_HD void storePixel(YccPixel* out, const YccPixel& p) { storeYcc(out, p); }

// The image's storage as a flat array of elements; null without storage.
template <class Element>
QV_HD Element* elements(const TImageInfo& image) {
  return reinterpret_cast<Element*>(image.data);
}

// Whole elements in an image's storage (pitch x allocated rows bytes); 0 without storage.
// A flat index below this count never reaches past the image's bytes.
template <class Element>
QV_HD std::uint64_t storedElements(const TImageInfo& image) {
  if (image.data == 0 || image.desc.pitch <= 0 || image.allocatedRows <= 0) return 0;
  return static_cast<std::uint64_t>(image.desc.pitch) *
         static_cast<std::uint64_t>(image.allocatedRows) / sizeof(Element);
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
