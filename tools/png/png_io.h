// Copyright Quorvane. All rights reserved.
// PNG frames in and out of the tools (the test host, the demo frames), through libpng.
//
// Every PNG libpng can read (grey, palette, RGB, with or without alpha, 8 or 16 bits)
// becomes 8-bit RGBA; frames are written as 8-bit RGBA, at zlib's fastest level. Rows are
// top-down, as the file stores them; the test host turns them into bottom-up images itself.
//
// A file whose header claims more than 2^28 pixels, or more than its size could hold, is
// refused before its pixels are allocated. A frame is written to a file beside its name
// and renamed into place once complete, so a write cut short leaves the name as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::png {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, top row first

  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

struct Size {
  int width = 0;
  int height = 0;

  friend bool operator==(const Size&, const Size&) = default;
};

// None, with a message in `error`, when the file can't be read as a PNG.
std::optional<RgbaImage> readPng(const std::filesystem::path& path, std::string& error);

// The size in the header alone; none, with a message, as for readPng.
std::optional<Size> readPngSize(const std::filesystem::path& path, std::string& error);

// False, with a message in `error`, when the image is empty or inconsistent or the file
// can't be written.
bool writePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error);

}  // namespace qv::png
