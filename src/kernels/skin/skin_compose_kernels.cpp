// Copyright Quorvane. All rights reserved.
#include "kernels/skin/skin_compose_kernels.h"

#include <cstring>

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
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

  QV_HD SkinMasks masksAt(std::int32_t f) const {
    return SkinMasks{person.at(f / 2), wide.at(f / 2), face.at(f / 2)};
  }

  // The retouched pixel before shine, fill light and colour, with `dark` its base dark
  // weight.
  QV_HD Ycc3 retouchedAt(std::int32_t f, const SkinMasks& m, std::int32_t dark) const {
    return retouched(ycc3(source[f]), ycc3(base[f]), ycc3(smooth[f]),
                     skinWeightWithDark(settings, m, dark), settings.smoothing);
  }

  QV_HD Ycc3 shineAt(std::int32_t f, const Ycc3& v, const SkinMasks& m) const {
    return settings.reduceShine > 0 ? shineReduced(v, m, settings.reduceShine, coarseAt(f)) : v;
  }

  QV_HD Ycc3 fillAt(const Ycc3& v, const SkinMasks& m) const {
    return fillLightRuns(settings, curve) ? fillLit(v, m, settings, curve) : v;
  }

  QV_HD pk::Rgb16 colourAt(const pk::Rgb16& rgb, const SkinMasks& m) const {
    return settings.toneColorOn != 0 ? toneAndColour(rgb, m, settings.toneColorMaskUse, tables)
                                     : rgb;
  }

  QV_HD pk::Rgb16 processed(std::int32_t f) const {
    const SkinMasks m = masksAt(f);
    const Ycc3 v = retouchedAt(f, m, baseDarkWeight(m.face, pk::signedLuma(base[f])));
    return colourAt(toRgb16(fillAt(shineAt(f, v, m), m)), m);
  }
};

#if !defined(__CUDA_ARCH__)
// The CPU row loop of the processed view, in passes over chunks of columns: the masks,
// the base dark weights (the exponentials, only where a face channel asks), the retouch,
// the shine, the fill light, the conversion to RGB, the colour and the stores, each a loop
// of its own, so the table reads and divisions of many pixels are in flight at once and the
// integer passes vectorise. The same per-pixel functions in the same order as `processed`,
// so the same results.
constexpr std::int32_t kPassColumns = 128;

// Two mask pixels as one vector of their eight words.
using MaskWords = std::uint16_t __attribute__((vector_size(16)));
static_assert(sizeof(MaskPixel) == 8 && sizeof(MaskWords) == 2 * sizeof(MaskPixel));

// Channel `Ch` of four mask pixels, each value twice, into eight plane columns.
template <int Ch>
void twice(const MaskWords (&pixels)[2], std::uint16_t* to) {
  const MaskWords w = __builtin_shufflevector(pixels[0], pixels[1], Ch, Ch, 4 + Ch, 4 + Ch, 8 + Ch,
                                              8 + Ch, 12 + Ch, 12 + Ch);
  std::memcpy(to, &w, sizeof w);
}

// A chunk's three masks, one plane per mask and channel, so that the passes read them with
// plain loads.
struct ChunkMasks {
  std::uint16_t c[3][4][kPassColumns];

  void fill(const ComposeRow& row, std::int32_t first, std::int32_t n) {
    fillPlanes(c[0], row.person, first, n);
    fillPlanes(c[1], row.wide, first, n);
    fillPlanes(c[2], row.face, first, n);
  }

  // Column first + k reads mask column (first + k) / 2, as MaskRow::at does: the columns
  // the mask reaches are known before the loop, so it copies them without a test per pixel
  // and zeroes the rest (all of them for a mask without a row). From an even first column,
  // four mask pixels give eight columns of each channel at a time, each value twice.
  static void fillPlanes(std::uint16_t (&planes)[4][kPassColumns], const MaskRow& mask,
                         std::int32_t first, std::int32_t n) {
    const std::int32_t reached =
        mask.row == nullptr ? 0 : pk::maxInt(0, pk::minInt(n, 2 * mask.width - first));
    std::int32_t k = 0;
    if ((first & 1) == 0) {
      const MaskPixel* from = mask.row + (first >> 1);
      for (; k + 8 <= reached; k += 8) {
        MaskWords pair[2];
        std::memcpy(pair, from + k / 2, sizeof pair);
        twice<0>(pair, planes[0] + k);
        twice<1>(pair, planes[1] + k);
        twice<2>(pair, planes[2] + k);
        twice<3>(pair, planes[3] + k);
      }
    }
    for (; k < reached; ++k) {
      const MaskPixel& p = mask.row[(first + k) >> 1];
      for (int ch = 0; ch < 4; ++ch) planes[ch][k] = p.c[ch];
    }
    for (std::int32_t k = reached; k < n; ++k) {
      for (int ch = 0; ch < 4; ++ch) planes[ch][k] = 0;
    }
  }

