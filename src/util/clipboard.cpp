// Copyright Quorvane. All rights reserved.
#include "util/clipboard.h"

#include <algorithm>

#include "platform/clipboard/clipboard.h"

namespace qv::util {

// Passes text to and from the platform clipboard, cutting what is read.
std::optional<std::wstring> GetClipboardText() {
  std::optional<std::wstring> text = platform::clipboardText();
  // Without a zero, find gives npos, which erase would throw on; min makes it a no-op.
  if (text) text->erase(std::min(text->find(L'\0'), text->size()));
  return text;
}

bool SetClipboardText(std::wstring_view text) {
  platform::setClipboardText(std::wstring(text));
  return true;
}

}  // namespace qv::util
