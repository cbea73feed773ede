// Copyright Quorvane. All rights reserved.
#include "kernels/grain/halation_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/grain/halation_pixels.h"

namespace hx::kernels {
namespace {

using parallelsdk::ParamReader;

// The light kernels' images: base and blurred in, the light out.
struct LightImages {
  TImageInfo base;
  TImageInfo blurred;
  TImageInfo output;
};

// The calls inside the braces run left to right, so the block must hold base, blurred and output
// in that order, then the settings. These come back through a reference, so the caller's variable
// decides which type is read.
template <class Settings>
QV_HD LightImages takeLightImages(xParamRange params, Settings& settings) {
  ParamReader reader(params);
  LightImages images{reader.inImage(), reader.inImage(), reader.outImage()};
  settings = reader.value<Settings>();
  reader.finish();
  return images;
}

// Runs light(a, b, column) over the span's columns that all three images hold.
template <class Light>
QV_HD void forEachLightPixel(const LightImages& im, xRowSpan span, Light light) {
  const Rgba16Pixel* a = im.base.row<Rgba16Pixel>(span.row);
  const Rgba16Pixel* b = im.blurred.row<Rgba16Pixel>(span.row);
  Rgba16Pixel* out = im.output.row<Rgba16Pixel>(span.row);
  // One absent row skips the whole span, and the output row keeps what it held.
  if (a == nullptr || b == nullptr || out == nullptr) return;
  const std::int32_t width =
      pk::minInt(im.base.desc.width, pk::minInt(im.blurred.desc.width, im.output.desc.width));
  pk::forEachColumn(pk::columnsBelow(span, width),
                    [&](std::int32_t c) { out[c] = light(a[c], b[c], c); });
}

}  // namespace

QV_CPU_CLONES QV_BODY void halationInputDownsampleKernel(xParamRange params, xRowSpan span) {
  const pk::SourceAndTarget images = pk::takeSourceAndTarget(params);
  const TImageInfo& source = images.source;
  const TImageInfo& target = images.target;
  Rgba16Pixel* out = target.row<Rgba16Pixel>(span.row);
  // Testing source row 0 is enough because halfResolutionMean clamps its rows to the image: a
  // target with more than half the source's rows repeats the last ones instead of stopping.
  if (out == nullptr || span.row >= target.desc.height || source.row<Rgba16Pixel>(0) == nullptr) {
    return;
  }
  // Output column i reads source columns up to 2i + 1, clamped; its centre 2i must exist.
  const std::int32_t width = pk::minInt(target.desc.width, (source.desc.width + 1) / 2);
  pk::forEachColumn(pk::columnsBelow(span, width), [&](std::int32_t i) {
    out[i] = halfResolutionMean(source, i, span.row);
  });
}

QV_CPU_CLONES QV_BODY void halationColorKernel(xParamRange params, xRowSpan span) {
  HalationColorSettings s;
  const LightImages images = takeLightImages(params, s);
  forEachLightPixel(images, span, [&](const Rgba16Pixel& a, const Rgba16Pixel& b, std::int32_t) {
    return halationLight(a, b, s);
  });
}

QV_CPU_CLONES QV_BODY void bloomColorKernel(xParamRange params, xRowSpan span) {
  BloomColorSettings s;
  const LightImages images = takeLightImages(params, s);
  // The fade is measured on the base, so a narrower output cuts it off rather than moving it
  // inward. For a base of 960 x 540 the ramps are 9 columns and 5 rows: in row 100, column 3 gets
  // 3/9 of the gain.
  const BloomFade fade = bloomFade(images.base.desc.width, images.base.desc.height);
  forEachLightPixel(images, span, [&](const Rgba16Pixel& a, const Rgba16Pixel& b, std::int32_t c) {
    return bloomLight(a, b, fade, c, span.row, s.gain);
  });
}

QV_CPU_CLONES QV_BODY void rgb16ScaleKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo target = reader.outImage();
  const auto s = reader.value<ScaleRGBSettings>();
  reader.finish();
  const Rgba16Pixel* in = source.row<Rgba16Pixel>(span.row);
  Rgba16Pixel* out = target.row<Rgba16Pixel>(span.row);
  if (in == nullptr || out == nullptr) return;
  // The product is clamped: factor 2 turns the word 40000 into 65535, and a negative factor gives
  // 0.
  pk::forEachColumnCounted(
      pk::columnsBelow(span, pk::minInt(source.desc.width, target.desc.width)),
      [&](std::int32_t c) { out[c] = scaledRgb(in[c], s.factor); });
}

QV_CPU_CLONES QV_BODY void halationBloomApplyKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo frame = reader.inImage();
  const TImageInfo core = reader.inImage();
  const TImageInfo glow = reader.inImage();
  const TImageInfo bloom = reader.inImage();
  const TImageInfo target = reader.outImage();
  const auto s = reader.value<HalationBloomSettings>();
  reader.finish();
  const Rgba16Pixel* in = frame.row<Rgba16Pixel>(span.row);
  Rgba16Pixel* out = target.row<Rgba16Pixel>(span.row);
  // The layers need no such test: one without pixels samples as 0, so with all three empty the
  // frame is copied unchanged.
  if (in == nullptr || out == nullptr) return;
  // The layer rows depend on span.row alone, so one lookup serves the span. Frame row 5 uses layer
  // rows 2 and 3, or row 2 twice if the layer has 3 rows.
  const LightRows rows = lightRows(core, glow, bloom, span.row);
  pk::forEachColumn(
      pk::columnsBelow(span, pk::minInt(frame.desc.width, target.desc.width)),
      [&](std::int32_t x) {
        const Rgba16Pixel f = in[x];
        out[x] = withLight(f, addedLight(f, rows, x, s));
      });
}

}  // namespace hx::kernels
