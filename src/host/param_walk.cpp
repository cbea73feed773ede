// Copyright Quorvane. All rights reserved.
// Finding entries by id and turning host readings into record values.
#include "host/param_walk.h"

#include <cmath>
#include <limits>

namespace pluginroot {

// Recurses into a group's own list as soon as the group's id fails to match. The pointer refers
// into the caller's list, so it lasts only as long as that list and its entries stay in place.
const Param* findParamById(const Params& params, std::int32_t id) {
  for (const Param& param : params.entries) {
    if (std::visit([](const auto& entry) { return entry.id; }, param) == id) return &param;
    if (const auto* group = std::get_if<ParamGroup>(&param)) {
      if (const Param* found = findParamById(group->children, id)) return found;
    }
  }
  return nullptr;
}

// Both ends must pass the test: a 0..1 entry gives 100, so a reading of 0.5 becomes 50, while
// 0..10 fails on its maximum and uses the entry's scale.
float readScale(const ParamValue& entry) { return entry.min >= -9 && entry.max <= 9 ? 100.0f : entry.scale; }

std::int32_t truncateToInt32(double value) {
  // NaN compares false with both limits below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  // Casting an out-of-range double is undefined, so the limits are tested first; a double holds
  // both exactly.
  if (value <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t hostValueInt(const HostValue& value) {
  if (const auto* real = std::get_if<float_t>(&value)) return truncateToInt32(real->value);
  return std::get<std::int32_t>(value);
}

double hostValueReal(const HostValue& value) {
  if (const auto* real = std::get_if<float_t>(&value)) return real->value;
  return std::get<std::int32_t>(value);
}

ValueMap readParamValues(const ParamReader& reader, const Params& params) {
  ValueMap values;
  for (const Param& param : params.entries) {
    std::visit(Overloaded{
                   [&](const ParamValue& entry) {
                     // A reading without a value matches no branch and leaves the id out of the
                     // map, rather than recording 0.
                     const ParamReading reading = reader(entry.id);
                     if (const auto* integer = std::get_if<std::int32_t>(&reading)) {
                       values[entry.id] = *integer;
                     } else if (const auto* single = std::get_if<float>(&reading)) {
                       // Float rounding matters because the product is cut, not rounded: 0.29
                       // times 100 gives 29 here but 28 in double arithmetic.
                       values[entry.id] = truncateToInt32(readScale(entry) * *single);
                     } else if (const auto* real = std::get_if<double>(&reading)) {
                       values[entry.id] = truncateToInt32(readScale(entry) * *real);
                     }
                   },
                   [&](const ParamChoice& entry) {
                     const ParamReading reading = reader(entry.id);
                     if (const auto* index = std::get_if<std::int32_t>(&reading)) values[entry.id] = *index;
                   },
                   [&](const ParamGroup& entry) { values.merge(readParamValues(reader, entry.children)); },
                   [](const ParamButton&) {},
               },
               param);
  }
  return values;
}

std::unique_ptr<InternalData> loadInternalData(vBase& binding, const ParamReader& reader) {
  // Calling an empty std::function would throw.
  if (!reader) return nullptr;
  std::unique_ptr<InternalData> data = binding.makeInternalData();
  if (!data) return nullptr;
  const Params params = binding.allParams();
  const ValueMap values = binding.applyDependentParams(readParamValues(reader, params), params);
  // On refusal the record is destroyed with its owner, so no caller sees it partly filled.
  if (!binding.applyValueMap(data->record, values, params)) return nullptr;
  return data;
}

}  // namespace pluginroot
