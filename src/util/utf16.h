// Copyright Quorvane. All rights reserved.
// The one pair of conversions between in-memory wide text and fixed UTF-16 bytes, and
// between wide text and the narrow (UTF-8) system code page.
//
// Wide text is std::wstring (UTF-32 on this platform). Where stored bytes are fixed as
// UTF-16 (base64 of UTF-16LE paths, lengths in UTF-16 units, surrogate pairs in JSON
// escapes) callers convert explicitly through these helpers. Invalid input never throws:
// unpaired surrogates and malformed UTF-8 become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace qv::util {

std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);

std::string wideToUtf8(std::wstring_view text);
std::wstring utf8ToWide(std::string_view text);

}  // namespace qv::util
