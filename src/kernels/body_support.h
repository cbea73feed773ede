// Copyright Quorvane. All rights reserved.
// What the CPU bodies of the shared kernels have in common: taking the (source image,
// destination image) parameter pair, and the column loop over a row span.
#pragma once

#include <cstdint>

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

struct SourceAndTarget {
  TImageInfo source;
  TImageInfo target;
};

// Takes (source image, read-only; destination image, writable) and closes the list.
inline SourceAndTarget takeSourceAndTarget(xParamRange params) {
  ParamReader reader(params);
  SourceAndTarget images{reader.inImage(), reader.outImage()};
  reader.finish();
  return images;
}

// Every column of the span, compared unsigned, so a span of 0 columns visits none.
template <class Visit>
void forEachColumn(xRowSpan span, Visit visit) {
  const auto end = static_cast<std::uint32_t>(span.endColumn);
  for (auto c = static_cast<std::uint32_t>(span.firstColumn); c < end; ++c) {
    visit(static_cast<std::int32_t>(c));
  }
}

}  // namespace parallelsdk::kernels
