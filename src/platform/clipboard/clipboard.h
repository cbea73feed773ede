// Copyright Quorvane. All rights reserved.
// The clipboard's Unicode text.
//
// This stand-in keeps the clipboard inside the process: what one part of the plug-in
// copies, another can paste, from any thread. It holds at most one text; anything else
// a clipboard might hold is, to the plug-in, the same as no text.
#pragma once

#include <optional>
#include <string>

namespace qv::platform {

// Replaces whatever the clipboard holds by `text`, stored as given (embedded zero
// characters included).
void setClipboardText(std::wstring text);

// The clipboard's text, or nothing when it holds none.
std::optional<std::wstring> clipboardText();

void emptyClipboard();

}  // namespace qv::platform
