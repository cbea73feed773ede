// Copyright Quorvane. All rights reserved.
// Numbered frame files: a printf-like name pattern with one frame number in it
// ("IN_%03d.png"), and a frame range "A-B".
//
// Only "%d" and "%0Nd" (N from 1 to 9) stand for the number, and "%%" for a percent
// sign; any other use of "%" makes the pattern invalid. The pattern is never handed to
// printf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::ofxhost {

class FramePattern {
 public:
  // None, with a message in `error`, unless the text holds exactly one number field.
  static std::optional<FramePattern> parse(std::string_view text, std::string& error);

  std::string name(int frame) const;

 private:
  std::string _prefix;
  std::string _suffix;
  int _width = 0;
};

struct FrameRange {
  int first = 0;
  int last = 0;

  std::int64_t count() const { return std::int64_t{last} - first + 1; }

  // True when `visit(frame)` is, for each frame from first to last in order; stops at the
  // first false. It never steps past `last`, so a range ending at the largest int ends.
  template <class Visit>
  bool everyFrame(Visit visit) const {
    if (last < first) return true;
    for (int frame = first;; ++frame) {
      if (!visit(frame)) return false;
      if (frame == last) return true;
    }
  }

  // "A-B" with 0 <= A <= B, or a single frame "A"; none, with a message, otherwise.
  static std::optional<FrameRange> parse(std::string_view text, std::string& error);

  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

}  // namespace qv::ofxhost
