// Copyright Quorvane. All rights reserved.
// PNG reading with libpng's simplified API, which does every colour-type and bit-depth
// conversion to 8-bit RGBA itself; writing with its full API, which sets the compression
// level. A file is written beside its final name and renamed into place once complete.
#include "tools/png/png_io.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace qv::png {
namespace {

// The most pixels a frame may have: far above any real frame (a 16K frame, 15360 x 8640,
// is half of it), and what bounds the memory one read allocates (1 GiB as 8-bit RGBA). A
// limit of 65535 per side would still let a header claim 2^32 pixels, 16 GiB.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

// Deflate makes at most 1032 bytes of one (a 258-byte match in two bits), and a PNG row
// stores at least one bit per pixel, so a file can't hold more than this many pixels per
// byte: a header claiming more is not believed before its pixels are allocated.
constexpr std::uint64_t kMaxPixelsPerFileByte = 8 * 1032;

// The fastest zlib level, and one row filter (Sub) rather than libpng's trial of all five
// on every row, which costs about as much again at this level: frames are written to be
// read back by the tools, not to be small.
constexpr int kCompressionLevel = 1;
constexpr int kRowFilter = PNG_FILTER_SUB;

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

std::string describe(const std::filesystem::path& path, const std::string& message) {
  return path.string() + ": " + message;
}

// Reads the header of `path` and checks that the image it claims may be allocated.
bool beginRead(const std::filesystem::path& path, PngImage& png, std::string& error) {
  if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) {
    error = describe(path, png.image.message);
    return false;
  }
  const std::uint64_t pixels = std::uint64_t{png.image.width} * png.image.height;
  const std::string claim =
      "claims " + std::to_string(png.image.width) + "x" + std::to_string(png.image.height) + " pixels, more than ";
  std::error_code unknownSize;
  const std::uintmax_t fileBytes = std::filesystem::file_size(path, unknownSize);
  if (pixels > kMaxPixels) {
    error = describe(path, claim + "the " + std::to_string(kMaxPixels) + " a frame may have");
  } else if (!unknownSize && pixels / kMaxPixelsPerFileByte > fileBytes) {
    error = describe(path, claim + "a file of " + std::to_string(fileBytes) + " bytes can hold");
  } else {
    return true;
  }
  return false;
}

// libpng's errors end in a jump back to the encoder; the message is kept for its caller
// in a buffer that asks for no allocation on the way out of libpng.
struct EncodeError {
  std::jmp_buf jump;
  char message[256];
};

[[noreturn]] void onEncodeError(png_structp png, png_const_charp message) {
  auto* error = static_cast<EncodeError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  std::longjmp(error->jump, 1);
}

// `image` as an 8-bit RGBA PNG into `file`, tagged sRGB. Nothing here may own a resource
// a longjmp would skip.
bool encode(std::FILE* file, const RgbaImage& image, EncodeError& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onEncodeError, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(error.message, sizeof error.message, "out of memory");
    return false;
  }
  if (setjmp(error.jump) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) png_write_row(png, image.pixels.data() + y * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A name beside `path` that no other process writes at the same time.
std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
  return path.string() + "." + std::to_string(getpid()) + ".tmp";
}

}  // namespace

std::optional<Size> readPngSize(const std::filesystem::path& path, std::string& error) {
  PngImage png;
  if (!beginRead(path, png, error)) return std::nullopt;
  return Size{static_cast<int>(png.image.width), static_cast<int>(png.image.height)};
}

std::optional<RgbaImage> readPng(const std::filesystem::path& path, std::string& error) {
  PngImage png;
  if (!beginRead(path, png, error)) return std::nullopt;
  png.image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(png.image.width);
  out.height = static_cast<int>(png.image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  if (png_image_finish_read(&png.image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
    error = describe(path, png.image.message);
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
  const std::filesystem::path temporary = temporaryBeside(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = describe(path, "can't create " + temporary.string() + ": " + std::strerror(errno));
    return false;
  }
  EncodeError encodeError{};
  bool written = encode(file, image, encodeError);
  std::string why = encodeError.message;
  if (written && std::fflush(file) != 0) {
    written = false;
    why = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    why = std::strerror(errno);
  }
  std::error_code renamed;
  if (written) std::filesystem::rename(temporary, path, renamed);
  if (written && !renamed) return true;
  if (renamed) why = renamed.message();
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  error = describe(path, why);
  return false;
}

}  // namespace qv::png
