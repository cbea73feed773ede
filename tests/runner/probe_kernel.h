// Copyright Quorvane. All rights reserved.
// The one kernel family of the runner tests: it inverts every byte of a 4-byte-per-pixel
// image into another of the same size. Only its 8-bit RGBA member is in the catalogue, so a
// run over any other format meets a kernel that does not exist.
#pragma once

#include <string_view>

namespace filter::test {

inline constexpr std::string_view kProbeInvertBase = "process_probeInvert_";
inline constexpr std::string_view kProbeInvertRgba8 = "process_probeInvert_RGBA8";

}  // namespace filter::test
