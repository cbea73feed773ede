// Copyright Quorvane. All rights reserved.
// The settings blocks of the grain synthesis kernels (grain_synthesis_kernels.h), which the
// grain run fills once per frame: the fine grain layers, the enlargement of the grain
// planes to their size on screen, and the softening passes.
#pragma once

#include <array>
#include <cstdint>

namespace hx::kernels {

// One amplitude entry: the luma grain and the two colour-difference grains; the fourth
// field is not read.
struct GrainAmplitudes {
  std::int32_t luma;
  std::int32_t chroma1;
  std::int32_t chroma2;
  std::int32_t unused;

  friend bool operator==(const GrainAmplitudes&, const GrainAmplitudes&) = default;
};

// The layers of hashed noise the synthesis adds to the three work planes.
struct FineGrainSettings {
  std::array<GrainAmplitudes, 3> amplitudes;  // one entry per grain size band
  std::int32_t customWeights;                 // carried, not read
  std::int32_t chromaOff;                     // 1: no colour-difference grain
  std::array<std::int32_t, 6> grainColour;    // carried, not read
  std::int32_t entry;                         // the amplitude entry used, 0..2
  std::int32_t planeWidth;                    // carried, not read
  std::int32_t reserved;                      // carried, not read
  std::int32_t layerCount;                    // layers added, at most kMaxGrainLayers
  std::array<std::int32_t, 16> seeds;         // layer j uses seeds[j]
};
static_assert(sizeof(FineGrainSettings) == 160);

inline constexpr std::int32_t kMaxGrainLayers = 12;

// The enlargement of the planes by target / reference; the last two fields are not read.
struct GrainScaleSettings {
  std::int32_t referenceSize;
  std::int32_t targetSize;
  std::int32_t reserved;
  std::int32_t clock;
};
static_assert(sizeof(GrainScaleSettings) == 16);

// The softening passes: 0 copies, 256 is the full 3 x 3 [1 2 1] blur; the second field is
// not read.
struct GrainSmoothSettings {
  std::int32_t softness;
  std::int32_t reserved;
};
static_assert(sizeof(GrainSmoothSettings) == 8);

}  // namespace hx::kernels
