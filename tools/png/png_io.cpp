// Copyright Quorvane. All rights reserved.
// PNG reading and writing with libpng's simplified API, which does every colour-type and
// bit-depth conversion to 8-bit RGBA itself.
#include "tools/png/png_io.h"

#include <png.h>

#include <cstring>

namespace qv::png {
namespace {

// Frees libpng's state on every path out.
struct PngImage {
  png_image image;
  PngImage() {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

std::string describe(const std::filesystem::path& path, const png_image& image) {
  return path.string() + ": " + image.message;
}

}  // namespace

std::optional<RgbaImage> readPng(const std::filesystem::path& path, std::string& error) {
  PngImage png;
  if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) {
    error = describe(path, png.image);
    return std::nullopt;
  }
  png.image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(png.image.width);
  out.height = static_cast<int>(png.image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(png.image));
  if (png_image_finish_read(&png.image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
    error = describe(path, png.image);
    return std::nullopt;
  }
  return out;
}

bool writePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    error = path.string() + ": no image or an image of inconsistent size";
    return false;
  }
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width);
  png.image.height = static_cast<png_uint_32>(image.height);
  png.image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&png.image, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
    error = describe(path, png.image);
    return false;
  }
  return true;
}

}  // namespace qv::png
