// Copyright Quorvane. All rights reserved.
// Bitmap resources: device-independent bitmaps as a bitmap resource stores them (an info
// header and the pixels), or as a .bmp file (the same after a 14-byte file header).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/drawing/surface.h"

struct DibImage {
  qv::platform::Surface pixels;  // premultiplied by the bitmap's own alpha when it has one
  bool hasAlpha = false;         // 32-bit bitmaps carry alpha; others are opaque
};

// Uncompressed 24- and 32-bit bitmaps, bottom-up or top-down. None for any other kind,
// for truncated data and for sizes beyond 16384 pixels a side.
std::optional<DibImage> DecodeDib(std::span<const std::uint8_t> bytes);