  SkinMasks at(std::int32_t k) const {
    SkinMasks m;
    for (int ch = 0; ch < 4; ++ch) {
      m.person.c[ch] = c[0][ch][k];
      m.wide.c[ch] = c[1][ch][k];
      m.face.c[ch] = c[2][ch][k];
    }
    return m;
  }
};

template <class Store>
void composeInPasses(const ComposeRow& row, typename Store::Pixel* out, std::int32_t first,
                     std::int32_t n) {
  ChunkMasks m;
  std::int32_t dark[kPassColumns];
  Ycc3 v[kPassColumns];
  pk::Rgb16 c[kPassColumns];
  m.fill(row, first, n);
  for (std::int32_t k = 0; k < n; ++k) {
    dark[k] = baseDarkWeight(m.at(k).face, pk::signedLuma(row.base[first + k]));
  }
  for (std::int32_t k = 0; k < n; ++k) v[k] = row.retouchedAt(first + k, m.at(k), dark[k]);
  if (row.settings.reduceShine > 0) {
    for (std::int32_t k = 0; k < n; ++k) v[k] = row.shineAt(first + k, v[k], m.at(k));
  }
  if (fillLightRuns(row.settings, row.curve)) {
    for (std::int32_t k = 0; k < n; ++k) v[k] = row.fillAt(v[k], m.at(k));
  }
  for (std::int32_t k = 0; k < n; ++k) c[k] = toRgb16(v[k]);
  if (row.settings.toneColorOn != 0) {
    for (std::int32_t k = 0; k < n; ++k) c[k] = row.colourAt(c[k], m.at(k));
  }
  for (std::int32_t k = 0; k < n; ++k) {
    out[first + k] = Store::store(c[k], pk::unpackYcc(row.source[first + k]).a);
  }
}

// The processed view's columns of the span below `shown`, in chunks.
template <class Store>
void composeRowInPasses(const ComposeRow& row, typename Store::Pixel* out, xRowSpan span,
                        std::int32_t shown) {
  const std::int32_t end = pk::minInt(span.endColumn, shown);
  for (std::int32_t i = span.firstColumn; i < end; i += kPassColumns) {
    composeInPasses<Store>(row, out, i, pk::minInt(kPassColumns, end - i));
  }
}
#endif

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
#if !defined(__CUDA_ARCH__)
  if (s.previewMode == pk::kViewProcessed && span.firstColumn >= 0) {
    composeRowInPasses<Store>(row, out, span, pk::minInt(sources, in.output.desc.width));
    return;
  }
#endif
  pk::writeViewRow<Store>(
      s.previewMode, s.splitOffset, in.output, span, sources, out,
      [&](std::int32_t f) { return toRgb16(ycc3(row.source[f])); },
      [&](std::int32_t f) { return row.processed(f); },
      [&](std::int32_t f) { return pk::unpackYcc(row.source[f]).a; });
}

}  // namespace

QV_CPU_CLONES QV_BODY void skinComposeKernel_Vuya8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutVuya8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_VuyaF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutVuyaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_Bgra8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutBgra8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_BgraF16(xParamRange p, xRowSpan s) {
  composeBody<pk::OutBgraHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_BgraF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutBgraFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_Rgba8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutRgba8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  composeBody<pk::OutRgbaHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_RgbaF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutRgbaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_Argb8(xParamRange p, xRowSpan s) {
  composeBody<pk::OutArgb8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_Argb16(xParamRange p, xRowSpan s) {
  composeBody<pk::OutArgb15Store>(p, s);
}
QV_CPU_CLONES QV_BODY void skinComposeKernel_ArgbF32(xParamRange p, xRowSpan s) {
  composeBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace vl::kernels
