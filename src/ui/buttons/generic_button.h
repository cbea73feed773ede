// Copyright Quorvane. All rights reserved.
// The owner-drawn button: the base of every clickable control of the toolkit.
//
// A button keeps a visual state computed from its flags (hovered, pressed, checked,
// enabled) and repaints only when a mouse event changes it. It paints a face in one of its
// styles and an image and/or a text on it, turns a completed click (press and release on
// the button) into its action, and, with auto-repeat, repeats the press while the mouse
// button is held: first after 500 ms, then every 100 ms.
#pragma once

#include <cstdint>
#include <span>

#include "ui/controls/generic_control.h"
#include "util/timer.h"

// 16 x hovered + 8 x pressed + 4 x checked + 1 x enabled: 0 to 29.
using ButtonVisualState = std::uint32_t;
inline constexpr ButtonVisualState kVisualStateUnknown = 0xFFFF;  // before the first mouse event
ButtonVisualState MakeVisualState(bool hovered, bool pressed, bool checked, bool enabled);

// Button styles; every other value takes the drawing interface's standard face with the
// style passed on (2 is its flat face).
enum ButtonStyle : std::int32_t {
  kButtonStyleStandard = 0,
  kButtonStyleFlatUntilHovered = 1,
  kButtonStyleRound = 3,
  kButtonStyleShaped = 4,
};

// Where the image sits beside the text.
enum ImagePosition : std::int32_t { kImageLeft = 0, kImageAbove = 1, kImageRight = 2 };

inline constexpr ColorWord kNoColorOverride = 0xFFFFFFFF;

class CGenericButton : public CGenericControl, public qv::util::CTimerRepeatable {
 public:
  CGenericButton(CGenericControl* parent, const wchar_t* text);
  ~CGenericButton() override;

  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  void OnWindowCreated() override { Invalidate(true, false); }
  bool AcceptsMouse() const override { return true; }
  void OnMouseMove(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnLButtonDown(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;
  void OnMouseLeave() override;
  void OnMouseEnter() override;
  void OnClick(const CPoint& point) override;
  void Paint(ControlDraw& draw) override;

  virtual std::int32_t GetButtonStyle() const { return _buttonStyle; }
  virtual std::int32_t& ButtonStyleRef() { return _buttonStyle; }
  virtual void SetButtonStyle(std::int32_t style) { _buttonStyle = style; }
  virtual std::int32_t GetImageMargin() const { return _imageMargin; }
  virtual std::int32_t& ImageMarginRef() { return _imageMargin; }
  virtual void SetImageMargin(std::int32_t margin) { _imageMargin = margin; }
  virtual bool GetAutoRepeat() const { return _autoRepeat; }
  virtual bool& AutoRepeatRef() { return _autoRepeat; }
  virtual void SetAutoRepeat(bool repeat) { _autoRepeat = repeat; }
  virtual std::int32_t GetImagePosition() const { return _imagePosition; }
  virtual std::int32_t& ImagePositionRef() { return _imagePosition; }
  virtual void SetImagePosition(std::int32_t position) { _imagePosition = position; }
  virtual ColorWord GetTextColorOverride() const { return _textColorOverride; }
  virtual ColorWord& TextColorOverrideRef() { return _textColorOverride; }
  virtual void SetTextColorOverride(ColorWord color) { _textColorOverride = color; }
  virtual bool GetUpperCase() const { return _upperCase; }
  virtual void SetUpperCase(bool upper) { _upperCase = upper; }
  // The mouse button went down on this button and is still held.
  virtual bool IsPressed() { return HasCapture(); }
  virtual bool IsChecked() { return false; }
  // `ticks`: a count followed by fractions across the face (shaped style); empty for none.
  virtual void PaintFace(ControlDraw& draw, const CRect& rect, bool enabled, std::span<const float> ticks);
  virtual void PaintContent(ControlDraw& draw, const CRect& rect);
  virtual ButtonVisualState GetVisualState();
  virtual std::int64_t GetImageId() const { return _imageId; }
  virtual void SetImageId(std::int64_t id) { _imageId = id; }
  virtual std::int64_t GetDisabledImageId() const { return _disabledImageId; }
  virtual void SetDisabledImageId(std::int64_t id) { _disabledImageId = id; }
  virtual ColorWord GetAccentColor(ControlDraw& draw) { return draw.GetTextColor(); }
  virtual bool ShowsFocus() { return HasFocus(); }

  // A held button presses again on every tick while it is enabled.
  void OnRepeat() override;

  std::int32_t GetShapeType() const { return _shapeType; }
  void SetShapeType(std::int32_t shape) { _shapeType = shape; }
  // The last visual state a mouse event computed.
  ButtonVisualState GetStoredVisualState() const { return _visualState; }

 protected:
  // 2 for the plain rounded rectangle, otherwise half the face's height less 1.
  int CornerRadius(const CRect& face) const;

 private:
  bool HasColorOverride() const { return _textColorOverride != kNoColorOverride; }
  void StoreVisualState() { _visualState = GetVisualState(); }
  void PaintTextOnly(ControlDraw& draw, const CRect& face, const std::wstring& text);
  void PaintTextWithImage(ControlDraw& draw, const CRect& face, int image);

  ButtonVisualState _visualState = kVisualStateUnknown;
  qv::util::CRepeatTimer _repeatTimer{this};
  std::int32_t _buttonStyle = kButtonStyleStandard;
  std::int32_t _imageMargin = 2;
  bool _autoRepeat = false;
  std::int32_t _imagePosition = kImageLeft;
  ColorWord _textColorOverride = kNoColorOverride;
  bool _upperCase = true;
  std::int64_t _imageId = 0;
  std::int64_t _disabledImageId = 0;
  std::int32_t _shapeType = kShapeAll;
};
