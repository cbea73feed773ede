// Copyright Quorvane. All rights reserved.
// Effect world storage and its conversions from and to PNG frames.
#include "tools/aehost/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::aehost {

int channelBits(Depth depth) {
  switch (depth) {
    case Depth::Bits8: return 8;
    case Depth::Bits16: return 16;
    case Depth::Bits32: return 32;
  }
  // Reached only by a value outside the three enumerators, which counts as 8 bits.
  return 8;
}

// Four channels of 8 bits to the byte make bits * 4 / 8, hence half the channel bits: 16 gives 8
// bytes.
int pixelBytes(Depth depth) { return channelBits(depth) / 2; }

PF_PixelFormat pixelFormat(Depth depth) {
  switch (depth) {
    case Depth::Bits8: return PF_PixelFormat_ARGB32;
    case Depth::Bits16: return PF_PixelFormat_ARGB64;
    case Depth::Bits32: return PF_PixelFormat_ARGB128;
  }
  return PF_PixelFormat_INVALID;
}

World::World(int width, int height, Depth depth, int rowPadding)
    : _depth(depth), _format(pixelFormat(depth)) {
  _world.width = width;
  _world.height = height;
  // Three 16-bit pixels with 4 bytes of padding take 3 * 8 + 4 = 28 bytes per row, so two rows
  // need 56.
  _world.rowbytes = width * pixelBytes(depth) + rowPadding;
  _world.world_flags = PF_WorldFlag_WRITEABLE | (depth == Depth::Bits8 ? 0 : PF_WorldFlag_DEEP);
  _world.extent_hint = PF_LRect{0, 0, width, height};
  _world.pix_aspect_ratio = PF_RationalScale{1, 1};
  _pixels.assign(static_cast<std::size_t>(_world.rowbytes) * height, 0);
  // Binding has to follow the allocation, which decides the buffer's address.
  bind();
}

World::World(const World& other)
    : _depth(other._depth), _format(other._format), _pixels(other._pixels), _world(other._world) {
  // The copied _world still points at the other world's pixels until this call redirects it to its
  // own.
  bind();
}

World& World::operator=(const World& other) {
  if (this != &other) {
    _depth = other._depth;
    _format = other._format;
    _pixels = other._pixels;
    _world = other._world;
    bind();
  }
  return *this;
}

// Must run after anything that reallocates _pixels. The defaulted moves do without it because a
// moved vector hands over its buffer at the same address.
void World::bind() { _world.data = reinterpret_cast<PF_PixelPtr>(_pixels.data()); }

namespace {

// PNG channel order r, g, b, a; world channel order a, r, g, b.
constexpr int kWorldChannelOfPng[4] = {1, 2, 3, 0};

}  // namespace

World World::fromImage(const png::RgbaImage& image, Depth depth, int rowPadding) {
  World world(image.width, image.height, depth, rowPadding);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = world._pixels.data() + static_cast<std::size_t>(y) * world._world.rowbytes;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* in = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      for (int c = 0; c < 4; ++c) {
        // This counts channels, not bytes: red of pixel 2 is 2 * 4 + 1 = 9, at byte 9, 18 or 36
        // depending on depth.
        const int at = x * 4 + kWorldChannelOfPng[c];
        if (depth == Depth::Bits8) {
          row[at] = in[c];
        } else if (depth == Depth::Bits16) {
          // 255 maps to 32768, which still fits 16 bits unsigned; 128 gives 16448.25, stored as
          // 16448.
          const auto value = static_cast<std::uint16_t>(std::lround(in[c] * double(PF_MAX_CHAN16) / 255.0));
          // Copying bytes avoids a misaligned access, since odd row padding can start a row at an
          // odd address.
          std::memcpy(row + at * 2, &value, sizeof value);
        } else {
          const float value = in[c] / 255.0f;
          std::memcpy(row + at * 4, &value, sizeof value);
        }
      }
    }
  }
  return world;
}

// Coordinates are not range-checked. Floats come back as stored, so they may lie outside 0..1.
double World::channel(int x, int y, int c) const {
  const std::uint8_t* row = _pixels.data() + static_cast<std::size_t>(y) * _world.rowbytes;
  const int at = x * 4 + c;
  switch (_depth) {
    case Depth::Bits8: return row[at] / 255.0;
    case Depth::Bits16: {
      std::uint16_t value = 0;
      std::memcpy(&value, row + at * 2, sizeof value);
      return value / double(PF_MAX_CHAN16);
    }
    case Depth::Bits32: {
      float value = 0.0f;
      std::memcpy(&value, row + at * 4, sizeof value);
      return value;
    }
  }
  return 0.0;
}

// The image rows are packed, so row padding is dropped here.
png::RgbaImage World::toImage() const {
  png::RgbaImage image{width(), height(), {}};
  image.pixels.resize(static_cast<std::size_t>(width()) * height() * 4);
  for (int y = 0; y < height(); ++y) {
    for (int x = 0; x < width(); ++x) {
      std::uint8_t* out = image.pixels.data() + (static_cast<std::size_t>(y) * width() + x) * 4;
      for (int c = 0; c < 4; ++c) {
        const double value = channel(x, y, kWorldChannelOfPng[c]);
        // NaN fails the comparison and becomes 0.
        const double clamped = value > 0.0 ? std::min(value, 1.0) : 0.0;
        // Half rounds up: 0.5 * 255 = 127.5 becomes 128.
        out[c] = static_cast<std::uint8_t>(std::lround(clamped * 255.0));
      }
    }
  }
  return image;
}

}  // namespace qv::aehost
