// Copyright Quorvane. All rights reserved.
// The flat patches of a generated sequence, kept next to its frames in a small text file
// so that measuring a rendered frame needs nothing but the frames themselves.
//
// The file holds one rectangle a line, "x y width height" in pixels from the top-left
// corner; empty lines and lines starting with '#' are comments.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::demoframes {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr const char* kFlatRegionsFile = "flat_regions.txt";

// False, with a message in `error`, when the file can't be written.
bool writeFlatRegions(const std::filesystem::path& path, const std::vector<Rect>& regions, std::string& error);

// None, with a message naming the file and line, when the file can't be read, a line is
// not four integers, a rectangle is empty or starts left of or above the frame, or the
// file holds no rectangle.
std::optional<std::vector<Rect>> readFlatRegions(const std::filesystem::path& path, std::string& error);

}  // namespace qv::demoframes
