// Copyright Quorvane. All rights reserved.
// Comparing and printing YCC pixels in test expectations.
#pragma once

#include <ostream>

#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

inline bool operator==(const YccPixel& a, const YccPixel& b) {
  return a.luma == b.luma && a.alphaSign == b.alphaSign && a.cr == b.cr && a.cb == b.cb;
}

inline std::ostream& operator<<(std::ostream& os, const YccPixel& p) {
  return os << "(" << p.luma << ", 0x" << std::hex << p.alphaSign << std::dec << ", " << p.cr
            << ", " << p.cb << ")";
}

}  // namespace parallelsdk::kernels
