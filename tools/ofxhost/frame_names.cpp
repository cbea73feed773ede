// Copyright Quorvane. All rights reserved.
// Frame name patterns and frame ranges.
#include "tools/ofxhost/frame_names.h"

#include <charconv>

#include <fmt/format.h>

namespace qv::ofxhost {
namespace {

// A non-negative decimal number filling the whole text.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so the end check is what rejects "12a".
  // It also takes a minus sign, hence the test for negatives; a number too large for int sets ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<FramePattern> FramePattern::parse(std::string_view text, std::string& error) {
  FramePattern pattern;
  bool found = false;
  // Literal text goes to the prefix until the number field is met, then to the suffix.
  std::string* part = &pattern._prefix;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      part->push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      part->push_back('%');
      ++i;
      continue;
    }
    // %d or %0Nd
    std::size_t j = i + 1;
    int width = 0;
    // One width digit only: "%04d" gives width 4, while "%012d" leaves j on the '2' and is refused
    // below.
    if (j + 1 < text.size() && text[j] == '0' && text[j + 1] >= '1' && text[j + 1] <= '9') {
      width = text[j + 1] - '0';
      j += 2;
    }
    if (j >= text.size() || text[j] != 'd' || found) {
      error = fmt::format("frame pattern \"{}\" needs exactly one %d or %0Nd", text);
      return std::nullopt;
    }
    found = true;
    pattern._width = width;
    part = &pattern._suffix;
    i = j;
  }
  if (!found) {
    error = fmt::format("frame pattern \"{}\" needs exactly one %d or %0Nd", text);
    return std::nullopt;
  }
  return pattern;
}

std::string FramePattern::name(int frame) const {
  // The width is a minimum: with 3, frame 7 becomes 007 and 1234 stays whole; 0 pads nothing.
  return fmt::format("{}{:0{}d}{}", _prefix, frame, _width, _suffix);
}

std::optional<FrameRange> FrameRange::parse(std::string_view text, std::string& error) {
  const std::size_t dash = text.find('-');
  const std::optional<int> first = wholeNumber(text.substr(0, dash));
  // Only the first dash splits: "1-2-3" leaves "2-3", which wholeNumber refuses, and "5" alone
  // gives 5 to 5.
  const std::optional<int> last =
      dash == std::string_view::npos ? first : wholeNumber(text.substr(dash + 1));
  if (!first || !last || *last < *first) {
    error = fmt::format("frame range \"{}\" is not A-B with 0 <= A <= B", text);
    return std::nullopt;
  }
  return FrameRange{*first, *last};
}

}  // namespace qv::ofxhost
