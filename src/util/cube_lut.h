// Copyright Quorvane. All rights reserved.
// ".cube" colour look-up tables: the in-memory table, the reader of the text format and the
// writer of the grain effect's exported cubes, and one loaded file of the user's LUT list.
//
// Reading and writing are pure functions over text: the callers read and store the files
// (capped and checked, util/files.h). A ".cube" text comes from the user's folders and is
// treated as hostile: the reader never raises, rejects every number that is not a finite
// 32-bit float, checks sizes before it turns them into integers, and answers either a
// whole table or none.
//
// The table lives here, below the runner, because both the grain run (which applies the
// parsed table) and the grain effect (which loads and exports files) use it.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::util {

using CubeRgb = std::array<float, 3>;  // R, G, B

struct CubeLut {
  enum Kind : std::int32_t { k1D = 0, k3D = 1 };
  std::int32_t kind = k1D;
  // Entries per axis: the entry count of a 1D table, the edge length of a 3D cube.
  std::int32_t size = 0;
  CubeRgb domainMin{0.0F, 0.0F, 0.0F};
  CubeRgb domainMax{1.0F, 1.0F, 1.0F};
  // `size` entries (1D) or size³ entries (3D) in file order: red index fastest, then
  // green, then blue.
  std::vector<CubeRgb> table;
};

enum class CubeLutError : std::int32_t {
  none = 0,
  // A number that does not parse, a size out of range, a malformed or surplus data line, a
  // keyword line among the data or with too many tokens, data before any size, a missing
  // entry, a domain whose maximum is not above its minimum, an empty text.
  invalidValue = 2,
  // A word before the data that is not one of the keywords.
  unknownKeyword = 3,
  // A keyword with the wrong number of arguments, or an input range of the other kind.
  wrongArguments = 4,
};

struct CubeLutParseResult {
  std::optional<CubeLut> lut;  // only when the whole text was accepted
  CubeLutError error = CubeLutError::none;
};

// Reads a whole ".cube" text, in any line-ending convention. The first failing line decides
// the error; nothing of a failed text is kept.
CubeLutParseResult parseCubeLut(std::string_view text);

// Sizes the writer accepts: the cubes the grain effect exports are 17, 33 or 65 points.
inline constexpr std::int32_t kMinWrittenCubeSize = 17;
inline constexpr std::int32_t kMaxWrittenCubeSize = 65;

// Today's calendar date in the system's local time zone; nothing when it can't be told.
std::optional<std::chrono::year_month_day> localDate();

// The ".cube" text of a 3D table (the kind is not looked at), dated `date` in its header,
// with an empty line for an unknown date. Empty, which the caller takes as a failed export,
// when the size is outside kMinWrittenCubeSize..kMaxWrittenCubeSize, the table doesn't hold
// size³ entries, or an entry is not finite: such a text would not read back.
std::string writeCubeLut(const CubeLut& lut,
                         std::optional<std::chrono::year_month_day> date = localDate());

// One file of the user's LUT list.
struct CubeLutEntryType {
  std::string name;  // the file's stem, as the user sees it and the list sorts it
  std::filesystem::path path;
  CubeLut lut;
};

using CubeLutList = std::vector<CubeLutEntryType>;

// Entry `index` (0-based); null when the list has no such entry, so an index kept from a
// longer list names no LUT.
inline const CubeLutEntryType* lutEntryAt(const CubeLutList& list, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(index)];
}

}  // namespace qv::util
