// Copyright Quorvane. All rights reserved.
// Effect worlds the simulated host owns: ARGB images of 8, 16 or 32 bits per channel, rows
// top-down as After Effects hands them over, each `rowbytes` apart (the host may pad rows).
//
// After Effects' 16-bit channels run from 0 to 32768 (PF_MAX_CHAN16), not to 65535. A PNG
// frame becomes a world by scaling each 8-bit value v to round(v * 32768 / 255) in 16 bits
// and to v / 255 in floats; back, values are clamped to the channel's range and rounded to
// the nearest 8-bit value.
#pragma once

#include <cstdint>
#include <vector>

#include "host/aex/sdk/ae_effect.h"
#include "tools/png/png_io.h"

namespace qv::aehost {

enum class Depth { Bits8, Bits16, Bits32 };

int channelBits(Depth depth);          // 8, 16 or 32
int pixelBytes(Depth depth);           // 4, 8 or 16
PF_PixelFormat pixelFormat(Depth depth);  // PF_PixelFormat_ARGB32, _ARGB64 or _ARGB128

class World {
 public:
  // Zero-filled; each row `rowPadding` bytes longer than its pixels.
  World(int width, int height, Depth depth, int rowPadding = 0);
  World(const World& other);
  World& operator=(const World& other);
  World(World&&) = default;
  World& operator=(World&&) = default;

  static World fromImage(const png::RgbaImage& image, Depth depth, int rowPadding = 0);
  png::RgbaImage toImage() const;

  PF_EffectWorld* get() { return &_world; }
  const PF_EffectWorld* get() const { return &_world; }
  Depth depth() const { return _depth; }
  int width() const { return _world.width; }
  int height() const { return _world.height; }
  // What the world suite reports for this world: the depth's ARGB format unless set.
  PF_PixelFormat format() const { return _format; }
  void setFormat(PF_PixelFormat format) { _format = format; }

  // Channel c (0 alpha, 1 red, 2 green, 3 blue) of pixel (x, y) scaled to 0..1.
  double channel(int x, int y, int c) const;

 private:
  void bind();

  Depth _depth;
  PF_PixelFormat _format;
  std::vector<std::uint8_t> _pixels;
  PF_EffectWorld _world{};
};

}  // namespace qv::aehost
