// Copyright Quorvane. All rights reserved.
// The column loop of the CPU bodies: every column of a row span, compared unsigned, so a
// span of 0 columns visits none.
#pragma once

#include <cstdint>

#include "compute/kernel_param.h"

namespace parallelsdk::kernels {

template <class Visit>
void forEachColumn(xRowSpan span, Visit visit) {
  const auto end = static_cast<std::uint32_t>(span.endColumn);
  for (auto c = static_cast<std::uint32_t>(span.firstColumn); c < end; ++c) {
    visit(static_cast<std::int32_t>(c));
  }
}

}  // namespace parallelsdk::kernels
