// Copyright Quorvane. All rights reserved.
// Image descriptors, pixel-format codes and the records through which kernel bodies
// receive images and buffers.
//
// A descriptor says how an image's rows and pixels sit in a block of storage; it never
// owns the storage. TImageInfo and TBufferInfo cross into the kernel bodies (by value on
// the GPU), so their byte layout is fixed. Row offsets are formed at 64-bit width so that
// storage of 2 GiB or more is addressed correctly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/host_device.h"

namespace parallelsdk {

// The pixel-format codes carried by xImageDesc::format. The channel depth is not part of
// the code; it follows from the pixel size.
enum xPixelFormat : std::int32_t {
  kFormatRGB = 0x1,
  kFormatBGR = 0x2,
  kFormatYCC = 0x4,
  kFormatARGB = 0x1001,
  kFormatRGBA = 0x3001,
  kFormatBGRA = 0x3002,
  kFormatVUYA = 0x3200,
  kFormatARGB15 = 0x10000,
  kFormatBGRAHalf = 0x20000,
};

struct xImageDesc {
  std::int32_t x = 0;            // column offset of the first pixel in each storage row
  std::int32_t y = 0;            // row offset of the first row in the storage
  std::int32_t bottomUp = 0;     // 1: the image's first row is the storage's last row
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch = 0;        // bytes from one storage row to the next
  std::int32_t pixelSize = 0;    // bytes per pixel
  std::int32_t planes = 1;
  std::int32_t storageRows = 0;  // read only when bottomUp is 1
  std::int32_t format = 0;       // xPixelFormat code, or a pipeline's own scratch code

  friend bool operator==(const xImageDesc&, const xImageDesc&) = default;
};
static_assert(sizeof(xImageDesc) == 40);

// Byte offset of image row r from the start of the storage, or -1 when the row does not
// exist. Storage rows before the first are never addressed: a negative y clamps to 0.
QV_HD std::int64_t rowOffset(const xImageDesc& d, std::int32_t r) {
  if (r < 0 || r >= d.height) return -1;
  if (d.x == 0 && d.y == 0 && d.bottomUp == 0) {
    return static_cast<std::int64_t>(d.pitch) * r;
  }
  std::int64_t s = static_cast<std::int64_t>(d.y) + r;
  if (s < 0) s = 0;
  if (d.bottomUp == 1) s = static_cast<std::int64_t>(d.storageRows) - 1 - s;
  return static_cast<std::int64_t>(d.pitch) * s;
}

// Pitch of images the compute layer lays out itself: rows start 16-byte aligned.
QV_HD std::int32_t laidOutPitch(std::int32_t width, std::int32_t pixelSize) {
  return (width * pixelSize + 15) / 16 * 16;
}

// How a kernel body receives one image. `data` is a host address on the CPU device and a
// device address on the CUDA device; 0 when the image has no storage.
struct TImageInfo {
  std::uint64_t data = 0;
  std::int32_t allocatedRows = 0;
  xImageDesc desc;
  std::int32_t reserved = 0;

  // First byte of pixel 0 of image row r for a body that reads the image through a pixel
  // type of `pixelBytes` bytes; null when the row does not exist.
  QV_HD std::uint8_t* rowBytes(std::int32_t r, std::int32_t pixelBytes) const {
    const std::int64_t off = rowOffset(desc, r);
    if (off < 0 || data == 0) return nullptr;
    return reinterpret_cast<std::uint8_t*>(data) + off +
           static_cast<std::int64_t>(desc.x) * pixelBytes;
  }

  template <class Pixel>
  QV_HD Pixel* row(std::int32_t r) const {
    return reinterpret_cast<Pixel*>(rowBytes(r, static_cast<std::int32_t>(sizeof(Pixel))));
  }
};
static_assert(sizeof(TImageInfo) == 56 && alignof(TImageInfo) == 8);
static_assert(offsetof(TImageInfo, allocatedRows) == 8 && offsetof(TImageInfo, desc) == 12);

// How a kernel body receives one buffer.
struct TBufferInfo {
  std::uint64_t data = 0;
  std::int32_t size = 0;
  std::int32_t reserved = 0;

  template <class T>
  QV_HD T* as() const {
    return reinterpret_cast<T*>(data);
  }
};
static_assert(sizeof(TBufferInfo) == 16);

}  // namespace parallelsdk
