// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the noise level combine, shared by the CPU bodies and the CUDA
// entry points.
//
// The noise pipeline rebuilds a frame from the coarsest pyramid level down. At level a:
//   X = Q + (S - U)   the reconstruction: the up-scaled coarser result Q plus the level's
//                     own detail, the source level S minus its up-scaled coarser level U;
//   M                 the base: between the edge-directed smoothing E (edge weight 255)
//                     and Q (weight 3 or less), with a cubic falloff in between;
//   M - (T - 128)(X - M) / 128
//                     the result, pulled from X towards M by the table strength T of the
//                     level and of Q's brightness (128: M; 0: X; above 128 beyond M).
// Alpha is always X's. Above the base level the result stays in the working values. At
// the base level it is blended with the source by the Luma and Color Filter amounts
// (1/128), decoded to 16-bit RGB, graded by White Balance and Light (light_grading.h),
// and stored in the host's layout, optionally as a before/after preview: a split view
// with the unprocessed source left of a divider, or the same source window side by side,
// unprocessed on the left half and processed on the right. An output no wider than the
// preview's divider shows the processed frame.
//
// Weights are in 1/128 with 64-bit products, chroma cubes in 1/255^3 with exact integer
// quotients, the luma cube in single precision. Products that feed a subtraction are
// rounded on their own (productRn), so both devices compute the same bits. The bases
// compute every value and then choose one rather than returning early, so that the CPU
// row loops vectorise.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/host_format_stores.h"
#include "kernels/noise/compose_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/light_grading.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

using parallelsdk::kernels::Rgb16;
using parallelsdk::kernels::Ycc4i;
using parallelsdk::kernels::YccPixel;

// A pixel of an edge-strength map: 0..255 per channel, the fourth byte unused.
struct LevelEdgeWeights {
  std::uint8_t luma;
  std::uint8_t red;
  std::uint8_t blue;
  std::uint8_t unused;
};
static_assert(sizeof(LevelEdgeWeights) == 4);

// --- The level result ----------------------------------------------------------------------

QV_HD Ycc4i reconstruction(const Ycc4i& s, const Ycc4i& u, const Ycc4i& q) {
  return Ycc4i{q.y + (s.y - u.y), q.cr + (s.cr - u.cr), q.cb + (s.cb - u.cb), q.a + (s.a - u.a)};
}

// The luma weight is stretched twice below its low end, so faint edges fall to 0 quickly:
// 31 and above stay, 26 gives 21, 25 gives 17, 22 gives 5, 20 and below 0.
QV_HD std::int32_t remappedLumaWeight(std::int32_t w) {
  using parallelsdk::kernels::maxInt;
  if (w < 31) w = maxInt(0, 2 * w - 31);
  if (w < 21) w = maxInt(0, 2 * w - 21);
  return w;
}

// The falloff is computed whichever weight, and then chosen, so a row loop has no branch.
QV_HD std::int32_t lumaBase(std::int32_t weight, std::int32_t e, std::int32_t q) {
  const std::int32_t w = remappedLumaWeight(weight);
  const float t = static_cast<float>(w - 255) / 255.0f;
  const float cube = t * t * t;
  const std::int32_t between = parallelsdk::kernels::truncToInt32(
      static_cast<float>(e) - parallelsdk::kernels::productRn(cube, static_cast<float>(q - e)));
  return w <= 3 ? q : between;
}

// e - d^3 (q - e) / 255^3 for d = weight - 255, the quotient truncated toward zero, for
// weights up to 255 and e, q within 16 bits (colour differences of YCC words). With
// c = 255 - weight the quotient is the sign of q - e times floor(c^3 |q - e| / 255^3); a
// single-precision estimate lies within one of that floor (its error stays below 0.02),
// and the remainder, which 32-bit arithmetic holds exactly, corrects it. The same value as
// a 64-bit division, without one, so that a row loop vectorises.
QV_HD std::int32_t chromaBase(std::int32_t weight, std::int32_t e, std::int32_t q) {
  constexpr std::int32_t kCube = 16581375;  // 255^3
  const auto c = static_cast<std::uint32_t>(255 - weight);
  const std::uint32_t cube = c * c * c;
  const std::int32_t difference = q - e;
  const std::uint32_t magnitude = difference < 0 ? 0u - static_cast<std::uint32_t>(difference)
                                                 : static_cast<std::uint32_t>(difference);
  std::int32_t quotient = static_cast<std::int32_t>(
      static_cast<float>(cube) * static_cast<float>(magnitude) * (1.0f / kCube));
  const auto remainder = static_cast<std::int32_t>(
      cube * magnitude - static_cast<std::uint32_t>(quotient) * static_cast<std::uint32_t>(kCube));
  quotient += (remainder >= kCube ? 1 : 0) - (remainder < 0 ? 1 : 0);
  const std::int32_t smoothed = e + (difference < 0 ? -quotient : quotient);
  return weight <= 3 ? q : smoothed;
}

