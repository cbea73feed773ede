// Copyright Quorvane. All rights reserved.
// Short makers for the entries of an effect's parameter list (params.h), so that each
// effect writes its list as one table of calls. Every entry starts shown and enabled, with
// scale 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/params.h"

namespace pluginroot {

inline ParamValue makeValueParam(std::string_view name, std::int32_t id, std::int32_t min,
                                 std::int32_t max, std::int32_t defaultValue, ParamType type,
                                 bool secret = false) {
  return ParamValue{.name = name,
                    .min = min,
                    .max = max,
                    .defaultValue = defaultValue,
                    .id = id,
                    .type = type,
                    .secret = secret};
}

inline ParamChoice makeChoiceParam(std::string_view name, std::int32_t id, std::string options,
                                   std::int32_t optionCount, std::int32_t defaultValue) {
  return ParamChoice{.name = name,
                     .options = std::move(options),
                     .optionCount = optionCount,
                     .defaultValue = defaultValue,
                     .id = id};
}

// `endId` is one more than the last id inside the group.
inline ParamGroup makeGroupParam(std::string_view name, std::int32_t id, std::int32_t endId,
                                 bool open, std::vector<Param> children) {
  return ParamGroup{
      .name = name, .id = id, .endId = endId, .open = open, .children = {std::move(children)}};
}

// The adapters' own "Settings" button, which opens the Settings and About dialog; its
// action does nothing, since the adapter handles the press itself.
inline ParamButton makeSettingsButton(std::int32_t id) {
  return ParamButton{.name = "Settings", .buttonText = "Settings", .id = id, .action = [](vBase&) { return false; }};
}

}  // namespace pluginroot
