// Copyright Quorvane. All rights reserved.
#include "kernels/skin/skin_combine_levels_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/skin/skin_combine_levels_pixels.h"

namespace vl::kernels {
namespace {

// The rows of one call, located once; `valid` is false when an image lacks the
// row.
struct CombineRows {
  const pk::YccPixel* l;
  const pk::YccPixel* u;
  const pk::YccPixel* s;
  const pk::YccPixel* b;
  // May point at the same row as s.
  pk::YccPixel* out;
  // Null when there is no weights row. That doesn't clear valid, since combineWeights then
  // supplies zeros.
  const MapPixel* weights;
  std::int32_t width;
  TBufferInfo detailWeights;
  SkinLevelCombineSettings settings;
  bool valid;
};

QV_HD std::int32_t widthOf(const TImageInfo& a, const TImageInfo& b) {
  return pk::minInt(a.desc.width, b.desc.width);
}

// Reads the parameters in signature order, in which the weights image comes after the output, then
// the detail weights buffer and the settings.
QV_HD CombineRows takeCombineRows(xParamRange params, std::int32_t row) {
  parallelsdk::ParamReader reader(params);
  const TImageInfo l = reader.inImage();
  const TImageInfo u = reader.inImage();
  const TImageInfo s = reader.inImage();
  const TImageInfo b = reader.inImage();
  const TImageInfo out = reader.outImage();
  const TImageInfo weights = reader.inImage();
  CombineRows r;
  r.detailWeights = reader.inBuffer();
  r.settings = reader.value<SkinLevelCombineSettings>();
  reader.finish();
  r.l = l.row<const pk::YccPixel>(row);
  r.u = u.row<const pk::YccPixel>(row);
  r.s = s.row<const pk::YccPixel>(row);
  r.b = b.row<const pk::YccPixel>(row);
  r.out = out.row<pk::YccPixel>(row);
  r.weights = weights.row<const MapPixel>(row);
  r.width = pk::minInt(pk::minInt(widthOf(l, u), widthOf(s, b)), out.desc.width);
  // The weights image narrows the call only when its row exists; otherwise the width of an absent
  // image could cut off columns that are to be combined with weight 0.
  if (r.weights != nullptr) r.width = pk::minInt(r.width, weights.desc.width);
  r.valid =
      r.l != nullptr && r.u != nullptr && r.s != nullptr && r.b != nullptr && r.out != nullptr;
  return r;
}

QV_HD void combineRow(const CombineRows& r, xRowSpan span) {
  pk::forEachColumnCounted(pk::columnsBelow(span, r.width), [&](std::int32_t x) {
    // The pixel is computed in full before it is stored, which lets the output overwrite s. With l
    // 120, u 100, s 110, b 90, w 32 and T 64, a pulling level gets p = 110 - 10 = 100 and the
    // result 100 + 5 = 105.
    pk::storeYcc(r.out + x,
                 combinedPixel(r.l[x], r.u[x], r.s[x], r.b[x], combineWeights(r.weights, x),
                               r.detailWeights, r.settings));
  });
}

}  // namespace

QV_CPU_CLONES QV_BODY void skinCombineLevelsKernel(xParamRange params, xRowSpan span) {
  const CombineRows r = takeCombineRows(params, span.row);
  if (r.valid) combineRow(r, span);
}

QV_CPU_CLONES QV_BODY void skinCombineLevel1Kernel(xParamRange params, xRowSpan span) {
  const CombineRows r = takeCombineRows(params, span.row);
  if (!r.valid) return;
  // With base level 2, level 3 is combined and level 4 just takes the base. A settings block of
  // zeros gives a difference of 0 and so takes the base too.
  if (r.settings.level - r.settings.baseLevel == 1) {
    combineRow(r, span);
    return;
  }
  // Only b is read here, yet the row check and the width still cover every input, so both branches
  // write the same columns.
  pk::forEachColumnCounted(pk::columnsBelow(span, r.width),
                           [&](std::int32_t x) { pk::storeYcc(r.out + x, reencodedBase(r.b[x])); });
}

}  // namespace vl::kernels
