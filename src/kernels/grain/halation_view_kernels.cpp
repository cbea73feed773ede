// Copyright Quorvane. All rights reserved.
#include "kernels/grain/halation_view_kernels.h"

#include "kernels/body_support.h"
#include "kernels/grain/grain_apply_args.h"
#include "kernels/grain/halation_pixels.h"
#include "kernels/preview_geometry.h"
#include "kernels/rgb16_output_stores.h"

namespace hx::kernels {
namespace {

using parallelsdk::ParamReader;
using pk::PreviewGeometry;
using pk::previewGeometry;

// The fields stand in the order of the parameter block, because viewBody fills them with
// consecutive reader calls. Plain and output are addressed by full-resolution column, the three
// layers only through LightRows.
struct ViewImages {
  TImageInfo plain;
  TImageInfo core;
  TImageInfo glow;
  TImageInfo bloom;
  TImageInfo output;
};

// One row of the view, written in the pixel format of Store. It points at viewBody's local images
// and settings, so it must not outlive that call.
template <class Store>
struct ViewRow {
  const ViewImages* images;
  const HalationBloomSettings* settings;
  const Rgba16Pixel* plain;
  typename Store::Pixel* out;
  LightRows layers;

  QV_HD bool holds(std::int64_t column, std::int32_t width) const {
    return column >= 0 && column < width;
  }
  // The span is limited by the plain image's width alone, so a narrower output relies on this
  // test.
  QV_HD void write(std::int64_t x, const pk::Rgb16& colour, std::int32_t alpha) const {
    if (holds(x, images->output.desc.width)) out[x] = Store::store(colour, alpha);
  }
  // The caller must have checked a against the plain width. The plain pixel is read because its
  // darkness shapes the light.
  QV_HD pk::Rgb16 mask(std::int32_t a) const {
    const Rgba16Pixel& f = plain[a];
    return lightOnly(addedLight(f, layers, a, *settings));
  }
  QV_HD static pk::Rgb16 rgb(const Rgba16Pixel& p) { return pk::Rgb16{p.c[0], p.c[1], p.c[2]}; }

  QV_HD void column(std::int32_t x, const PreviewGeometry& g) const {
    const std::int32_t plainWidth = images->plain.desc.width;
    if (settings->previewMode == kPreviewSideBySide) {
      const std::int64_t a = x - g.sideShift;
      // An x in the right half paints two pixels, one in the left half none. With half 960 and
      // sideShift 480, x = 1000 takes source column 520, puts its light at 1000 and its plain
      // colour at 40.
      if (x < g.half || !holds(a, images->output.desc.width) || !holds(a, plainWidth)) return;
      const std::int32_t source = static_cast<std::int32_t>(a);
      const std::int32_t alpha = plain[source].c[3];
      write(x, mask(source), alpha);
      write(x - g.half, rgb(plain[source]), alpha);
      // This must follow the mask's write to the same column, which it replaces with a black
      // divider.
      if (x == g.half) write(x, pk::Rgb16{0, 0, 0}, alpha);
      return;
    }
    if (x >= plainWidth) return;
    const std::int32_t alpha = plain[x].c[3];
    if (settings->previewMode != kPreviewSplit) {
      write(x, mask(x), alpha);
      return;
    }
    pk::Rgb16 colour = x < g.split ? rgb(plain[x]) : mask(x);
    const std::int32_t distance = x < g.split ? g.split - x : x - g.split;
    // The divider covers both sides of the split, black inside and white at its edges. With split
    // 100 and band 2, columns 98 and 102 are white and 99 to 101 black; band 0 leaves one white
    // column at the split.
    if (distance <= g.band) {
      const std::int32_t v = distance == g.band ? pk::kFull16 : 0;
      colour = pk::Rgb16{v, v, v};
    }
    write(x, colour, alpha);
  }
};

template <class Store>
QV_HD void viewBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  ViewImages images{reader.inImage(), reader.inImage(), reader.inImage(), reader.inImage(),
                    reader.outImage()};
  const auto s = reader.value<HalationBloomSettings>();
  reader.finish();
  const ViewRow<Store> row{&images, &s, images.plain.row<Rgba16Pixel>(span.row),
                           images.output.row<typename Store::Pixel>(span.row),
                           lightRows(images.core, images.glow, images.bloom, span.row)};
  // A layer without pixels does not stop the row; it only adds no light, so the mask is black
  // where all three are empty.
  if (row.plain == nullptr || row.out == nullptr) return;
  // The geometry follows the output's size, not the plain image's.
  const PreviewGeometry g =
      previewGeometry(images.output.desc.width, images.output.desc.height, s.splitOffset);
  pk::forEachColumn(pk::columnsBelow(span, images.plain.desc.width),
                    [&](std::int32_t x) { row.column(x, g); });
}

}  // namespace

// The entries from here on differ only in their store, which sets the output's pixel type and how
// colour and alpha are written.
QV_BODY void halationBloomViewKernel_Vuya8(xParamRange p, xRowSpan s) {
  viewBody<pk::OutVuya8Store>(p, s);
}
QV_BODY void halationBloomViewKernel_VuyaF32(xParamRange p, xRowSpan s) {
  viewBody<pk::OutVuyaFloatStore>(p, s);
}
QV_BODY void halationBloomViewKernel_Bgra8(xParamRange p, xRowSpan s) {
  viewBody<pk::OutBgra8Store>(p, s);
}
QV_BODY void halationBloomViewKernel_BgraF16(xParamRange p, xRowSpan s) {
  viewBody<pk::OutBgraHalfStore>(p, s);
}
QV_BODY void halationBloomViewKernel_BgraF32(xParamRange p, xRowSpan s) {
  viewBody<pk::OutBgraFloatStore>(p, s);
}
QV_BODY void halationBloomViewKernel_Rgba8(xParamRange p, xRowSpan s) {
  viewBody<pk::OutRgba8Store>(p, s);
}
QV_BODY void halationBloomViewKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  viewBody<pk::OutRgbaHalfStore>(p, s);
}
QV_BODY void halationBloomViewKernel_RgbaF32(xParamRange p, xRowSpan s) {
  viewBody<pk::OutRgbaFloatStore>(p, s);
}
QV_BODY void halationBloomViewKernel_Argb8(xParamRange p, xRowSpan s) {
  viewBody<pk::OutArgb8Store>(p, s);
}
QV_BODY void halationBloomViewKernel_Argb16(xParamRange p, xRowSpan s) {
  viewBody<pk::OutArgb15Store>(p, s);
}
QV_BODY void halationBloomViewKernel_ArgbF32(xParamRange p, xRowSpan s) {
  viewBody<pk::OutArgbFloatStore>(p, s);
}

}  // namespace hx::kernels
