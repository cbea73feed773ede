// Copyright Quorvane. All rights reserved.
#include "ui/values/value_edit_box.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>

#include "platform/window/messages.h"
#include "ui/controls/generic_control.h"
#include "ui/draw/win_control_dc.h"
#include "util/clipboard.h"

namespace {

using namespace qv::platform;

// The caret timer and the number of live boxes that keeps it.
CValueEditBoxTimer* CaretTimer = nullptr;
int LiveBoxes = 0;

// The box's text buffer, the terminating zero included.
constexpr std::size_t kTextBuffer = 20;
// Character edges past the text: its right end, repeated.
constexpr int kTrailingEdges = 5;

constexpr std::uint32_t kKeyDigit0 = 48;
constexpr std::uint32_t kKeyPadDigit0 = 96;
constexpr std::uint32_t kKeyPadPlus = 107;
constexpr std::uint32_t kKeyPadMinus = 109;
constexpr std::uint32_t kKeyEqualsPlus = 187;
constexpr std::uint32_t kKeyMinus = 189;

// The digit of a digit key, or -1.
int DigitOf(std::uint32_t key) {
  // Both digit rows have ten consecutive codes, so subtracting the first gives the digit: 53 and
  // 101 both mean 5.
  if (key >= kKeyDigit0 && key <= kKeyDigit0 + 9) return static_cast<int>(key - kKeyDigit0);
  if (key >= kKeyPadDigit0 && key <= kKeyPadDigit0 + 9) return static_cast<int>(key - kKeyPadDigit0);
  return -1;
}

// A base-10 signed number as wcstol reads it, in 64 bits and saturating at their ends, so
// that a long digit string stays beyond every 32-bit limit instead of wrapping into it.
std::int64_t ParseNumber(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

std::int64_t Magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

void CValueEditBoxTimer::OnTimer() {
  for (CValueEditBox* box : boxes) {
    CGenericControl* owner = box->GetOwner();
    // Just a focused, enabled owner blinks; other boxes keep their caret flag and cost no repaint.
    if (!owner || !owner->IsEnabled() || !owner->HasFocus()) continue;
    box->SetCaretFlag(!box->GetCaretFlag());
    owner->Invalidate(false, false);
  }
}

CValueEditBox::CValueEditBox(CGenericControl* owner, CValueHolder* holder) : CValueComponent(owner, holder) {
  // The first live box creates the shared timer and the last one destroys it, so CaretTimer is
  // valid as long as a box exists.
  if (LiveBoxes++ == 0) {
    CaretTimer = new CValueEditBoxTimer();
    CaretTimer->Start(CValueEditBoxTimer::kPeriod);
  }
  CaretTimer->boxes.insert(this);
}

CValueEditBox::~CValueEditBox() {
  // The box must leave the set before it is gone, or the next tick would use a dangling pointer.
  // This also has to precede the delete below, which destroys the set.
  CaretTimer->boxes.erase(this);
  if (--LiveBoxes == 0) {
    delete CaretTimer;
    CaretTimer = nullptr;
  }
}

void CValueEditBox::FormatValue(wchar_t* buffer, std::size_t size) {
  if (size == 0) return;
  const std::int32_t value = GetValue();
  std::wstring text;
  switch (GetValueHolder()->GetKind()) {
    case kDisplayPlain:
    case kDisplayPercent: text = fmt::format(L"{}", value); break;
    case kDisplaySigned:
    // A signed kind shows 5 as +5, while 0 and -5 get no added sign. The percent kinds add no
    // percent sign, and a kind not listed leaves the text empty.
    case kDisplaySigned | kDisplayPercent: text = fmt::format(L"{}{}", value >= 1 ? L"+" : L"", value); break;
    default: break;
  }
  // One place is kept for the terminating zero, so longer text is cut.
  const std::size_t length = std::min(text.size(), size - 1);
  std::copy_n(text.begin(), length, buffer);
  buffer[length] = L'\0';
}

std::wstring CValueEditBox::ValueText() {
  std::array<wchar_t, kTextBuffer> buffer{};
  FormatValue(buffer.data(), buffer.size());
  return buffer.data();
}

void CValueEditBox::SetCharEdges(const std::vector<int>& edges) {
  if (edges.empty()) {
    _edgeCount = 0;
    return;
  }
  // Room is kept for the repeated right end. The edges 76, 84, 92, 100 of a three-character text
  // are followed by four more 100s, making a count of 8; taking kTrailingEdges off gives the
  // length 3 again.
  const std::size_t count = std::min(edges.size(), _edges.size() - kTrailingEdges);
  std::copy_n(edges.begin(), count, _edges.begin());
  std::fill_n(_edges.begin() + static_cast<std::ptrdiff_t>(count), kTrailingEdges - 1, edges[count - 1]);
  _edgeCount = static_cast<int>(count) - 1 + kTrailingEdges;
}

int CValueEditBox::GetCharIndexAt(int x) const {
  const int length = _edgeCount - kTrailingEdges;
  // The edges come from the last focused paint and are absolute positions, so x must be one too.
  if (length <= 0 || x < _edges[0]) return 0;
  for (int i = 0; i < length; ++i) {
    // A hit on a character puts the caret after it. With edges 76, 84, 92, 100, x 80 gives 1 and x
    // 95 gives 3; 70 gives 0 and 110 gives 3.
    if (_edges[static_cast<std::size_t>(i)] <= x && x < _edges[static_cast<std::size_t>(i) + 1]) return i + 1;
  }
  return length;
}

void CValueEditBox::OnLButtonDown(const CPoint& point) {
  _caret = GetCharIndexAt(point.x);
  // A press alone selects nothing; the anchor is set once a drag reaches another index.
  _anchor = -1;
  _caretFlag = true;
  _selecting = true;
}

void CValueEditBox::OnMouseDrag(const CPoint& point) {
  if (!_selecting) return;
  const int index = GetCharIndexAt(point.x);
  // Needs the caret from before this move, so it precedes the assignment below. A press at 2
  // dragged to 4 selects 2 to 4; dragging back to 2 drops the anchor again.
  if (_anchor == -1 && index != _caret) _anchor = _caret;
  if (index == _anchor) _anchor = -1;
  _caret = index;
  _caretFlag = true;
}

bool CValueEditBox::OnSetCursor(const CPoint& point) {
  CGenericControl* owner = GetOwner();
  if (!owner || !ContainsPoint(point) || !owner->IsEnabled() || !owner->HasFocus()) return false;
  owner->SetIBeamCursor();
  return true;
}

CValueEditBox::Range CValueEditBox::Selection(std::size_t length) const {
  if (_anchor < 0) return {};
  const auto caret = std::min(static_cast<std::size_t>(_caret), length);
  // Both ends are limited to the text, which may have become shorter since they were set. Caret 1
  // with anchor 3 and caret 3 with anchor 1 both give the range 1 to 3.
  const auto anchor = std::min(static_cast<std::size_t>(_anchor), length);
  return {std::min(caret, anchor), std::max(caret, anchor)};
}

void CValueEditBox::DeleteSelection(std::wstring& text) {
  const Range selected = Selection(text.size());
  if (!selected.empty()) {
    text.erase(selected.first, selected.last - selected.first);
    // The caret moves to the gap so that typed or pasted text lands where the selection was.
    _caret = static_cast<int>(selected.first);
  }
  _anchor = -1;
}

bool CValueEditBox::OnKeyDown(std::uint32_t key) {
  std::wstring text = ValueText();
  // The value may have changed since the last key, leaving the caret beyond the new text.
  _caret = std::clamp(_caret, 0, static_cast<int>(text.size()));
  // Saved because EditKey moves the caret before Commit knows whether the value is accepted.
  const int caretBefore = _caret;
  std::int64_t value = 0;
  switch (EditKey(key, text, value)) {
    case Edit::kNone: return MoveKey(key, text.size());
    case Edit::kUnchanged: return true;
    case Edit::kValue: Commit(value, caretBefore); return true;
  }
  return false;
}

// Each edit case turns the key into a candidate value; Commit decides whether it stands.
CValueEditBox::Edit CValueEditBox::EditKey(std::uint32_t key, std::wstring& text, std::int64_t& value) {
  const bool shift = IsShiftKeyDown();
  if (const int digit = DigitOf(key); digit >= 0) {
    const int anchorBefore = _anchor;
    DeleteSelection(text);
    const std::size_t remaining = text.size();
    // A full text takes no further digit.
    if (remaining < kMaxTextLength) {
      text.insert(static_cast<std::size_t>(_caret), 1, static_cast<wchar_t>(L'0' + digit));
      if ((remaining == 2 || remaining == 3) && anchorBefore > 0) text.resize(remaining);
    }
    value = ParseNumber(text);
    // Typing 5 after the 0 in "0" gives "05", value 5 and caret 2; Commit then pulls the caret
    // back to 1, the end of "5".
    ++_caret;
    return Edit::kValue;
  }
  if (key == kKeyPadPlus || (key == kKeyEqualsPlus && shift)) {
    // Plus and minus set the sign instead of toggling it: plus turns -12 into 12, and a second
    // minus leaves -12 alone. On the main keyboard, plus needs Shift and minus must not have it.
    value = Magnitude(ParseNumber(text));
    return Edit::kValue;
  }
  if (key == kKeyPadMinus || (key == kKeyMinus && !shift)) {
    value = -Magnitude(ParseNumber(text));
    return Edit::kValue;
  }
  if (key == VK_DELETE || key == VK_BACK) {
    if (Selection(text.size()).empty()) {
      const bool back = key == VK_BACK;
      // With nothing to remove the key is still consumed, but no value is written.
      if (back ? _caret == 0 : static_cast<std::size_t>(_caret) >= text.size()) return Edit::kUnchanged;
      // Backspace steps left first, so one erase serves both keys: in "123" with caret 2 it leaves
      // "13" and caret 1.
      if (back) --_caret;
      text.erase(static_cast<std::size_t>(_caret), 1);
    } else {
      DeleteSelection(text);
    }
    // An emptied text parses as 0, which Commit refuses when 0 is outside the limits.
    value = ParseNumber(text);
    return Edit::kValue;
  }
  if (!IsCtrlKeyDown()) return Edit::kNone;
  const Range selected = Selection(text.size());
  const std::wstring selectedText = text.substr(selected.first, selected.last - selected.first);
  // The lower-case code of C is the keypad's 3, which types a digit above.
  switch (key) {
    case 'C':
      if (!selected.empty()) qv::util::SetClipboardText(selectedText);
      // Leaving without a commit keeps the selection in place after a copy.
      return Edit::kUnchanged;
    case 'X':
    case 'x':
      // The text is deleted after the clipboard has accepted it, so a failed copy loses nothing.
      if (selected.empty() || !qv::util::SetClipboardText(selectedText)) return Edit::kUnchanged;
      DeleteSelection(text);
      value = ParseNumber(text);
      return Edit::kValue;
    case 'V':
    case 'v': {
      const std::optional<std::wstring> pasted = qv::util::GetClipboardText();
      // Checked before anything is changed, so a refused paste leaves both text and selection as
      // they were.
      if (!pasted || text.size() + pasted->size() > kMaxTextLength) return Edit::kUnchanged;
      DeleteSelection(text);
      text.insert(static_cast<std::size_t>(_caret), *pasted);
      _caret += static_cast<int>(pasted->size());
      // Parsing stops at the first character that is no part of a number: "12ab" gives 12 and "ab"
      // gives 0.
      value = ParseNumber(text);
      return Edit::kValue;
    }
    default: return Edit::kNone;
  }
}

bool CValueEditBox::MoveKey(std::uint32_t key, std::size_t length) {
  // False tells the caller that the box has no use for the key.
  if (key != VK_HOME && key != VK_END && key != VK_LEFT && key != VK_RIGHT) return false;
  if (!IsShiftKeyDown()) {
    _anchor = -1;
  } else if (_anchor == -1) {
    // The first move with Shift fixes the anchor where the caret stands, and later ones keep it.
    // From caret 3, Shift and Left twice select 1 to 3.
    _anchor = _caret;
  }
  const int end = static_cast<int>(length);
  switch (key) {
    case VK_HOME: _caret = 0; break;
    case VK_END: _caret = end; break;
    case VK_LEFT: _caret = std::max(_caret - 1, 0); break;
    default: _caret = std::min(_caret + 1, end); break;
  }
  // Shows the caret at its new place at once instead of waiting for the blink.
  _caretFlag = true;
  return true;
}

void CValueEditBox::Commit(std::int64_t value, int caretBefore) {
  _anchor = -1;
  CValueHolder* holder = GetValueHolder();
  // A value outside the limits is refused, not clamped: with limits 0 to 100, typing 7 after 50
  // gives 507, so 50 stays and the caret returns. The check also makes the narrowing below
  // lossless.
  if (value < holder->GetMinimum() || value > holder->GetMaximum()) {
    _caret = caretBefore;
    return;
  }
  SetValue(static_cast<std::int32_t>(value));
  _caretFlag = true;
  // The text is formatted afresh from the value and may be shorter than what was typed.
  _caret = std::min(_caret, static_cast<int>(ValueText().size()));
}

void CValueEditBox::MeasureEdges(const std::wstring& text, int right) {
  CGenericControl* owner = GetOwner();
  const int font = owner->GetFontIndex();
  int zeroWidth = 0;
  int height = 0;
  WinControlDC::ControlMeasureText(*owner, L"0", font, zeroWidth, height, false);
  const std::size_t length = std::min(text.size(), _edges.size() - kTrailingEdges);
  std::vector<int> edges;
  for (std::size_t i = 0; i < length; ++i) {
    // Measured with a digit appended so that trailing spacing counts as in the drawn text.
    int width = zeroWidth;
    WinControlDC::ControlMeasureText(*owner, text.substr(i) + L"0", font, width, height, false);
    // The text is right-aligned, so a character's left edge is the right end less the width of the
    // text from it onward. With digits 8 wide and right at 100, "123" gives 76, 84 and 92.
    edges.push_back(right - (width - zeroWidth));
  }
  // The closing edge gives a caret behind the last character its position, and leaves one edge
  // even for empty text.
  edges.push_back(right);
  SetCharEdges(edges);
}

void CValueEditBox::Paint(ControlDraw& draw) {
  CGenericControl* owner = GetOwner();
  if (!owner) return;
  const CRect r = GetAbsoluteRect();
  const ColorWord background = owner->GetBackgroundColor(draw);
  draw.FillRect(r, background);
  const CRect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  std::wstring text = ValueText();
  if (owner->IsEnabled() && owner->HasFocus()) {
    CRect field = r;
    draw.FillRect(field, draw.GetBrightTextColor());
    draw.DrawFrame(field, true, false, std::nullopt);
    // Focused, the box shows the number being edited, so the Auto text and hover frame below do
    // not apply.
    PaintFocused(draw, inner, text);
    return;
  }
  ColorWord color = draw.GetTextColor();
  if (!owner->IsEnabled()) {
    color = draw.GetDisabledTextColor();
  } else if (owner->IsHovered()) {
    color = ControlDraw::Lighten(color);
  }
  if (_showAutoForZero && GetValue() == 0) text = L"Auto";
  draw.DrawTextInRect(text, owner->GetFontIndex(), inner, color, kAlignRight, owner->IsEnabled(), color, false);
  if (owner->IsEnabled() && owner->IsHovered()) {
    draw.DrawRect({inner.left - 2, inner.top - 1, inner.right + 2, inner.bottom + 1}, ControlDraw::Darken(background));
  }
}

void CValueEditBox::PaintFocused(ControlDraw& draw, const CRect& inner, const std::wstring& text) {
  const int font = GetOwner()->GetFontIndex();
  const ColorWord ink = draw.GetFallbackColor();
  draw.DrawTextInRect(text, font, inner, ink, kAlignRight, true, ink, false);
  // Measured at each focused paint, before the highlight and caret below read the edges, so they
  // match the text just drawn.
  MeasureEdges(text, inner.right);
  // An index past the stored edges falls back to the last one, the right end.
  const auto edge = [&](std::size_t i) { return _edges[std::min(i, static_cast<std::size_t>(_edgeCount - 1))]; };
  const Range selected = Selection(text.size());
  if (!selected.empty()) {
    const CRect highlight{edge(selected.first), inner.top, edge(selected.last), inner.bottom};
    draw.FillRect(highlight, draw.GetCheckedFaceColor());
    const ColorWord bright = draw.GetBrightTextColor();
    // The highlight covers the text already drawn, so the selected part is drawn again on top in
    // the bright colour.
    draw.DrawTextInRect(text.substr(selected.first, selected.last - selected.first), font, highlight, bright,
                        kAlignRight, true, bright, false);
  }
  if (_caretFlag) {
    // One unit left of the edge, so a caret at the end stays inside the field: edge 100 draws it
    // at 99.
    const int x = edge(static_cast<std::size_t>(_caret)) - 1;
    draw.DrawLine({x, inner.top}, {x, inner.bottom - 1}, ink);
  }
}
