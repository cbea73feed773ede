// Copyright Quorvane. All rights reserved.
// The grain effect's built-in styles: looks made of up to three sliders, each of which moves
// a fixed set of grading and grain parameters along fixed curves.
//
// The style list is built once, on first use from any thread, from the literal table in
// grain_style_table.cpp, and never changes afterwards; every reader shares it without a
// lock. A style is chosen by its index in the list; the host keeps it as the style's
// four-character id (grain_identity.h), which survives a reordering of the list.
//
// A curve of n keyframes splits the slider range 0..100 into n equal segments; keyframe i
// runs from its `from` value at the segment's start to its `to` value at its end, or, for
// a curve of one keyframe with a midpoint, through `mid` at slider position 50.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runner/grain/grain_record.h"

namespace hx {

// The `mid` of a keyframe without a midpoint.
inline constexpr std::int32_t kNoMidpoint = INT_MIN;

struct StyleKeyframe {
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::int32_t mid = kNoMidpoint;
};

struct StyleCurve {
  std::int32_t paramId = 0;
  std::vector<StyleKeyframe> keyframes;  // empty: the curve place is not used
};

inline constexpr std::int32_t kStyleCurvePlaces = 32;

struct StyleSliderBlock {
  std::int32_t sliderId = 0;  // 0: the block is not used
  std::string name;           // empty: the block is not used
  std::int32_t kind = 0;
  std::array<StyleCurve, kStyleCurvePlaces> curves;
};

inline constexpr std::int32_t kStyleBlocks = 3;

struct Style {
  std::uint32_t id = 0;
  std::string name;
  // Blocks not in use come only after the blocks in use.
  std::array<StyleSliderBlock, kStyleBlocks> blocks;
};

enum StyleSliderKind : std::int32_t {
  kSliderEffect = 1,
  kSliderContrast = 2,
  kSliderBrightness = 3,
  kSliderVibrance = 4,
  kSliderVariation = 5,
  kSliderTint = 6,
  kSliderColor = 7,
  kSliderGrain = 8,
  kSliderHalation = 9,
  kSliderBloom = 10,
  kSliderShadows = 11,
  kSliderMidtones = 12,
  kSliderHighlights = 13,
  kSliderSkinTones = 14,
  kSliderRandom1 = 15,
  kSliderRandom2 = 16,
};

struct StyleSliderKindRow {
  std::int32_t kind;
  std::string_view name;
};

// The slider of row i is parameter kFirstStyleSlider + i and carries the row's name. The
// slider parameters past the last row (42 to 45) have no kind and no name.
inline constexpr std::int32_t kFirstStyleSlider = 26;
inline constexpr std::array<StyleSliderKindRow, 16> kStyleSliderKinds = {{
    {kSliderEffect, "Effect"},
    {kSliderContrast, "Contrast"},
    {kSliderBrightness, "Brightness"},
    {kSliderVibrance, "Vibrance"},
    {kSliderColor, "Color"},
    {kSliderVariation, "Variation"},
    {kSliderTint, "Tint"},
    {kSliderShadows, "Shadows"},
    {kSliderMidtones, "Midtones"},
    {kSliderHighlights, "Highlights"},
    {kSliderSkinTones, "Skin Tones"},
    {kSliderHalation, "Halation"},
    {kSliderBloom, "Bloom"},
    {kSliderGrain, "Grain"},
    {kSliderRandom1, "Random 1"},
    {kSliderRandom2, "Random 2"},
}};

// The parameters a slider block can drive, in the order a block keeps its curves.
inline constexpr std::array<std::int32_t, 58> kDrivableParams = {
    103, 101, 104, 102, 100, 105,              // tone curve
    87,  109, 110, 157, 158, 159,              // monochrome, master, skin tones
    119, 120, 121, 122, 123, 124,              // saturation, Reds .. Magentas
    112, 113, 114, 115, 116, 117,              // hue
    126, 127, 128, 129, 130, 131,              // luminance
    141, 142, 143, 144, 145, 146,              // B&W colour response
    134, 135, 136, 137, 138, 139,              // B&W colour balance
    90,  91,  92,  94,  95,  96,  97,          // toning
    49,  54,  57,  58,  59,  68,  76, 79, 84,  // grain, halation, bloom
};

// The one literal record of a built-in style: its blocks in order, each a slider kind and
// its curves. A block whose kind has no slider is passed over.
struct StyleBlockData {
  std::int32_t kind = 0;
  std::vector<StyleCurve> curves;
};

struct StyleData {
  std::string_view name;
  std::string_view code;  // the four characters of the style's id
  std::vector<StyleBlockData> blocks;
};

// The 22 built-in styles, in list order.
const std::vector<StyleData>& builtinStyleTable();

// The style list made from `table`: per style its id and name and the first three blocks
// whose kind has a slider, each with the slider's id, name and kind and its curves in the
// order of kDrivableParams (at most 32).
std::vector<Style> buildStyleList(const std::vector<StyleData>& table);

// The built-in style list, built on first use.
const std::vector<Style>& styleList();

// The style at `index`, or null outside the list.
const Style* styleAt(std::int32_t index);

// The index of the first style with identity `id`, or -1.
std::int32_t styleIndexOf(std::uint32_t id);

// True when a curve of one of the style's blocks drives `paramId`.
bool styleDrives(const Style& style, std::int32_t paramId);

// The first block of the style with slider kind `kind`, or null.
const StyleSliderBlock* firstBlockOfKind(const Style& style, std::int32_t kind);

// The values that the sliders of the record's style give the parameters they drive, by
// parameter id. Empty without a record or when the style index selects no style. A
// parameter driven by several blocks takes the last block's value; a slider value in no
// segment (outside 0..100) gives its curves no value.
std::map<std::int32_t, std::int32_t> styleSliderValues(const GrainRecord* record);

}  // namespace hx
