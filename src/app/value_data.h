// Copyright Quorvane. All rights reserved.
// The application layer's value-data lists: `CPreview`, a named value-data list with an
// undo history of its own, and the lookups by value id that the session, the history and
// the presets share. Entries and definitions are matched on all 64 bits of their id; the
// first match wins.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/history.h"
#include "util/value_list.h"

namespace qv::app {

CValueData* findValueData(CValueDataList& list, std::int64_t id);
const CValueData* findValueData(const CValueDataList& list, std::int64_t id);
CValue* findValue(CValueList& list, std::int64_t id);

// For every definition that `restores` accepts (all when it is empty): when `source`
// holds an entry with the definition's id, the definition's value map, id and current
// key become the entry's. Definitions without an entry keep their values.
void restoreValues(CValueList& definitions, const CValueDataList& source,
                   const std::function<bool(const CValue&)>& restores = {});

}  // namespace qv::app

class CPreview : public CValueDataList {
 public:
  // Empty name, empty history (current index -1), and a pseudo-random id from the
  // standard generator in the range 0 to 32767.
  CPreview();

  virtual const wchar_t* getName() const;
  virtual void setName(const std::wstring& name);
  // A null text counts as empty.
  virtual void setName(const wchar_t* name);
  virtual CHistory* getHistory();
  virtual void setHistory(const CHistory& history);

 private:
  std::wstring _name;
  CHistory _history;
};
