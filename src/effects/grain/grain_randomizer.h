// Copyright Quorvane. All rights reserved.
// "Inspire Me": a random starting look. While styles apply it picks one of the built-in
// styles and positions for its sliders; in every case it draws values for the controls of
// the grading sections that are switched on.
//
// Every draw takes 32-bit outputs of one Mersenne Twister (MT19937). The process keeps one,
// seeded once from the system's random device on first use; tests pass a generator of
// their own with a fixed seed. The generator takes no lock: draws happen on the thread on
// which the host reports control changes.
#pragma once

#include <cstdint>
#include <random>

#include "runner/grain/grain_record.h"
#include "host/param_values.h"

namespace hx {

// A number from `low` to `high`, both included (low <= high), uniform by multiply and
// reject: one generator output, more only when an output falls in the rejected sliver.
std::int32_t randomInRange(std::mt19937& generator, std::int32_t low, std::int32_t high);

// The process's generator. A failure of the system's random source reaches the caller, and
// the next call tries the seeding again.
std::mt19937& processGenerator();

}  // namespace hx

namespace pluginroot {

// The values to set for one press, by parameter id: integers, and for slider positions and
// percentages a float_t with the second number 1 or 100. The record is only read; without
// one the map is empty.
HostValueMap styleRandomizer(const hx::GrainRecord* record, std::mt19937& generator);

}  // namespace pluginroot
