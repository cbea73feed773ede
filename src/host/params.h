// Copyright Quorvane. All rights reserved.
// The effect's parameter list as data. One list per effect drives everything a host sees
// of its parameters: the description of the host parameters, their registration, reading
// host values into the record, the record's defaults and the enabled and hidden states.
//
// Entries are value parameters, choices, push buttons and groups; a group holds a list of
// its own, which may contain further groups. Ids are unique within an effect; the host
// parameter names are built from them ("CODE_", "BTN_" or "GRP_" and the id). Labels are
// views of constant texts. Copying a list copies every entry deeply.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pluginroot {

class vBase;

enum ParamType : std::int32_t {
  kParamInt = 0,
  kParamDouble = 1,
  // A double shown as a percentage where the host has such a display; elsewhere a double.
  kParamPercent = 2,
  kParamBool = 3,
  // A boolean that does not animate.
  kParamBoolStatic = 4,
};

// The control kind passed with each registered parameter. Buttons are never registered.
enum ParamControlType : std::int32_t {
  kControlValue = 0,
  kControlChoice = 1,
  kControlGroup = 3,
};

struct ParamValue {
  std::string_view name{};
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t defaultValue = 0;
  std::int32_t id = 0;
  ParamType type = kParamInt;
  bool secret = false;  // hidden from the host's user interface
  bool enabled = true;
  // Factor applied to a wide-range double read back from the host.
  float scale = 1.0f;
};

struct ParamButton {
  std::string_view name{};
  // The text on the button face; the OpenFX adapter labels every button with `name`.
  std::string_view buttonText{};
  std::int32_t id = 0;
  bool secret = false;
  bool enabled = true;
  std::function<bool(vBase&)> action{};
};

struct ChoiceValue {
  std::string label{};
  std::int32_t value = 0;
};

struct ParamChoice {
  std::string_view name{};
  // The option labels in order, separated by "|".
  std::string options{};
  std::int32_t optionCount = 0;
  // Index of the initial option; -1: start at option 0 and do not animate.
  std::int32_t defaultValue = 0;
  std::int32_t id = 0;
  bool secret = false;
  bool enabled = true;
  std::optional<std::vector<ChoiceValue>> valueList{};
};

struct ParamGroup;

// The alternatives in this order; the index is part of what adapters switch on.
using Param = std::variant<ParamValue, ParamGroup, ParamButton, ParamChoice>;

struct Params {
  // No default member initializer: it would need ParamGroup complete here.
  std::vector<Param> entries;
};

struct ParamGroup {
  std::string_view name{};
  std::int32_t id = 0;
  // One more than the last id inside the group, for hosts that close a group with a
  // parameter of its own.
  std::int32_t endId = 0;
  bool open = false;  // starts expanded
  bool secret = false;
  bool enabled = true;
  Params children{};
};

}  // namespace pluginroot
