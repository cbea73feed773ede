// Copyright Quorvane. All rights reserved.
#include "runner/grain/grain_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace filter::hx {
namespace {

using namespace ::hx;

// A floating-point value truncated toward zero and saturated at the 32-bit range, NaN 0.
std::int32_t truncated(double v) {
  // Only NaN differs from itself. It has to be caught before the clamp, because converting NaN to
  // an integer is undefined.
  if (!(v == v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Takes 64 bits so that callers can multiply two fields first and clamp afterwards without the
// product overflowing.
std::int32_t clamped(std::int64_t v, std::int32_t low, std::int32_t high) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, low, high));
}

struct FilmPreset {
  std::int32_t luminance;
  std::int32_t chroma;
  std::int32_t density;
};

// Grain types 1 .. 6: ISO 100, ISO 200, ISO 400, ISO 800, Luma Noise, Color Noise.
constexpr FilmPreset kFilmPresets[] = {
    {15, 10, 2}, {20, 15, 2}, {30, 20, 2}, {40, 30, 2}, {50, 0, 5}, {10, 100, 9},
};

// Film widths in millimetres: 8mm, 16mm, 35mm, 70mm.
constexpr double kFilmWidths[] = {5.8, 12.5, 24.0, 52.0};

// The fixed band weights when the custom weights are off.
constexpr std::int32_t kDefaultWeights[] = {128, 32, 8, 0};

// Maps -128..128 onto 0..128: -128 gives 0, 0 gives the neutral 64 and 128 gives 128.
std::int32_t toneResponse(std::int32_t v) { return (v + 128) / 2; }

// Plain 64-bit FNV-1a over the four bytes of v, lowest first.
std::uint64_t fnv1a64OfBytes(std::int32_t v) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto bits = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFFu)) * 0x100000001b3ULL;
  return h;
}

// The remainder of a negative odd clock is -1, so the test is against 0 and not for 1.
bool flickers(const GrainSetup& setup, std::int64_t clock) {
  return setup.flicker != 0 && clock % 2 != 0;
}

}  // namespace

// Must run exactly once on a fresh copy of the block, since it overwrites its own inputs: a second
// run would turn a neutral tone value of 64 into 96. deriveFilmFormat and makeGrainSetup read the
// fields as they stand afterwards.
void prepareGrainParams(GrainBlock& p) {
  const std::int32_t type = p[kFieldGrainType];
  // Type 0 and values past the preset table keep what the controls wrote.
  if (type >= 1 && type <= static_cast<std::int32_t>(std::size(kFilmPresets))) {
    const FilmPreset& preset = kFilmPresets[type - 1];
    p[kFieldGrainLuminance] = preset.luminance;
    p[kFieldGrainChroma] = preset.chroma;
    p[kFieldGrainDensity] = preset.density;
    // Zero is the neutral control value here. The steps below turn it into 64 for the tone
    // response and 128 for both halves of a colour pair, so the reset has to come before them.
    for (const std::int32_t f : {kFieldGrainShadows, kFieldGrainMidtones, kFieldGrainHighlights,
                                 kFieldGrainGreenRed, kFieldGrainBlueYellow, kFieldGrainDarkLight}) {
      p[f] = 0;
    }
  }
  // Scales the preset or the user's amounts alike, so it follows the preset. ISO 400 at intensity
  // 150 gives luminance 150 * 30 / 100 = 45, while Color Noise at 200 would give chroma 200 and is
  // held at 128.
  const std::int64_t intensity = p[kFieldGrainIntensity];
  p[kFieldGrainLuminance] = clamped(intensity * p[kFieldGrainLuminance] / 100, 0, 128);
  p[kFieldGrainChroma] = clamped(intensity * p[kFieldGrainChroma] / 100, 0, 128);

  p[kFieldGrainShadows] = toneResponse(p[kFieldGrainShadows]);
  p[kFieldGrainMidtones] = toneResponse(p[kFieldGrainMidtones]);
  // Both midtone points get the same value, which makes the response flat between points 4 and 6
  // of the table.
  p[kFieldGrainMidtones2] = p[kFieldGrainMidtones];
  p[kFieldGrainHighlights] = toneResponse(p[kFieldGrainHighlights]);

  for (std::int32_t k = 0; k < 4; ++k) {
    std::int32_t& w = p[kFieldGrainWeights + k];
    // A weight of 128 stands for 1, as makeGrainSetup shifts the product right by 7. A custom
    // value of 20 gives 128, 0 gives 64 and -20 gives 0.
    w = p[kFieldCustomWeights] == 0 ? kDefaultWeights[k] : truncated((w + 20.0) * 3.2);
  }

  // The three inputs are read first because their own fields are overwritten below. Each pair is
  // mirrored around 128 and sums to 256: a green-red value of 28 becomes 156 and its opposite 100.
  const std::int32_t gr = p[kFieldGrainGreenRed];
  const std::int32_t by = p[kFieldGrainBlueYellow];
  const std::int32_t dl = p[kFieldGrainDarkLight];
  p[kFieldGrainGreenRed] = gr + 128;
  p[kFieldGrainRedGreen] = 128 - gr;
  p[kFieldGrainYellowBlue] = by + 128;
  p[kFieldGrainBlueYellow] = 128 - by;
  p[kFieldGrainDarkLight] = dl + 128;
  p[kFieldGrainLightDark] = 128 - dl;
}

