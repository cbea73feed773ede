// Copyright Quorvane. All rights reserved.
#include "installer/app/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/window/messages.h"
#include "util/utf16.h"

namespace ux2 {

namespace {

constexpr std::uint32_t kClientEdge = qv::platform::WS_EX_CLIENTEDGE;
// ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL, with
// ES_READONLY for the read-only box.
constexpr ControlWindowClass kScrollingMultiLine{L"EDIT", 0x2010C4, kClientEdge};
constexpr ControlWindowClass kScrollingMultiLineReadOnly{L"EDIT", 0x2018C4, kClientEdge};

int zoomedSize(int halfPoints, int numerator, int denominator) {
  const double size = std::round(static_cast<double>(halfPoints) * numerator / denominator);
  return static_cast<int>(std::max(1.0, size));
}

}  // namespace

TextControl::BackerText::BackerText(CGenericControl* parent, bool multiLine) : CTextBox(parent, L"") {
  SetPassword(false);
  SetMultiLine(multiLine);
  SetReadOnly(true);
  SetFontIndex(kFont);
}

const ControlWindowClass* TextControl::BackerText::GetWindowClass() const {
  if (!GetMultiLine() || GetPassword()) return CTextBox::GetWindowClass();
  return GetReadOnly() ? &kScrollingMultiLineReadOnly : &kScrollingMultiLine;
}

void RTFControl::BackerRTF::CreateNativeWindow() {
  CRichTextView::CreateNativeWindow();
  if (!_name.empty()) show();
}

void RTFControl::BackerRTF::load_rtf(const std::string& name) {
  _name = name;
  if (HasWindow()) show();
}

void RTFControl::BackerRTF::show() {
  ShowRtfResource(qv::util::utf8ToWide(_name).c_str());
  SetDocument(zoomed(GetDocument(), 3, 4));
}

RichTextDocument zoomed(RichTextDocument document, int numerator, int denominator) {
  for (RichTextParagraph& paragraph : document.paragraphs) {
    for (RichTextRun& run : paragraph.runs) run.style.halfPoints = zoomedSize(run.style.halfPoints, numerator, denominator);
    paragraph.markStyle.halfPoints = zoomedSize(paragraph.markStyle.halfPoints, numerator, denominator);
  }
  return document;
}

}  // namespace ux2
