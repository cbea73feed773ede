// Copyright Quorvane. All rights reserved.
// The skin kernels' lookup tables, built on the host from the effective record: the
// fill-light tone curve, the three colour tables of the tone and colour adjustment, and the
// per-level, per-luma thresholds and detail weights of the pyramid smoothing.
//
// The tables are shared, immutable once built: a run's result keeps them for the next
// frame, which reuses each table while the settings it is built from stay the same.
// Integer arithmetic truncates toward zero; the curves are cubic splines in double
// precision (runner/spline.h). The kernels own the device layout of each table; these are
// the host-side values they are uploaded from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runner/skin/skin_record.h"

namespace vl {

// ---- Fill-light tone curve --------------------------------------------------------------

// 114686 entries for the signed indices -49151 .. 65534; index 0 sits at kToneCurveZero.
inline constexpr std::int64_t kToneCurveEntries = 114686;
inline constexpr std::int32_t kToneCurveZero = 49151;
// The curve approaches +-kToneCurveRange: the top of the kernels' luma range.
inline constexpr std::int32_t kToneCurveRange = 43983;

using SkinToneCurve = std::vector<std::int32_t>;

struct ToneCurveHolder {
  std::int32_t key = 0;  // the fillIntensity the curve was built for
  std::int64_t entryCount = 0;
  std::shared_ptr<const SkinToneCurve> entries;
};

// kToneCurveRange x tanh(k i / kToneCurveRange) truncated, with the steepness k = (128 -
// b/2 + max(a, 2.5) b/2) / 128 growing with the intensity b.
SkinToneCurve buildToneCurve(float a, std::int32_t b);

// The previous curve when it was built for the record's fillIntensity, else a new one.
ToneCurveHolder toneCurveTable(const ToneCurveHolder& previous, const SkinParameterRecord& record);

// ---- Tone and colour tables -------------------------------------------------------------

inline constexpr std::size_t kColorTableEntries = 65536;

struct SkinColorTables {
  // Added to a hue index (65536 units = 360 degrees).
  std::shared_ptr<const std::vector<std::int32_t>> hueOffset;
  // Scales the saturation at a hue by ((gain >> 3) + 1024) / 1024.
  std::shared_ptr<const std::vector<std::int32_t>> saturationGain;
  // Added to an HSL lightness 0 .. 65535.
  std::shared_ptr<const std::vector<std::int32_t>> lightnessOffset;
};

struct ColorTablesHolder {
  std::array<std::int32_t, 4> key{};  // warmth, tint, brightness, contrast
  SkinColorTables tables;
};

// The three tables of the tone and colour adjustment, each input -100 .. 100; all zero
// when every input is 0.
SkinColorTables buildColorTables(std::int32_t warmth, std::int32_t tint, std::int32_t brightness,
                                 std::int32_t contrast);

// The previous tables when all three exist and were built for the record's warmth, tint,
// brightness and contrast, else new ones.
ColorTablesHolder colorTables(const ColorTablesHolder& previous, const SkinParameterRecord& record);

// ---- Level table ------------------------------------------------------------------------

inline constexpr std::int32_t kSkinLevels = 8;
// Luma bins of 2048 per level; an entry is found at level x kLevelBins + bin.
inline constexpr std::int32_t kLevelBins = 23;

// Words 0 .. 2: luma, red difference, blue difference; word 3: alpha (detail weights only).
using SkinLevelEntry = std::array<std::int32_t, 4>;

struct SkinLevelTable {
  std::int64_t entryCount = 0;  // kSkinLevels x kLevelBins
  std::shared_ptr<const std::vector<SkinLevelEntry>> thresholds;
  std::shared_ptr<const std::vector<SkinLevelEntry>> detailWeights;
};

// The edge thresholds and detail weights of every level and luma bin, from the record's
// fineDetails, baseDetail, strength and portraitLevel.
SkinLevelTable buildLevelTable(const SkinParameterRecord& record);

// A level table with the effective record it was built from.
struct LevelTableHolder {
  SkinParameterRecord builtFrom;
  SkinLevelTable table;
};

// The previous table when its record agrees with `record` in every setting the table is
// built from (fineDetails, baseDetail, strength, portraitLevel), else a new one. The
// portrait level follows the detected faces frame by frame, so it is part of the key even
// while no control changes.
LevelTableHolder levelTable(const std::optional<LevelTableHolder>& previous,
                            const SkinParameterRecord& record);

}  // namespace vl
