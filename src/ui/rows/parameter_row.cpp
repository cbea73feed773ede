// Copyright Quorvane. All rights reserved.
#include "ui/rows/parameter_row.h"

#include <fmt/xchar.h>

#include <string>

namespace {

// The row's label text: the given text, or the record's short label with a colon.
std::wstring LabelText(const wchar_t* text, const CValue* record) {
  // A null text becomes an empty string here, because a std::wstring must not be built from a null
  // pointer.
  std::wstring label = text ? text : L"";
  // Only the fallback gets the colon: a short label "Size" gives "Size:", while a text passed in
  // stays as it is.
  if (label.empty() && record) label = record->label + L":";
  return label;
}

}  // namespace

std::wstring ParameterRowTooltip(const CValue& record) {
  // The products are taken at 64 bits, so a wide range never shows a wrapped number.
  const std::int64_t low = std::int64_t{record.minimum} * record.step;
  // A percentage record with minimum 0, maximum 20 and step 5 shows "(0%...100%)" after its name.
  const std::int64_t high = std::int64_t{record.maximum} * record.step;
  if (record.kind == CValue::kPercentage) return fmt::format(L"{} ({}%...{}%)", record.name, low, high);
  if (record.kind == CValue::kNumber && record.maximum != 1) {
    return fmt::format(L"{} ({}...{})", record.name, low, high);
  }
  return record.name;
}

// The row is still under construction when it passes itself in, so the pointer is only stored here
// and first used by the mouse handlers.
CParamLabel::CParamLabel(CGenericControl* parent, const wchar_t* text, CFilterParameterControl* row)
    : CFilterLabel(parent, text), _row(row) {}

void CParamLabel::OnMouseMove(const CPoint& point) { _row->OnMouseMove(point); }

void CParamLabel::OnMouseEnter() { _row->OnMouseEnter(); }

void CParamLabel::OnMouseLeave() { _row->OnMouseLeave(); }

CFilterParameterControl::CFilterParameterControl(CGenericControl* parent, const wchar_t* text, CValue* record)
    : CGenericControl(parent, text), _record(record) {
  // The label gets the row's parent, not the row, as its parent. This comes before the null check
  // because LabelText copes with a null record.
  _label = std::make_unique<CParamLabel>(parent, LabelText(text, record).c_str(), this);
  if (!record) return;
  _minimum = record->minimum;
  _maximum = record->maximum;
  _multiplier = record->step;
  // The two choices combine as bits: a percentage record with minimum -100 gets both the percent
  // and the signed flag.
  _displayKind = (record->kind == CValue::kPercentage ? kDisplayPercent : kDisplayPlain) |
                 (record->minimum < 0 ? kDisplaySigned : kDisplayPlain);
  const std::wstring tooltip = ParameterRowTooltip(*record);
  SetTooltipText(tooltip.c_str());
  _label->SetTooltipText(tooltip.c_str());
}

// The text goes to the label unchanged, with no fallback to the record's short label, and no
// tooltip is set. Limits and multiplier stay 0 until their setters are called.
CFilterParameterControl::CFilterParameterControl(CGenericControl* parent, const wchar_t* text, CValue* record,
                                                 std::int32_t kind)
    : CGenericControl(parent, text),
      _record(record),
      _label(std::make_unique<CFilterLabel>(parent, text)),
      _displayKind(kind) {}

CFilterParameterControl::~CFilterParameterControl() = default;

CValueMap* CFilterParameterControl::GetValueMap() const {
  if (_overrideSource) return _overrideSource;
  return _record ? &_record->map : nullptr;
}

// GetValueMap decides the target, so with an override source set the record's own map is left
// untouched.
void CFilterParameterControl::StoreValue() {
  CValueMap* map = GetValueMap();
  if (map) map->SetValue(GetControlValue());
}

void CFilterParameterControl::CreateChildren(bool runHook) {
  CGenericControl::CreateChildren(runHook);
  _label->CreateChildren(runHook);
}

void CFilterParameterControl::Show(bool show) {
  const bool shown = show && CanRedraw();
  CGenericControl::Show(shown);
  _label->Show(shown);
}

// Enabling an inactive row passes false on, so the call disables both the row and its label.
void CFilterParameterControl::Enable(bool enable) {
  const bool enabled = enable && IsActive();
  CGenericControl::Enable(enabled);
  _label->Enable(enabled);
}
