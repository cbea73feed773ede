// Copyright Quorvane. All rights reserved.
// The command line of prhost, the simulated Premiere Pro host.
//
//   prhost MODULE.aex --render IN.png --out OUT.png [--format FORMAT] [--bottom-up] [--log]
//   prhost MODULE.aex --gpu --render IN.png --out OUT.png [--log]
//
// Renders the one frame of a still clip made of IN.png through the effect in MODULE.aex
// with its default parameters and writes the result to OUT.png. Without --gpu the frame
// goes through Premiere's CPU render (PF_Cmd_RENDER) in FORMAT, one of bgra8 (the
// default), bgra32f, vuya8 and vuya32f, stored bottom-up with negative row bytes when
// --bottom-up is given. With --gpu it goes through the module's GPU filter on the OpenCL
// CPU device (PoCL) in GPU BGRA float. --log prints the hosts' command logs.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/aex/sdk/pr_types.h"

namespace qv::prhost {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

extern const char* const kUsage;

struct Options {
  std::filesystem::path module;
  std::filesystem::path input;
  std::filesystem::path output;
  bool gpu = false;
  PrPixelFormat format = PrPixelFormat_BGRA_4444_8u;
  bool bottomUp = false;
  bool log = false;
};

// None, with a message, for arguments that are not a command line of the form above.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// Renders as the options say; progress and logs to `out`, failures to stderr.
int run(const Options& options, std::ostream& out);

}  // namespace qv::prhost
