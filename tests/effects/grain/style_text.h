// Copyright Quorvane. All rights reserved.
// The style list written out as text, one line per style and one per slider block:
//   - 0 "Color", id 0x636F6C72 (colr):
//     - Contrast (27): 103: -20→20; 101: -50→50; 104: -20→20; 87: 0→0.
// A keyframe is from→to, or from→mid→to with a midpoint; the keyframes of one curve are
// separated by ", ". Tests compare chosen styles with it, and grain_style_dump prints the
// whole list for a line-by-line comparison with the style table it was transcribed from.
#pragma once

#include <string>
#include <vector>

#include "effects/grain/grain_styles.h"

namespace hx {

std::string styleText(const std::vector<Style>& list);

}  // namespace hx
