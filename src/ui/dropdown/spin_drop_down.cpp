// Copyright Quorvane. All rights reserved.
// The spin drop-down, its step buttons and the tab drop-down.
#include "ui/dropdown/spin_drop_down.h"

#include <array>

#include "ui/tabs/tab_bar.h"

namespace {

// A triangle pointing right (first) or left (second), 7 pixels tall, centred in the rect.
void DrawStepGlyph(ControlDraw& draw, const CRect& rect, int direction, bool enabled) {
  const int cx = (rect.left + rect.right) / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  // The tip offset changes sign with the direction, which mirrors the triangle: with cx = 50 the
  // first step has its tip at 52 and its base at 48, the second the reverse. The last point
  // repeats the first to close the outline.
  const int tip = direction == kStepFirst ? 2 : -2;
  const std::array<CPoint, 4> points{CPoint{cx + tip, cy}, CPoint{cx - tip, cy - 3}, CPoint{cx - tip, cy + 3},
                                     CPoint{cx + tip, cy}};
  draw.FillPolygon(points, enabled ? draw.GetTextColor() : draw.GetDisabledTextColor());
}

}  // namespace

// ---- step button ----

void CSpinDropDownButton::Step() {
  // The owner is asked again at the moment of the step, so a button whose enabled state is out of
  // date still cannot step past the end.
  if (!_owner) return;
  if (_direction == kStepFirst) {
    if (_owner->CanStepFirst()) _owner->StepFirst();
  } else if (_owner->CanStepSecond()) {
    _owner->StepSecond();
  }
}

void CSpinDropDownButton::OnLButtonDown(const CPoint& point) {
  CPushButton::OnLButtonDown(point);
  // With auto-repeat the step belongs to the press, and OnClick leaves it out. Exactly one of the
  // two handlers steps, so a press and its release never count twice.
  if (GetAutoRepeat()) Step();
}

void CSpinDropDownButton::OnClick(const CPoint& point) {
  CPushButton::OnClick(point);
  if (!GetAutoRepeat()) Step();
}

void CSpinDropDownButton::Paint(ControlDraw& draw) {
  draw.BeginDoubleBuffer();
  CRect rect = GetClientRect();
  draw.FillRect(rect, GetBackgroundColor(draw));
  const int inset = GetInset();
  rect = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
  std::array<float, 2> dividers{};
  std::size_t count = 0;
  if (GetButtonStyle() == kButtonStyleShaped) {
    // The two buttons share one split face.
    if (_direction == kStepFirst) {
      // The first button is the right half and its face reaches past the client area on both
      // sides; the second reaches past it on the right only. With an inset of 2 and a client width
      // of 40, the first face runs from -2 to 42 and the second from 4 to 42.
      rect.left -= 2 * inset;
      rect.right += 2 * inset;
    } else {
      rect.left += inset;
      rect.right += 2 * inset;
    }
    // Dividers are fractions of the face width, and the lower bound of 1 avoids a division by
    // zero. In the example above the first button's left divider is 2/44, which is x = 0, and the
    // hover divider lands on x = 40: both lie on the client edges.
    const float width = static_cast<float>(std::max(rect.right - rect.left, 1));
    if (_direction == kStepFirst) dividers[count++] = static_cast<float>(inset) / width;
    if (IsHovered()) dividers[count++] = 1.0f - static_cast<float>(inset) / width;
  }
  // The face follows the whole drop-down, so both halves look alike while either step is possible.
  // The image or glyph below follows this button's own state.
  const bool enabled = _owner ? _owner->IsEnabled() && _owner->CanStep() : IsEnabled();
  PaintFace(draw, rect, enabled, std::span<const float>(dividers.data(), count));
  const std::int64_t image = IsEnabled() ? GetImageId() : GetDisabledImageId();
  if (HasImageResource(image)) {
    PaintContent(draw, rect);
  } else {
    DrawStepGlyph(draw, rect, _direction, IsEnabled());
  }
  draw.EndDoubleBuffer();
}

// ---- spin drop-down ----

CSpinDropDown::CSpinDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog)
    : CGenericDropDown(parent, captionText, ownerDialog),
      _firstButton(new CSpinDropDownButton(parent, L"", this, kStepFirst)),
      _secondButton(new CSpinDropDownButton(parent, L"", this, kStepSecond)) {
  // The loop runs over the addresses of the members so that a button the parent did not take can
  // be deleted and its member cleared. The other methods therefore check both pointers for null.
  for (CSpinDropDownButton** button : {&_firstButton, &_secondButton}) {
    if (!parent || !parent->Add(*button)) {
      delete *button;
      *button = nullptr;
    }
  }
  for (CGenericControl* c : {static_cast<CGenericControl*>(_firstButton), static_cast<CGenericControl*>(_secondButton),
                             static_cast<CGenericControl*>(GetMenuButton())}) {
    if (!c) continue;
    c->SetHorizontalAlignment(kAlignLeftOut);
    c->SetVerticalAlignment(kAlignLeftOut);
  }
}

