// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the twofold reduction and enlargement of YCC images, shared by
// the CPU bodies and the CUDA entry points.
//
// Reduction is a 3 x 3 box mean at every second pixel, either in one pass or as
// horizontal three-pixel sums followed by a vertical pass. Enlargement copies each source
// pixel to the even rows and columns and fills the rest with the four-tap interpolation
// (-1, 9, 9, -1) / 16, first along the rows into an intermediate that keeps six
// fractional bits (64 times each value), then down the columns of that intermediate, so
// the second direction works on unrounded values.
//
// Which rows a destination row reads is decided here too (the row rules below), so both
// devices substitute the same rows at the borders. Nothing is clamped: results keep the
// low bits of their words.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

// Per-channel arithmetic on the intermediate values (Ycc4i, ycc_codec.h).
QV_HD Ycc4i operator+(const Ycc4i& l, const Ycc4i& r) {
  return Ycc4i{l.y + r.y, l.cr + r.cr, l.cb + r.cb, l.a + r.a};
}
QV_HD Ycc4i operator-(const Ycc4i& l, const Ycc4i& r) {
  return Ycc4i{l.y - r.y, l.cr - r.cr, l.cb - r.cb, l.a - r.a};
}
QV_HD Ycc4i operator*(std::int32_t k, const Ycc4i& v) {
  return Ycc4i{k * v.y, k * v.cr, k * v.cb, k * v.a};
}
// Integer division truncated toward zero, per channel.
QV_HD Ycc4i operator/(const Ycc4i& v, std::int32_t k) {
  return Ycc4i{v.y / k, v.cr / k, v.cb / k, v.a / k};
}

// trunc(s / 9 + 0.5) through the single-precision value nearest 1/9.
QV_HD std::int32_t roundedNinthByProduct(std::int32_t s) {
  return static_cast<std::int32_t>(productRn(static_cast<float>(s), 0.111111112f) + 0.5f);
}
// trunc(s / 9 + 0.5) through a true single-precision division.
QV_HD std::int32_t roundedNinthByDivision(std::int32_t s) {
  return static_cast<std::int32_t>(static_cast<float>(s) / 9.0f + 0.5f);
}

// --- One-pass reduction ----------------------------------------------------------------

struct BoxRows {
  std::int32_t above;
  std::int32_t centre;
  std::int32_t below;
};

// Source rows of destination row g, clamped to the source's height; row 2g may lie one
// past the source when the destination height was rounded up.
QV_HD BoxRows boxDown2Rows(std::int32_t g, std::int32_t sourceHeight) {
  const std::int32_t centre = minInt(2 * g, sourceHeight - 1);
  return BoxRows{maxInt(centre - 1, 0), centre, minInt(2 * g + 1, sourceHeight - 1)};
}

// The mean of source columns left, c and right of the three rows.
QV_HD YccPixel boxDown2Mean(const YccPixel* above, const YccPixel* centre, const YccPixel* below,
                            std::int32_t left, std::int32_t c, std::int32_t right) {
  const YccPixel* rows[3] = {above, centre, below};
  Ycc4i s{0, 0, 0, 0};
  for (const YccPixel* row : rows) {
    s = s + unpackYcc(row[left]) + unpackYcc(row[c]) + unpackYcc(row[right]);
  }
  return packYcc(Ycc4i{roundedNinthByProduct(s.y), roundedNinthByProduct(s.cr),
                       roundedNinthByProduct(s.cb), roundedNinthByProduct(s.a)});
}

// The 3 x 3 mean around source column 2i; the side columns are clamped, the centre column
// is not (the destination is at most half the source's width, rounded up). Columns 1 up to
// half the source's width, rounded down, clamp nothing.
QV_HD YccPixel boxDown2Pixel(const YccPixel* above, const YccPixel* centre,
                             const YccPixel* below, std::int32_t i, std::int32_t sourceWidth) {
  const std::int32_t c = 2 * i;
  return boxDown2Mean(above, centre, below, maxInt(c - 1, 0), c, minInt(c + 1, sourceWidth - 1));
}

QV_HD YccPixel boxDown2InnerPixel(const YccPixel* above, const YccPixel* centre,
                                  const YccPixel* below, std::int32_t i) {
  return boxDown2Mean(above, centre, below, 2 * i - 1, 2 * i, 2 * i + 1);
}

// --- Two-pass reduction ----------------------------------------------------------------

