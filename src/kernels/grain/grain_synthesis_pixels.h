// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the grain synthesis, shared by the CPU bodies and the CUDA entry
// points: layered hashed noise, the enlargement of the grain planes, their softening on a
// torus, and the seam blends that let a plane tile.
//
// Grain is a pure function of the pixel's position, the plane width, the layer seeds and
// the amplitudes: each layer hashes the position with its seed (a multiply-xorshift mix)
// into a nearly uniform value, and the layers are weighted 20/40, 19/40, ... so that their
// sum tends to a bell shape. Nothing is carried from pixel to pixel, row to row or call to
// call, so equal settings give equal planes on every thread count and on both devices.
//
// Hash arithmetic is unsigned modulo 2^32; the other integer arithmetic is signed 32-bit
// with arithmetic shifts and truncating division. Amplitudes are limited to
// +-kMaxGrainAmplitude, the largest for which the layer products stay within 32 bits, and
// sums that could leave the 32-bit range (plane values plus grain, neighbourhood sums of
// arbitrary planes) are formed in 64 bits and saturated when stored. Float steps round
// once per operation (productRn), so the devices agree bit for bit.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

// |v x A| < 2^24 and ((v x A) >> 8) x 32987 < 2^31 for every layer value v.
inline constexpr std::int32_t kMaxGrainAmplitude = 1016;

// The layer seed multiplier, the position multiplier and the weights of the layer values.
inline constexpr std::uint32_t kSeedMultiplier = 0x343FDu;
inline constexpr std::uint32_t kPositionMultiplier = 0x27D4EB2Du;
inline constexpr std::int32_t kLumaGrainWeight = 32987;
inline constexpr std::int32_t kChromaGrainWeight = 16859;

// The hash offset of plane k (luma, red difference, blue difference).
QV_HD std::uint32_t planeHashOffset(int k) {
  return k == 0 ? 0x1E57BB28u : (k == 1 ? 0u : 0x8F2BDD94u);
}

QV_HD std::int64_t clampInt64(std::int64_t v, std::int64_t low, std::int64_t high) {
  return v < low ? low : (v > high ? high : v);
}

QV_HD std::int32_t saturateInt32(std::int64_t v) {
  return static_cast<std::int32_t>(clampInt64(v, -2147483647 - 1, 2147483647));
}

QV_HD std::int32_t grainAmplitude(std::int64_t a) {
  return static_cast<std::int32_t>(clampInt64(a, -kMaxGrainAmplitude, kMaxGrainAmplitude));
}

// The mix of one hash input.
QV_HD std::uint32_t grainHash(std::uint32_t h) {
  h ^= h >> 15;
  h *= 0xE19B01A5u;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  return h;
}

// A hash as a layer value in -16383..16384: h x 2^-32 scaled to 0..32767 and centred.
QV_HD std::int32_t layerValue(std::uint32_t h) {
  const float unit = pk::productRn(static_cast<float>(h), 1.0f / 4294967296.0f);
  return static_cast<std::int32_t>(pk::productRn(unit, 32767.0f)) - 16383;
}

// The contribution of layer j of a value v with amplitude a (|a| <= kMaxGrainAmplitude)
// and plane weight m.
QV_HD std::int32_t layerContribution(std::int32_t v, std::int32_t a, std::int32_t m,
                                     std::int32_t j) {
  return ((((v * a) >> 8) * m) >> 15) * (20 - j) / 40;
}

// The hash input of the pixel before the layer's seed term: its position key, times the
// position multiplier.
QV_HD std::uint32_t positionHash(std::int32_t x, std::int32_t y, std::int32_t width) {
  const std::uint32_t key = static_cast<std::uint32_t>(x) +
                            3u * static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width);
  return key * kPositionMultiplier;
}

// --- Enlargement ---------------------------------------------------------------------------

// The flat element index i of a W x H plane as (row, column).
struct PlaneIndex {
  std::int32_t row;
  std::int32_t column;
};

QV_HD PlaneIndex planeIndex(std::int32_t i, std::int32_t width) {
  return PlaneIndex{i / width, i % width};
}

// The same, found without a division when i lies in row `near`, as the taps mostly do.
QV_HD PlaneIndex planeIndexNear(std::int32_t i, std::int32_t width, std::int32_t near) {
  const std::int32_t offset = i - near * width;
  return offset >= 0 && offset < width ? PlaneIndex{near, offset} : planeIndex(i, width);
}

// One axis of a destination pixel's taps: the first and the second sample position and
// their weights, for destination position p of an axis of n pixels.
struct ScaleAxis {
  float first;   // sample position
  float second;  // the next sample position; 0 at the axis' last pixel
  float w0;      // weight of the first sample
  float w1;      // weight of the second sample
};

