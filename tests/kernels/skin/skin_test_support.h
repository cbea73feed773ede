// Copyright Quorvane. All rights reserved.
// What the skin kernel tests share: a body of the skin table by public name, working
// pixels made from luma and colour differences, and the working format's conversion to
// 16-bit RGB written out from its definition, and the RGB of a float output pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <string_view>

#include "kernels/skin/skin_kernel_table.h"
#include "kernels/host_format_pixels.h"
#include "kernels/ycc_codec.h"

namespace vl::kernels::test {

inline parallelsdk::xKernelBody skinBody(std::string_view name) {
  const auto row =
      std::find_if(kSkinKernels.begin(), kSkinKernels.end(),
                   [&](const parallelsdk::xKernelRow& r) { return r.publicName == name; });
  EXPECT_NE(row, kSkinKernels.end()) << name;
  return row == kSkinKernels.end() ? nullptr : row->body;
}

// A working pixel of signed luma y, differences cr and cb, and 15-bit alpha.
inline parallelsdk::kernels::YccPixel ycc(std::int32_t y, std::int32_t cr, std::int32_t cb,
                                          std::int32_t alpha15 = 0x7FFF) {
  parallelsdk::kernels::YccPixel p;
  p.luma = static_cast<std::uint16_t>(y < 0 ? -y : y);
  p.alphaSign = static_cast<std::uint16_t>((alpha15 & 0x7FFF) | (y < 0 ? 0x8000 : 0));
  p.cr = static_cast<std::int16_t>(cr);
  p.cb = static_cast<std::int16_t>(cb);
  return p;
}

using Rgb = std::array<std::int32_t, 3>;

// The working format in 16-bit RGB: 1526 Y + 2092 Cr, 1526 Y - 1066 Cr - 516 Cb and
// 1526 Y + 2644 Cb, each (x >> 10) + ((x >> 9) & 2), limited to 0..65535.
inline Rgb referenceRgb(std::int64_t y, std::int64_t cr, std::int64_t cb) {
  const auto ch = [](std::int64_t x) {
    const std::int64_t v = (x >> 10) + ((x >> 9) & 2);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 65535));
  };
  return Rgb{ch(1526 * y + 2092 * cr), ch(1526 * y - 1066 * cr - 516 * cb),
             ch(1526 * y + 2644 * cb)};
}

// The 16-bit RGB of a float RGBA output pixel, which holds v / 65535 exactly enough to
// give v back.
using FloatPixel = parallelsdk::kernels::HostPixel<float>;
inline Rgb rgbOf(const FloatPixel& p) {
  const auto v = [&](int k) { return static_cast<std::int32_t>(std::lround(p.c[k] * 65535.0)); };
  return Rgb{v(0), v(1), v(2)};
}

}  // namespace vl::kernels::test
