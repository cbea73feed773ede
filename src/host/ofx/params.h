// Copyright Quorvane. All rights reserved.
// The parameter exchange between an effect's parameter list and the OpenFX host: the
// function objects that carry values and states across, and the rule that turns host
// values into the user-interface values a binding's record takes.
//
// Every entry of a list becomes one host parameter named from its id: values and choices
// "CODE_<id>", push buttons "BTN_<id>", groups "GRP_<id>". Here is the side that works
// from the binding alone (describing, registering, reading a record, the enabled and
// hidden walks), for the binding of a host object (instance_host.h); the instance side,
// over the instance's host parameters, is params_instance.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/binding.h"
#include "host/internal_data.h"
#include "host/param_values.h"
#include "host/param_walk.h"
#include "host/params.h"

namespace OFX {
class ImageEffectDescriptor;
}

namespace video {

// One host parameter's value as read: none (no such parameter), an integer (integer,
// boolean and choice parameters, and 0 for a group or a failed read) or a float (double
// parameters, in host units).
using pluginroot::ParamReading;

// Reads the host parameter of one OpenFX name, at a time fixed when it was made or at the
// current time.
using ValueGetter = std::function<ParamReading(const std::string& name)>;

// Links one host parameter to the instance; false when the host has no parameter of that
// name and kind.
using ParamRegistrar =
    std::function<bool(const std::string& name, pluginroot::ParamType type, pluginroot::ParamControlType control)>;

// Sets one host parameter's enabled or hidden state.
using StateSetter = std::function<void(const std::string& name, bool state)>;

// The name of the page every parameter is listed on, in every build.
inline constexpr const char* kPageName = "VL Controls";

// The adapter's own push button before the binding's entries ("BTN_1", "Settings"): it
// opens the Settings and About dialog.
inline constexpr std::int32_t kSettingsButtonId = 1;

// The user-interface values `getter` reads for every value and choice of `params`, by the
// shared rule (param_walk.h): a double reading v of an entry whose range lies within -9..9
// becomes the integer part of 100 v, so a 0..1 host parameter reaches the binding in
// hundredths; any other double the integer part of scale x v.
pluginroot::ValueMap readParamValues(const ValueGetter& getter, const pluginroot::Params& params);

// The option labels of a choice's "|"-separated text; the empty label between two
// separators in a row counts.
std::vector<std::string> splitOptions(const std::string& options);

using pluginroot::truncateToInt32;

// Host parameter names of an entry's id: "CODE_12", "BTN_12", "GRP_12".
std::string codeName(std::int32_t id);
std::string buttonName(std::int32_t id);
std::string groupName(std::int32_t id);
// The id in a "BTN_" or "CODE_" name, read like atoi (its leading digits); 0 for a name of
// another form or without digits. buttonIndex("BTN_3x") is 3.
std::int32_t buttonIndex(std::string_view name);
std::int32_t codeIndex(std::string_view name);

// The adapter's own entries, before the binding's: the "Settings" button.
pluginroot::Params topParams();

// Defines the page "VL Controls" and every host parameter of topParams and the binding's
// list, all listed on the page except groups; 0. Host refusals are the support layer's
// exceptions.
std::int32_t describeParams(const pluginroot::vBase& binding, OFX::ImageEffectDescriptor& descriptor);

// Hands every value, choice and group of the binding's list to `registrar` (the adapter's
// Settings button is not in it); 0, or -1 when the registrar is empty or refused one (the
// walk stops there).
std::int32_t registerParams(const pluginroot::vBase& binding, const ParamRegistrar& registrar);

// A record with the binding's defaults and every value `getter` reads applied; none with
// an empty getter or when the binding refuses the values.
std::unique_ptr<pluginroot::InternalData> loadInternalData(pluginroot::vBase& binding,
                                                           const ValueGetter& getter);

// For the record `getter` reads: hands the binding's enabled state of every value, choice
// and group to `enabledSetter`, then its hidden overrides to `hiddenSetter`, in list order.
// Nothing happens without a record.
void applyParamStates(pluginroot::vBase& binding, const ValueGetter& getter, const StateSetter& enabledSetter,
                      const StateSetter& hiddenSetter);

}  // namespace video
