// Copyright Quorvane. All rights reserved.
// The row work of the CPU resampling bodies, shared by the rescalers, the label-map passes
// and the tensor passes: rows located once per call, then the column loop.
//
// A pass across reads source row r and writes row r of the intermediate (the destination's
// width, the source's height); a pass down writes destination row r from the intermediate
// rows its taps name. The scale comes from the two images' widths (across) or heights
// (down). A row that cannot be located, or a source without samples, leaves the call
// without effect; columns are not checked, so the launch width must stay inside the
// destination. The per-sample arithmetic is in resample_pixels.h.
#pragma once

#include <cstdint>

#include "compute/kernel_param.h"
#include "kernels/body_support.h"
#include "kernels/resample_pixels.h"

namespace parallelsdk::kernels {

template <class Filter, class Value, class Sample, class ValueOf = SampleValue>
QV_HD void resampleRowAcross(const TImageInfo& source, const TImageInfo& target, xRowSpan span,
                       const ValueOf& valueOf = {}) {
  const Sample* in = source.row<Sample>(span.row);
  Value* out = target.row<Value>(span.row);
  const std::int32_t width = source.desc.width;
  if (in == nullptr || out == nullptr || width <= 0) return;
  const float s = resampleScale(width, target.desc.width);
  forEachColumn(span, [&](std::int32_t i) {
    out[i] = filterAcross<Filter, Value>(in, s, i, width, valueOf);
  });
}

// Output<Filter> locates a destination row (Output<Filter>::Row, tested for presence) and
// stores the filtered value of one column into it.
template <class Filter, class Value, template <class> class Output>
QV_HD void resampleRowDown(const TImageInfo& source, const TImageInfo& target, xRowSpan span) {
  using Out = Output<Filter>;
  const typename Out::Row out = Out::locate(target, span.row);
  const std::int32_t height = source.desc.height;
  if (!out || height <= 0) return;
  const auto taps = Filter::taps(resampleScale(height, target.desc.height), span.row, height);
  constexpr std::int32_t n = sizeof(taps.index) / sizeof(taps.index[0]);
  const Value* rows[n];
  for (std::int32_t k = 0; k < n; ++k) {
    rows[k] = source.row<Value>(taps.index[k]);
    if (rows[k] == nullptr) return;
  }
  forEachColumn(span, [&](std::int32_t c) { Out::store(out, c, filterDown(taps, rows, c)); });
}

// A destination of one Pixel per column, made from the filtered value by Store.
template <class Pixel, class Value, Pixel (*Store)(Value)>
struct PixelRows {
  using Row = Pixel*;
  QV_HD static Pixel* locate(const TImageInfo& target, std::int32_t r) {
    return target.row<Pixel>(r);
  }
  QV_HD static void store(Pixel* row, std::int32_t c, Value v) { row[c] = Store(v); }
};

template <class Filter, class Value, class Sample>
QV_HD void acrossBody(xParamRange params, xRowSpan span) {
  const SourceAndTarget images = takeSourceAndTarget(params);
  resampleRowAcross<Filter, Value, Sample>(images.source, images.target, span);
}

template <class Filter, class Value, template <class> class Output>
QV_HD void downBody(xParamRange params, xRowSpan span) {
  const SourceAndTarget images = takeSourceAndTarget(params);
  resampleRowDown<Filter, Value, Output>(images.source, images.target, span);
}

}  // namespace parallelsdk::kernels
