// Copyright Quorvane. All rights reserved.
// libFuzzer harness of the ".cube" reader: any bytes give either a whole, consistent table
// or an error, never a crash, and an accepted cube the writer takes reads back as written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/cube_lut.h"

namespace {

using qv::util::CubeLut;
using qv::util::CubeLutError;
using qv::util::CubeRgb;

bool consistent(const CubeLut& lut) {
  const auto size = static_cast<std::size_t>(lut.size);
  const bool is3D = lut.kind == CubeLut::k3D;
  if (lut.size < 2 || lut.size > (is3D ? 65 : 65536)) return false;
  if (lut.table.size() != (is3D ? size * size * size : size)) return false;
  for (std::size_t c = 0; c < 3; ++c) {
    if (!(lut.domainMax[c] > lut.domainMin[c])) return false;
    if (!std::isfinite(lut.domainMax[c] - lut.domainMin[c])) return false;
  }
  for (const CubeRgb& entry : lut.table) {
    for (const float value : entry) {
      if (!std::isfinite(value)) return false;
    }
  }
  return true;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::util::CubeLutParseResult result = qv::util::parseCubeLut(text);
  check(result.lut.has_value() == (result.error == CubeLutError::none));
  if (!result.lut) return 0;
  check(consistent(*result.lut));
  const std::string written = qv::util::writeCubeLut(*result.lut, std::nullopt);
  if (written.empty()) return 0;
  const qv::util::CubeLutParseResult again = qv::util::parseCubeLut(written);
  check(again.lut && again.lut->kind == CubeLut::k3D && again.lut->size == result.lut->size);
  check(qv::util::writeCubeLut(*again.lut, std::nullopt) == written);
  return 0;
}
