// Copyright Quorvane. All rights reserved.
// A control that shows a content larger than itself: a vertical scroll bar appears at the
// right edge while the content is taller than the view, and the subclass paints and
// handles the mouse through the content hooks, in content coordinates (the view's point
// plus the scroll position). Horizontal scrolling stays off: the content width is kept
// but the horizontal bar's maximum is always 0.
#pragma once

#include <cstdint>

#include "ui/buttons/generic_button.h"
#include "ui/scroll/scroll_bar.h"
#include "util/value_map.h"

class CScrollableView : public CGenericButton {
 public:
  static constexpr std::int32_t kBarWidth = 17;

  CScrollableView(CGenericControl* parent, const wchar_t* text);
  ~CScrollableView() override;

  virtual void DrawContent(ControlDraw&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
  virtual void OnContentLButtonDown(const CPoint&, const CPoint&) {}
  virtual void OnContentLButtonUp(const CPoint&, const CPoint&) {}
  virtual void OnContentMouseMove(const CPoint&, const CPoint&) {}
  virtual void OnContentMouseEnter() {}
  virtual void OnContentMouseLeave() {}
  virtual void OnContentDrag(const CPoint&, const CPoint&) {}
  virtual void OnContentDblClk(const CPoint&, const CPoint&) {}
  virtual void BeforePaint(ControlDraw&) {}

  void SetRect(const CRect& rect) override;
  void Paint(ControlDraw& draw) override;
  void OnLButtonDown(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;
  void OnDoubleClick(const CPoint& point) override;
  void OnMouseMove(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  void SetContentSize(std::int32_t width, std::int32_t height);
  // Negative coordinates count as 0; each is bounded by its bar's maximum.
  void ScrollTo(std::int32_t x, std::int32_t y);
  // The client area less the vertical bar while the content is taller.
  CPoint GetViewportSize() const;
  CPoint GetScrollPosition();
  CPoint ClientToContent(const CPoint& point);
  void UpdateScrollBars();

  CScrollBar& HorizontalBar() { return _horizontalBar; }
  CScrollBar& VerticalBar() { return _verticalBar; }
  bool IsPainting() const { return _painting; }
  bool GetRedrawAllowed() const { return _redrawAllowed; }
  void SetRedrawAllowed(bool allowed) { _redrawAllowed = allowed; }

 private:
  // The bar is shown (non-empty) and holds the point.
  static bool BarHolds(CScrollBar& bar, const CPoint& point);
  CScrollBar* BarAt(const CPoint& point);
  using ContentHandler = void (CScrollableView::*)(const CPoint&, const CPoint&);
  // A press or double click: to the bar under the point, otherwise to the content hook.
  void RoutePress(const CPoint& point, ContentHandler content);

  std::int32_t _contentWidth = 0;
  std::int32_t _contentHeight = 0;
  CScrollBar _horizontalBar{this, nullptr, true};
  CScrollBar _verticalBar{this, nullptr, false};
  CValue _horizontalValue;
  CValue _verticalValue;
  CValueHolder _horizontalHolder{&_horizontalValue, kDisplayPlain};
  CValueHolder _verticalHolder{&_verticalValue, kDisplayPlain};
  CPoint _contentPoint{};
  bool _painting = false;
  bool _redrawAllowed = true;
};
