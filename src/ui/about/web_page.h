// Copyright Quorvane. All rights reserved.
// Opening a web page in the desktop's browser, as the About dialog's "Check for Updates"
// button does.
//
// The page goes to the desktop's opener (xdg-open) as one argument of its argument vector,
// never through a shell, so no character of an address can become a command. The program
// start is one replaceable function, so tests see the exact argument vector instead of
// starting a browser.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ui {

// Starts a program by its argument vector (the first entry the program, looked up on the
// search path); false when it could not be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& arguments)>;

// Installs the launcher OpenWebPage uses and answers the one it replaces; an empty launcher
// restores the system's (SpawnProgram).
ProgramLauncher SetProgramLauncher(ProgramLauncher launcher);

// posix_spawnp of the vector, then waits for the program to end: the opener hands the page
// to the browser and returns at once. False when it could not be started or failed.
bool SpawnProgram(const std::vector<std::string>& arguments);

// xdg-open with `url` as its only argument; false when that could not be done.
bool OpenWebPage(std::string_view url);

}  // namespace qv::ui
