// Copyright Quorvane. All rights reserved.
#include "kernels/label_mask_kernels.h"

#include "kernels/cpu_clones.h"
#include "kernels/label_mask_pixels.h"
#include "kernels/resample_passes.h"

namespace parallelsdk::kernels {
namespace {

template <class Filter, LabelVariant Variant>
QV_HD void labelPass(xParamRange params, xRowSpan span) {
  // The reads below follow the parameter order of kLabelPassSignature: label map, intermediate,
  // settings block. Change both together.
  ParamReader reader(params);
  const TImageInfo labels = reader.inImage();
  const TImageInfo target = reader.outImage();
  reader.value<ModelMaskSettings>();  // required by the call, not read
  reader.finish();
  // Labels become channel values before filtering, because blending class numbers would invent
  // classes: 1 and 3 would average to 2. With kLabelMaskVariant, equal weights on labels 3 and 2
  // give 32767.5, 32767.5, 32767.5, 0.
  resampleRowAcross<Filter, Float4, std::uint8_t>(labels, target, span, LabelCoverage<Variant>{});
}

}  // namespace

QV_CPU_CLONES QV_BODY void labelMaskLinearKernel(xParamRange p, xRowSpan s) {
  labelPass<LinearFilter, kLabelMaskVariant>(p, s);
}
QV_CPU_CLONES QV_BODY void labelMaskAreaKernel(xParamRange p, xRowSpan s) {
  labelPass<AreaFilter, kLabelMaskVariant>(p, s);
}
// Channels overlap here, so they need not sum to 65535: label 3 fills channels 0, 2 and 3.
QV_CPU_CLONES QV_BODY void labelBitMaskLinearKernel(xParamRange p, xRowSpan s) {
  labelPass<LinearFilter, kLabelBitMaskVariant>(p, s);
}
QV_CPU_CLONES QV_BODY void labelBitMaskAreaKernel(xParamRange p, xRowSpan s) {
  labelPass<AreaFilter, kLabelBitMaskVariant>(p, s);
}
// Channels 0 and 3 both test label 0; labels above 2 leave all four at zero.
QV_CPU_CLONES QV_BODY void labelIndexMaskLinearKernel(xParamRange p, xRowSpan s) {
  labelPass<LinearFilter, kLabelIndexMaskVariant>(p, s);
}
QV_CPU_CLONES QV_BODY void labelIndexMaskAreaKernel(xParamRange p, xRowSpan s) {
  labelPass<AreaFilter, kLabelIndexMaskVariant>(p, s);
}

}  // namespace parallelsdk::kernels
