// Copyright Quorvane. All rights reserved.
#include "tools/prhost/premiere_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qv::prhost {
namespace {

// Turns 8-bit RGBA pictures into the pixel layouts a filter is handed, and back. Each pixel goes
// through two steps: encode() reorders or converts the colours to four doubles and store() writes
// them as bytes or floats; load() and decode() undo these in reverse order. CPU frames place their
// pixels through CpuFrame::pixel(), which hides the row order, while GPU frames are one packed run
// of float pixels. The luma weights here serve both directions and must add up to 1, or greys
// would gain a colour difference.
constexpr double kRed = 0.299, kGreen = 0.587, kBlue = 0.114;

// Four channels in 0..1 (or the colour differences' range), in memory order.
using Channels = std::array<double, 4>;

bool isVuya(PrPixelFormat format) {
  return format == PrPixelFormat_VUYA_4444_8u || format == PrPixelFormat_VUYA_4444_32f;
}
bool isFloat(PrPixelFormat format) {
  return format == PrPixelFormat_BGRA_4444_32f || format == PrPixelFormat_VUYA_4444_32f;
}

// Clamped before rounding, so the result fits a byte; halves round up, 127.5 to 128.
std::uint8_t toByte(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

// RGBA in 0..1 to the format's channels, before the 8-bit or float encoding.
Channels encode(const std::uint8_t* rgba, PrPixelFormat format) {
  const double r = rgba[0] / 255.0, g = rgba[1] / 255.0, b = rgba[2] / 255.0, a = rgba[3] / 255.0;
  if (!isVuya(format)) return {b, g, r, a};
  const double y = kRed * r + kGreen * g + kBlue * b;
  // Pure red gives y = 0.299 and differences of 0.701 / 1.402 = 0.5 and -0.299 / 1.772 = -0.169;
  // store() writes them in 8 bits as 255, 84, 76 and alpha.
  return {(r - y) / 1.402, (b - y) / 1.772, y, a};
}

void decode(const Channels& c, PrPixelFormat format, std::uint8_t* rgba) {
  double r = c[2], g = c[1], b = c[0];
  if (isVuya(format)) {
    const double y = c[2];
    r = y + 1.402 * c[0];
    b = y + 1.772 * c[1];
    // Green is what remains of the luma once red and blue are taken out, so both must be computed
    // first.
    g = (y - kRed * r - kBlue * b) / kGreen;
  }
  rgba[0] = toByte(r * 255.0);
  rgba[1] = toByte(g * 255.0);
  rgba[2] = toByte(b * 255.0);
  rgba[3] = toByte(c[3] * 255.0);
}

// Channel k of the format as stored, and back: differences (the first two VUYA channels)
// are offset by 127.5 in 8 bits and doubled in float.
void store(const Channels& c, PrPixelFormat format, std::byte* pixel) {
  for (int k = 0; k < 4; ++k) {
    const bool difference = isVuya(format) && k < 2;
    if (isFloat(format)) {
      const float value = static_cast<float>(difference ? 2.0 * c[k] : c[k]);
      // Copied bytewise because the storage is an array of bytes, not of float objects.
      std::memcpy(pixel + 4 * k, &value, sizeof value);
    } else {
      // A zero difference lands on 127.5 and is stored as 128, which load() reads as 0.5 / 255, so
      // an 8-bit VUYA round trip can move a colour by one step.
      pixel[k] = static_cast<std::byte>(toByte(difference ? 127.5 + 255.0 * c[k] : 255.0 * c[k]));
    }
  }
}

Channels load(const std::byte* pixel, PrPixelFormat format) {
  Channels c{};
  for (int k = 0; k < 4; ++k) {
    const bool difference = isVuya(format) && k < 2;
    if (isFloat(format)) {
      float value;
      std::memcpy(&value, pixel + 4 * k, sizeof value);
      c[k] = difference ? value / 2.0 : value;
    } else {
      const double value = std::to_integer<int>(pixel[k]);
      c[k] = difference ? (value - 127.5) / 255.0 : value / 255.0;
    }
  }
  return c;
}

}  // namespace

// The 0 for other formats is what makes the CpuFrame constructor set both dimensions to 0.
int cpuBytesPerPixel(PrPixelFormat format) {
  switch (format) {
    case PrPixelFormat_BGRA_4444_8u:
    case PrPixelFormat_VUYA_4444_8u: return 4;
    case PrPixelFormat_BGRA_4444_32f:
    case PrPixelFormat_VUYA_4444_32f: return 16;
    default: return 0;
  }
}

// A format of no CPU render gives an empty frame.
CpuFrame::CpuFrame(PrPixelFormat format, int width, int height, bool bottomUp)
    : _format(format), _width(cpuBytesPerPixel(format) ? std::max(width, 0) : 0),
      _height(cpuBytesPerPixel(format) ? std::max(height, 0) : 0), _bottomUp(bottomUp),
      _storage(static_cast<std::size_t>(_width) * _height * cpuBytesPerPixel(format)) {}

int CpuFrame::rowBytes() const {
  const int bytes = _width * cpuBytesPerPixel(_format);
  // A bottom-up frame 4 pixels wide in an 8-bit format answers -16.
  return _bottomUp ? -bytes : bytes;
}

std::byte* CpuFrame::pixel(int x, int y) {
  // Bottom-up with a height of 3, picture row 0 is memory row 2. The coordinates aren't checked
  // and must lie inside the frame.
  const int row = _bottomUp ? _height - 1 - y : y;
  return _storage.data() + (static_cast<std::size_t>(row) * _width + x) * cpuBytesPerPixel(_format);
}

// The other overload only computes an address, so casting const away here modifies nothing.
const std::byte* CpuFrame::pixel(int x, int y) const { return const_cast<CpuFrame*>(this)->pixel(x, y); }
// A frame with no rows has no top-left pixel; bottom-up, its row would come out as -1.
void* CpuFrame::data() { return _height > 0 ? pixel(0, 0) : _storage.data(); }
const void* CpuFrame::data() const { return const_cast<CpuFrame*>(this)->data(); }

CpuFrame toCpuFrame(const png::RgbaImage& picture, PrPixelFormat format, bool bottomUp) {
  CpuFrame frame(format, picture.width, picture.height, bottomUp);
  // Runs over the frame's size, not the picture's, so an unsupported format gives an empty frame
  // without touching a pixel.
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      store(encode(&picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4], format), format,
            frame.pixel(x, y));
    }
  }
  return frame;
}

