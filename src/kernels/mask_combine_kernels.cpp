// Copyright Quorvane. All rights reserved.
#include "kernels/mask_combine_kernels.h"

#include "kernels/body_support.h"
#include "kernels/mask_combine_pixels.h"

namespace parallelsdk::kernels {
namespace {

// The bodies turn their images into flat element arrays and run the functions of
// mask_combine_pixels.h over the span. MaskInputs takes the leading images from the reader, so it
// must be built before the output and the settings are read, in signature order. The means return
// when an array is missing and use one bound for all images; the maximum bounds only its writes
// here and hands each input's element count to maskMax, which checks the reads.
template <std::int32_t Count>
struct MaskInputs {
  TImageInfo image[Count];

  QV_HD explicit MaskInputs(ParamReader& reader) {
    for (TImageInfo& input : image) input = reader.inImage();
  }
  // The element arrays, each with the elements its storage holds; false when one has
  // no storage.
  template <class Element>
  QV_HD bool locate(const Element* (&out)[Count], std::uint64_t (&held)[Count]) const {
    // There is no early exit: every pointer and count is filled even after a missing input, which
    // maskMaxKernel relies on when it ignores the result.
    bool all = true;
    for (std::int32_t k = 0; k < Count; ++k) {
      out[k] = elements<const Element>(image[k]);
      held[k] = storedElements<Element>(image[k]);
      all = all && out[k] != nullptr;
    }
    return all;
  }
  // The elements every input holds.
  QV_HD static std::uint64_t common(const std::uint64_t (&held)[Count], std::uint64_t target) {
    std::uint64_t n = target;
    // Counts of 100, 80 and 120 with a target of 90 give 80, so element 79 is the last one
    // computed.
    for (std::uint64_t h : held) n = h < n ? h : n;
    return n;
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
  std::uint64_t held[Count];
  Mask8* out = elements<Mask8>(target);
  if (!inputs.locate(in, held) || out == nullptr) return;
  // maskAverage checks no bounds itself, so n has to cover the reads as well as the write.
  const std::uint64_t n = MaskInputs<Count>::common(held, storedElements<Mask8>(target));
  forEachElement(span, [&](std::uint32_t m) {
    if (m < n) out[m] = maskAverage(in, Count, m);
  });
}

}  // namespace

QV_BODY void maskMaxKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const MaskInputs<kMaxMasks> inputs(reader);
  const TImageInfo target = reader.outImage();
  const auto count = reader.value<MaskCount>();
  reader.finish();
  const Words4* in[kMaxMasks];
  std::uint64_t held[kMaxMasks];
  inputs.locate(in, held);  // inputs without storage count as 0
  Words4* out = elements<Words4>(target);
  if (out == nullptr) return;
  const std::uint64_t n = storedElements<Words4>(target);
  // A count of 0 gives 1 and a count of 9 gives 5, so maskMax stays within the five entries of in
  // and held.
  const std::int32_t taking = masksTakingPart(count);
  forEachElement(span, [&](std::uint32_t m) {
    if (m < n) out[m] = maskMax(in, held, taking, m);
  });
}

QV_BODY void planeAverage3Kernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const MaskInputs<3> inputs(reader);
  const TImageInfo target = reader.outImage();
  reader.finish();
  const float* in[3];
  std::uint64_t held[3];
  float* out = elements<float>(target);
  if (!inputs.locate(in, held) || out == nullptr) return;
  const std::uint64_t n = MaskInputs<3>::common(held, storedElements<float>(target));
  forEachElement(span, [&](std::uint32_t m) {
    if (m < n) out[m] = planeAverage3(in[0][m], in[1][m], in[2][m]);
  });
}

QV_BODY void maskAverage3Kernel(xParamRange p, xRowSpan s) { maskAverageBody<3>(p, s); }
QV_BODY void maskAverage5Kernel(xParamRange p, xRowSpan s) { maskAverageBody<5>(p, s); }

}  // namespace parallelsdk::kernels
