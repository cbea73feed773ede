// Copyright Quorvane. All rights reserved.
#include "ui/draw/dib_image.h"

#include <cstring>
#include <vector>

namespace {

// Turns the bytes of a device-independent bitmap, with or without its file header, into a drawing
// surface. DecodeDib drops the file header, checks the info header's fields, works out where the
// pixels start and how long a row is, and only then touches pixel data. 24-bit rows go to the
// surface as stored; 32-bit rows are first multiplied by their alpha in a temporary buffer. The
// two byte readers do no bounds checks, so the size tests must come before them.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;     // BI_BITFIELDS: three colour masks follow the header
constexpr std::int32_t kLargestSide = 16384;

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

std::optional<DibImage> DecodeDib(std::span<const std::uint8_t> bytes) {
  // From here on offsets count from the info header, whichever form came in.
  if (bytes.size() >= kFileHeaderSize && bytes[0] == 'B' && bytes[1] == 'M') bytes = bytes.subspan(kFileHeaderSize);
  if (bytes.size() < kInfoHeaderSize) return std::nullopt;
  const std::uint32_t headerSize = u32(bytes, 0);
  const auto width = static_cast<std::int32_t>(u32(bytes, 4));
  const auto rawHeight = static_cast<std::int32_t>(u32(bytes, 8));
  const std::uint16_t bits = u16(bytes, 14);
  const std::uint32_t compression = u32(bytes, 16);
  const std::uint32_t paletteEntries = u32(bytes, 32);
  if (headerSize < kInfoHeaderSize || headerSize > bytes.size() || u16(bytes, 12) != 1) return std::nullopt;
  if (bits != 24 && bits != 32) return std::nullopt;
  if (compression != kUncompressed && !(bits == 32 && compression == kBitFields)) return std::nullopt;
  const bool topDown = rawHeight < 0;
  // Widened before negating, because the lowest 32-bit value has no positive counterpart.
  const std::int64_t height = topDown ? -std::int64_t{rawHeight} : rawHeight;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;

  std::uint64_t offset = headerSize + std::uint64_t{paletteEntries} * 4;
  // With a 40-byte header the three 4-byte masks lie between header and pixels; a longer header
  // already counts them in its size.
  if (compression == kBitFields && headerSize == kInfoHeaderSize) offset += 12;
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits need 15 bytes and take (120 + 31) /
  // 32 * 4 = 16.
  const std::int64_t stride = (std::int64_t{width} * bits + 31) / 32 * 4;
  if (offset + static_cast<std::uint64_t>(stride * height) > bytes.size()) return std::nullopt;

  const std::uint8_t* first = bytes.data() + offset;
  // Rows from the top: a bottom-up bitmap is walked from its last stored row backwards.
  const std::uint8_t* top = topDown ? first : first + (height - 1) * stride;
  const int step = static_cast<int>(topDown ? stride : -stride);
  const int h = static_cast<int>(height);
  if (bits == 24) return DibImage{qv::platform::Surface::fromBgr24(top, width, h, step), false};

  std::vector<std::uint8_t> premultiplied(static_cast<std::size_t>(width) * 4 * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = top + std::ptrdiff_t{y} * step;
    std::uint8_t* out = premultiplied.data() + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
      const int a = in[3];
      // The shift divides by 256: a channel of 200 at alpha 128 becomes 25600 >> 8 = 100.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((in[c] * a) >> 8);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return DibImage{qv::platform::Surface::fromPremultipliedBgra32(premultiplied.data(), width, h, width * 4), true};
}
