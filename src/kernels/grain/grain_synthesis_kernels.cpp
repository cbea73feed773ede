// Copyright Quorvane. All rights reserved.
// The fine grain and the softening run as vectorised column loops (cpu_clones.h): the fine
// grain in chunks of columns, layer by layer; the softening splits its columns into the
// wrapped borders and the inner run.
#include "kernels/grain/grain_synthesis_kernels.h"

#include <cstring>

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/grain/grain_synthesis_pixels.h"

namespace hx::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;

constexpr std::int32_t kPlaneBytes = 4;

// Three planes of one signed 32-bit value per pixel.
struct PlaneSet {
  TImageInfo plane[3];
};

QV_HD PlaneSet readInPlanes(ParamReader& reader) {
  return PlaneSet{{reader.inImage(), reader.inImage(), reader.inImage()}};
}
QV_HD PlaneSet readOutPlanes(ParamReader& reader) {
  return PlaneSet{{reader.outImage(), reader.outImage(), reader.outImage()}};
}

// True when every plane has 4-byte pixels and the size of `like`.
QV_HD bool planesMatch(const PlaneSet& set, const TImageInfo& like) {
  for (const TImageInfo& p : set.plane) {
    if (p.desc.pixelSize != kPlaneBytes || p.desc.width != like.desc.width ||
        p.desc.height != like.desc.height) {
      return false;
    }
  }
  return true;
}

struct PlaneRows {
  std::int32_t* row[3];
};

// Row r of each plane; false when one of them lacks it.
QV_HD bool planeRows(const PlaneSet& set, std::int32_t r, PlaneRows& rows) {
  for (int k = 0; k < 3; ++k) {
    rows.row[k] = set.plane[k].row<std::int32_t>(r);
    if (rows.row[k] == nullptr) return false;
  }
  return true;
}

// An element of a plane; 0 where it has no storage.
QV_HD std::int32_t planeValue(const TImageInfo& plane, const PlaneIndex& at) {
  const std::int32_t* row = plane.row<std::int32_t>(at.row);
  return row == nullptr ? 0 : row[at.column];
}

#if !defined(__CUDA_ARCH__)
constexpr std::int32_t kScaleChunk = 256;

// A plane as one flat array of its elements when its rows follow one another from its first
// byte, as the planes the pipeline lays out do: element i is then the word planeValue finds
// at row i / width, column i mod width. Null for any other layout.
const std::int32_t* flatPlane(const TImageInfo& p) {
  const parallelsdk::xImageDesc& d = p.desc;
  if (p.data == 0 || d.x != 0 || d.y != 0 || d.bottomUp != 0 || d.pitch != d.width * kPlaneBytes) {
    return nullptr;
  }
  return reinterpret_cast<const std::int32_t*>(p.data);
}

// The enlargement's columns on the CPU, for flat source planes: the taps read straight from
// the flat arrays, in chunks that are written to the row afterwards, so that the compiler
// vectorises the column loop with gathers. The same per-pixel functions in the same order.
void scaleFlatColumns(const std::int32_t* const (&flat)[3], const PlaneRows& out,
                      xRowSpan columns, const ScaleAxis& down, std::int32_t width,
                      std::int32_t last, float reference, float targetSize) {
  for (std::int32_t first = columns.firstColumn; first < columns.endColumn; first += kScaleChunk) {
    const std::int32_t n = pk::minInt(kScaleChunk, columns.endColumn - first);
    ScaleAxis across[kScaleChunk];
    ScaleTaps taps[kScaleChunk];
    for (std::int32_t i = 0; i < n; ++i) {
      across[i] = scaleAxis(first + i, width, reference, targetSize);
      taps[i] = scaleTaps(across[i], down, width, last);
    }
    for (int k = 0; k < 3; ++k) {
      const std::int32_t* const p = flat[k];
      std::int32_t value[kScaleChunk];
      for (std::int32_t i = 0; i < n; ++i) {
        const ScaleTaps& t = taps[i];
        value[i] = scaledValue(across[i], down, p[t.i00], p[t.i01], p[t.i10], p[t.i11]);
      }
      std::memcpy(out.row[k] + first, value, sizeof(value[0]) * static_cast<std::size_t>(n));
    }
  }
}
#endif

}  // namespace

