// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the noise edge and orientation analysis, shared by the CPU bodies
// and the CUDA entry points.
//
// Edge detection. A channel's edge strength is how far the pixel differs from the eight
// pixels at city-block distance 2 around it, relative to twice the noise threshold of the
// pixel's level and luma bin, on a scale of 0..255; coordinates outside the image clamp
// onto the border. Colour strengths are halved, and a strong luma edge lends half of its
// level-scaled strength to both colour channels, so colour follows luma structure on the
// fine levels.
//
// Orientation. A pixel on an edge (strength 2 or more) gets the code of the line through
// it along which it changes least: the sum over the line's two ring samples of the
// squared half difference. A sample outside the image costs a fixed 2^27 - 1, so a line
// that leaves the image wins only when no line inside does better; ties keep the lower
// code. The correction replaces each code by a 3 x 3 circular majority, weighting a
// neighbour by (8 - circular distance)^2, and keeps the centre's code on a tie.
//
// Attenuation. The edge-strength kernel halves the luma strength away from the left and
// right border, either everywhere or only where the 2 x 3 block at and below the pixel is
// quiet.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_map_pixels.h"
#include "kernels/orientation_pixels.h"
#include "kernels/row_window.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

using parallelsdk::kernels::boundedRows;
using parallelsdk::kernels::clampedRows;
using parallelsdk::kernels::ColumnRange;
using parallelsdk::kernels::interiorColumns;
using parallelsdk::kernels::RowWindow;
using parallelsdk::kernels::sampleAt;

using parallelsdk::kernels::YccPixel;

// --- Edge detectors ---------------------------------------------------------------------

// min(d x 255 / t, 255) for a difference d >= 0; 255 when t < 1. d x 255 / t reaches 255
// exactly when d >= t, so the division only runs below that, where it fits 32 bits.
QV_HD std::int32_t edgeResponse(std::int32_t d, std::int64_t t) {
  if (t < 1 || d >= t) return 255;
  return d * 255 / static_cast<std::int32_t>(t);
}

// The largest absolute difference of each channel between the pixel and its eight
// neighbours at city-block distance 2, the border repeated.
struct ChannelSpread {
  std::int32_t y;
  std::int32_t cr;
  std::int32_t cb;
};

template <bool Colour>
QV_HD ChannelSpread channelSpread(const RowWindow<YccPixel, 2>& w, std::int32_t x) {
  const std::int32_t last = w.width - 1;
  const std::int32_t left2 = x > 2 ? x - 2 : 0;
  const std::int32_t left1 = x > 1 ? x - 1 : 0;
  const std::int32_t right1 = x + 1 < last ? x + 1 : last;
  const std::int32_t right2 = x + 2 < last ? x + 2 : last;
  const YccPixel* n[8] = {w.at(-2) + x,     w.at(-1) + left1, w.at(-1) + right1, w.at(0) + left2,
                          w.at(0) + right2, w.at(1) + left1,  w.at(1) + right1,  w.at(2) + x};
  const YccPixel& p = w.centre()[x];
  const std::int32_t y = parallelsdk::kernels::signedLuma(p);
  ChannelSpread s{0, 0, 0};
  for (const YccPixel* q : n) {
    const std::int32_t dy = parallelsdk::kernels::signedLuma(*q) - y;
    s.y = parallelsdk::kernels::maxInt(s.y, dy < 0 ? -dy : dy);
    if (Colour) {
      const std::int32_t dr = q->cr - p.cr;
      const std::int32_t db = q->cb - p.cb;
      s.cr = parallelsdk::kernels::maxInt(s.cr, dr < 0 ? -dr : dr);
      s.cb = parallelsdk::kernels::maxInt(s.cb, db < 0 ? -db : db);
    }
  }
  return s;
}

// The response is monotone in the difference, so the largest response over the
// neighbours is the response to the largest difference. Luma only: colour strengths 0.
template <bool Colour>
QV_HD MapPixel edgePixel(const RowWindow<YccPixel, 2>& w, std::int32_t x,
                              const parallelsdk::TBufferInfo& table, std::int32_t level) {
  const ChannelSpread s = channelSpread<Colour>(w, x);
  const NoiseLevelEntry e =
      levelEntry(table, level, parallelsdk::kernels::signedLuma(w.centre()[x]));
  const std::int32_t luma = edgeResponse(s.y, 2 * static_cast<std::int64_t>(e.luma));
  MapPixel out{{static_cast<std::uint8_t>(luma), 0, 0, 0}};
  if (Colour) {
    // (EY / (L + 1)) / 2; levels below 0 count as 0, and from 255 on the share is 0.
    const std::int32_t l = level < 0 ? 0 : (level > 255 ? 255 : level);
    const std::int32_t share = luma / (l + 1) / 2;
    const std::int32_t red = edgeResponse(s.cr, 2 * static_cast<std::int64_t>(e.red)) >> 1;
    const std::int32_t blue = edgeResponse(s.cb, 2 * static_cast<std::int64_t>(e.blue)) >> 1;
    out.c[kRedChannel] = static_cast<std::uint8_t>(parallelsdk::kernels::maxInt(share, red));
    out.c[kBlueChannel] = static_cast<std::uint8_t>(parallelsdk::kernels::maxInt(share, blue));
  }
  return out;
}

