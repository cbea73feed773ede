// Copyright Quorvane. All rights reserved.
// The recursive Gaussian blur passes, shared by the CPU bodies and the CUDA entry points.
//
// A third-order recursion y[n] = f1 y[n-1] + f2 y[n-2] + f3 y[n-3] + g x[n] runs forward
// and then backward along every row (horizontal pass, into a float working image), then
// down and up every column of the working image in place (vertical and final passes).
// The coefficients sum to 1, so a constant passes unchanged; samples outside the image
// repeat the nearest one that exists. The cost per sample is the same for every radius.
//
// A chain works on one or four lanes (Samples<1>, Samples<4>); each lane has its own
// coefficients. Pixel formats are traits: a source trait decodes a pixel into samples
// (horizontal pass and the sharpening of the final pass), a target trait stores samples
// into a pixel (final pass). Stores saturate to the range of the word they write, so a
// sharpened overshoot stays bright instead of wrapping dark.
//
// The vertical passes handle a band of columns per call, walking it row by row so that
// each row access is contiguous; the CUDA entry points may give each column a band of
// its own. All filter arithmetic is single precision.
#pragma once

#include <cstdint>
#include <type_traits>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/host_format_pixels.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

// The settings block of the passes: the coefficients of every lane, the unsharp-mask
// amount of the final pass (0 or less: none), the columns per call of the vertical
// passes and, in reserved[0], the rows per call of the horizontal pass on the CPU (0 or 1:
// one row; see iirRowsPerCall in iir_gauss_rows.h). 32 bytes for one lane, 80 for four.
template <int Lanes>
struct IirGaussBlock {
  float feedback1[Lanes];
  float feedback2[Lanes];
  float feedback3[Lanes];
  float gain[Lanes];
  std::int32_t sharpenAmount;
  std::int32_t bandWidth;
  std::int32_t reserved[2];
};

using IirGaussSettings = IirGaussBlock<1>;
using IirGaussQuadSettings = IirGaussBlock<4>;
static_assert(sizeof(IirGaussSettings) == 32 && sizeof(IirGaussQuadSettings) == 80);

// One working-image pixel: a float per lane (4 or 16 bytes).
template <int Lanes>
struct Samples {
  float c[Lanes];
};
static_assert(sizeof(Samples<1>) == 4 && sizeof(Samples<4>) == 16);

template <int Lanes>
QV_HD Samples<Lanes> iirStep(const IirGaussBlock<Lanes>& s, const Samples<Lanes>& x,
                             const Samples<Lanes>& y1, const Samples<Lanes>& y2,
                             const Samples<Lanes>& y3) {
  Samples<Lanes> y;
  for (int k = 0; k < Lanes; ++k) {
    y.c[k] = s.feedback1[k] * y1.c[k] + s.feedback2[k] * y2.c[k] + s.feedback3[k] * y3.c[k] +
             s.gain[k] * x.c[k];
  }
  return y;
}

// Unsharp masking against the source: ((s - b) amount) / 192 + s, so 192 gives 2s - b.
template <int Lanes>
QV_HD Samples<Lanes> unsharp(const Samples<Lanes>& source, const Samples<Lanes>& blurred,
                             std::int32_t amount) {
  const float a = static_cast<float>(amount);
  Samples<Lanes> out;
  for (int k = 0; k < Lanes; ++k) {
    out.c[k] = ((source.c[k] - blurred.c[k]) * a) / 192.0f + source.c[k];
  }
  return out;
}

// trunc(v) limited to lo..hi (bounds of at most 2^24 in magnitude, exact as floats); NaN
// gives 0 limited likewise.
// The choice is made among floats and converted once, so a CPU row loop runs it without
// branches; every value converted lies within the bounds.
QV_HD std::int32_t saturatedTrunc(float v, std::int32_t lo, std::int32_t hi) {
  const float top = static_cast<float>(hi);
  const float bottom = static_cast<float>(lo);
  const float unordered = static_cast<float>(lo > 0 ? lo : (hi < 0 ? hi : 0));
  return static_cast<std::int32_t>(v >= top ? top : (v > bottom ? v : (v == v ? bottom : unordered)));
}

// --- Pixel formats ---------------------------------------------------------------------

