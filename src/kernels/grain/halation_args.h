// Copyright Quorvane. All rights reserved.
// The settings blocks of the grain build's halation and bloom kernels and of its box blurs,
// as the grain pipeline fills them (runner/grain/halation_settings.h) and the kernels read
// them. Plain records of 32-bit fields; a block of any other length reads as all zero.
#pragma once

#include <cstdint>

namespace hx::kernels {

// The halation light: gain, and the limiter e (the light is weighted by the blurred
// brightness to the power e / 300 and by 1 + e / 500). `hue` is carried, not read.
struct HalationColorSettings {
  float gain;
  float limiter;
  float hue;
};
static_assert(sizeof(HalationColorSettings) == 12);

// The bloom light's gain; `limiter` is carried, not read.
struct BloomColorSettings {
  float gain;
  float limiter;
};
static_assert(sizeof(BloomColorSettings) == 8);

// The factor of the 16-bit RGB scale (the halation glow).
struct ScaleRGBSettings {
  float factor;
};
static_assert(sizeof(ScaleRGBSettings) == 4);

// How the light is added to a frame (apply) or shown alone (view). The flags multiply
// their layers (1 adds, 0 ignores); hue and saturation colour the halation; the powers
// shape each light by the frame's darkness (bloom shaping is off at 0). Preview mode
// (0 none, 1 split, 2 side by side) and split offset (-128..128) are the view's.
struct HalationBloomSettings {
  std::int32_t halation;
  std::int32_t bloom;
  float hue;
  float saturation;
  float halationPower;
  float bloomPower;
  std::int32_t previewMode;
  std::int32_t splitOffset;
};
static_assert(sizeof(HalationBloomSettings) == 32);

// One transposing box blur launch: a fractional radius and the samples of each input row.
struct BoxBlurSettings {
  float radius;
  std::int32_t rowLength;
};
static_assert(sizeof(BoxBlurSettings) == 8);

// The per-channel box blur: one radius per channel, truncated to whole samples.
struct BoxBlurChannelsSettings {
  float radius[4];
  std::int32_t rowLength;
  std::int32_t reserved[3];
};
static_assert(sizeof(BoxBlurChannelsSettings) == 32);

}  // namespace hx::kernels
