// Copyright Quorvane. All rights reserved.
// The ".cube" writer of exported cubes: two comment lines with the date, the size, and
// one line per entry with eight decimals per channel. Eight decimals are finer than a
// float's steps over 0..1, so the text reads back to a table that writes the same bytes.
#include <cmath>
#include <cstddef>
#include <ctime>
#include <iterator>

#include <fmt/format.h>

#include "util/cube_lut.h"

namespace qv::util {
namespace {

// One data line at most: "-0.12345678 " three times, wider only for values far outside 0..1.
constexpr std::size_t kTypicalLineBytes = 36;

std::string dateLine(const std::optional<std::chrono::year_month_day>& date) {
  if (!date || !date->ok()) return "\n";
  return fmt::format("#Created On: {:04}-{:02}-{:02}\n", static_cast<int>(date->year()),
                     static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
}

bool isFinite(const CubeRgb& entry) {
  return std::isfinite(entry[0]) && std::isfinite(entry[1]) && std::isfinite(entry[2]);
}

}  // namespace

std::optional<std::chrono::year_month_day> localDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    return std::nullopt;
  }
  return std::chrono::year{local.tm_year + 1900} /
         std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

std::string writeCubeLut(const CubeLut& lut, std::optional<std::chrono::year_month_day> date) {
  if (lut.size < kMinWrittenCubeSize || lut.size > kMaxWrittenCubeSize) return {};
  const auto size = static_cast<std::size_t>(lut.size);
  if (lut.table.size() != size * size * size) return {};
  for (const CubeRgb& entry : lut.table) {
    if (!isFinite(entry)) return {};
  }
  std::string text = "#Quorvane Halvix LUT\n" + dateLine(date);
  text.reserve(text.size() + 32 + lut.table.size() * kTypicalLineBytes);
  fmt::format_to(std::back_inserter(text), "\nLUT_3D_SIZE {}\n\n", lut.size);
  for (const CubeRgb& entry : lut.table) {
    fmt::format_to(std::back_inserter(text), "{:.8f} {:.8f} {:.8f}\n", entry[0], entry[1],
                   entry[2]);
  }
  return text;
}

}  // namespace qv::util
