// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_styles.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/assertion.h"
#include "effects/grain/grain_identity.h"

namespace hx {
namespace {

// Turns the literal style table into the shared style list and works out which parameter values a
// record's sliders imply. buildStyleList keeps the blocks whose kind has a slider and makeBlock
// sorts and packs their curves, so used blocks and used curves come first. styleSliderValues later
// picks the record's style by index, reads one slider position per used block and has curveValue
// interpolate each curve. The other functions look up styles, blocks or driven parameters in that
// finished list.
std::int32_t drivableOrder(std::int32_t paramId) {
  const auto* found = std::find(kDrivableParams.begin(), kDrivableParams.end(), paramId);
  return static_cast<std::int32_t>(found - kDrivableParams.begin());
}

const StyleSliderKindRow* kindRow(std::int32_t kind) {
  for (const StyleSliderKindRow& row : kStyleSliderKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// The segment bounds keep to 0..100 and never close up as long as a curve has at most 100
// keyframes, and the midpoint form needs a segment that spans the whole range: the literal
// data is checked for both, so no segment divides by an empty span.
bool curveIsSound(const StyleCurve& curve) {
  const std::size_t n = curve.keyframes.size();
  if (n > 100) return false;
  return n == 1 || std::none_of(curve.keyframes.begin(), curve.keyframes.end(),
                                [](const StyleKeyframe& k) { return k.mid != kNoMidpoint; });
}

StyleSliderBlock makeBlock(const StyleSliderKindRow& row, const StyleBlockData& data) {
  StyleSliderBlock block;
  // The id comes from the row's address, so row must refer to an element of kStyleSliderKinds
  // itself, never a copy. Kind 7, Color, sits in row 4 and gives slider 30.
  block.sliderId = kFirstStyleSlider + static_cast<std::int32_t>(&row - kStyleSliderKinds.data());
  block.name = std::string(row.name);
  block.kind = row.kind;
  std::vector<StyleCurve> curves;
  for (const StyleCurve& curve : data.curves) {
    if (curve.keyframes.empty()) continue;
    QV_ASSERT(drivableOrder(curve.paramId) < static_cast<std::int32_t>(kDrivableParams.size()),
              "A style curve drives a parameter no slider may drive");
    QV_ASSERT(curveIsSound(curve), "A style curve has unusable keyframes");
    curves.push_back(curve);
  }
  // Sorting comes before the cut to 32 places, so the curves dropped are those latest in
  // kDrivableParams. Being stable, it keeps curves of the same parameter in table order, which
  // decides whose value stands in styleSliderValues.
  std::stable_sort(curves.begin(), curves.end(), [](const StyleCurve& a, const StyleCurve& b) {
    return drivableOrder(a.paramId) < drivableOrder(b.paramId);
  });
  const std::size_t taken = std::min<std::size_t>(curves.size(), kStyleCurvePlaces);
  std::move(curves.begin(), curves.begin() + static_cast<std::ptrdiff_t>(taken),
            block.curves.begin());
  return block;
}

bool inUse(const StyleSliderBlock& block) { return block.sliderId != 0 && !block.name.empty(); }

// The value of a curve at slider position v, when v lies in one of its segments. Where
// segment bounds overlap by one, the later segment's value stands.
std::optional<std::int32_t> curveValue(const StyleCurve& curve, std::int32_t v) {
  const auto n = static_cast<std::int32_t>(curve.keyframes.size());
  const float w = 100.0f / static_cast<float>(n);
  std::optional<std::int32_t> value;
  for (std::int32_t i = 0; i < n; ++i) {
    // The start is cut down and the end is rounded, so neighbouring segments leave no gap. Three
    // keyframes give 0..33, 33..67 and 66..100; position 66 lies in the last two and takes the
    // third's value.
    const auto g = static_cast<std::int32_t>(static_cast<float>(i) * w);
    const std::int32_t f =
        i == n - 1
            ? 100
            : std::min(static_cast<std::int32_t>(std::round(static_cast<float>(i + 1) * w)), 100);
    if (v < g || v > f) continue;
    const StyleKeyframe& k = curve.keyframes[static_cast<std::size_t>(i)];
    if (k.mid == kNoMidpoint) {
      // Multiplying before the integer division keeps the precision. In segment 33..67, from 10 to
      // 44, position 50 gives 10 + 17 * 34 / 34 = 27.
      value = k.from + (v - g) * (k.to - k.from) / (f - g);
    } else if (v >= 50) {
      // A midpoint implies a single keyframe, so g is 0 and f is 100. With mid 20 and to 100,
      // position 75 gives 20 + 80 * 25 / 50 = 60.
      value = k.mid + (k.to - k.mid) * (v - 50) / (f - 50);
    } else {
      value = k.from + (v - g) * (k.mid - k.from) / (50 - g);
    }
  }
  return value;
}

}  // namespace

std::vector<Style> buildStyleList(const std::vector<StyleData>& table) {
  std::vector<Style> list;
  list.reserve(table.size());
  for (const StyleData& data : table) {
    Style style;
    style.id = styleCode(data.code);
    style.name = std::string(data.name);
    std::size_t filled = 0;
    for (const StyleBlockData& place : data.blocks) {
      if (filled == style.blocks.size()) break;
      const StyleSliderKindRow* row = kindRow(place.kind);
      // A skipped block takes no place, so the used blocks stay packed at the front.
      if (row == nullptr) continue;
      style.blocks[filled++] = makeBlock(*row, place);
    }
    list.push_back(std::move(style));
  }
  return list;
}

const std::vector<Style>& styleList() {
  static const std::vector<Style> list = buildStyleList(builtinStyleTable());
  return list;
}

const Style* styleAt(std::int32_t index) {
  const std::vector<Style>& list = styleList();
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

std::int32_t styleIndexOf(std::uint32_t id) {
  const std::vector<Style>& list = styleList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool styleDrives(const Style& style, std::int32_t paramId) {
  return std::any_of(style.blocks.begin(), style.blocks.end(), [&](const StyleSliderBlock& b) {
    return std::any_of(b.curves.begin(), b.curves.end(), [&](const StyleCurve& c) {
      // Unused curve places hold parameter id 0, so the keyframe check stops them matching an id
      // of 0.
      return !c.keyframes.empty() && c.paramId == paramId;
    });
  });
}

const StyleSliderBlock* firstBlockOfKind(const Style& style, std::int32_t kind) {
  for (const StyleSliderBlock& block : style.blocks) {
    if (block.kind == kind) return &block;
  }
  return nullptr;
}

std::map<std::int32_t, std::int32_t> styleSliderValues(const GrainRecord* record) {
  std::map<std::int32_t, std::int32_t> values;
  if (record == nullptr) return values;
  const Style* style = styleAt((*record)[kFieldStyleIndex]);
  if (style == nullptr) return values;
  for (const StyleSliderBlock& block : style->blocks) {
    // Stopping here relies on buildStyleList leaving no unused block before a used one.
    if (!inUse(block)) break;
    const std::int32_t v = (*record)[kFieldStyleSliders + block.sliderId - kFirstStyleSlider];
    for (const StyleCurve& curve : block.curves) {
      if (curve.keyframes.empty()) continue;
      if (const std::optional<std::int32_t> value = curveValue(curve, v)) {
        values[curve.paramId] = *value;
      }
    }
  }
  return values;
}

}  // namespace hx
