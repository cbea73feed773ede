// Copyright Quorvane. All rights reserved.
// The slider row: on one line a name, a touch slider bar, a numeric edit box and, for
// percentages, a "%" sign, all window-less parts of one track bar. The bar and the box read
// and write the row's own holder, so whatever one of them changes the other shows at the
// next paint; the row reports every change once through NotifyChanged.
//
// Layout, left to right in a row w wide: the name over the name width, the bar up to 7
// units before the edit box, the box over the edit width ending 19 units before the right
// edge, and the sign in the last 12 units. The 19 units stay free also without a sign, so
// that rows of both kinds line their boxes up under each other.
//
// The mouse acts only while the row is active, may redraw and is enabled. Up and Down step
// the value even while the edit box has the caret; other keys go to the box.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/labels/label.h"
#include "ui/rows/track_bar.h"
#include "ui/scroll/slider_bar.h"
#include "ui/values/value_edit_box.h"

class CFilterSlider : public CFilterTrackBar {
 public:
  static constexpr int kHeight = 26;
  static constexpr std::int32_t kDefaultNameWidth = 80;
  static constexpr std::int32_t kDefaultEditWidth = 40;
  // Kept free at the right for the percent sign, whether or not the row shows one.
  static constexpr std::int32_t kPercentReserve = 19;
  static constexpr std::int32_t kPercentWidth = 12;
  // Between the bar's right end and the edit box.
  static constexpr std::int32_t kBarGap = 7;
  // How far the wide percent sign reaches out on each side.
  static constexpr std::int32_t kWidePercentExtra = 2;

  CFilterSlider(CGenericControl* parent, const wchar_t* text, std::int32_t* plain, const wchar_t* tooltip,
                std::int32_t minimum, std::int32_t maximum, std::int32_t unused, std::int32_t kind);
  CFilterSlider(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind);
  CFilterSlider(CGenericControl* parent, const wchar_t* text, CValue* record);
  ~CFilterSlider() override;

  virtual bool GetShowAutoForZero() const { return _showAutoForZero; }
  virtual void SetShowAutoForZero(bool show) { _showAutoForZero = show; }
  virtual bool GetWidePercent() const { return _widePercent; }
  virtual void SetWidePercent(bool wide) { _widePercent = wide; }
  // Both take effect at the next SetRect.
  virtual void SetNameWidth(std::int32_t width) { _nameWidth = width; }
  virtual void SetEditWidth(std::int32_t width) { _editWidth = width; }

  void SetRect(const CRect& rect) override;
  // Enables only while active.
  void Enable(bool enable) override;
  bool IsTabStop() const override { return true; }
  void OnLButtonDown(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;
  bool OnKeyDown(std::uint32_t key) override;
  // The text beam over the focused edit box, the arrow elsewhere.
  bool OnSetCursor(const CPoint& point) override;
  void Paint(ControlDraw& draw) override;

  bool IsDragging() const { return _dragging; }
  std::int32_t GetNameWidth() const { return _nameWidth; }
  std::int32_t GetEditWidth() const { return _editWidth; }
  CLabel& GetNameLabel() { return *_nameLabel; }
  // Null unless the display kind shows a percentage.
  CLabel* GetPercentLabel() { return _percentLabel.get(); }
  CValueEditBox& GetEditBox() { return *_editBox; }
  CSliderBarTouch& GetSliderBar() { return *_sliderBar; }

 protected:
  // The right edge of the edit box: the row's width less the percent reserve.
  std::int32_t EditRight(std::int32_t width) const { return width - kPercentReserve; }
  // Whether the mouse may act on the row now.
  bool AcceptsInput() const;
  // Paints what the row's own line holds: background, bar, name, box and sign.
  void PaintLine(ControlDraw& draw);

 private:
  void MakeParts();
  // Tells the holder when the value moved away from `before`.
  void NotifyIfChanged(std::int32_t before);

  bool _showAutoForZero = false;
  bool _widePercent = false;
  bool _dragging = false;
  std::int32_t _nameWidth = kDefaultNameWidth;
  std::int32_t _editWidth = kDefaultEditWidth;
  std::unique_ptr<CLabel> _nameLabel;
  std::unique_ptr<CLabel> _percentLabel;
  std::unique_ptr<CValueEditBox> _editBox;
  std::unique_ptr<CSliderBarTouch> _sliderBar;
};
