// Copyright Quorvane. All rights reserved.
#include "platform/clipboard/clipboard.h"

#include <mutex>
#include <utility>

namespace qv::platform {
namespace {

// Keeps one optional text in a static that the whole process shares; the set, read and empty calls
// hold its mutex throughout.
struct Clipboard {
  std::mutex mutex;
  std::optional<std::wstring> text;
};

Clipboard& clipboard() {
  static Clipboard instance;
  return instance;
}

}  // namespace

void setClipboardText(std::wstring text) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  c.text = std::move(text);
}

std::optional<std::wstring> clipboardText() {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  // The returned copy is made before the lock is released.
  return c.text;
}

void emptyClipboard() {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  c.text.reset();
}

}  // namespace qv::platform
