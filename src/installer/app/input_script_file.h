// Copyright Quorvane. All rights reserved.
// The user's input read from a text file, for runs without a display (tests, scripted
// installs): the window system plays the steps as if a user took them.
//
// One step a line; blank lines and lines starting with '#' are skipped; numbers are
// decimal; DELAY (optional, default 0) is milliseconds after the step before:
//   move X Y [DELAY]          the cursor to the screen point
//   press [left|right] [DELAY]
//   release [left|right] [DELAY]
//   click X Y [left|right]    a move there, a press and a release
//   key KEY [DELAY]           a key pressed and released; KEY is a virtual-key number or
//                             one of RETURN ESCAPE TAB SPACE LEFT UP RIGHT DOWN
//   wheel NOTCHES [DELAY]     positive away from the user
//   pause MILLISECONDS        time passes; timers fire meanwhile
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "platform/window/input.h"

namespace installer {

struct ScriptError {
  std::size_t line = 0;  // 1-based; 0 when the file could not be read
  std::string message;
};

using ScriptRead = std::variant<qv::platform::InputScript, ScriptError>;

ScriptRead parseInputScript(std::string_view text);
ScriptRead readInputScript(const std::filesystem::path& file);

}  // namespace installer
