// Copyright Quorvane. All rights reserved.
// Tabs, pages, layout, painting and mouse handling of the tab bar.
#include "ui/tabs/tab_bar.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ui/controls/generic_dialog.h"
#include "ui/draw/win_control_dc.h"

namespace {

// Without close buttons a tab is two pixels wider, so its text keeps clear of the outline.
constexpr int kPlainTabExtra = 2;
// The close button's width and the gap before the next tab's measure in the fit test.
constexpr int kFitCloseExtra = 17;
constexpr int kTabGap = 3;

}  // namespace

// The button's parent is the bar, not its tab, so `strip` is the way back from a clicked button to
// the tab it sits on.
CTabCloseButton::CTabCloseButton(CTabBar* bar, CTabStrip* owner) : CPushButton(bar, L"x"), strip(owner), _bar(bar) {}

// Follows the bar, so the "x" greys out together with the tab texts.
bool CTabCloseButton::IsEnabled() const { return _bar->IsEnabled(); }

// Only raises a flag. The bar's OnLButtonUp reads and clears it, so OnCloseTab is not called from
// inside the button's own click handling.
void CTabCloseButton::OnClick(const CPoint&) { closeRequested = true; }

void CTabCloseButton::PaintContent(ControlDraw& draw, const CRect& rect) {
  CRect s = rect;
  if (pressed) s = {s.left + 1, s.top + 1, s.right + 1, s.bottom + 1};
  // Centres a glyph five pixels wide: with left 100 and width 15, c is 105. The hover frame then
  // spans 102 to 114 and stays inside the button.
  const int c = s.left + (s.Width() - 5) / 2;
  const int a = s.top + (s.Height() - 5) / 2;
  const ColorWord color = IsEnabled() ? draw.GetTextColor() : draw.GetDisabledTextColor();
  draw.DrawLine({c, a - 1}, {c + 5, a + 4}, color);
  draw.DrawLine({c + 5, a - 1}, {c, a + 4}, color);
  if (hovered) draw.DrawRect({c - 3, a - 4, c + 9, a + 8}, color);
}

CTabStrip::CTabStrip(CTabBar* bar, const wchar_t* text, void* data)
    : CGenericControl(bar, text), _data(data), _closeButton(bar, this) {}

void CTabStrip::OnWindowCreated() {
  if (_page) _page->OnWindowCreated();
}

void CTabStrip::Show(bool show) {
  if (_page) _page->Show(show);
}

void CTabStrip::Enable(bool enable) {
  if (_page) _page->Enable(enable);
}

CTabBar::CTabBar(CGenericControl* parent) : CGenericContainer(parent, L"") { SetHeight(kStripHeight); }

// The bar's own text is kept apart because ApplyTooltip overwrites the control's tooltip with that
// of the tab under the pointer. Null is stored as an empty string, since a std::wstring must not
// be built from null.
void CTabBar::SetTooltipText(const wchar_t* text) {
  _ownTooltip = text ? text : L"";
  CGenericContainer::SetTooltipText(text);
}

CFilterParamGroup* CTabBar::GetPageContainer() {
  // Null is also returned while there is no parent. A refused container leaves the field null, so
  // the next call tries again.
  if (_pageContainer || !GetParent()) return _pageContainer;
  _pageContainer = CreateParamGroup(GetParent(), L"");
  if (_pageContainer) {
    _pageContainer->SetMargin(0);
    _pageContainer->SetShowHeader(false);
    _pageContainer->SetLayoutType(kLayoutOverlay);
    // Applies a height that SetPageHeight may have stored before the container existed.
    _pageContainer->SetHeight(_pageHeight);
  }
  return _pageContainer;
}

void CTabBar::SetPageHeight(int height) {
  _pageHeight = height;
  if (_pageContainer) _pageContainer->SetHeight(height);
}

