// Copyright Quorvane. All rights reserved.
// The row blurs run in the vector form of kernels/box_blur_rows.h, compiled for several
// instruction sets (cpu_clones.h).
#include "kernels/grain/box_blur_transpose_kernels.h"

#include "kernels/box_blur_rows.h"
#include "kernels/cpu_clones.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;

// Float RGBA on the 16-bit scale.
template <bool Rounded>
struct FloatBoxSamples {
  using Pixel = pk::HostPixel<float>;
  QV_HD static float read(const Pixel& p, int c) {
    // An input of 0.5 enters the blur as 32767, because 0.5 x 65535 = 32767.5 is truncated; values
    // outside 0..1 are limited before they are averaged.
    return static_cast<float>(pk::clampedFloatTo16(p.c[c]));
  }
  QV_HD static Pixel store(const float (&average)[4]) {
    Pixel p;
    for (int c = 0; c < 4; ++c) {
      // With Rounded the average becomes a whole 16-bit code before the division, so the pixel
      // holds a multiple of 1/65535; without it the fraction survives in the float.
      const float v = (Rounded ? static_cast<float>(pk::boxRound16(average[c])) : average[c]) /
                      65535.0f;
      // A NaN fails the first comparison and is stored as 0.
      p.c[c] = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    }
    return p;
  }
};

// YCC as (signed luma, Cr, Cb, 16-bit alpha).
template <bool Rounded>
struct YccBoxSamples {
  using Pixel = pk::YccPixel;
  QV_HD static float read(const Pixel& p, int c) {
    const pk::Ycc4i v = pk::unpackYcc(p);
    // This order must match the one store() packs and the order of the per-channel radii, so lane
    // 1 is Cr in all three.
    const std::int32_t lanes[4] = {v.y, v.cr, v.cb, v.a};
    return static_cast<float>(lanes[c]);
  }
  QV_HD static std::int32_t word(float average) {
    // Truncation is toward zero: 2.7 gives 2, or 3 with the half added, while -2.7 gives -2 either
    // way.
    return pk::truncToInt32(Rounded ? average + 0.5f : average);
  }
  QV_HD static Pixel store(const float (&average)[4]) {
    return pk::packYcc(
        pk::Ycc4i{word(average[0]), word(average[1]), word(average[2]), word(average[3])});
  }
};

// The single radius goes to all four lanes with its fraction kept; blurTransposed reaches this
// overload or the next through its Settings type.
QV_HD pk::BoxBlurLanes lanesOf(const BoxBlurSettings& s) {
  return pk::BoxBlurLanes{{s.radius, s.radius, s.radius, s.radius}, s.rowLength, 0.0f};
}

// Whole radii: the fraction is dropped before the blur sees them.
QV_HD pk::BoxBlurLanes lanesOf(const BoxBlurChannelsSettings& s) {
  pk::BoxBlurLanes lanes{{0.0f, 0.0f, 0.0f, 0.0f}, s.rowLength, 0.0f};
  // A radius of 2.9 blurs as 2.
  for (int c = 0; c < 4; ++c) lanes.radius[c] = static_cast<float>(pk::truncToInt32(s.radius[c]));
  return lanes;
}

template <class Samples, class Settings>
QV_HD void blurTransposed(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  // Parameters are taken by position, so these reads must keep the order of the signatures in the
  // header.
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<Settings>();
  reader.finish();
  // Only the span's row matters: each call blurs one whole input row, whatever columns the span
  // names.
  pk::boxBlurRow<Samples, Samples>(input, output, span.row, lanesOf(settings));
}

}  // namespace

QV_CPU_CLONES QV_BODY void boxBlurTransposeKernel_Rgb16(xParamRange p, xRowSpan s) {
  blurTransposed<pk::Box16Samples, BoxBlurSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurTransposeKernel_Float(xParamRange p, xRowSpan s) {
  blurTransposed<FloatBoxSamples<false>, BoxBlurSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurTransposeKernel_Ycc(xParamRange p, xRowSpan s) {
  blurTransposed<YccBoxSamples<false>, BoxBlurSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurChannelsTransposeKernel_Rgb16(xParamRange p, xRowSpan s) {
  blurTransposed<pk::Box16Samples, BoxBlurChannelsSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurChannelsTransposeKernel_Ycc(xParamRange p, xRowSpan s) {
  blurTransposed<YccBoxSamples<true>, BoxBlurChannelsSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurChannelsTransposeKernel_Float(xParamRange p, xRowSpan s) {
  blurTransposed<FloatBoxSamples<true>, BoxBlurChannelsSettings>(p, s);
}

}  // namespace hx::kernels