// v / 128 truncated toward zero, as the shift that rounds negative values up: compilers
// vectorise the shift but not a 64-bit division.
QV_HD std::int64_t truncatedDiv128(std::int64_t v) { return (v + ((v >> 63) & 127)) >> 7; }

// m - (strength - 128)(x - m) / 128, the product at 64 bits so no table value overflows it.
QV_HD std::int32_t withStrength(std::int32_t m, std::int32_t x, std::int32_t strength) {
  return static_cast<std::int32_t>(
      m - truncatedDiv128((static_cast<std::int64_t>(strength) - 128) *
                          (static_cast<std::int64_t>(x) - m)));
}

// --- The base level ------------------------------------------------------------------------

// (processed x amount - (amount - 128) x source) / 128: amount 128 keeps the processed
// value, 0 the source.
QV_HD std::int32_t filterBlend(std::int32_t processed, std::int32_t source, std::int32_t amount) {
  const std::int64_t a = amount;
  return static_cast<std::int32_t>((processed * a - (a - 128) * source) / 128);
}

// The before/after geometry of a written image of width x height: the split column lies
// between an eighth of the width from either edge, the divider extends max(2, height / 540)
// columns to each side of it, and side by side shows the source window shifted by a
// quarter of the width, both moved by the offset (clamped to -128..128).
struct PreviewGeometry {
  std::int32_t half;
  std::int32_t split;
  std::int32_t dividerHalfWidth;
  std::int32_t shift;
};

QV_HD PreviewGeometry previewGeometry(std::int32_t width, std::int32_t height,
                                      std::int32_t offset) {
  using parallelsdk::kernels::clampInt;
  const std::int32_t o = clampInt(offset, -128, 128);
  const std::int32_t half = width / 2;
  const std::int32_t eighth = half / 4;
  return PreviewGeometry{half, clampInt(half + (o * (half - eighth)) / 128, eighth, width - eighth),
                         parallelsdk::kernels::maxInt(2, height / 540),
                         half / 2 + (o * (half / 2)) / 128};
}

// The preview a written image of `width` columns shows. Its divider takes 2 hw + 1
// columns in the split view and one side by side; an image no wider than that would show
// the divider alone, so it shows the processed frame instead.
QV_HD std::int32_t shownPreview(std::int32_t mode, std::int32_t width, const PreviewGeometry& g) {
  const std::int32_t divider = mode == NoiseComposeSettings::kSplitView ? 2 * g.dividerHalfWidth + 1
                               : mode == NoiseComposeSettings::kSideBySide ? 1
                                                                           : 0;
  return width <= divider ? NoiseComposeSettings::kProcessed : mode;
}

// --- A launch --------------------------------------------------------------------------------

// What every row of a launch shares, from the settings, the written image and the buffers.
struct CombineLevelsFrame {
  std::int32_t level;
  bool baseLevel;
  bool reconstructOnly;  // the finest level kept out of the analysis: the result is X
  std::int32_t lumaFilter;
  std::int32_t colorFilter;
  std::int32_t previewMode;
  PreviewGeometry preview;
  LightGrading grading;
  const void* table;
  std::uint64_t tableBytes;
};

QV_HD CombineLevelsFrame combineLevelsFrame(const NoiseComposeSettings& s,
                                            const parallelsdk::TImageInfo& target,
                                            const parallelsdk::TBufferInfo& table,
                                            const parallelsdk::TBufferInfo& curve) {
  const PreviewGeometry preview =
      previewGeometry(target.desc.width, target.desc.height, s.splitOffset);
  return CombineLevelsFrame{s.level,
                            s.level == s.baseLevel,
                            s.firstAnalysedLevel != 0 && s.level == 0,
                            s.lumaFilter,
                            s.colorFilter,
                            shownPreview(s.previewMode, target.desc.width, preview),
                            preview,
                            lightGrading(s, curve),
                            table.as<const void>(),
                            table.size > 0 ? static_cast<std::uint64_t>(table.size) : 0u};
}

