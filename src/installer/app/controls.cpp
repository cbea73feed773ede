// Copyright Quorvane. All rights reserved.
#include "installer/app/controls.h"

#include <algorithm>
#include <cmath>

#include "util/utf16.h"

namespace ux2 {

namespace {

// Sets up the text box and the rich-text view, and reworks rich-text documents before they are
// displayed. Both load_rtf and window creation lead to show, which loads the named resource,
// indents its paragraphs and then scales the result. The two document functions take their
// argument by value and return the changed copy.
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
  // Indenting comes before zooming, so the indent shrinks with the text: 128 twips end up as 128 *
  // 3 / 4 = 96.
  SetDocument(zoomed(indented(GetDocument(), kIndent), 3, 4));
}

RichTextDocument indented(RichTextDocument document, int twips) {
  for (RichTextParagraph& paragraph : document.paragraphs) paragraph.startIndent = paragraph.rightIndent = twips;
  return document;
}

RichTextDocument zoomed(RichTextDocument document, int numerator, int denominator) {
  for (RichTextParagraph& paragraph : document.paragraphs) {
    for (RichTextRun& run : paragraph.runs) run.style.halfPoints = zoomedSize(run.style.halfPoints, numerator, denominator);
    paragraph.markStyle.halfPoints = zoomedSize(paragraph.markStyle.halfPoints, numerator, denominator);
    // Multiplies before dividing, since 3 / 4 alone is 0 in integers and would wipe out the
    // indent.
    paragraph.startIndent = paragraph.startIndent * numerator / denominator;
    paragraph.rightIndent = paragraph.rightIndent * numerator / denominator;
  }
  return document;
}

}  // namespace ux2