CTabStrip* CTabBar::AddTab(const wchar_t* text, void* data, const wchar_t* tooltip, bool withPage) {
  auto* strip = new CTabStrip(this, text, data);
  strip->SetTooltipText(tooltip);
  // The strip goes in first: a refused tab must not leave an orphan page behind.
  if (!Add(strip)) return nullptr;
  // Failing to get a container or page does not fail the tab: it is returned with a null page,
  // which users of GetPage must check. The new page is not hidden here and the tab is not
  // selected; SelectTab and Show decide which page is visible.
  if (withPage) {
    if (CFilterParamGroup* container = GetPageContainer()) {
      if (CFilterParamGroup* page = CreateParamGroup(container, L"")) {
        page->SetHorizontalAlignment(kAlignFillInside);
        page->SetVerticalAlignment(kAlignStart);
        page->SetShowHeader(false);
        page->SetMargin(0);
        strip->SetPage(page);
      }
    }
  }
  return strip;
}

// The cast is unchecked, so every child of the bar must be a CTabStrip, as those added by AddTab
// are.
CTabStrip* CTabBar::GetTab(int index) const { return static_cast<CTabStrip*>(GetChildAt(index)); }

// Hides every page before showing one, because the pages overlay each other. Selecting the current
// tab again runs the same steps and returns true. The bar itself is not redrawn and the dialog is
// not told; OnLButtonDown does both after a click.
bool CTabBar::SelectTab(int index) {
  if (index < 0 || index >= GetTabCount()) return false;
  for (int i = 0; i < GetTabCount(); ++i) {
    if (CFilterParamGroup* page = GetTab(i)->GetPage()) page->Show(false);
  }
  _currentIndex = index;
  if (CFilterParamGroup* page = GetTab(index)->GetPage()) {
    page->Show(true);
    page->Invalidate(true, false);
  }
  // Scrolling waits for the next Paint, because tab rectangles are only up to date after
  // LayoutTabs.
  _ensureVisiblePending = true;
  return true;
}

std::wstring CTabBar::GetTabText(int index) const {
  const CTabStrip* strip = GetTab(index);
  return strip ? strip->GetText() : std::wstring();
}

void* CTabBar::GetTabData(int index) const {
  const CTabStrip* strip = GetTab(index);
  return strip ? strip->GetData() : nullptr;
}

// The base call sizes the window to the strip, then the stored rectangle gets its full height
// back. With top 10, bottom 400 and height 35, the base receives 10 to 45 while the stored bottom
// ends at 400. Code that needs the strip's height must therefore not take it from the stored
// rectangle.
void CTabBar::SetRect(const CRect& rect) {
  _fullRect = rect;
  CGenericContainer::SetRect({rect.left, rect.top, rect.right, rect.top + GetHeight()});
  GetRectRef() = {GetRectRef().left, rect.top, GetRectRef().right, rect.bottom};
}

void CTabBar::CreateChildren(bool runHook) {
  CGenericContainer::CreateChildren(runHook);
  CreateNativeWindow();
  // Repeats the last rectangle now that the window exists, so the window gets the strip's height
  // and not the full stored one.
  SetRect(_fullRect);
}

// Pages are switched here one by one, because CTabStrip::Show passes its flag on to the page:
// showing all strips would reveal all pages at once.
void CTabBar::Show(bool show) {
  CGenericControl::Show(show);
  for (int i = 0; i < GetTabCount(); ++i) {
    if (CFilterParamGroup* page = GetTab(i)->GetPage()) page->Show(show && i == _currentIndex);
  }
}

CRect CTabBar::StripClientRect() const {
  if (HasWindow()) return GetClientRect();
  // Without a window only the width comes from the stored rectangle, as its height covers more
  // than the strip.
  return {0, 0, CGenericControl::CopyRect().Width(), GetHeight()};
}

void CTabBar::MeasureTabText(const std::wstring& text, int& width, int& height) const {
  width = 0;
  height = 0;
  WinControlDC::ControlMeasureText(const_cast<CTabBar&>(*this), text, GetFontIndex(), width, height, false);
}

