// Copyright Quorvane. All rights reserved.
#include "kernels/skin/mask_upscale_kernels.h"

#include "kernels/body_support.h"
#include "kernels/skin/mask_upscale_pixels.h"

namespace vl::kernels {
namespace {

using parallelsdk::ParamReader;

// The images of a stage 1 launch, held together so that the mono and the multi body unpack their
// parameters through the same code.
struct Stage1Images {
  TImageInfo source;
  TImageInfo target;
  TImageInfo temp;
};

// Shared by both stage 1 bodies; it takes the whole parameter list, so a parameter added to the
// stage 1 signature has to be read here before finish().
QV_HD Stage1Images takeStage1(xParamRange params) {
  ParamReader reader(params);
  // Braced initialisation evaluates its elements left to right, so the destination is read before
  // the temporary. Both are output images, and nothing in their types would reveal a swap.
  Stage1Images images{reader.inImage(), reader.outImage(), reader.outImage()};
  reader.finish();
  return images;
}

// The source row call row r filters: r itself, the last row again for r == height; -1
// past that.
QV_HD std::int32_t stage1SourceRow(std::int32_t r, std::int32_t height) {
  // With height 5, rows 0 to 4 map to themselves, row 5 maps to 4 and row 6 gives -1. An empty
  // source gives -1 for every row, so height - 1 is never used as a negative index.
  if (height <= 0 || r < 0 || r > height) return -1;
  return r == height ? height - 1 : r;
}

// Columns of the destination and the temporary a stage writes.
QV_HD std::int32_t writableWidth(const TImageInfo& target, const TImageInfo& temp) {
  return pk::minInt(target.desc.width, temp.desc.width);
}

}  // namespace

// Each source column i fills columns 2i and 2i + 1. The destination and the temporary are tested
// separately, so a call whose row 2r is absent from one of them still writes the other.
QV_BODY void monoMaskUp2Stage1Kernel(xParamRange params, xRowSpan span) {
  const Stage1Images im = takeStage1(params);
  const std::int32_t s = stage1SourceRow(span.row, im.source.desc.height);
  if (s < 0) return;
  const auto* p = im.source.row<const std::uint8_t>(s);
  auto* out = im.target.row<std::uint8_t>(2 * span.row);
  auto* temp = im.temp.row<std::int32_t>(2 * span.row);
  if (p == nullptr) return;
  const std::int32_t w = im.source.desc.width;
  const std::int32_t wd = im.target.desc.width;
  const std::int32_t tw = im.temp.desc.width;
  pk::forEachColumn(pk::columnsBelow(span, w), [&](std::int32_t i) {
    const std::int32_t j = 2 * i;
    const std::int32_t v = monoBetween(p, i, w);
    if (out != nullptr && j < wd) out[j] = p[i];
    // The negative outer taps can overshoot: pixels 0, 255, 255, 0 give v = 18360 between the
    // middle two, which is 286 after the division and is stored as 255.
    if (out != nullptr && j + 1 < wd) out[j + 1] = monoByte(v / 64);
    if (temp != nullptr && j < pk::minInt(wd, tw)) temp[j] = 64 * p[i];
    // The value goes in unclamped and undivided, 18360 in the example above, so stage 2 filters
    // the true horizontal result and clamps only once at its end.
    if (temp != nullptr && j + 1 < pk::minInt(wd, tw)) temp[j + 1] = v;
  });
}

// Needs the finished output of stage 1 for neighbouring rows too: call row r reads up to temporary
// row 2r + 4, which stage 1 writes in its call r + 2. The two launches therefore can't overlap.
QV_BODY void monoMaskUp2Stage2Kernel(xParamRange params, xRowSpan span) {
  const auto [temp, target] = pk::takeSourceAndTarget(params);
  const std::int32_t hd = target.desc.height;
  const std::int32_t k = 2 * span.row + 1;
  auto* out = target.row<std::uint8_t>(k);
  if (out == nullptr || k >= hd) return;
  // The temporary rows the taps read, all even rows near k.
  const std::int32_t* rows[4] = {
      temp.row<const std::int32_t>(k - 3), temp.row<const std::int32_t>(k - 1),
      temp.row<const std::int32_t>(k + 1), temp.row<const std::int32_t>(k + 3)};
  const bool last = k >= hd - 1;
  if (rows[1] == nullptr || (!last && rows[2] == nullptr) ||
      (k >= 3 && k < hd - 3 && (rows[0] == nullptr || rows[3] == nullptr))) {
    return;
  }
  pk::forEachColumn(pk::columnsBelow(span, writableWidth(target, temp)), [&](std::int32_t c) {
    // Turns an absolute temporary row number into an index of rows: for k = 5, rows 2, 4, 6 and 8
    // become 0, 1, 2 and 3. Only even n within three rows of k are valid.
    const auto t = [&](std::int32_t n) { return rows[(n - k + 3) / 2][c]; };
    out[c] = monoByte(monoVertical(t, k, hd));
  });
}

// Follows the mono body, but a mean of two can't leave the range of its inputs, so no clamp is
// needed. Words 100 and 201 give 32 * 301 = 9632 in the temporary and 9632 >> 6 = 150 in the
// destination.
QV_BODY void multiMaskUp2Stage1Kernel(xParamRange params, xRowSpan span) {
  const Stage1Images im = takeStage1(params);
  const std::int32_t s = stage1SourceRow(span.row, im.source.desc.height);
  if (s < 0) return;
  const auto* p = im.source.row<const Mask16Pixel>(s);
  auto* out = im.target.row<Mask16Pixel>(2 * span.row);
  auto* temp = im.temp.row<Wide4>(2 * span.row);
  if (p == nullptr) return;
  const std::int32_t w = im.source.desc.width;
  const std::int32_t wd = im.target.desc.width;
  const std::int32_t tw = pk::minInt(wd, im.temp.desc.width);
  pk::forEachColumn(pk::columnsBelow(span, w), [&](std::int32_t i) {
    const std::int32_t j = 2 * i;
    const Wide4 v = multiBetween(p, i, w);
    if (out != nullptr && j < wd) out[j] = p[i];
    if (out != nullptr && j + 1 < wd) out[j + 1] = multiWords(v, 6);
    if (temp != nullptr && j < tw) temp[j] = times64(p[i]);
    if (temp != nullptr && j + 1 < tw) temp[j + 1] = v;
  });
}

QV_BODY void multiMaskUp2Stage2Kernel(xParamRange params, xRowSpan span) {
  const auto [temp, target] = pk::takeSourceAndTarget(params);
  const std::int32_t hd = target.desc.height;
  const std::int32_t k = 2 * span.row + 1;
  auto* out = target.row<Mask16Pixel>(k);
  const auto* above = temp.row<const Wide4>(k - 1);
  const auto* below = temp.row<const Wide4>(k + 1);
  const bool last = k >= hd - 1;
  // The row below is required only when there is one to average with; the last destination row is
  // made from the row above alone.
  if (out == nullptr || k >= hd || above == nullptr || (!last && below == nullptr)) return;
  pk::forEachColumn(pk::columnsBelow(span, writableWidth(target, temp)), [&](std::int32_t c) {
    // On the last row the row above is passed twice, because below may be null there and must not
    // be indexed. Elsewhere 9632 above and 6400 below give 16032 / 128 = 125.
    out[c] = multiVertical(above[c], last ? above[c] : below[c], last);
  });
}

}  // namespace vl::kernels
