// Copyright Quorvane. All rights reserved.
// The pixels of one host image: RGBA, 8-bit or float, rows bottom-up as OpenFX hosts
// deliver them (row 0 is the bottom row, the image's data pointer is its first pixel,
// row bytes are positive), without padding.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/png/png_io.h"

namespace qv::ofxhost {

enum class Depth { Byte, Float };

const char* depthName(Depth depth);  // kOfxBitDepthByte or kOfxBitDepthFloat

struct FrameBuffer {
  int width = 0;
  int height = 0;
  Depth depth = Depth::Byte;
  std::vector<std::uint8_t> bytes;

  FrameBuffer(int w, int h, Depth d);  // zero-filled

  int pixelBytes() const { return depth == Depth::Byte ? 4 : 16; }
  int rowBytes() const { return width * pixelBytes(); }
};

// A PNG frame as a host image, and back. Floats are the 8-bit values divided by 255;
// going back they are clamped to 0..1 and rounded to the nearest 8-bit value.
FrameBuffer toFrameBuffer(const png::RgbaImage& image, Depth depth);
png::RgbaImage toRgbaImage(const FrameBuffer& buffer);

}  // namespace qv::ofxhost