// Works in two passes: the first measures the tabs and adds up the width they would need if each
// had a close button, the second places them from left to right. When that total is too wide, only
// the current tab keeps its button. A single tab gets none.
void CTabBar::LayoutTabs() {
  const int count = GetTabCount();
  if (count == 0) return;
  const CRect c = StripClientRect();
  const bool closable = _closeButtonsEnabled && count > 1;
  const int plainExtra = _closeButtonsEnabled ? 0 : kPlainTabExtra;

  std::vector<int> textWidth(count);
  std::vector<int> heightOf(count);
  int total = _leftMargin;
  for (int i = 0; i < count; ++i) {
    int w = 0;
    int h = 0;
    MeasureTabText(GetTab(i)->GetText(), w, h);
    textWidth[i] = w;
    // A tab height of 0 means that the height follows the text, plus 6 pixels.
    heightOf[i] = _tabHeight != 0 ? _tabHeight : h + 6;
    total += w + plainExtra + heightOf[i] / 2 + kFitCloseExtra;
  }
  const bool allFit = !closable || total <= c.Width();

  int x = c.left + _leftMargin;
  for (int i = 0; i < count; ++i) {
    CTabStrip* strip = GetTab(i);
    const bool shown = closable && (allFit || i == _currentIndex);
    strip->GetCloseButton().Show(shown);
    // With text 60 wide, height 32 and a shown button, the width is 60 + 0 + 16 + 15 = 91. A first
    // tab at x 6 then ends at 97 and the next starts at 100.
    const int width = textWidth[i] + plainExtra + heightOf[i] / 2 + (shown ? CTabCloseButton::kWidth : 0);
    const int height = heightOf[i] - 2;
    strip->SetRect({x, c.bottom - height, x + width, c.bottom});
    x += width + kTabGap;
  }
}

void CTabBar::Paint(ControlDraw& draw) {
  const CRect c = StripClientRect();
  draw.SetClipRect(c);
  draw.FillRect({c.left, c.top, c.right, c.bottom - 1}, draw.GetRole5Color());
  if (_topLine) draw.DrawLine({c.left, c.top}, {c.right, c.top}, ControlDraw::Darken(draw.GetRole5Color()));
  const int count = GetTabCount();
  if (count == 0) return;

  LayoutTabs();
  // Must follow LayoutTabs, whose rectangles it reads, and precede the drawing, which uses the new
  // offset. That is why no further refresh is requested.
  if (_ensureVisiblePending && _currentIndex != -1) {
    EnsureTabVisible(_currentIndex, false);
    _ensureVisiblePending = false;
  }
  // Runs from right to left, so where outlines touch, the left tab is drawn over its right
  // neighbour.
  for (int i = count - 1; i >= 0; --i) {
    CTabStrip* strip = GetTab(i);
    DrawTab(draw, *strip, strip->GetText(), strip->CopyRect(), i == _currentIndex, i);
  }
  draw.DrawLine({c.left, c.bottom - 1}, {c.right, c.bottom - 1}, draw.GetCheckedFaceColor());
  if (IsEnabled()) draw.DrawLine({c.left, c.bottom - 2}, {c.right, c.bottom - 2}, draw.GetRole9Color());
  // Drawn again over its neighbours' outlines and the base lines.
  if (CTabStrip* current = GetTab(_currentIndex)) {
    DrawTab(draw, *current, current->GetText(), current->CopyRect(), true, _currentIndex);
  }
}

