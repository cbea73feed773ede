// Copyright Quorvane. All rights reserved.
// An offscreen picture: 32-bit pixels, premultiplied alpha, 0xAARRGGBB in native byte
// order (a cairo image surface). Windows paint into one; bitmaps and images are one.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace qv::platform {

class Surface {
 public:
  // Cleared to transparent black; negative sizes count as 0.
  Surface(int width, int height);
  ~Surface();
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width() const;
  int height() const;
  // The stored pixel, premultiplied 0xAARRGGBB; 0 outside the picture.
  std::uint32_t pixel(int x, int y) const;

  // PNG bytes of the picture (alpha kept); the same pixels always give the same bytes.
  std::vector<std::uint8_t> encodePng() const;
  bool writePng(const std::filesystem::path& path) const;
  // None when the bytes are no PNG picture.
  static std::optional<Surface> decodePng(std::span<const std::uint8_t> bytes);
  // From rows of 24-bit blue, green, red triples, top row first, `stride` bytes apart.
  static Surface fromBgr24(const std::uint8_t* rows, int width, int height, int stride);
  // From rows of 32-bit blue, green, red, alpha pixels already premultiplied.
  static Surface fromPremultipliedBgra32(const std::uint8_t* rows, int width, int height,
                                         int stride);

  cairo_surface_t* cairoSurface() const { return _surface; }

 private:
  explicit Surface(cairo_surface_t* adopted) : _surface(adopted) {}
  cairo_surface_t* _surface = nullptr;
};

}  // namespace qv::platform
