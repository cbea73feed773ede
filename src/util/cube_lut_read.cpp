// Copyright Quorvane. All rights reserved.
// The ".cube" reader: a header of keyword lines, then one line of three numbers per entry.
//
// The text is read in place: lines and tokens are views into it, and the table's whole
// size is reserved as soon as a size is declared, so even a 65-point cube fills without
// reallocating.
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "util/cube_lut.h"

namespace qv::util {
namespace {

// Sizes beyond these are no table anyone makes; a 3D cube of the largest size is 274625
// entries.
constexpr float kMax1DSize = 65536.0F;
constexpr float kMax3DSize = 65.0F;
constexpr std::int32_t kMinSize = 2;

// A header line has a keyword and at most four arguments.
constexpr std::size_t kMaxHeaderTokens = 5;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isSeparator(char c) { return isSpace(c) || c == ','; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t skipSeparators(std::string_view line, std::size_t at) {
  while (at < line.size() && isSeparator(line[at])) ++at;
  return at;
}
std::size_t tokenEnd(std::string_view line, std::size_t at) {
  while (at < line.size() && !isSeparator(line[at])) ++at;
  return at;
}

// A finite 32-bit float written in full in decimal: no sign but "-", no hexadecimal, no
// infinity or NaN, nothing out of the float's range and nothing after the number.
std::optional<float> parseNumber(std::string_view token) {
  float value = 0.0F;
  const char* const end = token.data() + token.size();
  const auto [stop, error] =
      std::from_chars(token.data(), end, value, std::chars_format::general);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

struct HeaderTokens {
  std::array<std::string_view, kMaxHeaderTokens> token;
  std::size_t count = 0;
  bool tooMany = false;  // text remains after the last token taken
};

// Tokens separated by blanks and commas; a token that opens with a double quote runs to the
// next one, both included, so a quoted title with blanks is one token.
HeaderTokens splitHeader(std::string_view line) {
  HeaderTokens tokens;
  std::size_t at = 0;
  while (tokens.count < kMaxHeaderTokens) {
    at = skipSeparators(line, at);
    if (at == line.size()) break;
    std::size_t end = 0;
    if (line[at] == '"') {
      const std::size_t close = line.find('"', at + 1);
      end = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      end = tokenEnd(line, at);
    }
    tokens.token[tokens.count++] = line.substr(at, end - at);
    at = end;
  }
  tokens.tooMany = skipSeparators(line, at) != line.size();
  return tokens;
}

enum class Keyword { none, title, domainMin, domainMax, size1D, size3D, range1D, range3D };

Keyword keywordOf(std::string_view token) {
  if (token == "TITLE") return Keyword::title;
  if (token == "DOMAIN_MIN") return Keyword::domainMin;
  if (token == "DOMAIN_MAX") return Keyword::domainMax;
  if (token == "LUT_1D_SIZE") return Keyword::size1D;
  if (token == "LUT_3D_SIZE") return Keyword::size3D;
  if (token == "LUT_1D_INPUT_RANGE") return Keyword::range1D;
  if (token == "LUT_3D_INPUT_RANGE") return Keyword::range3D;
  return Keyword::none;
}

bool argumentCountFits(Keyword keyword, std::size_t arguments) {
  switch (keyword) {
    case Keyword::title:
      return arguments <= 1;
    case Keyword::domainMin:
    case Keyword::domainMax:
      return arguments == 3;
    case Keyword::size1D:
    case Keyword::size3D:
      return arguments == 1;
    case Keyword::range1D:
    case Keyword::range3D:
      return arguments == 2;
    case Keyword::none:
      break;
  }
  return false;
}

std::size_t entryCount(const CubeLut& lut) {
  const auto size = static_cast<std::size_t>(lut.size);
  return lut.kind == CubeLut::k3D ? size * size * size : size;
}

// Every channel's maximum above its minimum, by a span a float can hold: inputs are scaled
// by the span, and one that overflows would turn them into NaN.
bool domainUsable(const CubeLut& lut) {
  for (std::size_t c = 0; c < 3; ++c) {
    if (!(lut.domainMax[c] > lut.domainMin[c])) return false;
    if (!std::isfinite(lut.domainMax[c] - lut.domainMin[c])) return false;
  }
  return true;
}

class CubeReader {
 public:
  // Handles one line that is neither blank nor a comment.
  CubeLutError line(std::string_view text) {
    if (_inHeader) {
      const HeaderTokens tokens = splitHeader(text);
      const Keyword keyword = keywordOf(tokens.token[0]);
      if (keyword != Keyword::none) return keywordLine(keyword, tokens);
      if (!tokens.token[0].empty() && isLetter(tokens.token[0][0])) {
        return CubeLutError::unknownKeyword;
      }
      _inHeader = false;
      _expected = entryCount(_lut);
    }
    return dataLine(text);
  }

  CubeLutParseResult finish() && {
    if (_lut.size < kMinSize || _lut.table.size() != entryCount(_lut) || !domainUsable(_lut)) {
      return {std::nullopt, CubeLutError::invalidValue};
    }
    return {std::move(_lut), CubeLutError::none};
  }

 private:
  CubeLutError keywordLine(Keyword keyword, const HeaderTokens& tokens) {
    if (tokens.tooMany) return CubeLutError::invalidValue;
    // Up to three arguments are numbers; a fourth only counts against the argument count.
    std::array<float, 3> number{};
    if (keyword != Keyword::title) {
      for (std::size_t i = 1; i < tokens.count && i <= number.size(); ++i) {
        const std::optional<float> value = parseNumber(tokens.token[i]);
        if (!value) return CubeLutError::invalidValue;
        number[i - 1] = *value;
      }
    }
    if (!argumentCountFits(keyword, tokens.count - 1)) return CubeLutError::wrongArguments;
    switch (keyword) {
      case Keyword::title:
      case Keyword::none:
        break;
      case Keyword::domainMin:
        _lut.domainMin = number;
        break;
      case Keyword::domainMax:
        _lut.domainMax = number;
        break;
      case Keyword::size1D:
        return declareSize(CubeLut::k1D, number[0], kMax1DSize);
      case Keyword::size3D:
        return declareSize(CubeLut::k3D, number[0], kMax3DSize);
      case Keyword::range1D:
      case Keyword::range3D: {
        const std::int32_t kind = keyword == Keyword::range1D ? CubeLut::k1D : CubeLut::k3D;
        if (_lut.kind != kind) return CubeLutError::wrongArguments;
        _lut.domainMin = {number[0], number[0], number[0]};
        _lut.domainMax = {number[1], number[1], number[1]};
        break;
      }
    }
    return CubeLutError::none;
  }

  // The size is checked as a float, truncated, before it becomes an integer.
  CubeLutError declareSize(std::int32_t kind, float value, float largest) {
    const float size = std::trunc(value);
    if (!(size >= kMinSize && size <= largest)) return CubeLutError::invalidValue;
    _lut.kind = kind;
    _lut.size = static_cast<std::int32_t>(size);
    _lut.table.reserve(entryCount(_lut));
    return CubeLutError::none;
  }

  CubeLutError dataLine(std::string_view text) {
    CubeRgb entry{};
    std::size_t at = 0;
    for (float& channel : entry) {
      at = skipSeparators(text, at);
      const std::size_t end = tokenEnd(text, at);
      const std::optional<float> value = parseNumber(text.substr(at, end - at));
      if (!value) return CubeLutError::invalidValue;
      channel = *value;
      at = end;
    }
    if (skipSeparators(text, at) != text.size()) return CubeLutError::invalidValue;
    if (_lut.table.size() >= _expected) return CubeLutError::invalidValue;
    _lut.table.push_back(entry);
    return CubeLutError::none;
  }

  CubeLut _lut;
  bool _inHeader = true;
  std::size_t _expected = 0;  // fixed by the first data line
};

}  // namespace

CubeLutParseResult parseCubeLut(std::string_view text) {
  CubeReader reader;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::size_t first = 0;
    while (first < line.size() && isSpace(line[first])) ++first;
    line.remove_prefix(first);
    if (line.empty() || line.front() == '#') continue;
    if (const CubeLutError error = reader.line(line); error != CubeLutError::none) {
      return {std::nullopt, error};
    }
  }
  return std::move(reader).finish();
}

}  // namespace qv::util
