// Copyright Quorvane. All rights reserved.
#include "app/session.h"

#include "app/preset.h"
#include "app/session_owner.h"
#include "app/value_data.h"

CSessionOwner* CSession::getOwner() const { return _owner; }

// The pointer is borrowed: the session never deletes it, and applyPreset answers false while it is
// null.
void CSession::setOwner(CSessionOwner* owner) { _owner = owner; }

bool CSession::getFlag() const { return _flag; }

void CSession::setFlag(bool flag) { _flag = flag; }

CValueMap* CSession::getValueMap() { return &_valueMap; }

void CSession::setValueMap(const CValueMap& map) { _valueMap = map; }

CValueList* CSession::getValueList() { return &_valueList; }

void CSession::setValueList(const CValueList& list) {
  // Callers may pass back the list that getValueList gave them, which needs no copy. Otherwise
  // only the contained values are replaced.
  if (&list != &_valueList) _valueList.values() = list.values();
}

CValueDataList* CSession::getDataList() { return &_dataList; }

void CSession::setDataList(const CValueDataList& list) {
  if (&list != &_dataList) _dataList = list;
}

CHistory* CSession::getHistory() { return &_history; }

void CSession::setHistory(const CHistory& history) { _history = history; }

bool CSession::applyPreset(std::int64_t presetId) {
  if (!_owner) return false;
  CPreset* preset = _owner->findPreset(presetId);
  if (!preset) return false;
  // A filter that takes the preset ends the work here, and this method leaves the session's own
  // definitions alone.
  if (_owner->handPresetToFilter(*preset)) return true;
  // Without a filter the stored values go into the definitions; the result is true even when none
  // matches.
  qv::app::restoreValues(_valueList, *preset);
  return true;
}
