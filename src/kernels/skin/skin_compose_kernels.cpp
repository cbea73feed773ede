// Copyright Quorvane. All rights reserved.
#include "kernels/skin/skin_compose_kernels.h"

#include "kernels/body_support.h"
#include "kernels/preview_geometry.h"
#include "kernels/rgb16_output_stores.h"
#include "kernels/skin/skin_compose_pixels.h"

namespace vl::kernels {
namespace {

using parallelsdk::ParamReader;

struct ComposeInputs {
  TImageInfo source;
  TImageInfo base;
  TImageInfo smooth;
  TImageInfo coarse;
  TImageInfo output;
  TImageInfo person;
  TImageInfo wide;
  TImageInfo face;
};

// The row's mask rows, its coarse row and the tables, fixed for the row.
struct ComposeRow {
  const pk::YccPixel* source;
  const pk::YccPixel* base;
  const pk::YccPixel* smooth;
  const pk::YccPixel* coarse;
  std::int32_t coarseWidth;
  MaskRow person;
  MaskRow wide;
  MaskRow face;
  ToneCurve curve;
  ColorTables tables;
  SkinComposeSettings settings;

  QV_HD CoarsePixel coarseAt(std::int32_t f) const {
    const std::int32_t c = f >> settings.coarseLevel;
    if (coarse == nullptr || c >= coarseWidth) return CoarsePixel{false, Ycc3{0, 0, 0}};
    return CoarsePixel{true, ycc3(coarse[c])};
  }

  QV_HD pk::Rgb16 processed(std::int32_t f) const {
    const SkinComposeSettings& s = settings;
    const Ycc3 base3 = ycc3(base[f]);
    const SkinMasks m{person.at(f / 2), wide.at(f / 2), face.at(f / 2)};
    Ycc3 v =
        retouched(ycc3(source[f]), base3, ycc3(smooth[f]), skinWeight(s, m, base3.y), s.smoothing);
    if (s.reduceShine > 0) v = shineReduced(v, m, s.reduceShine, coarseAt(f));
    if (fillLightRuns(s, curve)) v = fillLit(v, m, s, curve);
    const pk::Rgb16 rgb = toRgb16(v);
    return s.toneColorOn != 0 ? toneAndColour(rgb, m, s.toneColorMaskUse, tables) : rgb;
  }
};

template <class Store>
QV_HD void composeBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const ComposeInputs in{reader.inImage(),  reader.inImage(), reader.inImage(), reader.inImage(),
                         reader.outImage(), reader.inImage(), reader.inImage(), reader.inImage()};
  const TBufferInfo curve = reader.inBuffer();
  const TBufferInfo lightness = reader.inBuffer();
  const TBufferInfo hue = reader.inBuffer();
  const TBufferInfo saturation = reader.inBuffer();
  const SkinComposeSettings s = withinRanges(reader.value<SkinComposeSettings>());
  reader.finish();
  const std::int32_t y = span.row;
  const ComposeRow row{
      in.source.row<const pk::YccPixel>(y),
      in.base.row<const pk::YccPixel>(y),
      in.smooth.row<const pk::YccPixel>(y),
      in.coarse.row<const pk::YccPixel>(y >> s.coarseLevel),
      in.coarse.desc.width,
      maskRow(in.person, y >> 1),
      maskRow(in.wide, y >> 1),
      s.faceCount > 0 ? maskRow(in.face, y >> 1) : MaskRow{},
      toneCurve(curve),
      ColorTables{wholeColorTable(lightness), wholeColorTable(hue), wholeColorTable(saturation)},
      s};
  auto* out = in.output.row<typename Store::Pixel>(y);
  if (row.source == nullptr || row.base == nullptr || row.smooth == nullptr || out == nullptr) {
    return;
  }
  const std::int32_t sources =
      pk::minInt(in.source.desc.width, pk::minInt(in.base.desc.width, in.smooth.desc.width));
  pk::writeViewRow<Store>(
      s.previewMode, s.splitOffset, in.output, span, sources, out,
      [&](std::int32_t f) { return toRgb16(ycc3(row.source[f])); },
      [&](std::int32_t f) { return row.processed(f); },
      [&](std::int32_t f) { return pk::unpackYcc(row.source[f]).a; });
}

}  // namespace

QV_BODY void skinComposeKernel_Vuya8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutVuya8Store>(p, s);
}
QV_BODY void skinComposeKernel_VuyaF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutVuyaFloatStore>(p, s);
}
QV_BODY void skinComposeKernel_Bgra8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutBgra8Store>(p, s);
}
QV_BODY void skinComposeKernel_BgraF16(xParamRange p, xRowSpan s) {
  composeBody<pk::OutBgraHalfStore>(p, s);
}
QV_BODY void skinComposeKernel_BgraF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutBgraFloatStore>(p, s);
}
QV_BODY void skinComposeKernel_Rgba8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutRgba8Store>(p, s);
}
QV_BODY void skinComposeKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  composeBody<pk::OutRgbaHalfStore>(p, s);
}
QV_BODY void skinComposeKernel_RgbaF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutRgbaFloatStore>(p, s);
}
QV_BODY void skinComposeKernel_Argb8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutArgb8Store>(p, s);
}
QV_BODY void skinComposeKernel_Argb16(xParamRange p, xRowSpan s) {
  composeBody<pk::OutArgb15Store>(p, s);
}
QV_BODY void skinComposeKernel_ArgbF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace vl::kernels