// YCC, signed luma only; the store replaces magnitude and sign and keeps alpha and chroma.
// The decode is signedLuma's value as (luma ^ m) - m with m = 0 or -1 from the sign bit,
// so a CPU row loop vectorises instead of branching on every sample's sign.
struct YccLumaSamples {
  using Pixel = YccPixel;
  static constexpr int kLanes = 1;
  QV_HD static Samples<1> decode(const YccPixel& p) {
    const std::int32_t m = -static_cast<std::int32_t>((p.alphaSign & kLumaSignBit) >> 15);
    return Samples<1>{{static_cast<float>((static_cast<std::int32_t>(p.luma) ^ m) - m)}};
  }
  QV_HD static void store(YccPixel& p, const Samples<1>& b) {
    const std::int32_t t = saturatedTrunc(b.c[0], -kFull16, kFull16);
    p.luma = static_cast<std::uint16_t>(t < 0 ? -t : t);
    p.alphaSign = static_cast<std::uint16_t>((p.alphaSign & 0x7FFF) | (t < 0 ? kLumaSignBit : 0));
  }
};

// YCC, all four words as (Y, Cr, Cb, 16-bit alpha).
struct YccSamples {
  using Pixel = YccPixel;
  static constexpr int kLanes = 4;
  QV_HD static Samples<4> decode(const YccPixel& p) {
    const Ycc4i v = unpackYcc(p);
    return Samples<4>{{static_cast<float>(v.y), static_cast<float>(v.cr),
                       static_cast<float>(v.cb), static_cast<float>(v.a)}};
  }
  QV_HD static void store(YccPixel& p, const Samples<4>& b) {
    p = packYcc(Ycc4i{saturatedTrunc(b.c[0], -kFull16, kFull16),
                      saturatedTrunc(b.c[1], -32768, 32767), saturatedTrunc(b.c[2], -32768, 32767),
                      saturatedTrunc(b.c[3], 0, kFull16)});
  }
};

// Four 8-bit channels, 0..255.
struct Rgba8Samples {
  using Pixel = HostPixel<std::uint8_t>;
  static constexpr int kLanes = 4;
  QV_HD static Samples<4> decode(const Pixel& p) {
    return Samples<4>{{static_cast<float>(p.c[0]), static_cast<float>(p.c[1]),
                       static_cast<float>(p.c[2]), static_cast<float>(p.c[3])}};
  }
  QV_HD static void store(Pixel& p, const Samples<4>& b) {
    for (int k = 0; k < 4; ++k) p.c[k] = static_cast<std::uint8_t>(saturatedTrunc(b.c[k], 0, 255));
  }
};

// Four 16-bit channels, 0..65535, as they are (the grain build's 16-bit RGB working
// image); stored rounded to the nearest word.
struct Rgba16Samples {
  using Pixel = HostPixel<std::uint16_t>;
  static constexpr int kLanes = 4;
  QV_HD static Samples<4> decode(const Pixel& p) {
    return Samples<4>{{static_cast<float>(p.c[0]), static_cast<float>(p.c[1]),
                       static_cast<float>(p.c[2]), static_cast<float>(p.c[3])}};
  }
  QV_HD static void store(Pixel& p, const Samples<4>& b) {
    for (int k = 0; k < 4; ++k) {
      p.c[k] = static_cast<std::uint16_t>(saturatedTrunc(b.c[k] + 0.5f, 0, kFull16));
    }
  }
};

// Four floats, nominally 0..1, filtered on the 16-bit scale: read as
// clamp(trunc(v x 65535), 0, 65535), stored as v / 65535 limited to 0..1 (NaN 0).
struct FloatRgbaSamples {
  using Pixel = HostPixel<float>;
  static constexpr int kLanes = 4;
  QV_HD static Samples<4> decode(const Pixel& p) {
    Samples<4> s;
    for (int k = 0; k < 4; ++k) s.c[k] = static_cast<float>(clampedFloatTo16(p.c[k]));
    return s;
  }
  QV_HD static void store(Pixel& p, const Samples<4>& b) {
    for (int k = 0; k < 4; ++k) {
      const float v = b.c[k] / 65535.0f;
      p.c[k] = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    }
  }
};

