// Copyright Quorvane. All rights reserved.
// The Light curve and the White Balance gains as the noise output kernels apply them to
// 16-bit RGB, shared by the CPU bodies and the CUDA entry points.
//
// Grading is on when Light is positive or White Balance is not 0; otherwise neither the
// curve nor the gains are looked at. Red and blue are scaled by their gains (single
// precision, truncated) before the curve, green goes through the curve as it is. The curve
// (LightCurveTable) maps a 16-bit value to its graded value; every index is clamped to
// 0..65535 and, for a buffer shorter than the table, to its last entry, and every value
// read is clamped to 0..65535. A curve without a single entry leaves the channels as they
// are, which is the curve of Light 0.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/noise/compose_args.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

struct LightGrading {
  bool active;
  float redGain;
  float blueGain;
  const std::int32_t* curve;
  std::int32_t entries;  // whole entries in the curve buffer
};

QV_HD LightGrading lightGrading(const NoiseComposeSettings& settings,
                                const parallelsdk::TBufferInfo& curve) {
  const std::int32_t entries = curve.data == 0 || curve.size < 0
                                   ? 0
                                   : curve.size / static_cast<std::int32_t>(sizeof(std::int32_t));
  return LightGrading{settings.light > 0 || settings.whiteBalance != 0, settings.redGain,
                      settings.blueGain, curve.as<const std::int32_t>(), entries};
}

QV_HD std::int32_t curveValue(const LightGrading& grading, std::int32_t value) {
  using parallelsdk::kernels::clampToFull16;
  const std::int32_t index = clampToFull16(value);
  if (grading.entries == 0) return index;
  return clampToFull16(grading.curve[index < grading.entries ? index : grading.entries - 1]);
}

// A channel times its gain, as the curve index: too large gives 65535, negative or NaN 0.
QV_HD std::int32_t gainedIndex(std::int32_t channel, float gain) {
  return parallelsdk::kernels::clampToFull16(
      parallelsdk::kernels::truncToInt32(static_cast<float>(channel) * gain));
}

QV_HD parallelsdk::kernels::Rgb16 gradeRgb(const parallelsdk::kernels::Rgb16& c,
                                           const LightGrading& grading) {
  if (!grading.active) return c;
  return parallelsdk::kernels::Rgb16{curveValue(grading, gainedIndex(c.r, grading.redGain)),
                                     curveValue(grading, c.g),
                                     curveValue(grading, gainedIndex(c.b, grading.blueGain))};
}

}  // namespace mz::kernels
