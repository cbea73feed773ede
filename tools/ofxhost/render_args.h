// Copyright Quorvane. All rights reserved.
// What the command lines of both test hosts (ofxhost, aehost) share: the numbered input and
// output frames, the frames to render and the user edits, in the order given.
//
//   --render IN_%03d.png --frames A-B --out OUT_%03d.png [--set NAME=VALUE | --press NAME]...
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/ofxhost/frame_names.h"

namespace qv::ofxhost {

// One user edit: a value to set, or none for pressing a push button.
struct Edit {
  std::string name;
  std::optional<std::string> value;
};

struct RenderArgs {
  std::optional<FramePattern> input;
  std::optional<FramePattern> output;
  std::optional<FrameRange> frames;
  std::vector<Edit> edits;
};

// None when `option` is none of the options above; otherwise whether `value` is valid for
// it (taken into `args`, or a message in `error`).
std::optional<bool> parseRenderArg(RenderArgs& args, const std::string& option, const std::string& value,
                                   std::string& error);

}  // namespace qv::ofxhost
