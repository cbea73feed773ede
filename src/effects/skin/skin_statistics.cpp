// Copyright Quorvane. All rights reserved.
#include "effects/skin/skin_statistics.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace pluginroot {
namespace {

using helper::LogEntry;
using helper::LogValue;

// Shared by the building and the formatting below, so that the widths are recognised by the same
// key they were stored under and kept out of the averaged times.
constexpr const char* kFaceWidths = "4.rects";

// The int values of a list; the values the binding adds are all ints.
std::vector<std::int32_t> intValues(const LogValue::List& values) {
  std::vector<std::int32_t> ints;
  for (const LogValue& value : values) {
    // std::get_if yields null for another type, so such a value is skipped rather than raising an
    // error.
    if (const auto* number = std::get_if<std::int32_t>(&value.value)) ints.push_back(*number);
  }
  return ints;
}

// Summed at 64-bit width: a batch holds up to 1000 frames of up to five faces each.
std::int32_t average(const std::vector<std::int32_t>& values) {
  // Also keeps the division below from dividing by zero.
  if (values.empty()) return 0;
  std::int64_t sum = 0;
  for (const std::int32_t v : values) sum += v;
  // The cast of the size keeps the division signed. The quotient is truncated, so 3 and 4 average
  // to 3.
  return static_cast<std::int32_t>(sum / static_cast<std::int64_t>(values.size()));
}

}  // namespace

DetectionValues buildDetectionEntries(const std::optional<vl::ResultData>& result) {
  // Without a result there are no entries at all, unlike a result without faces, which still has a
  // width entry with an empty list.
  if (!result) return {};
  LogValue::List features(result->featureMilliseconds.begin(), result->featureMilliseconds.end());
  LogValue::List widths;
  for (const model::Face& face : result->faces.faces) widths.emplace_back(face.box.x1 - face.box.x0);
  // The single times are wrapped in lists of one, so the formatting can average every time entry
  // the same way.
  return {{"1.face", LogValue::List{result->faceMilliseconds}},
          {"2.feat", std::move(features)},
          {"3.human", LogValue::List{result->personMilliseconds}},
          {kFaceWidths, std::move(widths)}};
}

std::vector<LogEntry> formatDetectionEntries(const DetectionValues& detections) {
  LogValue::List times;
  for (const auto& [name, values] : detections) {
    if (name != kFaceWidths) times.emplace_back(average(intValues(values)));
  }
  LogValue sizes{""};
  if (const auto found = detections.find(kFaceWidths); found != detections.end()) {
    const std::vector<std::int32_t> widths = intValues(found->second);
    // An empty list must be caught here, because minmax_element would return the end iterator and
    // dereferencing it is undefined.
    if (widths.empty()) {
      sizes = LogValue::List{0, 0, 0};
    } else {
      const auto [min, max] = std::minmax_element(widths.begin(), widths.end());
      // Smallest, largest and average width: 80, 120 and 101 give 80, 120 and 301 / 3 = 100.
      sizes = LogValue::List{*min, *max, average(widths)};
    }
  }
  return {{"mt", std::move(times)}, {"ms", std::move(sizes)}};
}

}  // namespace pluginroot