// Byte 0 of a four-byte pixel, 0..255; the store keeps bytes 1-3.
struct Gray8Samples {
  using Pixel = HostPixel<std::uint8_t>;
  static constexpr int kLanes = 1;
  QV_HD static Samples<1> decode(const Pixel& p) { return Samples<1>{{static_cast<float>(p.c[0])}}; }
  QV_HD static void store(Pixel& p, const Samples<1>& b) {
    p.c[0] = static_cast<std::uint8_t>(saturatedTrunc(b.c[0], 0, 255));
  }
};

// Mask sources in 0..1: four channels divided by their full scale (255 or 65535).
template <class Channel, int FullScale>
struct UnitSamples {
  using Pixel = HostPixel<Channel>;
  static constexpr int kLanes = 4;
  QV_HD static Samples<4> decode(const Pixel& p) {
    Samples<4> s;
    for (int k = 0; k < 4; ++k) s.c[k] = static_cast<float>(p.c[k]) / static_cast<float>(FullScale);
    return s;
  }
};
using Unit8Samples = UnitSamples<std::uint8_t, 255>;
using Unit16Samples = UnitSamples<std::uint16_t, 65535>;

// The 16-bit mask store: 0..1 to 0..32768, where 32768 is fully on.
struct Mask16Samples {
  using Pixel = HostPixel<std::uint16_t>;
  static constexpr int kLanes = 4;
  QV_HD static void store(Pixel& p, const Samples<4>& b) {
    for (int k = 0; k < 4; ++k) {
      p.c[k] = static_cast<std::uint16_t>(saturatedTrunc(b.c[k] * 32768.0f, 0, 32768));
    }
  }
};

// --- Passes ----------------------------------------------------------------------------

// Forward then backward along one row of `width` samples, into the working row.
template <class Source, int Lanes = Source::kLanes>
QV_HD void iirHorizontalRow(const IirGaussBlock<Lanes>& s, const typename Source::Pixel* in,
                            Samples<Lanes>* work, std::int32_t width) {
  if (width <= 0) return;
  // Forward, with the samples before the row repeating the first one.
  Samples<Lanes> y1 = Source::decode(in[0]);
  Samples<Lanes> y2 = y1;
  Samples<Lanes> y3 = y1;
  for (std::int32_t n = 0; n < width; ++n) {
    const Samples<Lanes> y = iirStep(s, Source::decode(in[n]), y1, y2, y3);
    work[n] = y;
    y3 = y2;
    y2 = y1;
    y1 = y;
  }
  // Backward over the forward results, the samples after the row repeating the last one.
  y2 = y1;
  y3 = y1;
  for (std::int32_t n = width - 1; n >= 0; --n) {
    const Samples<Lanes> z = iirStep(s, work[n], y1, y2, y3);
    work[n] = z;
    y3 = y2;
    y2 = y1;
    y1 = z;
  }
}

// Row r of the images through iirHorizontalRow; nothing when either image lacks the row.
template <class Source, int Lanes = Source::kLanes>
QV_HD void iirHorizontalRowOf(const IirGaussBlock<Lanes>& s, const TImageInfo& source,
                              const TImageInfo& work, std::int32_t r) {
  const auto* in = source.row<typename Source::Pixel>(r);
  auto* out = work.row<Samples<Lanes>>(r);
  if (in == nullptr || out == nullptr) return;
  iirHorizontalRow<Source>(s, in, out, minInt(source.desc.width, work.desc.width));
}

// Columns [first, end) of call `band`, inside an image `width` wide; empty when the band
// lies past the image or the band width is not positive. The rows of a horizontal call are
// banded alike.
struct ColumnBand {
  std::int32_t first;
  std::int32_t end;
};

QV_HD ColumnBand iirBand(std::int32_t band, std::int32_t bandWidth, std::int32_t width) {
  if (bandWidth <= 0 || band < 0) return ColumnBand{0, 0};
  const std::int64_t first = static_cast<std::int64_t>(band) * bandWidth;
  if (first >= width) return ColumnBand{0, 0};
  const std::int64_t end = first + bandWidth;
  return ColumnBand{static_cast<std::int32_t>(first),
                    static_cast<std::int32_t>(end < width ? end : width)};
}

// One row of the column recursion, pixel by pixel: row[j] from itself and the three rows
// filtered before it, for the band's columns (the first row is its own three predecessors).
template <int Lanes>
struct IirColumnStep {
  QV_HD void operator()(const IirGaussBlock<Lanes>& s, Samples<Lanes>* row,
                        const Samples<Lanes>* y1, const Samples<Lanes>* y2,
                        const Samples<Lanes>* y3, ColumnBand band) const {
    for (std::int32_t j = band.first; j < band.end; ++j) {
      row[j] = iirStep(s, row[j], y1[j], y2[j], y3[j]);
    }
  }
};

