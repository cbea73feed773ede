// Copyright Quorvane. All rights reserved.
// Parsing the render options both test hosts' command lines share.
#include "tools/ofxhost/render_args.h"

#include <fmt/format.h>

namespace qv::ofxhost {

// Takes one option with its value per call, so repeated calls build up args: a repeated --render,
// --out or --frames replaces the earlier one, while --set and --press append to one list that
// keeps their relative order.
std::optional<bool> parseRenderArg(RenderArgs& args, const std::string& option, const std::string& value,
                                   std::string& error) {
  if (option == "--render") {
    args.input = FramePattern::parse(value, error);
    return args.input.has_value();
  }
  if (option == "--out") {
    args.output = FramePattern::parse(value, error);
    return args.output.has_value();
  }
  if (option == "--frames") {
    args.frames = FrameRange::parse(value, error);
    return args.frames.has_value();
  }
  if (option == "--set") {
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = fmt::format("--set needs NAME=VALUE, not \"{}\"", value);
      return false;
    }
    // Only the first equals sign splits: "a=b=c" gives a the text "b=c", and "a=" gives it an
    // empty text.
    args.edits.push_back(Edit{value.substr(0, eq), value.substr(eq + 1)});
    return true;
  }
  if (option == "--press") {
    args.edits.push_back(Edit{value, std::nullopt});
    return true;
  }
  return std::nullopt;
}

}  // namespace qv::ofxhost
