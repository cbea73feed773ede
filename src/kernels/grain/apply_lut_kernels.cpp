// Copyright Quorvane. All rights reserved.
// Each body tests the cube once per row and runs one of two column loops, compiled for
// several instruction sets (cpu_clones.h).
#include "kernels/grain/apply_lut_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/grain/apply_lut_pixels.h"

namespace hx::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TBufferInfo;
using parallelsdk::TImageInfo;

// The cube of the call: none when n is not positive or the buffer holds fewer than n^3
// entries, so that no entry past the buffer is read.
QV_HD ColorLut3D callLut(std::int32_t n, const TBufferInfo& buffer) {
  if (n <= 0 || buffer.data == 0) return ColorLut3D{nullptr, 0};
  const std::int64_t entries = static_cast<std::int64_t>(n) * n * n;
  if (entries > buffer.size / static_cast<std::int64_t>(sizeof(LutRgb))) {
    return ColorLut3D{nullptr, 0};
  }
  return ColorLut3D{buffer.as<const LutRgb>(), n};
}

template <class Format>
QV_HD void applyLutBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo graded = reader.outImage();
  const TImageInfo plain = reader.outImage();
  const auto size = reader.value<std::int32_t>();
  const TBufferInfo cube = reader.inBuffer();
  reader.finish();
  const auto* in = source.row<typename Format::Pixel>(span.row);
  auto* gradedRow = graded.row<Rgba16Pixel>(span.row);
  auto* plainRow = plain.row<Rgba16Pixel>(span.row);
  if (in == nullptr || gradedRow == nullptr || plainRow == nullptr) return;
  const xRowSpan columns = pk::columnsBelow(
      span, pk::minInt(source.desc.width, pk::minInt(graded.desc.width, plain.desc.width)));
  const ColorLut3D lut = callLut(size, cube);
  if (lut.size > 0) {
    pk::forEachColumnCounted(columns, [&](std::int32_t c) {
      const pk::Rgba16 v = pk::hostToRgba16<Format>(in[c]);
      plainRow[c] = rgba16Pixel(v);
      gradedRow[c] = gradedPixel(v, lut);
    });
  } else {
    pk::forEachColumnCounted(columns, [&](std::int32_t c) {
      const pk::Rgba16 v = pk::hostToRgba16<Format>(in[c]);
      plainRow[c] = rgba16Pixel(v);
      gradedRow[c] = ungradedPixel(v);
    });
  }
}

}  // namespace

QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_Vuya8(xParamRange p, xRowSpan s) {
  applyLutBody<LutVuya8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_VuyaF32(xParamRange p, xRowSpan s) {
  applyLutBody<LutVuyaFloatFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_Bgra8(xParamRange p, xRowSpan s) {
  applyLutBody<LutBgra8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_BgraF16(xParamRange p, xRowSpan s) {
  applyLutBody<LutBgraHalfFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_BgraF32(xParamRange p, xRowSpan s) {
  applyLutBody<LutBgraFloatFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_Rgba8(xParamRange p, xRowSpan s) {
  applyLutBody<LutRgba8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  applyLutBody<LutRgbaHalfFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_RgbaF32(xParamRange p, xRowSpan s) {
  applyLutBody<LutRgbaFloatFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_Argb8(xParamRange p, xRowSpan s) {
  applyLutBody<LutArgb8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_Argb16(xParamRange p, xRowSpan s) {
  applyLutBody<LutArgb15Format>(p, s);
}
QV_CPU_CLONES QV_BODY void grainApply3DLutKernel_ArgbF32(xParamRange p, xRowSpan s) {
  applyLutBody<LutArgbFloatFormat>(p, s);
}

}  // namespace hx::kernels