void CTabBar::DrawTab(ControlDraw& draw, CTabStrip& strip, const std::wstring& text, const CRect& rect,
                      bool selected, int index) {
  // Tab rectangles are stored unscrolled; every x drawn below has the offset taken off first.
  const int o = _scrollOffset;
  const int l = rect.left - o;
  const int r = rect.right - o;
  const int t = rect.top;
  const int b = rect.bottom;
  const bool enabled = IsEnabled();
  draw.FillRect({l, t, r, b}, GetBackgroundColor(draw));
  const std::array<CPoint, 6> outline{{{l, b - 1}, {l, t}, {l + 1, t - 1}, {r - 1, t - 1}, {r, t}, {r, b - 1}}};
  draw.DrawPolylineGdi(outline, selected ? draw.GetCheckedFaceColor() : draw.GetRole9Color());
  if (selected && enabled) {
    const std::array<CPoint, 6> outer{
        {{l - 1, b - 2}, {l - 1, t - 1}, {l, t - 2}, {r, t - 2}, {r + 1, t - 1}, {r + 1, b - 2}}};
    draw.DrawPolylineGdi(outer, draw.GetRole9Color());
  }

  CTabCloseButton& close = strip.GetCloseButton();
  CRect textRect{l + 2, t + 1, r, b};
  if (_closeButtonsEnabled) textRect.left += 3;
  if (close.IsVisible()) textRect.right -= CTabCloseButton::kWidth;
  // The selected tab's text moves up and left by one pixel, and its close button moves along,
  // being placed from this rectangle.
  if (selected && enabled) textRect = {textRect.left - 1, textRect.top - 1, textRect.right - 1, textRect.bottom - 1};
  const ColorWord color = enabled ? draw.GetTextColor() : draw.GetDisabledTextColor();
  draw.DrawTextInRect(text, GetFontIndex(), textRect, color, kAlignCenter, enabled, color, false);

  if (close.IsVisible()) {
    // Unlike the tab's rectangle, the button's is stored already scrolled, exactly where it is
    // drawn. CloseButtonAt relies on this and must not subtract the offset again.
    close.SetRect({textRect.right, textRect.top, textRect.right + CTabCloseButton::kWidth, textRect.bottom});
    close.PaintContent(draw, close.CopyRect());
  }
  // The last tab's right edge tells whether anything lies beyond the strip, so both scroll flags
  // are updated only when that tab is drawn.
  if (index == GetTabCount() - 1) {
    const CRect c = StripClientRect();
    _scrolled = o != 0;
    _moreRight = r > c.right;
  }
}

int CTabBar::TabIndexAt(const CPoint& point) const {
  for (int i = 0; i < GetTabCount(); ++i) {
    const CRect r = GetTab(i)->CopyRect();
    if (ContainsEdgesIncluded({r.left - _scrollOffset, r.top, r.right - _scrollOffset, r.bottom}, point)) return i;
  }
  return -1;
}

CTabCloseButton* CTabBar::CloseButtonAt(const CPoint& point) {
  for (int i = 0; i < GetTabCount(); ++i) {
    CTabCloseButton& close = GetTab(i)->GetCloseButton();
    if (close.IsVisible() && ContainsEdgesIncluded(close.CopyRect(), point)) return &close;
  }
  return nullptr;
}

bool CTabBar::ClearCloseMarks() {
  bool any = false;
  for (int i = 0; i < GetTabCount(); ++i) {
    CTabCloseButton& close = GetTab(i)->GetCloseButton();
    any = any || close.pressed || close.hovered;
    close.pressed = false;
    close.hovered = false;
  }
  return any;
}

std::wstring CTabBar::GetTooltipText(const CPoint& point) const {
  const int index = TabIndexAt(point);
  return index >= 0 ? GetTab(index)->GetTooltipText() : _ownTooltip;
}

CRect CTabBar::CopyRect(const CPoint& point) const {
  const int index = TabIndexAt(point);
  return index >= 0 ? GetTab(index)->CopyRect() : CopyRect();
}

