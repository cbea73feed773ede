// Copyright Quorvane. All rights reserved.
// The working session of the filter the application edits: its parameter definitions, a
// value map, a value-data list and the undo history of parameter snapshots. The
// application owns one and binds it and its history to itself.
//
// Touched only from the user-interface thread; no locks.
#pragma once

#include <cstdint>

#include "app/history.h"
#include "util/value_list.h"
#include "util/value_map.h"

class CSessionOwner;

class CSession {
 public:
  virtual ~CSession() = default;

  virtual CSessionOwner* getOwner() const;
  virtual void setOwner(CSessionOwner* owner);
  virtual bool getFlag() const;
  virtual void setFlag(bool flag);
  virtual CValueMap* getValueMap();
  virtual void setValueMap(const CValueMap& map);
  // The parameter definitions.
  virtual CValueList* getValueList();
  virtual void setValueList(const CValueList& list);
  virtual CValueDataList* getDataList();
  virtual void setDataList(const CValueDataList& list);
  virtual CHistory* getHistory();
  virtual void setHistory(const CHistory& history);

  // Applies the owner's preset with the id: hands it to the attached filter when there is
  // one, otherwise every definition with a stored value in the preset takes that value.
  // False when there is no owner or no preset with the id.
  bool applyPreset(std::int64_t presetId);

 private:
  CSessionOwner* _owner = nullptr;
  bool _flag = false;
  CValueMap _valueMap;
  CValueList _valueList;
  CValueDataList _dataList;
  CHistory _history;
};