png::RgbaImage toPicture(const CpuFrame& frame) {
  png::RgbaImage picture{frame.width(), frame.height(),
                         std::vector<std::uint8_t>(static_cast<std::size_t>(frame.width()) * frame.height() * 4)};
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      decode(load(frame.pixel(x, y), frame.format()), frame.format(),
             &picture.pixels[(static_cast<std::size_t>(y) * frame.width() + x) * 4]);
    }
  }
  return picture;
}

std::vector<std::byte> toGpuBytes(const png::RgbaImage& picture) {
  // 16 bytes are four floats; the rows follow each other without padding.
  std::vector<std::byte> bytes(static_cast<std::size_t>(picture.width) * picture.height * 16);
  for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * picture.height; ++i) {
    store(encode(&picture.pixels[i * 4], PrPixelFormat_BGRA_4444_32f), PrPixelFormat_BGRA_4444_32f, &bytes[i * 16]);
  }
  return bytes;
}

png::RgbaImage fromGpuBytes(const std::vector<std::byte>& bytes, int width, int height) {
  png::RgbaImage picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  // The second test stops at the last whole pixel in the buffer: 40 bytes for a 2 x 2 picture
  // decode two pixels, and the other two stay zero, transparent black.
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height && (i + 1) * 16 <= bytes.size(); ++i) {
    decode(load(&bytes[i * 16], PrPixelFormat_BGRA_4444_32f), PrPixelFormat_BGRA_4444_32f, &picture.pixels[i * 4]);
  }
  return picture;
}

}  // namespace qv::prhost
