// Copyright Quorvane. All rights reserved.
// The command line of aehost, the simulated After Effects host as a program.
//
//   aehost EFFECT.aex --describe
//   aehost EFFECT.aex --render IN_%03d.png --frames A-B --out OUT_%03d.png
//          [--set NAME=VALUE | --press NAME]... [--depth 8|16|32] [--premiere]
//
// --describe prints the effect's registration and, after PARAMS_SETUP, one line per
// parameter: "param INDEX TYPE 'NAME' VALUE". --render starts the effect (GLOBAL_SETUP,
// PARAMS_SETUP, SEQUENCE_SETUP), applies each --set (a value) and --press (a button) in the
// order given as a user edit, renders frames A to B through the smart render at the given
// depth (8 by default), writes each to the --out name of its number and stops the effect.
// The clip is frames A to B and up to three existing frames on each side, so an effect that
// reads neighbours gets them. A NAME is a parameter's name or "#INDEX"; a popup's VALUE is
// one of its choices or its 1-based number, a check box's 0 or 1, a fixed slider's a
// decimal. --premiere gives the effect Premiere Pro's application id 'PrMr'.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/aehost/world.h"
#include "tools/ofxhost/render_args.h"

namespace qv::aehost {

struct Options : ofxhost::RenderArgs {
  std::string effect;
  bool describe = false;
  Depth depth = Depth::Bits8;
  bool premiere = false;
};

extern const char* const kUsage;

// None, with a message, when `args` (without the program name) are not a command line of
// the form above.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the effect, a frame or a command failed
inline constexpr int kExitUsage = 2;

// Runs a parsed command line; the description goes to `out`, errors to stderr.
int run(const Options& options, std::ostream& out);

}  // namespace qv::aehost
