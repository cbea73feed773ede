// Copyright Quorvane. All rights reserved.
#include "util/utf16.h"

namespace qv::util {
namespace {

// Converts text between wide strings holding one code point per element and UTF-16 or UTF-8. The
// encoders pass each element through sanitize first, so surrogates and values above 0x10FFFF never
// reach the bit arithmetic. The decoders check the structure of their input as they go, put U+FFFD
// where it is broken and carry on with what follows. The functions share no state and can be
// called in any order.
constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

char32_t sanitize(char32_t c) { return (c > 0x10FFFF || isSurrogate(c)) ? kReplacement : c; }

}  // namespace

std::u16string toUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const char32_t c = sanitize(static_cast<char32_t>(w));
    if (c >= 0x10000) {
      // Twenty bits remain after the subtraction, ten for each half: U+1F600 gives v = 0xF600,
      // hence 0xD83D and 0xDE00.
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::wstring fromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // The bounds test must come before text[i + 1] is read. A high surrogate without a low one
    // after it is replaced alone, and the next unit is then decoded in its own right.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(isSurrogate(c) ? kReplacement : c));
    }
  }
  return out;
}

std::string wideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const char32_t c = sanitize(static_cast<char32_t>(w));
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::wstring utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    // Smallest code point that needs this sequence length; a smaller result is an overlong form,
    // such as C0 80 for 0.
    char32_t minimum = 0;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, c = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, c = b0 & 0x07, minimum = 0x10000;
    } else {
      // A stray continuation byte or a lead byte of F8 and above costs one replacement and one
      // byte.
      out.push_back(static_cast<wchar_t>(kReplacement));
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= text.size()) break;
      const auto b = static_cast<unsigned char>(text[i + j]);
      if ((b & 0xC0) != 0x80) break;
      c = (c << 6) | (b & 0x3F);
    }
    // Here j counts the bytes accepted, so the byte that broke the sequence is not consumed: E2 82
    // 41 yields U+FFFD, then "A".
    if (j <= static_cast<std::size_t>(extra) || c < minimum) {
      out.push_back(static_cast<wchar_t>(kReplacement));
      i += j;
      continue;
    }
    // Well-formed sequences can still encode a surrogate (ED A0 80) or a value above 0x10FFFF (F4
    // 90 80 80); sanitize replaces those.
    out.push_back(static_cast<wchar_t>(sanitize(c)));
    i += j;
  }
  return out;
}

}  // namespace qv::util
