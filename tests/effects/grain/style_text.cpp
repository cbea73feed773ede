// Copyright Quorvane. All rights reserved.
#include "effects/grain/style_text.h"

#include <fmt/format.h>

namespace hx {
namespace {

// Turns a style list into the text that the style tests compare character by character. styleText
// writes a numbered heading per style and passes each used block to blockText, which joins the
// curves and has keyframeText write each keyframe. Blocks with slider id 0 and curves without
// keyframes leave no trace.
std::string keyframeText(const StyleKeyframe& k) {
  if (k.mid == kNoMidpoint) return fmt::format("{}→{}", k.from, k.to);
  return fmt::format("{}→{}→{}", k.from, k.mid, k.to);
}

std::string blockText(const StyleSliderBlock& block) {
  std::string text = fmt::format("  - {} ({}): ", block.name, block.sliderId);
  bool first = true;
  for (const StyleCurve& curve : block.curves) {
    if (curve.keyframes.empty()) continue;
    if (!first) text += "; ";
    first = false;
    text += fmt::format("{}: ", curve.paramId);
    for (std::size_t i = 0; i < curve.keyframes.size(); ++i) {
      if (i != 0) text += ", ";
      text += keyframeText(curve.keyframes[i]);
    }
  }
  return text + ".\n";
}

}  // namespace

std::string styleText(const std::vector<Style>& list) {
  std::string text;
  for (std::size_t index = 0; index < list.size(); ++index) {
    const Style& style = list[index];
    std::string code;
    // Reads the id from its top byte down, so 0x636F6C72 becomes colr.
    for (int shift = 24; shift >= 0; shift -= 8) code += static_cast<char>(style.id >> shift & 0xFF);
    text += fmt::format("- {} \"{}\", id 0x{:08X} ({}):\n", index, style.name, style.id, code);
    for (const StyleSliderBlock& block : style.blocks) {
      if (block.sliderId != 0) text += blockText(block);
    }
  }
  return text;
}

}  // namespace hx