void CSpinDropDown::SetRect(const CRect& rect) {
  if (const int height = GetHeight(); height != 0) {
    for (CGenericControl* c : {static_cast<CGenericControl*>(_firstButton),
                               static_cast<CGenericControl*>(_secondButton),
                               static_cast<CGenericControl*>(GetMenuButton())}) {
      if (c) c->SetHeight(height);
    }
  }
  // The base class goes first because the step buttons are placed from GetTextRect, which has to
  // reflect the new rectangle.
  CGenericDropDown::SetRect(rect);
  if (_firstButton) PlaceStepButton(*_firstButton);
  if (_secondButton) PlaceStepButton(*_secondButton);
}

void CSpinDropDown::PlaceStepButton(CSpinDropDownButton& button) {
  button.SetInset(GetInset());
  const CRect t = GetTextRect();
  // The second button takes the left half, the first the right. For a text area from 100 to 180
  // and an inset of 2, mid is 142: the second spans 100 to 142 and the first 143 to 179, or 180
  // with a button style above 0.
  const int mid = (t.left + t.right + 2 * GetInset()) / 2;
  CRect r = button.GetDirection() == kStepSecond ? CRect{t.left, t.top, mid, t.bottom}
                                                 : CRect{mid + 1, t.top, t.right - 1, t.bottom};
  if (button.GetButtonStyle() > 0) r.right += 1;
  // The qualified call is needed: the button's own SetRect is empty, so a plain call would leave
  // it where it is.
  button.CPushButton::SetRect(r);
}

void CSpinDropDown::Enable(bool on) {
  CGenericDropDown::Enable(on);
  if (_firstButton) {
    _firstButton->Enable(on && CanStepFirst());
    // Repainted even when its own state stays the same, since the face also depends on whether the
    // other step can be taken.
    _firstButton->Invalidate(true, false);
  }
  if (_secondButton) {
    _secondButton->Enable(on && CanStepSecond());
    _secondButton->Invalidate(true, false);
  }
  if (CMenuButton* arrow = GetMenuButton()) {
    arrow->Enable(on && CanStep());
    arrow->Invalidate(true, false);
  }
}

// Applies the current state again, so that the buttons pick up new answers from CanStepFirst and
// CanStepSecond. Call it whenever those may have changed.
void CSpinDropDown::UpdateButtons() { Enable(IsEnabled()); }

void CSpinDropDown::Show(bool show) {
  CGenericDropDown::Show(show);
  // The step buttons are children of the parent, beside the drop-down, so they have to be shown
  // and hidden along with it here.
  if (_firstButton) _firstButton->Show(show);
  if (_secondButton) _secondButton->Show(show);
}

void CSpinDropDown::OnWindowCreated() {
  CGenericDropDown::OnWindowCreated();
  if (_firstButton) _firstButton->OnWindowCreated();
  if (_secondButton) _secondButton->OnWindowCreated();
}

// ---- tab drop-down ----

CTabDropDown::CTabDropDown(CGenericControl* parent, const wchar_t* captionText, CTabBar* tabBar,
                           CGenericDialog* ownerDialog)
    : CSpinDropDown(parent, captionText, ownerDialog), _tabBar(tabBar) {
  if (CSpinDropDownButton* first = GetFirstButton()) {
    first->SetAutoRepeat(true);
    first->SetImageId(kRightImage);
    first->SetDisabledImageId(kRightImageDimmed);
  }
  if (CSpinDropDownButton* second = GetSecondButton()) {
    second->SetAutoRepeat(true);
    second->SetImageId(kLeftImage);
    second->SetDisabledImageId(kLeftImageDimmed);
  }
}

void CTabDropDown::StepFirst() {
  if (_tabBar) _tabBar->ScrollRight();
}

void CTabDropDown::StepSecond() {
  if (_tabBar) _tabBar->ScrollLeft();
}

// Without a tab bar neither step can be taken, which disables both step buttons and the arrow.
bool CTabDropDown::CanStepFirst() { return _tabBar && _tabBar->HasMoreRight(); }
bool CTabDropDown::CanStepSecond() { return _tabBar && _tabBar->IsScrolled(); }

void CTabDropDown::UpdateList() {
  CGenericDropDownTreeControl* list = GetList();
  if (list && _tabBar) {
    // The selection is dropped before the rows are removed, so it does not refer to a row that is
    // gone.
    list->SetSelection(nullptr, false, false);
    list->GetRoot().ClearChildren();
    // Stays null when no tab has the selected index; the list then ends up without a selection.
    TreeItem* current = nullptr;
    for (int i = 0; i < _tabBar->GetTabCount(); ++i) {
      TreeItem* row = list->GetRoot().AddChild(_tabBar->GetTabText(i).c_str(), i);
      if (i == _tabBar->GetSelectedIndex()) current = row;
    }
    list->SetSelection(current, true, false);
  }
  UpdateButtons();
}

void CTabDropDown::OnItemChosen(TreeItem* item, bool) {
  // A row naming the tab that is already selected changes nothing, so marking the current row in
  // UpdateList cannot select or scroll a tab.
  if (!item || !_tabBar || item->GetValue() == _tabBar->GetSelectedIndex()) return;
  const int index = static_cast<int>(item->GetValue());
  _tabBar->SelectTab(index);
  _tabBar->EnsureTabVisible(index, false);
  _tabBar->Invalidate(true, false);
}
