// Copyright Quorvane. All rights reserved.
// The parameter row: a control for one value record with a label beside it. Built from a
// record it copies the record's limits and display multiplier, names itself after the
// record's short label and shows the record's name with its range as tooltip; what the row
// edits and how it draws it is its subclass's business (GetControlValue), and StoreValue
// writes that value back into the record's map, or into the map of an override source.
//
// The label lies in the row's parent beside the row but belongs to the row: the row
// creates its window, shows, enables and deletes it with itself. A subclass places it.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/values/filter_label.h"
#include "ui/values/value_holder.h"
#include "util/value_map.h"

class CFilterParameterControl;

// The label of a parameter row: the pointer over it counts as over the row.
class CParamLabel : public CFilterLabel {
 public:
  CParamLabel(CGenericControl* parent, const wchar_t* text, CFilterParameterControl* row);

  bool AcceptsMouse() const override { return true; }
  void OnMouseMove(const CPoint& point) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

 private:
  CFilterParameterControl* _row;  // not owned: the row owns this label
};

class CFilterParameterControl : public CGenericControl {
 public:
  static constexpr std::int32_t kDefaultLabelWidth = 80;

  // From the record: limits and multiplier copied, the display kind derived (a percentage
  // for a percentage record, signed when the minimum is negative), a CParamLabel with the
  // text or, when it is empty, the record's short label and ":". A null record gives a row
  // with nothing copied and the text as label.
  CFilterParameterControl(CGenericControl* parent, const wchar_t* text, CValue* record);
  // Bound to the record only: limits and multiplier 0, a plain label with the text, the
  // given display kind.
  CFilterParameterControl(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind);
  ~CFilterParameterControl() override;

  // The value the row holds now.
  virtual std::int32_t GetControlValue() = 0;
  // The override source's map when one is set, else the record's; null with neither.
  virtual CValueMap* GetValueMap() const;
  virtual void SetValueRecord(CValue* record) { _record = record; }
  // Not owned; null for none.
  virtual void SetOverrideSource(CValueMap* source) { _overrideSource = source; }
  virtual void SetDisplayKind(std::int32_t kind) { _displayKind = kind; }
  virtual std::int32_t GetDisplayKind() const { return _displayKind; }
  virtual std::int32_t GetMinimum() const { return _minimum; }
  virtual void SetMinimum(std::int32_t minimum) { _minimum = minimum; }
  virtual std::int32_t GetMaximum() const { return _maximum; }
  virtual void SetMaximum(std::int32_t maximum) { _maximum = maximum; }
  virtual std::int32_t GetMultiplier() const { return _multiplier; }
  virtual void SetMultiplier(std::int32_t multiplier) { _multiplier = multiplier; }

  // GetControlValue into the map at its current key and its default; nothing without a map.
  void StoreValue();

  // The label's window is created with the row's.
  void CreateChildren(bool runHook) override;
  // Shows only while the row may redraw, enables only while active; the label follows.
  void Show(bool show) override;
  void Enable(bool enable) override;
  bool WheelNeedsFocus() const override { return true; }

  CValue* GetValueRecord() const { return _record; }
  CFilterLabel& GetLabel() { return *_label; }
  std::int32_t GetLabelWidth() const { return _labelWidth; }
  void SetLabelWidth(std::int32_t width) { _labelWidth = width; }

 private:
  CValue* _record;
  CValueMap* _overrideSource = nullptr;
  std::int32_t _maximum = 0;
  std::int32_t _minimum = 0;
  std::int32_t _multiplier = 0;
  std::unique_ptr<CFilterLabel> _label;
  std::int32_t _labelWidth = kDefaultLabelWidth;
  std::int32_t _displayKind = kDisplayPlain;
};

// The tooltip of a row built from `record`: its name with the range times the multiplier,
// as a percentage for a percentage record, plain for a number whose maximum is not 1 (an
// on/off value), the name alone otherwise.
std::wstring ParameterRowTooltip(const CValue& record);
