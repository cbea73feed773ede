// Copyright Quorvane. All rights reserved.
#include "kernels/noise/light_only_kernels.h"

#include "kernels/host_format_stores.h"
#include "kernels/noise/compose_args.h"
#include "kernels/noise/light_only_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {
namespace {

namespace pk = parallelsdk::kernels;

// Handles one row per call: the parameters are unpacked, the grading is built once, and each pixel
// is then decoded, graded and packed. Store fixes both the written pixel type and the packing, so
// the entry points below differ only in that argument.
template <class Store>
QV_HD void applyLightOnlyBody(xParamRange params, xRowSpan span) {
  parallelsdk::ParamReader reader(params);
  // The reads follow the order of kApplyLightOnlySignature; the two must change together.
  const parallelsdk::TImageInfo source = reader.inImage();
  const parallelsdk::TImageInfo target = reader.outImage();
  const parallelsdk::TBufferInfo curve = reader.inBuffer();
  const auto settings = reader.value<NoiseComposeSettings>();
  reader.finish();
  const pk::YccPixel* in = source.row<pk::YccPixel>(span.row);
  auto* out = target.row<typename Store::Pixel>(span.row);
  if (in == nullptr || out == nullptr) return;
  // The grading keeps a pointer into the curve buffer, not a copy, and holds for the whole row.
  const LightGrading grading = lightGrading(settings, curve);
  // A span ending at 1920 over a 1920-wide source and a 1280-wide target stops at 1280.
  const std::int32_t end =
      pk::minInt(span.endColumn, pk::minInt(source.desc.width, target.desc.width));
  for (std::int32_t i = pk::maxInt(span.firstColumn, 0); i < end; ++i) {
    // With grading on, a red of 50000 at gain 1.5 gives 75000, so the curve is read at index
    // 65535.
    out[i] = lightOnlyPixel<Store>(in[i], grading);
  }
}

}  // namespace

QV_BODY void applyLightOnlyKernel_Vuya8(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::Vuya8Store>(p, s);
}
QV_BODY void applyLightOnlyKernel_VuyaF32(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::VuyaFloatStore>(p, s);
}
QV_BODY void applyLightOnlyKernel_Bgra8(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::Bgra8Store>(p, s);
}
QV_BODY void applyLightOnlyKernel_BgraF16(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::BgraHalfStore>(p, s);
}
QV_BODY void applyLightOnlyKernel_BgraF32(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::BgraFloatStore>(p, s);
}
QV_BODY void applyLightOnlyKernel_Rgba8(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::Rgba8Store>(p, s);
}
// Serves both the RGBA16 and the RGBAHalf public names, so a change here reaches both.
QV_BODY void applyLightOnlyKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::RgbaHalfStore>(p, s);
}
QV_BODY void applyLightOnlyKernel_RgbaF32(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::RgbaFloatStore>(p, s);
}
QV_BODY void applyLightOnlyKernel_Argb8(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::Argb8Store>(p, s);
}
// Stores through Argb15Store, matching the public suffix ARGB15 rather than the 16 in this name.
QV_BODY void applyLightOnlyKernel_Argb16(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::Argb15Store>(p, s);
}
QV_BODY void applyLightOnlyKernel_ArgbF32(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::ArgbFloatStore>(p, s);
}
// With grading off, pixels still pass through 16-bit RGB and are encoded again; there is no direct
// copy.
QV_BODY void applyLightOnlyKernel_Ycc(xParamRange p, xRowSpan s) {
  applyLightOnlyBody<pk::YccEncodeStore>(p, s);
}

}  // namespace mz::kernels