void CTabBar::OnLButtonDown(const CPoint& point) {
  SetFocus();
  // Buttons are tested before tabs because they lie inside them: pressing an "x" does not select
  // its tab.
  if (_closeButtonsEnabled) {
    if (CTabCloseButton* close = CloseButtonAt(point)) {
      close->pressed = true;
      close->OnLButtonDown(point);
      Refresh();
      return;
    }
  }
  const int index = TabIndexAt(point);
  if (index >= 0 && SelectTab(index)) {
    Refresh();
    if (CGenericDialog* dialog = GetDialog()) dialog->OnValueChanged(0, true, true);
  }
}

void CTabBar::OnRButtonDown(const CPoint& point) {
  OnLButtonDown(point);
  CGenericContainer::OnRButtonDown(point);
}

void CTabBar::OnMouseMove(const CPoint& point) {
  CTabCloseButton* close = _closeButtonsEnabled ? CloseButtonAt(point) : nullptr;
  if (close) {
    close->hovered = true;
    close->OnMouseMove(point);
    Refresh();
  } else {
    ClearCloseMarks();
  }
  const std::wstring tooltip = GetTooltipText(point);
  // Applied only on a change, not at every mouse move. ApplyTooltip bypasses the bar's
  // SetTooltipText, so `_ownTooltip` survives.
  if (tooltip != GetTooltipText()) ApplyTooltip(tooltip);
}

void CTabBar::OnLButtonUp(const CPoint& point) {
  CTabCloseButton* close = _closeButtonsEnabled ? CloseButtonAt(point) : nullptr;
  // A release counts only on the button that took the press; anywhere else the marks are cleared
  // and nothing closes.
  if (close && close->pressed) {
    close->pressed = false;
    close->OnLButtonUp(point);
    Refresh();
    if (close->closeRequested) {
      close->closeRequested = false;
      for (int i = 0; i < GetTabCount(); ++i) {
        if (GetTab(i) == close->strip) OnCloseTab(i);
      }
      Refresh();
    }
    return;
  }
  if (_closeButtonsEnabled) ClearCloseMarks();
  CGenericContainer::OnLButtonUp(point);
}

void CTabBar::OnMouseLeave() {
  if (ClearCloseMarks()) Refresh();
}

// With a right edge at 430 and a view ending at 300, the offset goes from 0 to 150 in three steps.
// The left edge is checked last, so it wins when a tab is too wide for both edges to fit.
void CTabBar::EnsureTabVisible(int index, bool refresh) {
  const CTabStrip* strip = GetTab(index);
  if (!_scrollEnabled || !strip) return;
  const CRect v = StripClientRect();
  const CRect tab = strip->CopyRect();
  const int before = _scrollOffset;
  while (tab.right - _scrollOffset > v.right) _scrollOffset += kScrollStep;
  while (tab.left - _scrollOffset < v.left && _scrollOffset > 0) _scrollOffset -= kScrollStep;
  _scrollOffset = std::max(_scrollOffset, 0);
  if (refresh && _scrollOffset != before) Refresh();
}

void CTabBar::ScrollLeft() {
  _scrollOffset = std::max(_scrollOffset - kScrollStep, 0);
  Refresh();
}

void CTabBar::ScrollRight() {
  _scrollOffset += kScrollStep;
  Refresh();
}

// Only the tallest page is tried: if it has nothing to fold the result is false, even when a
// shorter page could still fold a group.
bool CTabBar::CollapseOneGroup() {
  CTabStrip* tallest = nullptr;
  for (int i = 0; i < GetTabCount(); ++i) {
    CTabStrip* strip = GetTab(i);
    const CFilterParamGroup* page = strip->GetPage();
    if (page && (!tallest || page->GetHeight() > tallest->GetPage()->GetHeight())) tallest = strip;
  }
  return tallest && CollapseOneGroupInTab(tallest);
}

bool CTabBar::CollapseOneGroupInTab(CTabStrip* strip) {
  CFilterParamGroup* page = strip ? strip->GetPage() : nullptr;
  return page && page->CollapseLastGroup(false);
}
