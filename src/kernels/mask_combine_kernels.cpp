// Copyright Quorvane. All rights reserved.
#include "kernels/mask_combine_kernels.h"

#include "kernels/body_support.h"
#include "kernels/mask_combine_pixels.h"

namespace parallelsdk::kernels {
namespace {

template <std::int32_t Count>
struct MaskInputs {
  TImageInfo image[Count];

  QV_HD explicit MaskInputs(ParamReader& reader) {
    for (TImageInfo& input : image) input = reader.inImage();
  }
  // The element arrays; false when one has no storage.
  template <class Element>
  QV_HD bool locate(const Element* (&out)[Count]) const {
    bool all = true;
    for (std::int32_t k = 0; k < Count; ++k) {
      out[k] = elements<const Element>(image[k]);
      all = all && out[k] != nullptr;
    }
    return all;
  }
};

template <std::int32_t Count>
QV_HD void maskAverageBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const MaskInputs<Count> inputs(reader);
  const TImageInfo target = reader.outImage();
  reader.value<MaskAverageSettings>();  // required by the call, not read
  reader.finish();
  const Mask8* in[Count];
  Mask8* out = elements<Mask8>(target);
  if (!inputs.locate(in) || out == nullptr) return;
  forEachElement(span, [&](std::uint32_t m) { out[m] = maskAverage(in, Count, m); });
}

}  // namespace

QV_BODY void maskMaxKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const MaskInputs<kMaxMasks> inputs(reader);
  const TImageInfo target = reader.outImage();
  const auto count = reader.value<MaskCount>();
  reader.finish();
  const Words4* in[kMaxMasks];
  inputs.locate(in);  // inputs without storage count as 0
  Words4* out = elements<Words4>(target);
  if (out == nullptr) return;
  const std::int32_t taking = masksTakingPart(count);
  forEachElement(span, [&](std::uint32_t m) { out[m] = maskMax(in, taking, m); });
}

QV_BODY void planeAverage3Kernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const MaskInputs<3> inputs(reader);
  const TImageInfo target = reader.outImage();
  reader.finish();
  const float* in[3];
  float* out = elements<float>(target);
  if (!inputs.locate(in) || out == nullptr) return;
  forEachElement(span,
                 [&](std::uint32_t m) { out[m] = planeAverage3(in[0][m], in[1][m], in[2][m]); });
}

QV_BODY void maskAverage3Kernel(xParamRange p, xRowSpan s) { maskAverageBody<3>(p, s); }
QV_BODY void maskAverage5Kernel(xParamRange p, xRowSpan s) { maskAverageBody<5>(p, s); }

}  // namespace parallelsdk::kernels