QV_CPU_CLONES QV_BODY void fineGrainGenerateKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const PlaneSet planes = readOutPlanes(reader);
  const auto s = reader.value<FineGrainSettings>();
  reader.finish();
  const std::int32_t layers = pk::maxInt(0, pk::minInt(s.layerCount, kMaxGrainLayers));
  PlaneRows rows;
  if (layers == 0 || !planesMatch(planes, planes.plane[0]) ||
      !planeRows(planes, span.row, rows)) {
    return;
  }
  const GrainAmplitudes& e = s.amplitudes[pk::maxInt(0, pk::minInt(s.entry, 2))];
  const bool chroma = s.chromaOff != 1;
  const std::int32_t amplitude[3] = {grainAmplitude(3 * std::int64_t{e.luma} / 2),
                                     chroma ? grainAmplitude(e.chroma1) : 0,
                                     chroma ? grainAmplitude(e.chroma2) : 0};
  const std::int32_t weight[3] = {kLumaGrainWeight, kChromaGrainWeight, kChromaGrainWeight};
  // The seed terms of the row's hash inputs, per layer and plane.
  std::uint32_t seedTerm[kMaxGrainLayers][3];
  for (std::int32_t j = 0; j < layers; ++j) {
    for (int k = 0; k < 3; ++k) {
      seedTerm[j][k] = static_cast<std::uint32_t>(s.seeds[j]) * kSeedMultiplier +
                       planeHashOffset(k);
    }
  }
  const std::int32_t width = planes.plane[0].desc.width;
  const xRowSpan columns = pk::columnsBelow(span, width);
#if !defined(__CUDA_ARCH__)
  // On the CPU, in chunks of columns with the layers outside the column loop, which the
  // compiler vectorises; the layers' sum stays far inside 32 bits.
  if (columns.firstColumn >= 0) {
    constexpr std::int32_t kChunk = 256;
    for (std::int32_t first = columns.firstColumn; first < columns.endColumn; first += kChunk) {
      const std::int32_t n = pk::minInt(kChunk, columns.endColumn - first);
      for (int k = 0; k < 3; ++k) {
        std::int32_t sum[kChunk] = {};
        for (std::int32_t j = 0; j < layers; ++j) {
          const std::uint32_t term = seedTerm[j][k];
          for (std::int32_t i = 0; i < n; ++i) {
            const std::uint32_t base = positionHash(first + i, span.row, width);
            sum[i] += layerContribution(layerValue(grainHash(base + term)), amplitude[k],
                                        weight[k], j);
          }
        }
        std::int32_t* row = rows.row[k] + first;
        for (std::int32_t i = 0; i < n; ++i) row[i] = saturateInt32(std::int64_t{row[i]} + sum[i]);
      }
    }
    return;
  }
#endif
  pk::forEachColumn(columns, [&](std::int32_t c) {
    const std::uint32_t base = positionHash(c, span.row, width);
    for (int k = 0; k < 3; ++k) {
      std::int32_t sum = 0;
      for (std::int32_t j = 0; j < layers; ++j) {
        sum += layerContribution(layerValue(grainHash(base + seedTerm[j][k])), amplitude[k],
                                 weight[k], j);
      }
      rows.row[k][c] = saturateInt32(std::int64_t{rows.row[k][c]} + sum);
    }
  });
}

QV_CPU_CLONES QV_BODY void grainPlaneScaleKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const PlaneSet source = readInPlanes(reader);
  const PlaneSet target = readOutPlanes(reader);
  const auto s = reader.value<GrainScaleSettings>();
  reader.finish();
  const TImageInfo& like = target.plane[0];
  PlaneRows out;
  if (!planesMatch(source, like) || !planesMatch(target, like) ||
      !planeRows(target, span.row, out)) {
    return;
  }
  const std::int32_t width = like.desc.width;
  const std::int32_t height = like.desc.height;
  const xRowSpan columns = pk::columnsBelow(span, width);
  if (s.referenceSize <= 0 || s.targetSize <= 0) {
    PlaneRows in;
    if (!planeRows(source, span.row, in)) return;
    pk::forEachColumn(columns, [&](std::int32_t c) {
      for (int k = 0; k < 3; ++k) out.row[k][c] = in.row[k][c];
    });
    return;
  }
  const auto reference = static_cast<float>(s.referenceSize);
  const auto targetSize = static_cast<float>(s.targetSize);
  const ScaleAxis down = scaleAxis(span.row, height, reference, targetSize);
  const std::int32_t row0 = static_cast<std::int32_t>(down.first);
  const std::int32_t row1 = static_cast<std::int32_t>(down.second);
  const std::int32_t last = width * height - 1;
#if !defined(__CUDA_ARCH__)
  const std::int32_t* const flat[3] = {flatPlane(source.plane[0]), flatPlane(source.plane[1]),
                                       flatPlane(source.plane[2])};
  if (flat[0] != nullptr && flat[1] != nullptr && flat[2] != nullptr &&
      columns.firstColumn >= 0 && columns.endColumn >= 0) {
    scaleFlatColumns(flat, out, columns, down, width, last, reference, targetSize);
    return;
  }
