// Copyright Quorvane. All rights reserved.
#include "app/value_data.h"

#include <algorithm>
#include <cstdlib>

namespace qv::app {
namespace {

// The id of a stored value and of a definition (whose map carries it).
std::int64_t idOf(const CValueData& entry) { return entry.id; }
std::int64_t idOf(const CValue& definition) { return definition.map.id; }

// The returned pointer refers into the list's own container, so a change to that container may
// leave it dangling. A const list gives a pointer to const, so one body serves both overloads of
// findValueData.
template <class List>
auto* findById(List& list, std::int64_t id) {
  auto& entries = list.values();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const auto& entry) { return idOf(entry) == id; });
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

CValueData* findValueData(CValueDataList& list, std::int64_t id) { return findById(list, id); }

const CValueData* findValueData(const CValueDataList& list, std::int64_t id) {
  return findById(list, id);
}

CValue* findValue(CValueList& list, std::int64_t id) { return findById(list, id); }

void restoreValues(CValueList& definitions, const CValueDataList& source,
                   const std::function<bool(const CValue&)>& restores) {
  for (CValue& definition : definitions.values()) {
    // An empty std::function tests false, so without a filter each definition goes on to the
    // lookup; calling it empty would throw.
    if (restores && !restores(definition)) continue;
    if (const CValueData* stored = findValueData(source, definition.map.id)) {
      definition.map = *stored;
    }
  }
}

}  // namespace qv::app

// The result depends on the process-wide seed of std::rand. A draw of 40000, for example, becomes
// id 7232.
CPreview::CPreview() {
  // Preview ids lie in 0 .. 32767 whatever the C library's RAND_MAX.
  setId(std::rand() % 32768);
}

const wchar_t* CPreview::getName() const { return _name.c_str(); }

void CPreview::setName(const std::wstring& name) { _name = name; }

// Assigning a null pointer to a std::wstring is undefined, hence the substitute text.
void CPreview::setName(const wchar_t* name) { _name = name ? name : L""; }

CHistory* CPreview::getHistory() { return &_history; }

void CPreview::setHistory(const CHistory& history) { _history = history; }
