// Copyright Quorvane. All rights reserved.
// The grain settings of a run: the grain part of the preparation of the run's parameter
// block, the grain size a film format gives, the GrainSetup record made from the prepared
// block, the grain clock, and the settings blocks of the grain synthesis and the grain
// apply kernels (kernels/grain/grain_synthesis_args.h, grain_apply_args.h).
//
// Grain is a pure function of the frame time and the parameters: the clock turns the
// frame time into a frame count scaled by the velocity, and the layer seeds are hashed
// from the clock and the grain size, so equal times give equal grain and a velocity of 0
// freezes it. On odd clock values the flicker lowers the amplitudes and the layer count.
//
// Integer arithmetic is 32-bit and truncates toward zero except where a function says
// otherwise; conversions from floating point truncate and saturate at the 32-bit range.
#pragma once

#include <array>
#include <cstdint>

#include "kernels/grain/grain_apply_args.h"
#include "kernels/grain/grain_synthesis_args.h"
#include "runner/grain/grain_record.h"

namespace filter::hx {

using ::hx::kernels::FineGrainSettings;
using ::hx::kernels::GrainAmplitudes;
using ::hx::kernels::GrainApplySettings;
using ::hx::kernels::GrainScaleSettings;
using ::hx::kernels::GrainSmoothSettings;

// The run's copy of the parameter block: the first fields of the grain record.
using GrainBlock = std::array<std::int32_t, ::hx::kGrainBlockFields>;

inline constexpr std::int32_t kReferenceGrainSize = 1800;
inline constexpr std::int32_t kLargestGrainSize = 8408;
inline constexpr std::int32_t kGrainColourFields = 13;
inline constexpr std::int32_t kToneTableCopies = 9;

using ToneTable = std::array<std::int32_t, ::hx::kernels::kGrainResponsePoints>;

// The grain preparation, in place: the film-type presets, the amounts scaled by the
// intensity, the tone response to 0..128 (64 neutral), the band weights and the grain
// colour pairs.
void prepareGrainParams(GrainBlock& p);

// The grain size of film format 0 (8mm), 1 (16mm), 2 (35mm) or 3 (70mm): the frame width of
// 1920 over the film's width in inches, within 1800..8408. Other formats count as the
// nearest of these.
std::int32_t filmGrainSize(std::int32_t filmFormat);

// With the film format on: its grain size and the softness that goes with it, in place.
void deriveFilmFormat(GrainBlock& p);

// What the grain kernels' settings are made from, in this order (133 fields).
struct GrainSetup {
  std::int32_t customWeights;
  std::int32_t density;
  std::int32_t size;
  std::int32_t velocity;
  std::int32_t flicker;
  std::int32_t softness;
  std::int32_t luminance;
  std::int32_t chroma;
  std::int32_t reserved;
  std::array<std::int32_t, kGrainColourFields> colour;
  std::array<GrainAmplitudes, 3> bands;
  std::array<ToneTable, kToneTableCopies> tone;
};
static_assert(sizeof(GrainSetup) == 133 * 4);

// The setup of a prepared block (after the film format).
GrainSetup makeGrainSetup(const GrainBlock& p);

// The 11-point grain response of the prepared tone response: shadows at luma 0, midtones
// at 4 and 6 (of 10), highlights at 9 and 10, interpolated between, at most 128.
ToneTable grainToneTable(const GrainBlock& p);

// The grain clock of a frame: the frame time in frame steps, times velocity / 100,
// truncated; 0 with a velocity of 0. A time step of 0 counts as 1.
std::int64_t grainClock(std::int32_t velocity, std::int64_t frameTime, std::int64_t frameStep);

// True when the run synthesises grain: grain on and an intensity above 0.
bool grainSynthesisRuns(const GrainBlock& p);

// The frame's amplitudes and density: lowered by the flicker on odd clock values.
struct FrameGrain {
  std::array<GrainAmplitudes, 3> bands;
  std::int32_t density;
};
FrameGrain frameGrain(const GrainSetup& setup, std::int64_t clock);

// (clock x 1000 + k + FNV-1a of the grain size's four bytes) mod 2^31 - 1, in wrapping
// unsigned 64-bit arithmetic: layer seed k for k < 16, the per-frame value for k = 18.
std::int32_t grainSeed(const GrainSetup& setup, std::int64_t clock, std::int32_t k);

// The grain size on screen for a source of width x height: the grain size scaled by the
// shorter side over 1920, half of it above 1800 kept.
std::int32_t grainScreenSize(const GrainSetup& setup, std::int32_t width, std::int32_t height);

// The settings blocks, for a grain plane of `planeWidth` columns and a source of
// width x height.
FineGrainSettings fineGrainSettings(const GrainSetup& setup, std::int64_t clock,
                                    std::int32_t planeWidth);
GrainScaleSettings grainScaleSettings(const GrainSetup& setup, std::int64_t clock,
                                      std::int32_t width, std::int32_t height);
GrainSmoothSettings grainSmoothSettings(const GrainSetup& setup, std::int64_t clock,
                                        std::int32_t width, std::int32_t height);
// The apply's settings; its per-frame value is 0 unless grain is synthesised.
GrainApplySettings grainApplySettings(const GrainSetup& setup, const GrainBlock& p,
                                      std::int64_t clock, bool synthesised);

}  // namespace filter::hx
