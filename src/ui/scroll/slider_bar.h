// Copyright Quorvane. All rights reserved.
// Horizontal slider components over a value between its minimum and maximum: the thumb
// sits where the value lies along the bar, a click beside the thumb jumps there, and a
// drag keeps the distance between the pointer and the thumb centre it was grabbed at.
// CSliderBar has a pointer-shaped thumb on a thin band; CSliderBarTouch a round thumb on
// a rounded band as tall as the thumb, inset by half the thumb at both ends.
#pragma once

#include <cstdint>

#include "ui/values/value_component.h"

// How the band is filled: 0 from the left (or from the middle when the minimum is not 0),
// 1 from the left, 2 through the end colour in the middle; -1 plain.
enum SliderFillMode : std::int32_t {
  kSliderFillPlain = -1,
  kSliderFillAuto = 0,
  kSliderFillFromLeft = 1,
  kSliderFillThroughEnd = 2,
};

class CSliderBar : public CValueComponent {
 public:
  CSliderBar(CGenericControl* owner, CValueHolder* holder) : CValueComponent(owner, holder) {}
  virtual ~CSliderBar() = default;

  virtual std::int32_t GetSliderStyle() const { return _sliderStyle; }
  virtual std::int32_t& SliderStyleRef() { return _sliderStyle; }
  virtual void SetSliderStyle(std::int32_t style) { _sliderStyle = style; }
  // x of the thumb centre; the bar's left when the range is empty.
  virtual std::int32_t GetThumbCentre();
  virtual std::int32_t GetThumbSize() const { return 8; }
  // The value under x, within the limits; the minimum when the bar has no width.
  virtual std::int32_t ValueFromX(std::int32_t x);

  void Paint(ControlDraw& draw) override;
  // The bar widened by half the thumb at both ends, edges included.
  bool ContainsPoint(const CPoint& point) const override;
  void OnLButtonDown(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;

  ColorWord GetFillColour() const { return _fillColour; }
  void SetFillColour(ColorWord colour) { _fillColour = colour; }
  ColorWord GetBaseColour() const { return _baseColour; }
  void SetBaseColour(ColorWord colour) { _baseColour = colour; }
  ColorWord GetEndColour() const { return _endColour; }
  void SetEndColour(ColorWord colour) { _endColour = colour; }
  std::int32_t GetFillMode() const { return _fillMode; }
  void SetFillMode(std::int32_t mode) { _fillMode = mode; }
  std::int32_t GetGrabOffset() const { return _grabOffset; }

 protected:
  // Where along [start, start + length) the value lies, rounded half up.
  std::int32_t PositionOf(std::int32_t start, std::int32_t length);
  // The value at offset `along` of `length`, rounded half up and clamped.
  std::int32_t ValueAt(std::int32_t along, std::int32_t length);
  // Writes a changed value through the holder.
  void Store(std::int32_t value);
  bool OwnerEnabled() const;

 private:
  std::int32_t _sliderStyle = 0;
  std::int32_t _grabOffset = 0;
  ColorWord _fillColour = 0xFFFFFF;
  ColorWord _baseColour = 0x404040;
  ColorWord _endColour = 0xFFFFFF;
  std::int32_t _fillMode = kSliderFillAuto;
};

class CSliderBarTouch : public CSliderBar {
 public:
  CSliderBarTouch(CGenericControl* owner, CValueHolder* holder);

  virtual std::int32_t GetThumbDiameter() const { return _thumbDiameter; }
  virtual std::int32_t& ThumbDiameterRef() { return _thumbDiameter; }
  virtual void SetThumbDiameter(std::int32_t diameter) { _thumbDiameter = diameter; }

  std::int32_t GetThumbCentre() override;
  std::int32_t GetThumbSize() const override { return _thumbDiameter + 4; }
  std::int32_t ValueFromX(std::int32_t x) override;
  void Paint(ControlDraw& draw) override;

 private:
  std::int32_t _thumbDiameter = 14;
};
