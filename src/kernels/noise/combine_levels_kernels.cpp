// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_levels_kernels.h"

#include "kernels/cpu_clones.h"
#include "kernels/host_format_stores.h"
#include "kernels/noise/combine_levels_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {
namespace {

namespace pk = parallelsdk::kernels;

template <class Store>
QV_HD void combineLevelsBody(xParamRange params, xRowSpan span) {
  parallelsdk::ParamReader reader(params);
  CombineLevelsImages images;
  images.source = reader.inImage();
  images.sourceCoarse = reader.inImage();
  images.smoothed = reader.inImage();
  images.resultCoarse = reader.inImage();
  images.target = reader.outImage();
  images.weights = reader.inImage();
  const parallelsdk::TBufferInfo table = reader.inBuffer();
  const parallelsdk::TBufferInfo curve = reader.inBuffer();
  const auto settings = reader.value<NoiseComposeSettings>();
  reader.finish();
  const CombineLevelsFrame frame = combineLevelsFrame(settings, images.target, table, curve);
  const auto row = combineLevelsRow<typename Store::Pixel>(frame, images, span.row);
  // In increasing order: an odd width's last unprocessed copy lands on the divider.
  const std::int32_t end = pk::minInt(span.endColumn, row.columns);
  for (std::int32_t i = pk::maxInt(span.firstColumn, 0); i < end; ++i) {
    combineLevelsColumn<Store>(frame, row, i);
  }
}

}  // namespace

QV_CPU_CLONES QV_BODY void combineLevelsKernel_Ycc(xParamRange p, xRowSpan s) {
  combineLevelsBody<WorkingYccStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Vuya8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Vuya8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_VuyaF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::VuyaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Bgra8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Bgra8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_BgraF16(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::BgraHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_BgraF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::BgraFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Rgba8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Rgba8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::RgbaHalfStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_RgbaF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::RgbaFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Argb8(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Argb8Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_Argb16(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::Argb15Store>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_ArgbF32(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::ArgbFloatStore>(p, s);
}
QV_CPU_CLONES QV_BODY void combineLevelsKernel_YccGraded(xParamRange p, xRowSpan s) {
  combineLevelsBody<pk::YccEncodeStore>(p, s);
}

}  // namespace mz::kernels
