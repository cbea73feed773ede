// Copyright Quorvane. All rights reserved.
// Writing and reading the flat-region sidecar file.
#include "tools/demoframes/flat_regions.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace qv::demoframes {

// Keeps a list of rectangles as text, one a line, and reads it back. The writer puts a comment
// line first, which the reader skips. The reader is stricter than a plain parse: one bad line
// rejects the whole file, so a caller gets a complete, non-empty list or none.
bool writeFlatRegions(const std::filesystem::path& path, const std::vector<Rect>& regions, std::string& error) {
  std::ofstream out(path);
  out << "# Flat patches of the clean frames, one a line: x y width height (pixels from the top-left corner)\n";
  for (const Rect& r : regions) out << fmt::format("{} {} {} {}\n", r.x, r.y, r.width, r.height);
  // Closing flushes the buffer, so the test below also catches a late write error, as well as a
  // failed open.
  out.close();
  if (!out) {
    error = fmt::format("{}: can't write the flat regions", path.string());
    return false;
  }
  return true;
}

std::optional<std::vector<Rect>> readFlatRegions(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = fmt::format("{}: can't read the flat regions", path.string());
    return std::nullopt;
  }
  std::vector<Rect> regions;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts skipped lines too, so the message gives the line an editor shows.
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos || line.starts_with('#')) continue;
    std::istringstream fields(line);
    Rect r;
    const bool four = static_cast<bool>(fields >> r.x >> r.y >> r.width >> r.height);
    std::string rest;
    // A fifth field such as in "1 2 3 4 5" is refused.
    if (!four || fields >> rest) {
      error = fmt::format("{}:{}: \"{}\" is not \"x y width height\"", path.string(), number, line);
      return std::nullopt;
    }
    // The right and bottom edges can't be checked without the frame's size; measure does that.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0) {
      error = fmt::format("{}:{}: \"{}\" is not a rectangle inside a frame", path.string(), number, line);
      return std::nullopt;
    }
    regions.push_back(r);
  }
  if (regions.empty()) {
    error = fmt::format("{}: no flat region in the file", path.string());
    return std::nullopt;
  }
  return regions;
}

}  // namespace qv::demoframes