// 16mm gives 1920 / (12.5 / 25.4) = 3901.44, so 3901. 70mm comes to about 937 and is raised to
// 1800, and 8mm gives 8408, the upper limit.
std::int32_t filmGrainSize(std::int32_t filmFormat) {
  const double width = kFilmWidths[std::clamp(filmFormat, 0, 3)];
  return std::clamp(truncated(1920.0 / (width / 25.4)), kReferenceGrainSize, kLargestGrainSize);
}

// Needs the density and luminance that prepareGrainParams leaves. With the format off, the size
// and softness of the controls stay.
void deriveFilmFormat(GrainBlock& p) {
  if (p[kFieldFilmFormatOn] == 0) return;
  p[kFieldGrainSize] = filmGrainSize(p[kFieldFilmFormat]);
  // Reads back the size stored just above, so the order matters. 16mm with ISO 400 at intensity
  // 100 gives 2 * (3901 / 180) * 30 / 128 = 10.16, so 10.
  const double softness = static_cast<double>(p[kFieldGrainDensity]) *
                          (static_cast<double>(p[kFieldGrainSize]) / 180.0) *
                          static_cast<double>(p[kFieldGrainLuminance]) / 128.0;
  p[kFieldGrainSoftness] = std::clamp(truncated(softness), 0, 400);
}

// Straight lines in integer steps: quarters from shadows to midtones, thirds from midtones to
// highlights. Shadows 0, midtones 64 and highlights 128 give 0, 16, 32, 48, 64, 64, 64, 85, 106,
// 128, 128.
ToneTable grainToneTable(const GrainBlock& p) {
  const std::int32_t sh = p[kFieldGrainShadows];
  const std::int32_t m1 = p[kFieldGrainMidtones];
  const std::int32_t m2 = p[kFieldGrainMidtones2];
  const std::int32_t hi = p[kFieldGrainHighlights];
  ToneTable t = {sh,      (m1 + 3 * sh) / 4,  (m1 + sh) * 2 / 4,  (sh + 3 * m1) / 4,
                 m1,      (m1 + m2) / 2,      m2,                 (hi + 2 * m2) / 3,
                 (m2 + 2 * hi) / 3, hi,       hi};
  for (std::int32_t& v : t) v = std::min(v, 128);
  return t;
}

