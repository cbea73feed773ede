// Copyright Quorvane. All rights reserved.
// Reading, writing, limits and tooltip of the value binding.
#include "ui/values/value_holder.h"

#include <fmt/xchar.h>

// Each access picks its source in the same order: the record if one is set, otherwise the plain
// int. For a record, the key then chooses between the map's current entry and one fixed entry. The
// kind is settled at construction and here affects only the tooltip.
CValueHolder::CValueHolder(std::int32_t* plain, std::int32_t kind)
    : _plain(plain), _kind(kind == kDisplayKindOfRecord ? kDisplayPlain : kind) {}

CValueHolder::CValueHolder(CValue* record, std::int32_t kind)
    : _record(record), _kind(kind == kDisplayKindOfRecord && record ? record->kind : kind) {}

std::int32_t CValueHolder::GetValue() {
  if (!_record) return _plain ? *_plain : 0;
  CValueMap& map = _record->map;
  if (_key == kCurrentKey) return map.GetValue(map.currentKey);
  // An existing entry is left as it is; the default is fetched on every call but inserted only for
  // an absent key.
  return map.values.try_emplace(_key, map.GetDefaultValue()).first->second;
}

void CValueHolder::SetValue(std::int32_t value) {
  if (!_record) {
    if (_plain) *_plain = value;
    return;
  }
  if (_key == kCurrentKey) {
    _record->map.SetValue(value);
  } else {
    // Only this key's entry changes; the default stays.
    _record->map.values[_key] = value;
  }
}

std::int32_t CValueHolder::GetMaximum() const { return _record ? _record->maximum : _fallbackMaximum; }

std::int32_t CValueHolder::GetMinimum() const { return _record ? _record->minimum : _fallbackMinimum; }

void CValueHolder::GetTooltip(std::wstring& out) const {
  out.clear();
  if (!_record) return;
  // The products are taken at 64 bits, so a wide range never shows a wrapped number.
  const std::int64_t multiplier = _record->step;
  const std::int64_t low = std::int64_t{_record->minimum} * multiplier;
  const std::int64_t high = std::int64_t{_record->maximum} * multiplier;
  // The kind is compared whole, not bit by bit: 1 and 3 show percent signs, 5 does not.
  if (_kind == kDisplayPercent || _kind == (kDisplayPercent | kDisplaySigned)) {
    out = fmt::format(L"{} ({}%...{}%)", _record->name, low, high);
  } else if (_record->maximum == 1) {
    out = _record->name;  // an on/off value
  } else {
    out = fmt::format(L"{} ({}...{})", _record->name, low, high);
  }
}
