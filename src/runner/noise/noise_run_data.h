// Copyright Quorvane. All rights reserved.
// What crosses into and out of a noise run: the input the binding fills for each call,
// the Light-curve cache, and the result the binding hands back to the next run.
//
// Records are copied by value; a copied Light cache shares its curve table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "runner/noise/noise_profile.h"
#include "runner/noise/noise_record.h"

namespace mz {

// A 16-bit channel value to its Light-adjusted value; the identity when Light is 0.
inline constexpr std::uint64_t kLightCurveEntries = 65536;
using LightCurveTable = std::array<std::int32_t, kLightCurveEntries>;
static_assert(sizeof(LightCurveTable) == 262144);

// The last Light curve and what it was built with.
struct LightCache {
  float gain = 0.0f;
  float greenOverRed = 0.0f;   // white-balance factor for red
  float greenOverBlue = 0.0f;  // white-balance factor for blue
  std::int32_t light = 0;
  std::uint64_t count = 0;  // entries of the table
  std::shared_ptr<LightCurveTable> table;
};

// The binding's render extents: rows of the host's render window and of the source
// frame. They differ in a reduced render.
struct RenderScale {
  std::int32_t renderExtent = 1;
  std::int32_t sourceExtent = 1;
};

struct InputData {
  NoiseRecord record;
  RenderScale renderScale;
  std::uint8_t renderEngineHost = 0;  // not read by the run
  std::uint8_t previewOff = 0;        // 1: the run shows no before/after preview
};

struct ResultData {
  std::optional<NoiseProfile> profile;  // an estimated profile; none from the video run
  NoiseRecord params;                   // the prepared parameters of the run
  std::uint8_t cacheUsable = 0;         // 1: may seed the next run's Light cache
  std::optional<LightCache> lightCache;
};

}  // namespace mz
