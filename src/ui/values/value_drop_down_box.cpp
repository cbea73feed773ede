// Copyright Quorvane. All rights reserved.
#include "ui/values/value_drop_down_box.h"

#include <algorithm>
#include <array>

#include "ui/buttons/generic_button.h"
#include "ui/controls/context_menu.h"
#include "ui/controls/generic_control.h"

namespace {

// Menu command ids are the item values + 1, so that value 0 is not the dismissal 0.
constexpr int kCommandOffset = 1;

bool IsSmallFont(int kind) { return kind == 7 || kind == 8 || kind == 9; }

// Pressed: the mouse button went down on the owner and is still held.
ControlState OwnerState(CGenericControl& owner) {
  return {owner.IsEnabled(), owner.IsHovered(), owner.HasCapture(), false, owner.HasFocus()};
}

}  // namespace

// Separators and hidden items count too: after two choices and a separator, the next choice gets
// value 3.
void CValueDropDownBox::AddChoice(const std::wstring& text) { AddItem(text, GetItemCount(), true); }

void CValueDropDownBox::AddItem(const std::wstring& text, std::int32_t value, bool shown) {
  // The three lists run in parallel, one entry per item, and must grow and be cleared together
  // because one index serves them all.
  _texts.push_back(text);
  _values.push_back(value);
  _shown.push_back(shown);
}

void CValueDropDownBox::AddSeparator() { AddItem(L"", kSeparatorValue, true); }

void CValueDropDownBox::Clear() {
  _texts.clear();
  _values.clear();
  _shown.clear();
}

std::int32_t CValueDropDownBox::GetValueAt(int index) const {
  // Must come before the clamp, whose upper bound would be -1 for an empty list. With three items,
  // index 7 reads item 2 and index -1 reads item 0.
  if (_values.empty()) return 0;
  return _values[static_cast<std::size_t>(std::clamp(index, 0, GetItemCount() - 1))];
}

int CValueDropDownBox::GetCurrentIndex() const {
  const auto it = std::find(_values.begin(), _values.end(), GetValue());
  // A bound value that no item holds yields index 0, so the field then shows the first item's text
  // while the value itself stays as it is.
  return it == _values.end() ? 0 : static_cast<int>(it - _values.begin());
}

std::wstring CValueDropDownBox::GetCurrentText() const {
  return _texts.empty() ? std::wstring() : _texts[static_cast<std::size_t>(GetCurrentIndex())];
}

void CValueDropDownBox::ShowPopup() {
  CContextMenu menu;
  for (std::size_t i = 0; i < _texts.size(); ++i) {
    if (!_shown[i]) continue;
    // An item with empty text becomes a separator line too, whatever its value.
    if (_values[i] == kSeparatorValue || _texts[i].empty()) {
      menu.AddSeparator();
    } else {
      menu.AddItem(_texts[i], _values[i] + kCommandOffset, 0, 0, nullptr);
    }
  }
  // The largest int has no command id: nothing is checked then.
  if (const std::int32_t bound = GetValue(); bound < INT32_MAX) menu.CheckItem(bound + kCommandOffset, true);
  // The menu opens at the field's lower left corner, converted from logical to device units.
  const CRect r = GetAbsoluteRect();
  const int chosen = menu.Track(GetOwner(), {LogicalToDeviceX(r.left), LogicalToDeviceY(r.bottom)});
  if (chosen > 0 && chosen != kSeparatorValue) SetValue(chosen - kCommandOffset);
}

void CValueDropDownBox::Paint(ControlDraw& draw) {
  CGenericControl* owner = GetOwner();
  if (!owner) return;
  const CRect outer = GetAbsoluteRect();
  // A field from 80 to 200 across and 0 to 23 down, with no inset, gives a face of 80 to 199 by 0
  // to 22. The arrow zone is as wide as the face is high, here 177 to 199, and the text gets 80 to
  // 177.
  const CRect face{outer.left + _inset, outer.top + _inset, outer.right - 1 - _inset, outer.bottom - 1 - _inset};
  int half = 2;
  int zoneWidth = face.Height();
  if (_shapeType == kShapeRect && IsSmallFont(owner->GetFontIndex())) {
    half = 1;
    zoneWidth = 15;
  }
  const CRect zone{face.right - zoneWidth, face.top, face.right, face.bottom};
  CRect textRect{face.left, face.top, zone.left, face.bottom};
  // Left-aligned text moves in by a quarter of the height, 5 units for a height of 22.
  if (owner->GetTextFormat() == kAlignLeft) textRect.left += textRect.Height() / 4;

  const ControlState state = OwnerState(*owner);
  const ColorWord background = owner->GetBackgroundColor(draw);
  const auto paintFace = [&](const CRect& r) {
    if (_style == kButtonStyleFlatUntilHovered && !state.hot && !state.pressed) {
      draw.FillRect(r, background);
      draw.DrawRect(r, ControlDraw::Lighten(background));
    } else {
      draw.DrawButtonFace(r, state, std::nullopt, _style, std::nullopt);
    }
  };
  if (_style == kButtonStyleShaped) {
    // The divider is a fraction of the face width: a zone of 22 in a face of 119 puts it at about
    // 0.82.
    const float divider = 1.0f - static_cast<float>(zoneWidth) / static_cast<float>(face.Width());
    draw.DrawStateBox(face, {divider}, false, state, kStateKindSquare, _shapeType, std::nullopt, std::nullopt);
  } else {
    paintFace(face);
    CRect ownZone = zone;
    // The zone is painted as a second face over the first, and in the flat styles it starts 2
    // units further left.
    if (_style == kButtonStyleFlatUntilHovered || _style == kButtonStyleFlat) ownZone.left -= 2;
    paintFace(ownZone);
  }

  ColorWord color = draw.GetTextColor();
  if (!state.enabled) {
    color = draw.GetDisabledTextColor();
  } else if (state.hot) {
    color = ControlDraw::Lighten(color);
  }
  const int cx = (zone.left + zone.right) / 2;
  const int cy = (zone.top + zone.bottom) / 2;
  // The tip is the lowest point, so the arrow points down. Around centre (188, 11) with half 2 the
  // corners are (188, 13), (184, 9) and (192, 9).
  const std::array<CPoint, 3> arrow{CPoint{cx, cy + half}, CPoint{cx - 2 * half, cy - half},
                                    CPoint{cx + 2 * half, cy - half}};
  draw.FillPolygon(arrow, color);
  const CRect inner{textRect.left + 4, textRect.top + 4, textRect.right - 3, textRect.bottom - 2};
  draw.DrawTextInRect(UpperCased(GetCurrentText()), owner->GetFontIndex(), inner, color,
                      static_cast<int>(owner->GetTextFormat()), state.enabled, color, false);
}