struct CombineLevelsImages {
  parallelsdk::TImageInfo source;        // S
  parallelsdk::TImageInfo sourceCoarse;  // U
  parallelsdk::TImageInfo smoothed;      // E
  parallelsdk::TImageInfo resultCoarse;  // Q
  parallelsdk::TImageInfo target;        // written: the output, or E itself above the base
  parallelsdk::TImageInfo weights;       // K
};

// One row of every image. E and K are not needed when the result is X alone. `columns`
// is the width every needed image holds; a row that one of them lacks has none.
template <class Pixel>
struct CombineLevelsRow {
  const YccPixel* source;
  const YccPixel* sourceCoarse;
  const YccPixel* smoothed;
  const YccPixel* resultCoarse;
  const LevelEdgeWeights* weights;
  Pixel* out;
  std::int32_t columns;
};

template <class Pixel>
QV_HD CombineLevelsRow<Pixel> combineLevelsRow(const CombineLevelsFrame& frame,
                                               const CombineLevelsImages& images, std::int32_t r) {
  using parallelsdk::kernels::minInt;
  CombineLevelsRow<Pixel> row{images.source.row<YccPixel>(r),
                              images.sourceCoarse.row<YccPixel>(r),
                              images.smoothed.row<YccPixel>(r),
                              images.resultCoarse.row<YccPixel>(r),
                              images.weights.row<LevelEdgeWeights>(r),
                              images.target.row<Pixel>(r),
                              0};
  if (row.source == nullptr || row.sourceCoarse == nullptr || row.resultCoarse == nullptr ||
      row.out == nullptr) {
    return row;
  }
  std::int32_t columns = minInt(minInt(images.source.desc.width, images.sourceCoarse.desc.width),
                                minInt(images.resultCoarse.desc.width, images.target.desc.width));
  if (!frame.reconstructOnly) {
    if (row.smoothed == nullptr || row.weights == nullptr) return row;
    columns = minInt(columns, minInt(images.smoothed.desc.width, images.weights.desc.width));
  }
  row.columns = columns;
  return row;
}

// The level result in pieces, which the CPU row loop computes in separate passes: the
// reconstruction X of column idx; the chroma bases; the result from X, Q, E, the luma
// weight, the chroma bases and the table entry.
template <class Pixel>
QV_HD Ycc4i reconstructionAt(const CombineLevelsRow<Pixel>& row, const Ycc4i& s, std::int32_t idx) {
  using parallelsdk::kernels::unpackYcc;
  return reconstruction(s, unpackYcc(row.sourceCoarse[idx]), unpackYcc(row.resultCoarse[idx]));
}

struct ChromaBases {
  std::int32_t red;
  std::int32_t blue;
};

QV_HD ChromaBases chromaBases(const LevelEdgeWeights& k, const Ycc4i& e, const Ycc4i& q) {
  return ChromaBases{chromaBase(k.red, e.cr, q.cr), chromaBase(k.blue, e.cb, q.cb)};
}

QV_HD Ycc4i smoothedResult(const Ycc4i& x, const Ycc4i& q, const Ycc4i& e, std::int32_t lumaWeight,
                           const ChromaBases& m, const NoiseLevelEntry& t) {
  return Ycc4i{withStrength(lumaBase(lumaWeight, e.y, q.y), x.y, t.luma),
               withStrength(m.red, x.cr, t.red), withStrength(m.blue, x.cb, t.blue), x.a};
}

// The level result at column idx: (luma, red difference, blue difference, alpha).
template <class Pixel>
QV_HD Ycc4i levelResult(const CombineLevelsFrame& frame, const CombineLevelsRow<Pixel>& row,
                        const Ycc4i& s, std::int32_t idx) {
  using parallelsdk::kernels::unpackYcc;
  const Ycc4i x = reconstructionAt(row, s, idx);
  if (frame.reconstructOnly) return x;
  const Ycc4i q = unpackYcc(row.resultCoarse[idx]);
  const Ycc4i e = unpackYcc(row.smoothed[idx]);
  const LevelEdgeWeights k = row.weights[idx];
  const NoiseLevelEntry t = noiseTableEntry(frame.table, frame.tableBytes, frame.level, q.y);
  return smoothedResult(x, q, e, k.luma, chromaBases(k, e, q), t);
}

