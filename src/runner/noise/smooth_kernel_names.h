// Copyright Quorvane. All rights reserved.
// Public names of the noise kernels the smoothing recursion asks for: the directional
// smoothing of one level and the level-combine family, which is asked for by its prefix
// followed by the written image's format suffix (filter::pixelFormatSuffix).
#pragma once

#include <string_view>

namespace mz::kernels {

inline constexpr std::string_view kSmoothEdgesName = "process_mz_smoothEdges";
inline constexpr std::string_view kCombineLevelsPrefix = "process_mz_combineLevels_";

}  // namespace mz::kernels
