// Copyright Quorvane. All rights reserved.
#include "ui/scroll/scrollable_view.h"

#include <algorithm>

// Shows a window onto a larger content by keeping a scroll position in two value holders that the
// bars share. SetRect and SetContentSize both run UpdateScrollBars, which derives each bar's
// limit, page and rectangle from the client and content sizes. Painting reads the position, lets
// the subclass draw the content and then puts the bars on top. Mouse events go to a bar when one
// is concerned, otherwise to a content hook that receives the view's point and the content point.
CScrollableView::CScrollableView(CGenericControl* parent, const wchar_t* text) : CGenericButton(parent, text) {
  // The bars are declared before the holders and start with none, so they are bound here, once the
  // holders exist.
  _horizontalBar.SetValueHolder(&_horizontalHolder);
  _verticalBar.SetValueHolder(&_verticalHolder);
}

CScrollableView::~CScrollableView() = default;

void CScrollableView::SetRect(const CRect& rect) {
  CGenericButton::SetRect(rect);
  UpdateScrollBars();
}

CPoint CScrollableView::GetViewportSize() const {
  const CRect client = GetClientRect();
  const std::int32_t w = client.Width(), h = client.Height();
  // Only the width gives way to the vertical bar: a client area of 200 x 100 with content 300 high
  // leaves 183 x 100. A view narrower than the bar yields 0, not a negative width.
  return {std::max(h < _contentHeight ? w - kBarWidth : w, 0), std::max(h, 0)};
}

void CScrollableView::UpdateScrollBars() {
  const CRect client = GetClientRect();
  const std::int32_t w = client.Width(), h = client.Height();
  const CPoint viewport = GetViewportSize();
  _horizontalValue.minimum = 0;
  _horizontalValue.maximum = 0;
  _horizontalValue.step = viewport.x;
  _verticalValue.minimum = 0;
  // The furthest scroll position puts the content's last row at the bottom edge: 300 high in a
  // view of 100 gives 200.
  _verticalValue.maximum = _contentHeight > viewport.y ? _contentHeight - viewport.y : 0;
  _verticalValue.step = viewport.y;
  for (CValueHolder* holder : {&_horizontalHolder, &_verticalHolder}) {
    // When the content shrinks or the view grows, the old position may lie past the new end, so it
    // is pulled back to it.
    if (holder->GetValue() > holder->GetMaximum()) holder->SetValue(holder->GetMaximum());
  }
  // An empty rectangle is how a bar is hidden: BarHolds refuses it, so the mouse goes to the
  // content there.
  _horizontalBar.SetRect(_horizontalValue.maximum != 0 ? CRect{0, viewport.y, viewport.x, h} : CRect{});
  _verticalBar.SetRect(_verticalValue.maximum != 0 ? CRect{viewport.x, 0, w, viewport.y} : CRect{});
}

void CScrollableView::SetContentSize(std::int32_t width, std::int32_t height) {
  _contentWidth = width;
  _contentHeight = height;
  UpdateScrollBars();
}

// The limits come from the last UpdateScrollBars, so set a new content size first; otherwise the
// request is cut to the old maximum.
void CScrollableView::ScrollTo(std::int32_t x, std::int32_t y) {
  _horizontalHolder.SetValue(std::min(std::max(x, 0), _horizontalHolder.GetMaximum()));
  _verticalHolder.SetValue(std::min(std::max(y, 0), _verticalHolder.GetMaximum()));
}

CPoint CScrollableView::GetScrollPosition() { return {_horizontalHolder.GetValue(), _verticalHolder.GetValue()}; }

CPoint CScrollableView::ClientToContent(const CPoint& point) {
  const CPoint scroll = GetScrollPosition();
  const CPoint origin = GetClientRect().TopLeft();
  // With the client origin at 0 and a scroll position of 200, a point at y 30 lies at 230 in the
  // content.
  _contentPoint = {point.x + scroll.x - origin.x, point.y + scroll.y - origin.y};
  return _contentPoint;
}

void CScrollableView::Paint(ControlDraw& draw) {
  _painting = true;
  // Runs before the position and viewport are read, so a hook that changes the content size or
  // scrolls takes effect in this same paint.
  BeforePaint(draw);
  draw.SetClipRect(GetClientRect());
  const CPoint scroll = GetScrollPosition();
  const CPoint viewport = GetViewportSize();
  DrawContent(draw, scroll.x, scroll.y, viewport.x, viewport.y);
  _horizontalBar.Paint(draw);
  _verticalBar.Paint(draw);
  _painting = false;
}

bool CScrollableView::BarHolds(CScrollBar& bar, const CPoint& point) {
  // An empty rectangle would still hold its own corner with edges included.
  const CRect& r = bar.GetRectRef();
  return r.Width() > 0 && r.Height() > 0 && bar.ContainsPoint(point);
}

CScrollBar* CScrollableView::BarAt(const CPoint& point) {
  if (BarHolds(_horizontalBar, point)) return &_horizontalBar;
  if (BarHolds(_verticalBar, point)) return &_verticalBar;
  return nullptr;
}

void CScrollableView::RoutePress(const CPoint& point, ContentHandler content) {
  if (CScrollBar* bar = BarAt(point)) {
    // Double clicks come through here too, so the second of two quick clicks on an arrow still
    // steps.
    bar->OnLButtonDown(point);
  } else {
    (this->*content)(point, ClientToContent(point));
  }
  Invalidate(true, false);
}

void CScrollableView::OnLButtonDown(const CPoint& point) { RoutePress(point, &CScrollableView::OnContentLButtonDown); }

void CScrollableView::OnDoubleClick(const CPoint& point) { RoutePress(point, &CScrollableView::OnContentDblClk); }

void CScrollableView::OnMouseMove(const CPoint& point) {
  if (BarAt(point)) {
    // Sent for each move over a bar, not just the first, so the hook must bear being called
    // repeatedly.
    OnContentMouseLeave();
  } else {
    OnContentMouseMove(point, ClientToContent(point));
  }
  Invalidate(true, false);
}

void CScrollableView::OnMouseDrag(const CPoint& point) {
  // The held bar keeps the drag wherever the pointer goes, and a drag begun in the content stays
  // with the content even over a bar.
  if (_horizontalBar.IsHeld()) {
    _horizontalBar.OnMouseDrag(point);
  } else if (_verticalBar.IsHeld()) {
    _verticalBar.OnMouseDrag(point);
  } else {
    OnContentDrag(point, ClientToContent(point));
  }
  Invalidate(true, false);
}

void CScrollableView::OnLButtonUp(const CPoint& point) {
  CScrollBar* bar = BarAt(point);
  // A release away from the bar must still reach the one that is held, or its flags and repeat
  // timer would stay on.
  if (!bar && _horizontalBar.IsHeld()) bar = &_horizontalBar;
  if (!bar && _verticalBar.IsHeld()) bar = &_verticalBar;
  if (bar) {
    bar->OnLButtonUp(point);
  } else {
    OnContentLButtonUp(point, ClientToContent(point));
  }
  Invalidate(true, false);
}

void CScrollableView::OnMouseEnter() {
  OnContentMouseEnter();
  Invalidate(true, false);
}

void CScrollableView::OnMouseLeave() {
  OnContentMouseLeave();
  Invalidate(true, false);
}
