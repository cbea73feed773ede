// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the grain build's threshold masks, shared by the CPU bodies and
// the CUDA entry points. A mask pixel is four floats, each 0.0 or 1.0.
//
// The float threshold sets all four channels where the source's first channel lies
// strictly above the threshold. The luma threshold takes a host pixel to 16-bit RGB by the
// host format's rule (host_format_pixels.h: the half RGBA and 16-bit layouts unlimited,
// the other RGB layouts limited to 16 bits, VUYA through the YCC decoding), forms its
// 13-bit fixed-point luma and sets channels 0 and 1 where that reaches the threshold;
// channels 2 and 3 stay 0.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/grain/threshold_args.h"
#include "kernels/host_format_pixels.h"
#include "kernels/ycc_codec.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

using MaskPixel = pk::HostPixel<float>;

struct FloatThresholdMask {
  using Pixel = MaskPixel;
  using Settings = FloatThresholdSettings;

  float threshold;

  QV_HD explicit FloatThresholdMask(const Settings& s) : threshold(s.threshold) {}

  QV_HD MaskPixel operator()(const Pixel& p) const {
    const float m = threshold < p.c[0] ? 1.0f : 0.0f;
    return MaskPixel{{m, m, m, m}};
  }
};

// The threshold in luma units is formed at 64 bits, so that no threshold overflows.
template <class Format>
struct LumaThresholdMask {
  using Pixel = typename Format::Pixel;
  using Settings = LumaThresholdSettings;

  std::int64_t lumaThreshold;

  QV_HD explicit LumaThresholdMask(const Settings& s)
      : lumaThreshold((static_cast<std::int64_t>(s.threshold) * 43983) >> 7) {}

  QV_HD MaskPixel operator()(const Pixel& p) const {
    const pk::Rgb16 c = pk::hostToRgba16<Format>(p).rgb;
    const float m = pk::fixedDot13(1645, c.r, 3226, c.g, 627, c.b) >= lumaThreshold ? 1.0f : 0.0f;
    return MaskPixel{{m, m, 0.0f, 0.0f}};
  }
};

}  // namespace hx::kernels
