// Copyright Quorvane. All rights reserved.
// Frames as the simulated Premiere host hands them to an effect, made from 8-bit RGBA
// pictures (PNG frames, top row first) and turned back into them.
//
// The CPU render's four formats: BGRA and VUYA, 8-bit or float, four channels in that
// order in memory. Floats are the 8-bit values divided by 255. VUYA is full-range BT.601
// as the effects read it: luma 0..1 (8-bit 0..255); the colour differences (R - Y) / 1.402
// and (B - Y) / 1.772, which span -0.5..0.5, appear 8-bit as 127.5 + 255 x d and in float
// as 2 x d (-1..1). Going back, values are clamped to the 8-bit range and rounded.
//
// A CPU frame has rows of exactly `width` pixels. Stored bottom-up (as Premiere often
// does), the picture's top row is the last row in memory and the row bytes are negative:
// data() is always the top row's first pixel and rowBytes() the step to the next row down.
// GPU frames are BGRA 32-bit float, top row first.
#pragma once

#include <cstddef>
#include <vector>

#include "host/aex/sdk/pr_types.h"
#include "tools/png/png_io.h"

namespace qv::prhost {

// Bytes per pixel of the four CPU formats; 0 for any other format.
int cpuBytesPerPixel(PrPixelFormat format);

class CpuFrame {
 public:
  // Empty (0 x 0) for a format of no CPU render.
  CpuFrame(PrPixelFormat format, int width, int height, bool bottomUp);

  PrPixelFormat format() const { return _format; }
  int width() const { return _width; }
  int height() const { return _height; }
  bool bottomUp() const { return _bottomUp; }
  int rowBytes() const;
  void* data();
  const void* data() const;
  // The pixel at column x of picture row y (0 is the top row).
  std::byte* pixel(int x, int y);
  const std::byte* pixel(int x, int y) const;

 private:
  PrPixelFormat _format;
  int _width;
  int _height;
  bool _bottomUp;
  std::vector<std::byte> _storage;
};

CpuFrame toCpuFrame(const png::RgbaImage& picture, PrPixelFormat format, bool bottomUp);
png::RgbaImage toPicture(const CpuFrame& frame);

std::vector<std::byte> toGpuBytes(const png::RgbaImage& picture);
png::RgbaImage fromGpuBytes(const std::vector<std::byte>& bytes, int width, int height);

}  // namespace qv::prhost
