// Copyright Quorvane. All rights reserved.
// Walks over an effect's parameter list (params.h) that every host adapter shares: finding
// an entry by id, visiting the entries a host links, and turning host readings into the
// user-interface values a binding's record takes.
//
// Host values of double parameters are in host units; the binding's record takes integers.
// A double whose entry's range lies within -9..9 reaches the record in hundredths, so a
// 0..1 slider keeps two decimals; every other double is multiplied by the entry's own
// scale. That factor is the read scale; an adapter that writes a record value back to the
// host divides by it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "host/binding.h"
#include "host/internal_data.h"
#include "host/param_values.h"
#include "host/params.h"

namespace pluginroot {

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelled out for compilers without C++20's deduction for aggregates.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// The first entry with `id`, depth-first in list order: a value, button or choice by its
// id, a group by its start id, before the group's children are searched; null when none.
const Param* findParamById(const Params& params, std::int32_t id);

// Calls `visit` with every value, choice and group of `params` in list order, a group
// before its children; buttons are skipped. Stops at the first false and answers false.
template <class Visit>
bool walkLinked(const Params& params, const Visit& visit) {
  for (const Param& param : params.entries) {
    const bool goOn = std::visit(
        Overloaded{
            [](const ParamButton&) { return true; },
            [&](const ParamGroup& entry) { return visit(entry) && walkLinked(entry.children, visit); },
            [&](const auto& entry) { return visit(entry); },
        },
        param);
    if (!goOn) return false;
  }
  return true;
}

// The read scale of a double entry: 100 when its range lies within -9..9, its own scale
// otherwise.
float readScale(const ParamValue& entry);

// The integer part of `value`, held to the int32 range; 0 for NaN.
std::int32_t truncateToInt32(double value);

// A value a binding writes to the host, as an integer (a real one's integer part, held to
// the int32 range) and as a real number.
std::int32_t hostValueInt(const HostValue& value);
double hostValueReal(const HostValue& value);

// One host parameter's value as read: none (no such parameter, or no value to record), an
// integer (integer, boolean and choice parameters), a float (a double parameter read as a
// 32-bit float; the factor applies in float arithmetic) or a double (a double parameter
// whose host value is exact in double, such as a 16.16 fixed-point number).
using ParamReading = std::variant<std::monostate, std::int32_t, float, double>;

// Reads the host parameter of the entry with `id`.
using ParamReader = std::function<ParamReading(std::int32_t id)>;

// The user-interface values `reader` gives for every value and choice of `params`, groups
// included (a group's children never replace a value read before them). Value entries take
// an integer reading as it is and a real one times the read scale, cut to an integer;
// choices take integer readings only. Buttons have no value.
ValueMap readParamValues(const ParamReader& reader, const Params& params);

// A record with the binding's defaults and every value `reader` gives for the binding's
// list applied, after the binding has added the values that depend on them; none with an
// empty reader or when the binding refuses the values.
std::unique_ptr<InternalData> loadInternalData(vBase& binding, const ParamReader& reader);

}  // namespace pluginroot