// --- Orientation (kernels/orientation_pixels.h) --------------------------------------------

using parallelsdk::kernels::kMinOrientedStrength;
using parallelsdk::kernels::kMissingSampleTerm;
using parallelsdk::kernels::kNoDirection;
using parallelsdk::kernels::kRingReach;
using parallelsdk::kernels::orientationCodes;
using parallelsdk::kernels::orientationPixel;
using parallelsdk::kernels::sampleTerm;

// --- Orientation correction ---------------------------------------------------------------

// The circular majority of a 3 x 3 block of codes from the block's summed support and
// the centre's code: 0 stays 0, and a candidate replaces the centre's code only with a
// strictly higher score, so the centre is the favoured code of the vote (a centre above 8
// favours none).
QV_HD std::uint8_t majorityCode(const CandidateFields& block, std::uint8_t centre) {
  return centre == 0 ? 0 : voteWinner(block, centre);
}

// The support the codes of column x in the window's three rows give each candidate, in
// channel c.
QV_HD CandidateFields columnSupport(const RowWindow<MapPixel, 1>& w, std::int32_t x, int c) {
  return sumFields(sumFields(codeSupport(w.at(-1)[x].c[c]), codeSupport(w.at(0)[x].c[c])),
                   codeSupport(w.at(1)[x].c[c]));
}

// Channel c of the centre row's columns in `run`, each with a column on either side: a
// block's support is the sum of its three columns', and each column's is formed once as
// the block slides along the row.
QV_HD void correctRun(const RowWindow<MapPixel, 1>& w, ColumnRange run, int c, MapPixel* out) {
  if (run.begin >= run.end) return;
  CandidateFields left = columnSupport(w, run.begin - 1, c);
  CandidateFields middle = columnSupport(w, run.begin, c);
  for (std::int32_t x = run.begin; x < run.end; ++x) {
    const CandidateFields right = columnSupport(w, x + 1, c);
    out[x].c[c] = majorityCode(sumFields(sumFields(left, middle), right), w.centre()[x].c[c]);
    left = middle;
    middle = right;
  }
}

// Columns first .. end - 1 of the centre row (0 <= first), of `width` columns: every pixel
// copied, then its filtered channels replaced by their majority except in the first and
// last column. Rows above and below the image repeat the centre row (a clamped window).
QV_HD void correctedRow(const RowWindow<MapPixel, 1>& w, ColumnRange columns,
                        std::int32_t width, bool colour, MapPixel* out) {
  for (std::int32_t x = columns.begin; x < columns.end; ++x) out[x] = w.centre()[x];
  const ColumnRange inner{parallelsdk::kernels::maxInt(columns.begin, 1),
                          parallelsdk::kernels::minInt(columns.end, width - 1)};
  const int channels = colour ? kMapChannels : 1;
  for (int c = 0; c < channels; ++c) correctRun(w, inner, c, out);
}

// --- Edge-strength attenuation ------------------------------------------------------------

// 255 / (t / 2 + 4): 63 at level 0; levels below 0 count as 0.
QV_HD std::int32_t attenuationThreshold(std::int32_t level) {
  return 255 / ((level > 0 ? level : 0) / 2 + 4);
}

// True when none of the luma strengths at columns x - 1 .. x + 1 of the centre row and
// the row below exceeds the threshold.
QV_HD bool quietBlock(const RowWindow<MapPixel, 1>& w, std::int32_t x,
                      std::int32_t threshold) {
  for (int dy = 0; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (w.at(dy)[x + dx].c[kLumaChannel] > threshold) return false;
    }
  }
  return true;
}

// The pixel with its luma strength halved, except in the first and last of `width`
// columns; gated, only where the block is quiet. The row below the last repeats it.
QV_HD MapPixel attenuatedPixel(const RowWindow<MapPixel, 1>& w, std::int32_t x,
                                    std::int32_t width, const EdgeAttenuateSettings& s) {
  MapPixel out = w.centre()[x];
  if (x < 1 || x > width - 2) return out;
  const bool gated = (s.mode & 0xFF) != 0;
  if (!gated || quietBlock(w, x, attenuationThreshold(s.level))) out.c[kLumaChannel] >>= 1;
  return out;
}

}  // namespace mz::kernels