// The recursion along the columns of a band of the working image, in place, row after row
// (downward from row 0, or upward from the last row); the rows before the first repeat
// it as already filtered. Each row is filtered by rowStep (an IirColumnStep or a form with
// the same results); after each row, rowDone(i, row) sees the filtered row.
template <int Lanes, bool Downward, class RowStep, class RowDone>
QV_HD void iirColumnPass(const IirGaussBlock<Lanes>& s, const TImageInfo& work, ColumnBand band,
                         RowStep rowStep, RowDone rowDone) {
  const std::int32_t height = work.desc.height;
  if (band.first >= band.end || height <= 0) return;
  const std::int32_t start = Downward ? 0 : height - 1;
  const std::int32_t step = Downward ? 1 : -1;
  Samples<Lanes>* y1 = work.row<Samples<Lanes>>(start);
  if (y1 == nullptr) return;
  Samples<Lanes>* y2 = y1;
  Samples<Lanes>* y3 = y1;
  for (std::int32_t i = start; i >= 0 && i < height; i += step) {
    Samples<Lanes>* row = work.row<Samples<Lanes>>(i);
    rowStep(s, row, y1, y2, y3, band);
    rowDone(i, row);
    y3 = y2;
    y2 = y1;
    y1 = row;
  }
}

struct NoRowStore {
  template <class Row>
  QV_HD void operator()(std::int32_t, const Row*) const {}
};

// The final pass's store of one filtered row: sharpened against the source when the amount
// is positive, then written in the target format. Rows missing from the output (or, when
// sharpening, from the source) are not stored.
template <class Source, class Target>
struct IirFinalStore {
  static constexpr int kLanes = Target::kLanes;
  static_assert(Source::kLanes == Target::kLanes);

  const TImageInfo* source;
  const TImageInfo* output;
  std::int32_t sharpenAmount;
  ColumnBand band;

  QV_HD void operator()(std::int32_t i, const Samples<kLanes>* filtered) const {
    typename Target::Pixel* out = output->row<typename Target::Pixel>(i);
    if (out == nullptr) return;
    if (sharpenAmount <= 0) {
      eachColumn([&](std::int32_t j) { Target::store(out[j], filtered[j]); });
      return;
    }
    const typename Source::Pixel* in = source->row<typename Source::Pixel>(i);
    if (in == nullptr) return;
    // The source is often the output itself, which a row loop reading one pointer and
    // writing the other cannot tell from an overlap: that case reads the output alone, so
    // that the loop vectorises.
    if constexpr (std::is_same_v<typename Source::Pixel, typename Target::Pixel>) {
      if (in == out) {
        eachColumn([&](std::int32_t j) {
          Target::store(out[j], unsharp(Source::decode(out[j]), filtered[j], sharpenAmount));
        });
        return;
      }
    }
    eachColumn([&](std::int32_t j) {
      Target::store(out[j], unsharp(Source::decode(in[j]), filtered[j], sharpenAmount));
    });
  }

 private:
  // column(j) for the band's columns; on the CPU in blocks of a constant count, so that the
  // loop runs in vector registers even over bands as narrow as the CPU's strips.
  template <class Column>
  QV_HD void eachColumn(Column column) const {
    std::int32_t j = band.first;
#if !defined(__CUDACC__)
    constexpr std::int32_t kBlock = 16;
    for (; j + kBlock <= band.end; j += kBlock) {
      for (std::int32_t k = 0; k < kBlock; ++k) column(j + k);
    }
#endif
    for (; j < band.end; ++j) column(j);
  }
};

// Columns the final pass may store: those of the working image that the output holds and,
// when sharpening, that the source holds too.
QV_HD std::int32_t iirFinalWidth(const TImageInfo& source, const TImageInfo& work,
                                 const TImageInfo& output, std::int32_t sharpenAmount) {
  const std::int32_t width = minInt(work.desc.width, output.desc.width);
  return sharpenAmount > 0 ? minInt(width, source.desc.width) : width;
}

}  // namespace parallelsdk::kernels
