// Copyright Quorvane. All rights reserved.
// Mouse handling, repeat and painting of the owner-drawn button.
#include "ui/buttons/generic_button.h"

#include <algorithm>

namespace {

// Turns mouse events into clicks, repeats and redraws of an owner-drawn button, and paints it. The
// mouse handlers mark the button for redrawing, and the stored visual state keeps OnMouseMove from
// doing so when nothing visible has changed. Paint fills the background and works out the face,
// PaintFace draws it in the button's style, and PaintContent puts the image, the text or both on
// top. Each BeginDoubleBuffer needs its EndDoubleBuffer, as these painting steps nest.
constexpr ColorWord kAllColorBits = 0xFFFFFF;
// Between an image and the text beside it, and the image's inset from a centred text's face.
constexpr int kImageGap = 2;

CRect Shrunk(const CRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

ButtonVisualState MakeVisualState(bool hovered, bool pressed, bool checked, bool enabled) {
  // Each condition has a bit of its own, so two states are equal only when all four conditions
  // are. Hovered and enabled give 16 + 1 = 17; pressing the button as well gives 25.
  return 16u * hovered + 8u * pressed + 4u * checked + 1u * enabled;
}

CGenericButton::CGenericButton(CGenericControl* parent, const wchar_t* text) : CGenericControl(parent, text) {
  // The caption doubles as the tooltip until a caller sets another one.
  SetTooltipText(GetText().c_str());
}

CGenericButton::~CGenericButton() = default;

ButtonVisualState CGenericButton::GetVisualState() {
  return MakeVisualState(IsHovered(), IsPressed(), IsChecked(), IsEnabled());
}

void CGenericButton::OnMouseEnter() {
  Invalidate(true, false);
  StoreVisualState();
}

void CGenericButton::OnMouseLeave() {
  Invalidate(true, false);
  StoreVisualState();
}

void CGenericButton::OnMouseMove(const CPoint&) {
  const ButtonVisualState state = GetVisualState();
  // Mouse moves come in great numbers, so only a changed state causes a redraw, such as 25 turning
  // into 9 when a pressed button is no longer hovered.
  if (state != _visualState) Invalidate(true, false);
  _visualState = state;
}

// The qualified call stays with this class's handling even when a derived class overrides
// OnMouseMove.
void CGenericButton::OnMouseDrag(const CPoint& point) { CGenericButton::OnMouseMove(point); }

void CGenericButton::OnLButtonDown(const CPoint&) {
  Invalidate(true, false);
  if (_autoRepeat) _repeatTimer.StartRepeat();
}

void CGenericButton::OnLButtonUp(const CPoint& point) {
  Invalidate(true, false);
  StoreVisualState();
  // A release counts as a click only inside the client area, so dragging off the button before
  // letting go cancels it.
  if (ContainsEdgesIncluded(GetClientRect(), point)) OnClick(point);
  if (_autoRepeat) _repeatTimer.StopRepeat();
}

void CGenericButton::OnClick(const CPoint& point) {
  // An action id of 0 means that no action is sent. A derived button that overrides OnClick
  // without calling this one sends none either.
  if (GetActionId() != 0) OnAction(this, const_cast<CPoint*>(&point), GetActionId());
}

void CGenericButton::OnRepeat() {
  if (IsEnabled()) {
    // The call is virtual, so each repeat acts as a fresh press in a derived class too, with a
    // default point instead of the mouse position. A button disabled while held down stops its
    // timer at the next repeat.
    OnLButtonDown({});
  } else {
    _repeatTimer.StopRepeat();
  }
}

int CGenericButton::CornerRadius(const CRect& face) const {
  // Any shape but the rectangle gets a radius just under half its height: 27 high gives 27 / 2 - 1
  // = 12 in whole numbers.
  return _shapeType == kShapeRect ? 2 : face.Height() / 2 - 1;
}

void CGenericButton::Paint(ControlDraw& draw) {
  draw.BeginDoubleBuffer();
  const CRect client = GetClientRect();
  // The whole client area is filled because the face can be smaller than it.
  draw.FillRect(client, GetBackgroundColor(draw));
  CRect face = client;
  // The face is centred at the control's own size. In a client area 50 high, a height of 34 runs
  // from (50 - 34) / 2 = 8 to 42, and an inset of 3 then leaves 11 to 39. Without a usable size
  // the face starts from the whole client area.
  if (GetWidth() >= 1 && GetHeight() >= 1) {
    const int left = (client.left + client.right - GetWidth()) / 2;
    const int top = (client.top + client.bottom - GetHeight()) / 2;
    face = {left, top, left + GetWidth(), top + GetHeight()};
  }
  face = Shrunk(face, GetInset());
  if (IsVisible()) {
    PaintFace(draw, face, IsEnabled(), {});
    PaintContent(draw, face);
  }
  draw.EndDoubleBuffer();
}

void CGenericButton::PaintFace(ControlDraw& draw, const CRect& faceRect, bool enabled, std::span<const float> ticks) {
  draw.BeginDoubleBuffer();
  const CRect rect{faceRect.left, faceRect.top, faceRect.right - 1, faceRect.bottom - 1};
  const ColorWord background = GetBackgroundColor(draw);
  const ColorWord text = draw.GetTextColor();
  const bool hovered = IsHovered();
  const bool pressed = IsPressed();
  const bool checked = IsChecked();
  const auto Lighten = ControlDraw::Lighten;
  const auto Darken = ControlDraw::Darken;

  if (_buttonStyle == kButtonStyleFlatUntilHovered) {
    // Focus alone does not raise the flat face; it only shows once one of the other three states
    // has done so.
    if (!hovered && !pressed && !checked) {
      draw.FillRect(rect, background);
      draw.DrawRect(rect, Lighten(background));
    } else {
      draw.DrawButtonFace(rect, {enabled, hovered, pressed, checked, HasFocus()}, background, kButtonStyleStandard,
                          std::nullopt);
    }
  } else if (_buttonStyle == kButtonStyleRound) {
    ColorWord fill;
    ColorWord outline;
    if (!enabled) {
      outline = checked ? draw.GetCheckedFaceColor() : draw.GetFaceColor();
      fill = Darken(outline);
    } else {
      fill = background;
      outline = Lighten(draw.GetFaceLightColor());
      // The combined case has to be tested first, or the checked branch would catch it.
      if (pressed && checked) {
        fill = Darken(text);
        outline = Lighten(fill);
      } else if (checked) {
        fill = text;
        outline = Darken(Darken(text));
      } else if (pressed) {
        fill = Lighten(background);
        outline = Lighten(fill);
      }
      // Focus wins over hovering, and either replaces the outline chosen above while the fill
      // stays.
      if (HasFocus()) {
        outline = text;
      } else if (hovered) {
        outline = Lighten(text);
      }
    }
    // The override takes the fill in every state, disabled included, so only the outline still
    // tells the states apart.
    if (HasColorOverride()) {
      fill = _textColorOverride;
      if (pressed) outline = Darken(Darken(text));
    }
    draw.FillEllipse(rect, fill, false, false);
    draw.DrawEllipse(rect, outline);
  } else if (_buttonStyle == kButtonStyleShaped) {
    ColorWord fill;
    ColorWord outline;
    if (!enabled) {
      outline = draw.GetFaceColor();
      fill = Darken(outline);
    } else {
      fill = background;
      outline = Lighten(draw.GetFaceLightColor());
      if (hovered) {
        // Only a button with a caption fills with the text colour while hovered; one with just an
        // image keeps the background. The fill stays undarkened only when the button is checked
        // and not pressed.
        if (!GetText().empty()) {
          fill = text;
          if (pressed || !checked) fill = Darken(fill);
        }
        outline = Lighten(text);
      }
      // The first match replaces the hover outline. Unlike in the round style, focus shows here
      // only when the button is neither pressed nor checked.
      if (pressed && checked) {
        outline = draw.GetFaceLightColor();
      } else if (checked) {
        outline = Darken(Darken(text));
      } else if (pressed) {
        outline = Lighten(draw.GetFaceColor());
      } else if (HasFocus()) {
        outline = text;
      }
    }
    if (HasColorOverride()) {
      fill = _textColorOverride;
      if (pressed) outline = Darken(Darken(text));
    }
    const int radius = CornerRadius(rect);
    // Half a unit inwards on each side: edges at 0 and 27 become 0.5 and 26.5, which keeps the
    // fill under the outline.
    const CRectF inward{rect.left + 0.5f, rect.top + 0.5f, rect.right - 0.5f, rect.bottom - 0.5f};
    draw.FillShapeF(inward, fill, _shapeType);
    draw.DrawShape(rect, outline, radius, _shapeType);
    // Ticks are fractions of the width: 0.25 on a face 100 wide starting at 10 draws a line at x =
    // 35. The first entry and those not above 0 are skipped.
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      if (ticks[i] <= 0) continue;
      const int x = static_cast<int>(static_cast<float>(rect.left) + ticks[i] * static_cast<float>(rect.Width()));
      draw.DrawLine({x, rect.top}, {x, rect.bottom - 1}, outline);
    }
  } else {
    draw.DrawButtonFace(rect, {enabled, hovered, pressed, checked, ShowsFocus()}, background, _buttonStyle,
                        GetAccentColor(draw));
  }
  draw.EndDoubleBuffer();
}

void CGenericButton::PaintContent(ControlDraw& draw, const CRect& face) {
  draw.BeginDoubleBuffer();
  // Ids below 1 mean no image. A disabled button without an image of its own keeps the normal one.
  const bool useDisabledImage = !IsEnabled() && _disabledImageId >= 1;
  const std::int64_t image = useDisabledImage ? _disabledImageId : _imageId;
  const bool hasText = !GetText().empty();
  if (hasText && image < 1) {
    PaintTextOnly(draw, face, _upperCase ? UpperCased(GetText()) : GetText());
  } else if (hasText) {
    PaintTextWithImage(draw, face, static_cast<int>(image));
  } else if (image >= 1) {
    // The inset counts a second time here: a face 28 high with an inset of 3 leaves 22 for the
    // image.
    draw.DrawImage(Shrunk(face, GetInset()), static_cast<int>(image), _imageMargin);
  }
  draw.EndDoubleBuffer();
}

void CGenericButton::PaintTextOnly(ControlDraw& draw, const CRect& face, const std::wstring& text) {
  const bool enabled = IsEnabled();
  ColorWord color = enabled ? draw.GetTextColor() : draw.GetDisabledTextColor();
  if (enabled) {
    const bool hovered = IsHovered();
    const bool pressed = IsPressed();
    const bool checked = IsChecked();
    const ColorWord background = GetBackgroundColor(draw);
    if (HasColorOverride()) {
      // Flipping all colour bits gives the opposite of the override, which is the face's fill in
      // the round and shaped styles: white 0xFFFFFF gets black text.
      color = _textColorOverride ^ kAllColorBits;
    } else if ((hovered && _buttonStyle == kButtonStyleShaped) ||
               (_buttonStyle == kButtonStyleRound && pressed && checked)) {
      // The face is filled from the text colour in these states, so the text changes over to the
      // background colour to stay readable.
      color = hovered ? ControlDraw::Darken(background) : background;
    } else if (checked && !pressed) {
      color = background ^ kAllColorBits;
    }
  }
  CRect textRect{face.left, face.top, face.right, face.bottom - 1};
  if (GetTextFormat() != kAlignCenter) {
    // Keeps text that is not centred clear of the round ends: a rounded face 28 high has a radius
    // of 13, so the text moves in by 11. A rectangle gives 2 - 2 = 0.
    const int inward = CornerRadius(face) - 2;
    textRect.left += inward;
    textRect.right -= inward;
  }
  draw.DrawTextInRect(text, GetFontIndex(), textRect, color, static_cast<int>(GetTextFormat()), enabled, color, false);
}

void CGenericButton::PaintTextWithImage(ControlDraw& draw, const CRect& face, int image) {
  const bool enabled = IsEnabled();
  ColorWord color = enabled ? draw.GetTextColor() : draw.GetDisabledTextColor();
  CRect area = face;
  const bool centred = GetTextFormat() == kAlignCenter;
  CRect box = area;
  CRect textRect = area;
  // The image gets a square as large as the area's other side allows, and the text gets the rest
  // after a gap of 2. With the image on the right of a face 140 by 28 and text not centred, the
  // image takes 28 and the text 110.
  if (_imagePosition == kImageAbove) {
    if (centred) area.top += kImageGap;
    box = {area.left, area.top, area.right, std::min(area.top + area.Width(), area.bottom)};
    textRect.top = box.bottom + kImageGap;
  } else if (_imagePosition == kImageRight) {
    if (centred) area.right -= kImageGap;
    box = {std::max(area.right - area.Height(), area.left), area.top, area.right, area.bottom};
    textRect.right = box.left - kImageGap;
  } else {
    if (centred) area.left += kImageGap;
    box = {area.left, area.top, std::min(area.left + area.Height(), area.right), area.bottom};
    textRect.left = box.right + kImageGap;
  }
  draw.DrawImage(box, image, 0);
  if (enabled && IsChecked() && !IsPressed()) {
    color = HasColorOverride() ? _textColorOverride ^ kAllColorBits : draw.GetFallbackColor();
  }
  // Beside an image, capitals also need the shaped style; a caption on its own follows the flag in
  // every style.
  const bool capitals = _buttonStyle == kButtonStyleShaped && _upperCase;
  draw.DrawTextInRect(capitals ? UpperCased(GetText()) : GetText(), GetFontIndex(), textRect, color,
                      static_cast<int>(GetTextFormat()), enabled, color, false);
}