// Sum of source pixels 2i - 1, 2i, 2i + 1; at the borders the missing neighbour mirrors
// the other one (the centre itself when the row has one pixel). Columns 1 up to half the
// source's width, rounded down, have both neighbours.
QV_HD Ycc4i rowSum3(const YccPixel* row, std::int32_t i, std::int32_t sourceWidth) {
  const std::int32_t c = 2 * i;
  const Ycc4i centre = unpackYcc(row[c]);
  const Ycc4i left = c >= 1 ? unpackYcc(row[c - 1]) : centre;
  const Ycc4i right = c < sourceWidth - 1 ? unpackYcc(row[c + 1]) : left;
  return left + centre + right;
}

QV_HD Ycc4i rowSum3Inner(const YccPixel* row, std::int32_t i) {
  return unpackYcc(row[2 * i - 1]) + unpackYcc(row[2 * i]) + unpackYcc(row[2 * i + 1]);
}

// The three row-sum rows whose total is the 3 x 3 sum of destination row g: at the top
// row 0 counts twice; at the bottom row 2g - 1 counts twice, and also stands in for row 2g
// when that lies past the row-sum image.
struct SumRows {
  std::int32_t first;
  std::int32_t second;
  std::int32_t third;
};

QV_HD SumRows downsample2Rows(std::int32_t g, std::int32_t destHeight, std::int32_t sumHeight) {
  if (g == 0) return SumRows{1, 0, 0};
  if (g == destHeight - 1) {
    const std::int32_t lower = 2 * g >= sumHeight ? 2 * g - 1 : 2 * g;
    return SumRows{lower, 2 * g - 1, 2 * g - 1};
  }
  return SumRows{2 * g - 1, 2 * g, 2 * g + 1};
}

QV_HD YccPixel downsample2Pixel(const Ycc4i& first, const Ycc4i& second, const Ycc4i& third) {
  const Ycc4i s = first + second + third;
  return packYcc(Ycc4i{roundedNinthByDivision(s.y), roundedNinthByDivision(s.cr),
                       roundedNinthByDivision(s.cb), roundedNinthByDivision(s.a)});
}

// --- Enlargement -----------------------------------------------------------------------

// The extra launch row r = sourceHeight reads the last source row again.
QV_HD std::int32_t upsample2SourceRow(std::int32_t r, std::int32_t sourceHeight) {
  return r == sourceHeight ? sourceHeight - 1 : r;
}

// 64 times the value between source pixels i and i + 1 of a row: the four-tap sum / 16
// inside (columns 1 .. sourceWidth - 3, the inner form alone), the mean of the two
// neighbours at the left border and beside the last pixel, the last pixel itself after it.
QV_HD Ycc4i upsample2InnerOddColumn(const YccPixel* row, std::int32_t i) {
  return 4 * (9 * (unpackYcc(row[i]) + unpackYcc(row[i + 1])) - unpackYcc(row[i - 1]) -
              unpackYcc(row[i + 2]));
}

QV_HD Ycc4i upsample2OddColumn(const YccPixel* row, std::int32_t i, std::int32_t sourceWidth) {
  if (i >= 1 && i + 2 < sourceWidth) return upsample2InnerOddColumn(row, i);
  if (i + 1 < sourceWidth) return (64 * unpackYcc(row[i]) + 64 * unpackYcc(row[i + 1])) / 2;
  return 64 * unpackYcc(row[i]);
}

// The intermediate rows that destination row 2r + 1 interpolates from: 2r - 2, 2r, 2r + 2,
// 2r + 4, with the nearest existing row standing in at the top and near the bottom. The
// last destination row repeats the row above instead of interpolating.
struct TapRows {
  std::int32_t a;
  std::int32_t b;
  std::int32_t c;
  std::int32_t d;
  bool repeat;
};

QV_HD TapRows upsample2Stage2Rows(std::int32_t r, std::int32_t destHeight) {
  const std::int32_t o = 2 * r + 1;
  TapRows rows{2 * r - 2, 2 * r, 2 * r + 2, 2 * r + 4, false};
  if (o >= destHeight - 1) {
    rows.a = rows.c = rows.d = rows.b;
    rows.repeat = true;
    return rows;
  }
  if (r == 0) rows.a = rows.b;
  if (o >= destHeight - 3) rows.d = rows.c;
  return rows;
}

// (-1, 9, 9, -1) over four intermediate values: / 16 for the taps, / 64 for the scale.
QV_HD YccPixel upsample2Tap(const Ycc4i& a, const Ycc4i& b, const Ycc4i& c, const Ycc4i& d) {
  return packYcc((9 * (b + c) - a - d) / 1024);
}

// An intermediate value brought back to the working scale.
QV_HD YccPixel upsample2Unscale(const Ycc4i& v) { return packYcc(v / 64); }

}  // namespace parallelsdk::kernels
