// Copyright Quorvane. All rights reserved.
// Each body tests the cube once per row and runs one of two column loops, compiled for
// several instruction sets (cpu_clones.h); on the CPU the loop through the cube runs in
// passes over chunks of columns.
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

#if !defined(__CUDA_ARCH__)
// The CPU row loop through a cube, in passes over chunks of columns: the plain pixels and
// their cells, the reads of the cells' corner entries, and the interpolation with the
// graded stores, each in a loop of its own; the compiler vectorises the first and the last
// (a chunk is long enough for their vector loops to pay), the reads stay scalar loads. The
// same per-pixel functions as gradedPixel, in the same order, so the same results.
constexpr std::int32_t kPassColumns = 256;

template <class Format>
void gradeInPasses(const typename Format::Pixel* in, Rgba16Pixel* plainRow,
                   Rgba16Pixel* gradedRow, const ColorLut3D& lut, std::int32_t first,
                   std::int32_t n) {
  std::int32_t alpha[kPassColumns];
  std::int32_t corner[4][kPassColumns];
  float weight[3][kPassColumns];
  for (std::int32_t k = 0; k < n; ++k) {
    const pk::Rgba16 plain = pk::hostToRgba16<Format>(in[first + k]);
    plainRow[first + k] = rgba16Pixel(plain);
    alpha[k] = plain.a;
    const LutCell cell = plainCell(plain, lut.size);
    corner[0][k] = cell.c000;
    corner[1][k] = cell.c1;
    corner[2][k] = cell.c2;
    corner[3][k] = cell.c111;
    weight[0][k] = cell.w1;
    weight[1][k] = cell.w2;
    weight[2][k] = cell.w3;
  }
  // Channel c of corner j of pixel k at entry[3 j + c][k].
  float entry[12][kPassColumns];
  for (std::int32_t k = 0; k < n; ++k) {
    for (std::int32_t j = 0; j < 4; ++j) {
      const LutRgb& e = lut.entries[corner[j][k]];
      entry[3 * j][k] = e.r;
      entry[3 * j + 1][k] = e.g;
      entry[3 * j + 2][k] = e.b;
    }
  }
  const auto corners = [&](std::int32_t j, std::int32_t k) {
    return LutRgb{entry[3 * j][k], entry[3 * j + 1][k], entry[3 * j + 2][k]};
  };
  for (std::int32_t k = 0; k < n; ++k) {
    gradedRow[first + k] = gradedPixelOf(
        tetrahedralColour(corners(0, k), corners(1, k), corners(2, k), corners(3, k),
                          weight[0][k], weight[1][k], weight[2][k]),
        alpha[k]);
  }
}
#endif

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
#if !defined(__CUDA_ARCH__)
  if (lut.size > 0 && columns.firstColumn >= 0) {
    for (std::int32_t i = columns.firstColumn; i < columns.endColumn; i += kPassColumns) {
      gradeInPasses<Format>(in, plainRow, gradedRow, lut, i,
                            pk::minInt(kPassColumns, columns.endColumn - i));
    }
    return;
  }
#endif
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