// Holds the values before flicker and nothing that depends on the clock, so one setup can serve
// frames at different times. frameGrain applies the flicker per frame.
GrainSetup makeGrainSetup(const GrainBlock& p) {
  GrainSetup s{};
  s.customWeights = p[kFieldCustomWeights];
  s.density = p[kFieldGrainDensity];
  s.size = p[kFieldGrainSize];
  s.velocity = p[kFieldGrainVelocity];
  s.flicker = p[kFieldGrainFlicker];
  s.softness = p[kFieldGrainSoftness];
  s.luminance = p[kFieldGrainLuminance];
  s.chroma = p[kFieldGrainChroma];
  s.reserved = 0;
  // Copies a contiguous run of the block, gaps between the named fields included, so that a colour
  // can later be found by its field number minus kFieldGrainGreenRed.
  std::copy_n(p.begin() + kFieldGrainGreenRed, kGrainColourFields, s.colour.begin());
  for (std::int32_t k = 0; k < 3; ++k) {
    const std::int32_t w = p[kFieldGrainWeights + k];
    // Both colour differences share one amplitude. With the default weights 128, 32 and 8, an
    // amount of 30 becomes 30, 7 and 1 over the three bands.
    const std::int32_t chroma = (s.chroma * w) >> 7;
    s.bands[k] = GrainAmplitudes{(s.luminance * w) >> 7, chroma, chroma, 0};
  }
  s.tone.fill(grainToneTable(p));
  return s;
}

std::int64_t grainClock(std::int32_t velocity, std::int64_t frameTime, std::int64_t frameStep) {
  if (velocity == 0) return 0;
  // The sign of the step is dropped, so the direction of the clock follows the frame time alone.
  // Velocity 50 with step 1000 at time 5000 gives 2.5, truncated to 2.
  const double step = frameStep == 0 ? 1.0 : std::fabs(static_cast<double>(frameStep));
  const double c = velocity / (step * 100.0) * static_cast<double>(frameTime);
  // 2^63 itself is past the range; every double below it converts.
  return static_cast<std::int64_t>(std::clamp(c, -9223372036854775808.0, 9223372036854774784.0));
}

bool grainSynthesisRuns(const GrainBlock& p) {
  return p[kFieldGrainOn] != 0 && p[kFieldGrainIntensity] > 0;
}

// Flicker follows the clock and not the frame number: at velocity 50 the clock holds each value
// for about two frames, and so does the lowered state.
FrameGrain frameGrain(const GrainSetup& setup, std::int64_t clock) {
  FrameGrain g{setup.bands, setup.density};
  if (!flickers(setup, clock)) return g;
  // A percentage from 100 down to 50 at full flicker. Flicker 40 gives 80, which lowers an
  // amplitude of 30 to 24 and a density of 5 to 4.
  const float factor = 100.0f - 0.5f * static_cast<float>(setup.flicker);
  const auto lowered = [&](std::int32_t a) {
    return truncated(static_cast<float>(a) * factor / 100.0f);
  };
  for (GrainAmplitudes& band : g.bands) {
    band = GrainAmplitudes{lowered(band.luma), lowered(band.chroma1), lowered(band.chroma2),
                           lowered(band.unused)};
  }
  g.density = truncated((100.0 - 0.5 * setup.flicker) * setup.density / 100.0);
  return g;
}

// The factor 1000 keeps the small k offsets of neighbouring clocks apart before the modulo.
// Negative clocks wrap in unsigned arithmetic, and the remainder fits a non-negative int32.
std::int32_t grainSeed(const GrainSetup& setup, std::int64_t clock, std::int32_t k) {
  const std::uint64_t v = static_cast<std::uint64_t>(clock) * 1000u +
                          static_cast<std::uint64_t>(k) + fnv1a64OfBytes(setup.size);
  return static_cast<std::int32_t>(v % 2147483647u);
}

// Never returns less than 1800, which keeps the smoothing amount from going negative. Size 3901 on
// a 1920x1080 source scales to 2194.3, and half the excess of 394.3 gives 1997.
std::int32_t grainScreenSize(const GrainSetup& setup, std::int32_t width, std::int32_t height) {
  const double scaled = static_cast<double>(std::max(kReferenceGrainSize, setup.size)) *
                        (std::min(width, height) / 1920.0);
  const float above = std::max(static_cast<float>(scaled), 1800.0f) - 1800.0f;
  return truncated(above * 0.5f + 1800.0f);
}

