// Copyright Quorvane. All rights reserved.
#include "platform/drawing/surface.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>

namespace qv::platform {
namespace {

// cairo and the libraries it draws with (pixman, FreeType, fontconfig) keep tables and
// caches for the process that they never free: pixman allocates its implementations as it
// is loaded, cairo and fontconfig their font caches on first use. A host that unloads a
// plug-in would unload them with it and lose that memory, so they stay loaded for the
// process once a plug-in has brought them in (cairo keeps the others it needs).
[[maybe_unused]] const void* const keptCairo = dlopen("libcairo.so.2", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct ByteReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// Fills a new surface row by row; `convert` writes one row of 0xAARRGGBB words.
template <typename Convert>
Surface filled(int width, int height, Convert convert) {
  Surface surface(width, height);
  cairo_surface_t* s = surface.cairoSurface();
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < surface.height(); ++y) {
    convert(y, reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y} * stride));
  }
  cairo_surface_mark_dirty(s);
  return surface;
}

}  // namespace

Surface::Surface(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0),
                                          std::max(height, 0))) {}

Surface::~Surface() {
  if (_surface != nullptr) cairo_surface_destroy(_surface);
}

Surface::Surface(Surface&& other) noexcept : _surface(std::exchange(other._surface, nullptr)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  std::swap(_surface, other._surface);
  return *this;
}

int Surface::width() const { return _surface ? cairo_image_surface_get_width(_surface) : 0; }
int Surface::height() const { return _surface ? cairo_image_surface_get_height(_surface) : 0; }

std::uint32_t Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  cairo_surface_flush(_surface);
  const unsigned char* row =
      cairo_image_surface_get_data(_surface) + std::ptrdiff_t{y} * cairo_image_surface_get_stride(_surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::vector<std::uint8_t> Surface::encodePng() const {
  std::vector<std::uint8_t> bytes;
  if (cairo_surface_write_to_png_stream(_surface, &appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
    bytes.clear();
  }
  return bytes;
}

bool Surface::writePng(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> bytes = encodePng();
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::optional<Surface> Surface::decodePng(std::span<const std::uint8_t> bytes) {
  ByteReader reader{bytes};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(&readBytes, &reader);
  if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(decoded);
    return std::nullopt;
  }
  // Pictures without alpha decode as RGB24; every surface of ours is ARGB32.
  Surface surface(cairo_image_surface_get_width(decoded), cairo_image_surface_get_height(decoded));
  cairo_t* cr = cairo_create(surface.cairoSurface());
  cairo_set_source_surface(cr, decoded, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(decoded);
  return surface;
}

Surface Surface::fromBgr24(const std::uint8_t* rows, int width, int height, int stride) {
  return filled(width, height, [&](int y, std::uint32_t* out) {
    const std::uint8_t* in = rows + std::ptrdiff_t{y} * stride;
    for (int x = 0; x < width; ++x, in += 3) {
      out[x] = 0xFF000000u | (std::uint32_t{in[2]} << 16) | (std::uint32_t{in[1]} << 8) | in[0];
    }
  });
}

Surface Surface::fromPremultipliedBgra32(const std::uint8_t* rows, int width, int height,
                                         int stride) {
  return filled(width, height, [&](int y, std::uint32_t* out) {
    const std::uint8_t* in = rows + std::ptrdiff_t{y} * stride;
    for (int x = 0; x < width; ++x, in += 4) {
      out[x] = (std::uint32_t{in[3]} << 24) | (std::uint32_t{in[2]} << 16) |
               (std::uint32_t{in[1]} << 8) | in[0];
    }
  });
}

}  // namespace qv::platform
