// Copyright Quorvane. All rights reserved.
#include "app/history.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "app/session.h"
#include "app/session_owner.h"
#include "app/value_data.h"
#include "base/assertion.h"

namespace {

using qv::app::findValueData;

// Steps closer together than this fold into one.
constexpr std::uint64_t kFoldMilliseconds = 500;

// Definitions take part in undo when they carry the undo bit, or none of the flag bits
// that mark values kept out of it.
constexpr std::uint32_t kUndoableFlag = 0x10;
// Covers bits 0 to 15 and bit 20; bits 16 to 19 lie outside it and keep nothing out of undo.
constexpr std::uint32_t kUndoFlagMask = 0x10FFFF;

bool takesPartInUndo(const CValue& definition) {
  // The undo bit wins over the others: flags 0x11 take part, 0x01 do not, and 0x20000 do because
  // the mask misses that bit.
  return (definition.flags & kUndoableFlag) != 0 || (definition.flags & kUndoFlagMask) == 0;
}

std::uint64_t millisecondsSince1970() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// current + offset, held within the 32-bit range so that goTo rejects what lies beyond.
std::int32_t offsetIndex(std::int32_t current, std::int64_t offset) {
  // The sum is 64-bit, so it cannot wrap: current 2 plus 2147483647 is clamped to 2147483647,
  // which is past any last step.
  const std::int64_t index = current + offset;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      index, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CSessionOwner* CHistory::getOwner() const { return _owner; }

void CHistory::setOwner(CSessionOwner* owner) { _owner = owner; }

CValueList* CHistory::definitions() const {
  if (!_owner) return nullptr;
  CSession* session = _owner->getSession();
  return session ? session->getValueList() : nullptr;
}

void CHistory::push(const CHistoryEntry& entry) { push(entry, millisecondsSince1970()); }

void CHistory::push(const CHistoryEntry& entry, std::uint64_t now) {
  auto& steps = values();
  // A change after an undo starts a new branch: the undone steps go.
  const auto kept = static_cast<std::size_t>(_currentIndex + 1);
  if (kept < steps.size()) steps.resize(kept);
  // An index past the last step would make the element access below read outside the vector; with
  // no steps left it becomes -1.
  if (_currentIndex >= static_cast<std::int32_t>(steps.size())) {
    _currentIndex = static_cast<std::int32_t>(steps.size()) - 1;
  }

  // This pointer is good only until the vector grows, so the branch that appends returns without
  // using it again.
  CHistoryEntry* last = _currentIndex < 0 ? nullptr : &steps[_currentIndex];
  // Unsigned, so that a clock that went back also starts a new step.
  if (!last || now - last->timeStamp > kFoldMilliseconds) {
    steps.push_back(entry);
    steps.back().timeStamp = now;
    _currentIndex = static_cast<std::int32_t>(steps.size()) - 1;
    return;
  }
  fold(*last, entry, now);
}

void CHistory::fold(CHistoryEntry& last, const CHistoryEntry& entry, std::uint64_t now) {
  for (const CHistoryValue& changed : entry.changedValues) {
    const auto same = std::find_if(
        last.changedValues.begin(), last.changedValues.end(),
        [&](const CHistoryValue& known) { return known.value.id == changed.value.id; });
    if (same == last.changedValues.end()) {
      last.changedValues.push_back(changed);
    } else {
      // Only the value is replaced; the word and texts recorded with the earlier change stay.
      same->value.SetValue(changed.value.GetValue(changed.value.currentKey));
    }
  }
  // Moving the stamp lets the window slide: changes at 0, 400 and 800 ms all end up in one step.
  last.timeStamp = now;
  last.snapshot.values() = entry.snapshot.values();
}

bool CHistory::canUndo() const { return _currentIndex != -1; }

bool CHistory::canRedo() const {
  // With no steps both sides are -1, so there is nothing to redo.
  return _currentIndex != static_cast<std::int32_t>(values().size()) - 1;
}

bool CHistory::goTo(std::int32_t index) {
  const auto count = static_cast<std::int32_t>(values().size());
  if (count == 0 || index < -1 || index >= count || index == _currentIndex) return false;
  CValueList* session = definitions();
  if (!QV_ASSERT(session, "history navigation needs an owner with a session")) return false;
  // A snapshot holds the state after its step, so undoing step 0 needs the base list.
  const CValueDataList& source = index == -1 ? _baseList : values()[index].snapshot;
  qv::app::restoreValues(*session, source, takesPartInUndo);
  _currentIndex = index;
  return true;
}

// The count is widened before negation because the lowest 32-bit value has no positive
// counterpart. Undoing 5 steps from index 2 gives -3, which goTo refuses outright instead of
// stopping at the base list.
bool CHistory::undo(std::int32_t count) { return goTo(offsetIndex(_currentIndex, -std::int64_t{count})); }

bool CHistory::redo(std::int32_t count) { return goTo(offsetIndex(_currentIndex, count)); }

void CHistory::dropNewest(std::int32_t count) {
  auto& steps = values();
  const auto size = static_cast<std::int32_t>(steps.size());
  if (!QV_ASSERT(count >= -1 && count <= size, "step count outside -1 .. number of steps")) {
    count = count < -1 ? 0 : size;
  }
  const std::int32_t drop = count == -1 ? size : count;
  steps.resize(static_cast<std::size_t>(size - drop));
  // With 5 steps and 2 dropped, index 4 becomes 2 while index 1 stays. The session's definitions
  // are not restored here.
  _currentIndex = std::min(_currentIndex, size - drop - 1);
}

void CHistory::propagateValue(std::int64_t valueId) {
  CValueList* session = definitions();
  const CValue* definition = session ? qv::app::findValue(*session, valueId) : nullptr;
  if (!definition) return;
  auto propagateInto = [&](CValueDataList& list) {
    if (CValueData* stored = findValueData(list, valueId)) {
      *stored = definition->map;
    } else {
      list.values().push_back(definition->map);
    }
  };
  for (CHistoryEntry& step : values()) propagateInto(step.snapshot);
  // The base list needs the value too, or going back to index -1 would bring back the old one.
  propagateInto(_baseList);
}
