// Copyright Quorvane. All rights reserved.
// The grain effect's control rules: which controls can be edited and which are shown for a
// record, and the rewrite of the host's values before they are converted into a record.
//
// These are parameter slots of the grain binding (hxBase): isEnabled ->
// isGrainParamEnabled, isHidden -> isGrainParamHidden, applyDependentParams ->
// applyGrainDependentParams. The rewrite turns preset choices (tone-curve bases, toning
// presets) and on/off switches into the values they imply, and turns the identities kept in
// the hidden byte parameters back into list positions, so a LUT or a style keeps being found
// after its list changed order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "runner/grain/grain_record.h"
#include "host/param_values.h"

namespace pluginroot {

// Whether parameter `id` can be edited with `record`; false without a record.
bool isGrainParamEnabled(std::int32_t id, const hx::GrainRecord* record);

// Whether parameter `id` is shown with `record`; empty without a record or when no rule
// covers the id, which leaves the host's state as it is.
std::optional<bool> isGrainParamHidden(std::int32_t id, const hx::GrainRecord* record);

// The position in the loaded LUT list of the LUT with a given identity, or -1 when there is
// no such LUT (also for identity 0).
using LutIndexOf = std::function<std::int32_t(std::uint32_t lutId)>;

// The values to convert, given the values read from the host (an absent id reads as 0).
// `lutIndexOf` may be empty when no LUT list exists: the input LUT then resolves to none.
ValueMap applyGrainDependentParams(const ValueMap& in, const LutIndexOf& lutIndexOf);

}  // namespace pluginroot