QV_HD ScaleAxis scaleAxis(std::int32_t p, std::int32_t n, float reference, float target) {
  const float ratio = reference / target;
  const float r = pk::productRn(static_cast<float>(p), reference);
  const float first = pk::minFloat(r / target, static_cast<float>(n - 1));
  const float second = p == n - 1 ? 0.0f : first + ratio;
  const float far = r - pk::productRn(first + ratio, target);
  return ScaleAxis{first, second, far < 0.0f ? -far : far, r - pk::productRn(first, target)};
}

QV_HD std::int32_t scaleIndex(float column, float row, std::int32_t width, std::int32_t last) {
  const auto rowOffset = static_cast<std::int32_t>(row) * width;
  const float index = column + static_cast<float>(rowOffset);
  return pk::maxInt(0, pk::minInt(pk::truncToInt32(index), last));
}

// The four source elements of a destination pixel: first and second column of the first
// and the second row.
struct ScaleTaps {
  std::int32_t i00, i01, i10, i11;
};

QV_HD ScaleTaps scaleTaps(const ScaleAxis& across, const ScaleAxis& down, std::int32_t width,
                          std::int32_t last) {
  return ScaleTaps{scaleIndex(across.first, down.first, width, last),
                   scaleIndex(across.second, down.first, width, last),
                   scaleIndex(across.first, down.second, width, last),
                   scaleIndex(across.second, down.second, width, last)};
}

QV_HD std::int32_t scaledValue(const ScaleAxis& across, const ScaleAxis& down, std::int32_t v00,
                               std::int32_t v01, std::int32_t v10, std::int32_t v11) {
  using pk::productRn;
  const float x = 1.0f / (across.w0 + across.w1);
  const float y = 1.0f / (down.w0 + down.w1);
  const float top = productRn(
      productRn(static_cast<float>(v00), across.w0) + productRn(static_cast<float>(v01), across.w1), x);
  const float bottom = productRn(
      productRn(static_cast<float>(v10), across.w0) + productRn(static_cast<float>(v11), across.w1), x);
  return pk::truncToInt32(productRn(productRn(top, down.w0) + productRn(bottom, down.w1), y));
}

// --- Softening -----------------------------------------------------------------------------

// The softness s limited to 0 (copy) .. 256 (the full blur).
QV_HD std::int32_t grainSoftness(std::int32_t s) { return pk::maxInt(0, pk::minInt(s, 256)); }

// The centre blended by s / 256 toward its 3 x 3 [1 2 1] blur, whose weights `sum` holds
// (4 centre + 2 edge neighbours + corners).
QV_HD std::int32_t smoothedValue(std::int32_t centre, std::int32_t sum, std::int32_t s) {
  using pk::productRn;
  const float blur = productRn(static_cast<float>(sum), 0.0625f);
  const float mixed = productRn(static_cast<float>(256 - s), static_cast<float>(centre)) +
                      productRn(static_cast<float>(s), blur);
  return pk::truncToInt32(productRn(mixed, 0.00390625f));
}

// The [1 2 1] x [1 2 1] weights of a neighbourhood: rows above, at and below the centre,
// each as (left, middle, right). A 32-bit sum, wrapping where planes far beyond any grain
// would overflow it.
QV_HD std::int32_t neighbourhoodSum(std::int32_t ul, std::int32_t u, std::int32_t ur,
                                    std::int32_t l, std::int32_t c, std::int32_t r,
                                    std::int32_t dl, std::int32_t d, std::int32_t dr) {
  const auto w = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  return static_cast<std::int32_t>(4u * w(c) + 2u * (w(u) + w(d) + w(l) + w(r)) +
                                   (w(ul) + w(ur) + w(dl) + w(dr)));
}

// --- Seam blends ---------------------------------------------------------------------------

// The first two and the last two values across a seam, drawn toward their common mean.
struct SeamValues {
  std::int32_t first, second, secondLast, last;
};

QV_HD SeamValues seamBlend(const SeamValues& q) {
  using pk::productRn;
  const float mean =
      productRn(static_cast<float>(std::int64_t{q.first} + q.second + q.secondLast + q.last), 0.25f);
  const float thrice = productRn(3.0f, mean);
  return SeamValues{pk::truncToInt32(productRn(thrice + static_cast<float>(q.first), 0.25f)),
                    pk::truncToInt32(productRn(mean + static_cast<float>(q.second), 0.5f)),
                    pk::truncToInt32(productRn(mean + static_cast<float>(q.secondLast), 0.5f)),
                    pk::truncToInt32(productRn(thrice + static_cast<float>(q.last), 0.25f))};
}

}  // namespace hx::kernels
