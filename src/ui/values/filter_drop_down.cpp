// Copyright Quorvane. All rights reserved.
#include "ui/values/filter_drop_down.h"

#include "platform/window/messages.h"

// Joins a name label and a window-less drop-down box into one control that serves as the box's
// owner and value holder. A menu choice is written by the box through that holder, after which
// OnClick reports it with NotifyChanged. Keys and the wheel skip the box and go through
// WriteFromUser, which clamps, writes, notifies and repaints. The plain-int form starts with an
// empty list, so its creator must add the items.
CFilterDropDown::CFilterDropDown(CGenericControl* parent, const wchar_t* text, std::int32_t* plain)
    : CFilterParameterButton(parent, text, plain, kDisplayPlain),
      _box(std::make_unique<CValueDropDownBox>(this, this)),
      _nameLabel(std::make_unique<CLabel>(this)) {
  SetHeight(kHeight);
}

CFilterDropDown::CFilterDropDown(CGenericControl* parent, const wchar_t* text, CValue* record,
                                 std::unique_ptr<CValueDropDownBox> box)
    : CFilterParameterButton(parent, text, record, kDisplayKindOfRecord),
      _box(box ? std::move(box) : std::make_unique<CValueDropDownBox>(this, this)) {
  SetHeight(kHeight);
  if (!GetText().empty()) _nameLabel = std::make_unique<CLabel>(this);
  _box->SetShapeType(GetShapeType());
  FillFromRecord(record);
}

CFilterDropDown::~CFilterDropDown() = default;

void CFilterDropDown::FillFromRecord(CValue* record) {
  if (!record || record->kind != CValue::kChoice) return;
  for (const std::wstring& choice : record->choices) AddChoice(choice);
}

void CFilterDropDown::SetRect(const CRect& rect) {
  // SetNameWidth just stores its number, so a new width shows after the next SetRect. With width
  // 200 and name width 80, the name takes 0 to 80 and the box 80 to 200.
  _box->SetInset(GetInset());
  _box->SetRect({_nameWidth, 0, rect.Width(), rect.Height()});
  if (_nameLabel) _nameLabel->SetRect({0, 0, _nameWidth, rect.Height()});
  CFilterParameterButton::SetRect(rect);
}

void CFilterDropDown::SetTextFormat(std::uint32_t format) {
  // Runs before the base call, so the label is given the format it reports while the control still
  // has its old one.
  if (_nameLabel) _nameLabel->SetTextFormat(static_cast<std::int32_t>(_nameLabel->GetTextFormat()));
  CFilterParameterButton::SetTextFormat(format);
}

void CFilterDropDown::Paint(ControlDraw& draw) {
  draw.FillRect(GetClientRect(), GetBackgroundColor(draw));
  // The box keeps its own style, so the control's current one is copied before painting.
  _box->SetStyle(GetButtonStyle());
  _box->Paint(draw);
  if (_nameLabel) _nameLabel->Paint(draw);
}

void CFilterDropDown::OnClick(const CPoint& point) {
  if (_box->ContainsPoint(point)) {
    // Returns after the menu has closed, so the chosen value is already written when NotifyChanged
    // compares it.
    _box->ShowPopup();
    SetHoverFlag(false);
    Invalidate(true, false);
    NotifyChanged();
  }
  CFilterParameterButton::OnClick(point);
}

bool CFilterDropDown::OnKeyDown(std::uint32_t key) {
  // Held in 64 bits so that one step past either end of the 32-bit range cannot overflow before it
  // is clamped.
  const std::int64_t value = GetValue();
  switch (key) {
    case qv::platform::VK_END: WriteFromUser(GetMaximum()); return true;
    case qv::platform::VK_HOME: WriteFromUser(GetMinimum()); return true;
    case qv::platform::VK_UP: WriteFromUser(value - 1); return true;
    case qv::platform::VK_DOWN: WriteFromUser(value + 1); return true;
    default: return false;
  }
}

// A turn away from the user (positive notches) goes up the list, to the lower value.
void CFilterDropDown::OnMouseWheel(const CPoint&, int notches) {
  if (notches == 0) return;
  // Steps by one whatever the notch count: 3 notches at value 5 give 4.
  WriteFromUser(std::int64_t{GetValue()} + (notches > 0 ? -1 : 1));
}

void CFilterDropDown::AddChoice(const std::wstring& text) { _box->AddChoice(text); }

void CFilterDropDown::AddItem(const std::wstring& text, std::int32_t value, bool shown) {
  _box->AddItem(text, value, shown);
}

void CFilterDropDown::AddSeparator() { _box->AddSeparator(); }

void CFilterDropDown::Clear() { _box->Clear(); }

// Writes without notifying or repainting here.
void CFilterDropDown::SelectValue(std::int32_t value) { _box->SelectValue(value); }

int CFilterDropDown::GetItemCount() const { return _box->GetItemCount(); }

void CFilterDropDown::SetNameAlignment(std::int32_t format) {
  if (_nameLabel) _nameLabel->SetTextFormat(format);
}
