// Copyright Quorvane. All rights reserved.
// The command line of ofxhost.
//
//   ofxhost BUNDLE --list
//   ofxhost BUNDLE --describe
//   ofxhost BUNDLE --render IN_%03d.png --frames A-B --out OUT_%03d.png
//           [--set NAME=VALUE | --press NAME]... [--depth byte|float]
//   common: [--host NAME] [--host-version A.B.C] [--trace FILE] [--strict]
//
// --list names the bundle's plug-ins without loading them. --describe loads the first
// plug-in, describes it in the Filter context and prints every property of the effect,
// its clips and its parameters. --render also creates an instance, applies each --set
// (a value) and --press (a push button) as a user edit, in the order given, renders
// frames A to B (each written to the --out name of its number) and shuts the plug-in
// down. The source clip is frames A to B and the run of frames around them (feeds.h).
// --describe and --render may be combined. --strict makes the host a strict one
// (host.h): it serves only declared frames and fails the run at any breach of the
// standard.
//
// An --out or --trace that names a file of the source clip, however spelled, is a usage
// error found before anything is written. A trace line that can't be written fails the
// run.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/ofxhost/frame_buffer.h"
#include "tools/ofxhost/frame_names.h"
#include "tools/ofxhost/object_properties.h"
#include "tools/ofxhost/render_args.h"

namespace qv::ofxhost {

struct Options : RenderArgs {
  bool help = false;
  std::filesystem::path bundle;
  bool list = false;
  bool describe = false;
  Depth depth = Depth::Byte;
  HostIdentity host;
  std::optional<std::filesystem::path> trace;
  bool strict = false;
};

extern const char* const kUsage;

// None, with a message, when `args` (without the program name) are not a command line
// of the form above.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the bundle, a frame or the plug-in failed
inline constexpr int kExitUsage = 2;

// Runs a parsed command line; listings and descriptions go to `out`, errors to stderr.
int run(const Options& options, std::ostream& out);

}  // namespace qv::ofxhost
