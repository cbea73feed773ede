// Copyright Quorvane. All rights reserved.
// Host image storage and its conversions from and to PNG frames.
#include "tools/ofxhost/frame_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ofx/api/image_effect.h"

namespace qv::ofxhost {

// Allocates host images and converts them from and to 8-bit RGBA PNG frames. The two conversions
// mirror each other: both turn the row order over, copy byte pixels unchanged and scale float
// pixels by 255. A frame taken to either depth and back therefore keeps its 8-bit values.
const char* depthName(Depth depth) {
  return depth == Depth::Byte ? kOfxBitDepthByte : kOfxBitDepthFloat;
}

FrameBuffer::FrameBuffer(int w, int h, Depth d)
    : width(w), height(h), depth(d),
      bytes(static_cast<std::size_t>(w) * h * (d == Depth::Byte ? 4 : 16), 0) {}

FrameBuffer toFrameBuffer(const png::RgbaImage& image, Depth depth) {
  FrameBuffer buffer(image.width, image.height, depth);
  const std::size_t rowValues = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    // PNG rows run top-down, so they are read in reverse: with height 4, buffer row 0 takes PNG
    // row 3.
    const std::uint8_t* in = image.pixels.data() + (image.height - 1 - y) * rowValues;
    std::uint8_t* out = buffer.bytes.data() + static_cast<std::size_t>(y) * buffer.rowBytes();
    if (depth == Depth::Byte) {
      std::memcpy(out, in, rowValues);
      continue;
    }
    for (std::size_t i = 0; i < rowValues; ++i) {
      const float value = in[i] / 255.0f;
      // The storage is a byte vector, so memcpy puts the float in without breaking the aliasing
      // rules.
      std::memcpy(out + i * sizeof value, &value, sizeof value);
    }
  }
  return buffer;
}

png::RgbaImage toRgbaImage(const FrameBuffer& buffer) {
  png::RgbaImage image{buffer.width, buffer.height, {}};
  const std::size_t rowValues = static_cast<std::size_t>(buffer.width) * 4;
  image.pixels.resize(rowValues * buffer.height);
  for (int y = 0; y < buffer.height; ++y) {
    const std::uint8_t* in = buffer.bytes.data() + static_cast<std::size_t>(y) * buffer.rowBytes();
    std::uint8_t* out = image.pixels.data() + (buffer.height - 1 - y) * rowValues;
    if (buffer.depth == Depth::Byte) {
      std::memcpy(out, in, rowValues);
      continue;
    }
    for (std::size_t i = 0; i < rowValues; ++i) {
      float value = 0.0f;
      std::memcpy(&value, in + i * sizeof value, sizeof value);
      // NaN fails the comparison and becomes 0.
      const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
      // Rounding keeps the round trip exact, and 0.5 gives 127.5, stored as 128, where truncation
      // would give 127.
      out[i] = static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
    }
  }
  return image;
}

}  // namespace qv::ofxhost
