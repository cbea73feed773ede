// Copyright Quorvane. All rights reserved.
// The binding of a control to the number it edits: either one entry of a value list (a
// `CValue` with its map, limits and name) or, where no such record exists, a plain int
// owned by somebody else. Every control that edits a number reads and writes it only
// through its holder and never touches the value map itself.
//
// A holder stores what it is given: controls clamp to GetMinimum..GetMaximum before they
// write. Neither the record nor the plain int is owned; both outlive the control. Nothing
// reports failure: a null plain int reads 0 and swallows writes. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "util/value_map.h"

// How a value is shown, a bit set: a percentage and/or a plus sign before positive values.
// Values of 4 and above are kept as given (a choice list hands over its kind 4).
enum DisplayKind : std::int32_t {
  kDisplayPlain = 0,
  kDisplayPercent = 1,
  kDisplaySigned = 2,
};
// Asks the bound record for its kind (or plain for a plain int).
inline constexpr std::int32_t kDisplayKindOfRecord = -1;

class CValueHolder {
 public:
  // Key -1: the map's current key.
  static constexpr std::int64_t kCurrentKey = -1;

  // Unbound: reads 0 until a record is set.
  CValueHolder() = default;
  // Bound to a plain int (may be null); a kind of -1 is plain.
  CValueHolder(std::int32_t* plain, std::int32_t kind);
  // Bound to a record (may be null); a kind of -1 takes the record's kind when there is one.
  CValueHolder(CValue* record, std::int32_t kind);
  virtual ~CValueHolder() = default;
  CValueHolder(const CValueHolder&) = delete;
  CValueHolder& operator=(const CValueHolder&) = delete;

  // The limits that apply without a record.
  virtual std::int32_t GetFallbackMinimum() const { return _fallbackMinimum; }
  virtual std::int32_t& FallbackMinimumRef() { return _fallbackMinimum; }
  virtual void SetFallbackMinimum(std::int32_t minimum) { _fallbackMinimum = minimum; }
  virtual std::int32_t GetFallbackMaximum() const { return _fallbackMaximum; }
  virtual std::int32_t& FallbackMaximumRef() { return _fallbackMaximum; }
  virtual void SetFallbackMaximum(std::int32_t maximum) { _fallbackMaximum = maximum; }
  // The key of the record's map that is read and written.
  virtual std::int64_t GetKey() const { return _key; }
  virtual std::int64_t& KeyRef() { return _key; }
  virtual void SetKey(std::int64_t key) { _key = key; }

  virtual CValue* GetValueRecord() const { return _record; }
  virtual void SetValueRecord(CValue* record) { _record = record; }

  // At a key of its own, a missing entry is first made from the map's default, so reading
  // can grow the map.
  virtual std::int32_t GetValue();
  // Through the current key the default (key -1) is written too.
  virtual void SetValue(std::int32_t value);
  virtual std::int32_t GetMaximum() const;
  virtual std::int32_t GetMinimum() const;
  virtual void SetKind(std::int32_t kind) { _kind = kind; }
  virtual std::int32_t GetKind() const { return _kind; }
  // Called by a control after the user changed the value; nothing here.
  virtual void NotifyChanged() {}
  // The record's name with its range shown as the user sees it (the limits times the
  // record's display multiplier); empty without a record.
  virtual void GetTooltip(std::wstring& out) const;

 private:
  CValue* _record = nullptr;
  std::int32_t* _plain = nullptr;
  std::int32_t _kind = kDisplayPlain;
  std::int32_t _fallbackMinimum = 0;
  std::int32_t _fallbackMaximum = 0;
  std::int64_t _key = kCurrentKey;
};