// A base-level pixel: processed and graded RGB, the unprocessed source RGB for the
// previews, and the source alpha.
struct BasePixel {
  Rgb16 processed;
  Rgb16 unprocessed;
  std::int32_t alpha;
};

// The level result v blended with the source s and decoded, before grading.
QV_HD Rgb16 blendedRgb(const CombineLevelsFrame& frame, const Ycc4i& v, const Ycc4i& s) {
  return parallelsdk::kernels::decodeYcc(
      parallelsdk::kernels::maxInt(0, filterBlend(v.y, s.y, frame.lumaFilter)),
      filterBlend(v.cr, s.cr, frame.colorFilter), filterBlend(v.cb, s.cb, frame.colorFilter));
}

template <class Pixel>
QV_HD BasePixel basePixel(const CombineLevelsFrame& frame, const CombineLevelsRow<Pixel>& row,
                          std::int32_t idx) {
  using parallelsdk::kernels::decodeYcc;
  const Ycc4i s = parallelsdk::kernels::unpackYcc(row.source[idx]);
  const Rgb16 processed = blendedRgb(frame, levelResult(frame, row, s, idx), s);
  return BasePixel{gradeRgb(processed, frame.grading), decodeYcc(s.y, s.cr, s.cb), s.a};
}

// A level result above the base level: the working values in the places of R, G, B and A.
template <class Store>
QV_HD typename Store::Pixel storedAboveBase(const Ycc4i& v) {
  return Store::store(Rgb16{parallelsdk::kernels::maxInt(v.y, 0), v.cr, v.cb}, v.a);
}

// Column i of a launch row through Store (host_format_stores.h). Above the base level the
// store receives the working values in the places of R, G, B and A. Side by side, column
// i >= half shows source column i - shift processed and copies it unprocessed to column
// i - half; column half then becomes the black divider.
template <class Store>
QV_HD void combineLevelsColumn(const CombineLevelsFrame& frame,
                               const CombineLevelsRow<typename Store::Pixel>& row, std::int32_t i) {
  if (!frame.baseLevel) {
    row.out[i] = storedAboveBase<Store>(
        levelResult(frame, row, parallelsdk::kernels::unpackYcc(row.source[i]), i));
    return;
  }
  const PreviewGeometry& g = frame.preview;
  if (frame.previewMode == NoiseComposeSettings::kSideBySide) {
    // The shift is 0..half, so the source column never lies right of i.
    const std::int32_t idx = i - g.shift;
    if (i < g.half || idx < 0) return;
    const BasePixel p = basePixel(frame, row, idx);
    row.out[i] = Store::store(p.processed, p.alpha);
    row.out[i - g.half] = Store::store(p.unprocessed, p.alpha);
    if (i == g.half) row.out[i] = Store::store(Rgb16{0, 0, 0}, p.alpha);
    return;
  }
  const BasePixel p = basePixel(frame, row, i);
  Rgb16 c = p.processed;
  if (frame.previewMode == NoiseComposeSettings::kSplitView) {
    if (i < g.split) c = p.unprocessed;
    const std::int32_t d = i < g.split ? g.split - i : i - g.split;
    if (d <= g.dividerHalfWidth) {
      const std::int32_t v = d == g.dividerHalfWidth ? parallelsdk::kernels::kFull16 : 0;
      c = Rgb16{v, v, v};  // black band, white edge columns
    }
  }
  row.out[i] = Store::store(c, p.alpha);
}

// --- Stores of this family -----------------------------------------------------------------

// The working values as they are (above the base level): R, G, B in words 0, 2, 3 as
// their low 16 bits, the upper 15 bits of alpha in word 1.
struct WorkingYccStore {
  using Pixel = YccPixel;
  QV_HD static Pixel store(const Rgb16& c, std::int32_t a) {
    return YccPixel{static_cast<std::uint16_t>(c.r), static_cast<std::uint16_t>((a >> 1) & 0x7FFF),
                    static_cast<std::int16_t>(static_cast<std::uint16_t>(c.g)),
                    static_cast<std::int16_t>(static_cast<std::uint16_t>(c.b))};
  }
};

}  // namespace mz::kernels
