// Copyright Quorvane. All rights reserved.
// Text on the clipboard, for the copy buttons and the numeric edit boxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::util {

// The clipboard's text up to its first zero character, or nothing when the clipboard
// holds no text.
std::optional<std::wstring> GetClipboardText();

// Puts `text` on the clipboard in place of whatever it held; answers whether it is there.
bool SetClipboardText(std::wstring_view text);

}  // namespace qv::util
