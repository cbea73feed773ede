// Copyright Quorvane. All rights reserved.
#include "ui/labels/text_box.h"

#include <algorithm>

#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "ui/draw/toolkit_variant.h"

namespace {

constexpr std::uint32_t kClientEdge = qv::platform::WS_EX_CLIENTEDGE;
// One line: ES_WANTRETURN | ES_AUTOHSCROLL; multi-line: ES_WANTRETURN | ES_MULTILINE;
// password: one line with ES_PASSWORD; each with ES_READONLY when read-only.
constexpr ControlWindowClass kSingleLine{L"EDIT", 0x1080, kClientEdge};
constexpr ControlWindowClass kSingleLineReadOnly{L"EDIT", 0x1880, kClientEdge};
constexpr ControlWindowClass kMultiLine{L"EDIT", 0x1004, kClientEdge};
constexpr ControlWindowClass kMultiLineReadOnly{L"EDIT", 0x1804, kClientEdge};
// The installer's multi-line box lists whole files and folders: it also scrolls, with a
// vertical bar (ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL added).
constexpr ControlWindowClass kScrollingMultiLine{L"EDIT", 0x2010C4, kClientEdge};
constexpr ControlWindowClass kScrollingMultiLineReadOnly{L"EDIT", 0x2018C4, kClientEdge};
constexpr ControlWindowClass kPassword{L"EDIT", 0x10A0, kClientEdge};
constexpr ControlWindowClass kPasswordReadOnly{L"EDIT", 0x18A0, kClientEdge};

}  // namespace

const ControlWindowClass* CTextBox::GetWindowClass() const {
  if (_password) return _readOnly ? &kPasswordReadOnly : &kPassword;
  if (_multiLine && qv::ui::installerVariant()) return _readOnly ? &kScrollingMultiLineReadOnly : &kScrollingMultiLine;
  if (_multiLine) return _readOnly ? &kMultiLineReadOnly : &kMultiLine;
  return _readOnly ? &kSingleLineReadOnly : &kSingleLine;
}

void CTextBox::CreateNativeWindow() {
  CGenericControl::CreateNativeWindow();
  if (HasWindow()) qv::platform::sendMessage(NativeWindow(), qv::platform::EM_SETREADONLY, _readOnly, 0);
}

void CTextBox::ReadText(wchar_t* buffer, int size) const {
  if (!buffer || size < 1 || !HasWindow()) return;
  const std::wstring text = qv::platform::getWindowText(NativeWindow());
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = L'\0';
}

void CTextBox::SetBuffer(wchar_t* buffer, int capacity) {
  _boundBuffer = buffer;
  _boundCapacity = capacity;
}

void CTextBox::CopyTextToBuffer() {
  if (_boundBuffer && _boundCapacity) ReadText(_boundBuffer, _boundCapacity - 1);
}