#endif
  pk::forEachColumn(columns, [&](std::int32_t c) {
    const ScaleAxis across = scaleAxis(c, width, reference, targetSize);
    const ScaleTaps t = scaleTaps(across, down, width, last);
    const PlaneIndex taps[4] = {
        planeIndexNear(t.i00, width, row0), planeIndexNear(t.i01, width, row0),
        planeIndexNear(t.i10, width, row1), planeIndexNear(t.i11, width, row1)};
    for (int k = 0; k < 3; ++k) {
      const TImageInfo& p = source.plane[k];
      out.row[k][c] = scaledValue(across, down, planeValue(p, taps[0]), planeValue(p, taps[1]),
                                  planeValue(p, taps[2]), planeValue(p, taps[3]));
    }
  });
}

QV_CPU_CLONES QV_BODY void grainPlaneSmoothKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const PlaneSet source = readInPlanes(reader);
  const PlaneSet target = readOutPlanes(reader);
  const auto settings = reader.value<GrainSmoothSettings>();
  reader.finish();
  const TImageInfo& like = source.plane[0];
  const std::int32_t width = like.desc.width;
  const std::int32_t height = like.desc.height;
  PlaneRows up, at, down, out;
  if (span.row < 0 || span.row >= height || !planesMatch(source, like) ||
      !planesMatch(target, like) || !planeRows(source, (span.row + height - 1) % height, up) ||
      !planeRows(source, span.row, at) || !planeRows(source, (span.row + 1) % height, down) ||
      !planeRows(target, span.row, out)) {
    return;
  }
  const std::int32_t s = grainSoftness(settings.softness);
  // Plane by plane, so that the inner column loop is the one the compiler vectorises.
  for (int k = 0; k < 3; ++k) {
    const std::int32_t* u = up.row[k];
    const std::int32_t* m = at.row[k];
    const std::int32_t* d = down.row[k];
    std::int32_t* o = out.row[k];
    const auto smooth = [&](std::int32_t c, std::int32_t left, std::int32_t right) {
      o[c] = smoothedValue(m[c],
                           neighbourhoodSum(u[left], u[c], u[right], m[left], m[c], m[right],
                                            d[left], d[c], d[right]),
                           s);
    };
    pk::forEachColumnSplit(
        pk::columnsBelow(span, width), 1, width - 1,
        [&](std::int32_t c) { smooth(c, (c + width - 1) % width, (c + 1) % width); },
        [&](std::int32_t c) { smooth(c, c - 1, c + 1); });
  }
}

QV_BODY void grainPlaneWrapRowsKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo plane = reader.outImage();
  reader.finish();
  const std::int32_t c = span.row;
  const std::int32_t h = plane.desc.height;
  if (plane.desc.pixelSize != kPlaneBytes || c < 0 || c >= plane.desc.width || h < 2) return;
  std::int32_t* r0 = plane.row<std::int32_t>(0);
  std::int32_t* r1 = plane.row<std::int32_t>(1);
  std::int32_t* r2 = plane.row<std::int32_t>(h - 2);
  std::int32_t* r3 = plane.row<std::int32_t>(h - 1);
  if (r0 == nullptr || r1 == nullptr || r2 == nullptr || r3 == nullptr) return;
  const SeamValues b = seamBlend(SeamValues{r0[c], r1[c], r2[c], r3[c]});
  r0[c] = b.first;
  r1[c] = b.second;
  r2[c] = b.secondLast;
  r3[c] = b.last;
}

QV_BODY void grainPlaneWrapColumnsKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo plane = reader.outImage();
  reader.finish();
  const std::int32_t w = plane.desc.width;
  if (plane.desc.pixelSize != kPlaneBytes || span.row >= plane.desc.height || w < 2) return;
  std::int32_t* row = plane.row<std::int32_t>(span.row);
  if (row == nullptr) return;
  const SeamValues b = seamBlend(SeamValues{row[0], row[1], row[w - 2], row[w - 1]});
  row[0] = b.first;
  row[1] = b.second;
  row[w - 2] = b.secondLast;
  row[w - 1] = b.last;
}

QV_BODY void imageCopy32Kernel(xParamRange params, xRowSpan span) {
  const auto [source, target] = pk::takeSourceAndTarget(params);
  if (source.desc.pixelSize != kPlaneBytes || target.desc.pixelSize != kPlaneBytes) return;
  const auto* in = source.row<std::uint32_t>(span.row);
  auto* out = target.row<std::uint32_t>(span.row);
  if (in == nullptr || out == nullptr) return;
  pk::forEachColumn(
      pk::columnsBelow(span, pk::minInt(source.desc.width, target.desc.width)),
      [&](std::int32_t c) { out[c] = in[c]; });
}

}  // namespace hx::kernels
