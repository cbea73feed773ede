// Copyright Quorvane. All rights reserved.
#include "ui/rows/filter_slider.h"

CFilterSlider::CFilterSlider(CGenericControl* parent, const wchar_t* text, std::int32_t* plain,
                             const wchar_t* tooltip, std::int32_t minimum, std::int32_t maximum, std::int32_t unused,
                             std::int32_t kind)
    : CFilterTrackBar(parent, text, plain, tooltip, minimum, maximum, unused, kind) {
  MakeParts();
}

CFilterSlider::CFilterSlider(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind)
    : CFilterTrackBar(parent, text, record, kind) {
  MakeParts();
}

// The plain kind is passed whatever kind the record has. Delegating to the constructor above also
// means MakeParts runs just once.
CFilterSlider::CFilterSlider(CGenericControl* parent, const wchar_t* text, CValue* record)
    : CFilterSlider(parent, text, record, kDisplayPlain) {}

CFilterSlider::~CFilterSlider() = default;

// Called from the constructor bodies, when the track bar base is already built and GetKind can be
// asked. The kind is read only here, so a sign is neither added nor dropped later.
void CFilterSlider::MakeParts() {
  SetHeight(kHeight);
  _nameLabel = std::make_unique<CLabel>(this);
  const std::int32_t kind = GetKind();
  if (kind == kDisplayPercent || kind == (kDisplayPercent | kDisplaySigned)) {
    _percentLabel = std::make_unique<CLabel>(this);
    _percentLabel->SetText(L"%");
    _percentLabel->SetTextFormat(kAlignLeft);
  }
  _editBox = std::make_unique<CValueEditBox>(this, this);
  _sliderBar = std::make_unique<CSliderBarTouch>(this, this);
}

// Lays the parts out in the row's own coordinates, from the right edge inwards. With w = 300 and
// the default widths, EditRight gives 281, so the box spans 241 to 281, the bar 80 to 234 and the
// sign 288 to 300. The wide sign spans 286 to 302, two units past the row's edge.
void CFilterSlider::SetRect(const CRect& rect) {
  CFilterTrackBar::SetRect(rect);
  const std::int32_t w = rect.Width();
  const std::int32_t h = rect.Height();
  if (_percentLabel) {
    const std::int32_t extra = _widePercent ? kWidePercentExtra : 0;
    _percentLabel->SetRect({w - kPercentWidth - extra, 0, w + extra, h});
  }
  const std::int32_t e = EditRight(w);
  _editBox->SetRect({e - _editWidth, 0, e, h});
  _nameLabel->SetRect({0, 0, _nameWidth, h});
  _sliderBar->SetRect({_nameWidth, 0, e - _editWidth - kBarGap, h});
}

void CFilterSlider::Enable(bool enable) { CFilterTrackBar::Enable(enable && IsActive()); }

bool CFilterSlider::AcceptsInput() const { return IsActive() && CanRedraw() && IsEnabled(); }

// The mouse handlers and OnKeyDown read the value before a part sees the event and compare
// afterwards, so an event that leaves the value as it was notifies nobody.
void CFilterSlider::NotifyIfChanged(std::int32_t before) {
  if (GetValue() != before) NotifyChanged();
}

void CFilterSlider::OnLButtonDown(const CPoint& point) {
  if (!AcceptsInput()) return;
  // Read ahead of SetFocus, so a value change brought about by the focus move would count as well.
  const std::int32_t before = GetValue();
  SetFocus();
  if (_sliderBar->ContainsPoint(point)) {
    _sliderBar->OnLButtonDown(point);
    _dragging = true;
    Invalidate(true, false);
  } else if (_editBox->ContainsPoint(point)) {
    _editBox->OnLButtonDown(point);
    Invalidate(true, false);
  }
  NotifyIfChanged(before);
}

void CFilterSlider::OnMouseDrag(const CPoint& point) {
  if (!AcceptsInput()) return;
  const std::int32_t before = GetValue();
  // A drag begun on the bar stays with the bar even when the pointer leaves it or crosses the edit
  // box.
  if (_dragging) {
    _sliderBar->OnMouseDrag(point);
    Invalidate(true, false);
  } else if (_editBox->ContainsPoint(point)) {
    _editBox->OnMouseDrag(point);
    Invalidate(true, false);
  }
  NotifyIfChanged(before);
}

void CFilterSlider::OnLButtonUp(const CPoint& point) {
  if (!AcceptsInput()) return;
  const std::int32_t before = GetValue();
  if (_dragging || _sliderBar->ContainsPoint(point)) {
    _dragging = false;
    _sliderBar->OnLButtonUp(point);
    Invalidate(true, false);
  } else if (_editBox->ContainsPoint(point)) {
    _editBox->OnLButtonUp(point);
    Invalidate(true, false);
  }
  NotifyIfChanged(before);
}

bool CFilterSlider::OnKeyDown(std::uint32_t key) {
  if (CFilterTrackBar::OnKeyDown(key)) return true;
  const std::int32_t before = GetValue();
  // A key the box does not take returns false, with no repaint and no notification.
  if (!_editBox->OnKeyDown(key)) return false;
  // The new value is shown at once also where nobody listens to the notification.
  NotifyIfChanged(before);
  Invalidate(true, false);
  return true;
}

bool CFilterSlider::OnSetCursor(const CPoint& point) {
  if (_editBox->OnSetCursor(point)) return true;
  SetArrowCursor();
  return true;
}

void CFilterSlider::PaintLine(ControlDraw& draw) {
  draw.FillRect(GetClientRect(), GetBackgroundColor(draw));
  _sliderBar->Paint(draw);
  _nameLabel->Paint(draw);
  // Handed over at each paint, so a changed flag shows at the next one.
  _editBox->SetShowAutoForZero(_showAutoForZero);
  _editBox->Paint(draw);
  if (_percentLabel) _percentLabel->Paint(draw);
}

void CFilterSlider::Paint(ControlDraw& draw) { PaintLine(draw); }
