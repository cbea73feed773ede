// Copyright Quorvane. All rights reserved.
// What the CPU bodies of the noise analysis and smoothing share: the column loop kept
// inside the images of a call, split into a border that checks its samples and an
// interior that needs no checks.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/kernel_param.h"
#include "kernels/body_support.h"
#include "kernels/row_window.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {

using parallelsdk::kernels::boundedRows;
using parallelsdk::kernels::clampedRows;
using parallelsdk::kernels::ColumnRange;
using parallelsdk::kernels::interiorColumns;
using parallelsdk::kernels::RowWindow;
using parallelsdk::kernels::sampleAt;

using parallelsdk::kernels::columnsBelow;

// The span's columns from 0 on, in increasing order: those left of the interior range,
// those within it and those right of it.
struct SplitColumns {
  ColumnRange left;
  ColumnRange inner;
  ColumnRange right;
};

QV_HD SplitColumns splitColumns(parallelsdk::xRowSpan span, ColumnRange inner) {
  using parallelsdk::kernels::maxInt;
  using parallelsdk::kernels::minInt;
  const std::int32_t first = maxInt(span.firstColumn, 0);
  const std::int32_t end = maxInt(span.endColumn, first);
  const std::int32_t innerBegin = minInt(maxInt(inner.begin, first), end);
  const std::int32_t innerEnd = maxInt(minInt(inner.end, end), innerBegin);
  return SplitColumns{{first, innerBegin}, {innerBegin, innerEnd}, {innerEnd, end}};
}

template <class Visit>
QV_HD void forEachColumnIn(ColumnRange columns, Visit visit) {
  for (std::int32_t x = columns.begin; x < columns.end; ++x) visit(x);
}

// Every column of the span in increasing order: those of the interior range through
// `interior`, all others through `border`.
template <class Border, class Interior>
QV_HD void forEachColumnSplit(parallelsdk::xRowSpan span, ColumnRange inner, Border border,
                              Interior interior) {
  const SplitColumns split = splitColumns(span, inner);
  forEachColumnIn(split.left, border);
  forEachColumnIn(split.inner, interior);
  forEachColumnIn(split.right, border);
}

}  // namespace mz::kernels
