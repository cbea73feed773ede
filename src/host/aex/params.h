// Copyright Quorvane. All rights reserved.
// The parameter layer of the After Effects adapter: the binding's parameter list as After
// Effects parameter definitions, the binding's ids against the host's parameter indices,
// reading host values into a record and writing the values and states the binding decides
// back into the host.
//
// Every list here is the adapter's own entries (one "Settings" button whose id is the
// binding's paramIdLimit) followed by the binding's allParams, so host index 0 is the input
// layer, index 1 the Settings button and the binding's entries follow; a group takes one
// index for its start and one for its end. The host object's operations (vaex.h) forward
// to these functions (namespace video::aex), which take the binding explicitly. Host refusals come back as PF_Err
// values; nothing here throws.
//
// Double parameters are 16.16 fixed point in the host. A value read from the host reaches
// the record times the read scale (param_walk.h); a value the binding writes back is
// divided by it again and keeps its fraction, so what the binding writes is what it reads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_types.h"
#include "host/aex/vaex.h"
#include "host/binding.h"
#include "host/internal_data.h"
#include "host/param_values.h"
#include "host/params.h"

namespace video::aex {

// The adapter's own leading entry: the "Settings" button with id `settingsId`.
pluginroot::Params aexTopParams(std::int32_t settingsId);
// aexTopParams(binding.paramIdLimit()) followed by the binding's list.
pluginroot::Params aexParamList(const pluginroot::vBase& binding);

// Indices from 1 in list order; a group's start id takes one before its children, its end
// id one after them.
ParamIndexMap buildIndexMap(const pluginroot::Params& list);

// Registers every entry of `list` in order through in_data->inter.add_param; answers the
// number of definitions added and the first refusal, which ends the walk.
DescribedParams describeParams(PF_InData* in_data, const pluginroot::Params& list);
// Registers the binding's list; out_data->num_params counts the input layer too.
PF_Err setupParams(const pluginroot::vBase& binding, PF_InData* in_data, PF_OutData* out_data);

// The host's definition at `index` of the parameter array; null when the array holds none
// there (in_data->num_params counts the array).
PF_ParamDef* paramAt(PF_InData* in_data, PF_ParamDef* params[], PF_ParamIndex index);

// A record of the values in force: checked out at in_data's current time, read from the
// parameter array, or asked of Premiere; none when the binding refuses the values.
std::unique_ptr<pluginroot::InternalData> readParamsAtTime(pluginroot::vBase& binding, PF_InData* in_data);
std::unique_ptr<pluginroot::InternalData> readParamsFromArray(pluginroot::vBase& binding, PF_InData* in_data,
                                                              PF_ParamDef* params[]);
std::unique_ptr<pluginroot::InternalData> readParamsFromPremiere(pluginroot::vBase& binding,
                                                                 const PremiereParamReader& read);

// The 16.16 fixed-point host value of a record value `value` of a double entry whose read
// scale is `scale`, rounded away from zero so that reading it back gives `value`'s integer
// part again; held to the fixed-point range.
PF_Fixed recordToFixed(double value, float scale);

// Writes the values of `values` whose ids name value entries or choices of the binding's
// list; false when a host update failed (the writing stops there).
bool setParamValues(const pluginroot::vBase& binding, ParamWriteMode mode, PF_InData* in_data,
                    PF_ParamDef* params[], const pluginroot::HostValueMap& values);
// Gives the entry with `id` the name `name` (cut to 31 characters); false when there is no
// such entry or the host refused.
bool setParamName(const pluginroot::vBase& binding, ParamWriteMode mode, PF_InData* in_data,
                  PF_ParamDef* params[], std::int32_t id, std::string_view name);
// Gives every choice filled at run time the binding's current list when the host's differs,
// selecting the value `values` holds for it (or the first choice).
PF_Err updateChoiceLists(const pluginroot::vBase& binding, PF_InData* in_data, PF_ParamDef* params[],
                         const pluginroot::HostValueMap& values);

// The user-interface flags a parameter takes for the binding's answers, or none when its
// flags already agree.
std::optional<PF_ParamUIFlags> stateUiFlags(std::optional<bool> hidden, bool enabled, PF_ParamUIFlags flags);
// Applies the binding's enabled and hidden states for the values in the parameter array
// to every value, choice and group start; in After Effects a hidden answer also hides the
// parameter's stream, and touching a stream asks for a new render.
PF_Err applyParamStates(pluginroot::vBase& binding, PF_InData* in_data, PF_OutData* out_data,
                        PF_ParamDef* params[]);

}  // namespace video::aex