// Amplitudes and layer count come from the flickered frame, the seeds from the setup, so flicker
// does not change the seeds.
FineGrainSettings fineGrainSettings(const GrainSetup& setup, std::int64_t clock,
                                    std::int32_t planeWidth) {
  const FrameGrain g = frameGrain(setup, clock);
  FineGrainSettings s{};
  for (std::int32_t k = 0; k < 3; ++k) {
    const GrainAmplitudes& b = g.bands[k];
    s.amplitudes[k] = GrainAmplitudes{2 * b.luma, 2 * b.chroma1, 2 * b.chroma2, 0};
  }
  s.customWeights = setup.customWeights;
  s.chromaOff = 0;
  // Red-green, green-red, yellow-blue, blue-yellow, dark-light, light-dark.
  constexpr std::int32_t kColourFields[] = {kFieldGrainRedGreen,   kFieldGrainGreenRed,
                                            kFieldGrainYellowBlue, kFieldGrainBlueYellow,
                                            kFieldGrainDarkLight,  kFieldGrainLightDark};
  // The settings want the colours in another order than the block stores them, so each is picked
  // by its offset, such as 4 for red-green. Offsets must stay below kGrainColourFields.
  for (std::size_t i = 0; i < std::size(kColourFields); ++i) {
    s.grainColour[i] = setup.colour[kColourFields[i] - kFieldGrainGreenRed];
  }
  s.entry = 0;
  s.planeWidth = planeWidth;
  s.reserved = setup.reserved;
  // Density 0 still gives one layer, and the limit of 11 is reached at density 10.
  s.layerCount = std::clamp(g.density + 1, 1, 11);
  // Fills every seed whatever the layer count, so a layer dropped by flicker leaves the seeds of
  // the others as they were.
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(s.seeds.size()); ++k) {
    s.seeds[k] = grainSeed(setup, clock, k);
  }
  return s;
}

GrainScaleSettings grainScaleSettings(const GrainSetup& setup, std::int64_t clock,
                                      std::int32_t width, std::int32_t height) {
  // Only the low 32 bits of the clock are passed on.
  return GrainScaleSettings{kReferenceGrainSize, grainScreenSize(setup, width, height),
                            setup.reserved, static_cast<std::int32_t>(clock)};
}

// Grows with the enlargement and with the flickered luma amplitude of the first band. Screen size
// 1997 and luma 30 give 197 * 2 * 30 / 1800 = 6.57, so 6; at size 1800 the amount is 0.
GrainSmoothSettings grainSmoothSettings(const GrainSetup& setup, std::int64_t clock,
                                        std::int32_t width, std::int32_t height) {
  const float above =
      static_cast<float>(grainScreenSize(setup, width, height) - kReferenceGrainSize);
  const float amount = above * 2.0f * static_cast<float>(frameGrain(setup, clock).bands[0].luma) /
                       1800.0f;
  return GrainSmoothSettings{truncated(std::min(amount, 256.0f)), 0};
}

GrainApplySettings grainApplySettings(const GrainSetup& setup, const GrainBlock& p,
                                      std::int64_t clock, bool synthesised) {
  // Lies outside the layer seeds' range of k, so the frame value does not repeat one of them.
  constexpr std::int32_t kFrameValueSeed = 18;
  GrainApplySettings s{};
  s.frameValue = synthesised ? grainSeed(setup, clock, kFrameValueSeed) : 0;
  // Strengths are taken before flicker, which reaches the result through the synthesised planes
  // instead.
  s.lumaStrength = setup.bands[0].luma;
  s.chromaStrength = {setup.bands[0].chroma1, setup.bands[0].chroma2};
  s.chromaOff = setup.reserved;
  s.response = setup.tone[0];
  s.blend = p[kFieldBlendAmount];
  s.previewMode = p[kFieldPreviewMode];
  s.splitOffset = p[kFieldSplitOffset];
  return s;
}

}  // namespace filter::hx
