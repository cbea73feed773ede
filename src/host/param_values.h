// Copyright Quorvane. All rights reserved.
// The values that cross between an adapter and a binding: user-interface values read from
// the host into a record, and host values a binding pushes back to the host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <variant>

namespace pluginroot {

// Parameter id to user-interface value.
using ValueMap = std::map<std::int32_t, std::int32_t>;

// The value of a double parameter in host units, with a second number some values carry
// (the grain randomiser gives 1 for slider positions and 100 for percentages). The OpenFX
// adapter writes the value alone.
struct float_t {
  float value = 0.0f;
  float second = 0.0f;

  friend bool operator==(const float_t&, const float_t&) = default;
};

// Integer, boolean and choice parameters take an int32; double parameters a float_t.
using HostValue = std::variant<std::int32_t, float_t>;
using HostValueMap = std::map<std::int32_t, HostValue>;

// Writes the values into the host's parameters.
using ValueSetter = std::function<void(const HostValueMap&)>;

}  // namespace pluginroot
