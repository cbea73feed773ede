// Copyright Quorvane. All rights reserved.
// The undo history of the working session: one snapshot of every parameter's values per
// step, oldest first, with a current index (-1: before the first step, the state of the
// base list). Changes that come within half a second of the last step fold into it, so a
// slider drag is one step. Navigating restores a step's snapshot into the parameter
// definitions of the owner's session.
//
// Touched only from the user-interface thread; no locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/value_list.h"

class CSessionOwner;

// One changed value of a step. The word and the two texts travel with the value and are
// never read here.
struct CHistoryValue {
  CValueMap value;
  std::uint64_t word = 0;
  std::wstring firstText;
  std::wstring secondText;
};

struct CHistoryEntry {
  std::vector<CHistoryValue> changedValues;
  std::uint64_t timeStamp = 0;  // milliseconds since 1970-01-01 UTC
  CValueDataList snapshot;      // every parameter's values after the step
};

class CHistory : public TValueList<CHistoryEntry> {
 public:
  virtual CSessionOwner* getOwner() const;
  virtual void setOwner(CSessionOwner* owner);

  std::int32_t currentIndex() const { return _currentIndex; }
  // The values before the first step.
  CValueDataList& baseList() { return _baseList; }
  const CValueDataList& baseList() const { return _baseList; }

  // Records a step at the system clock's time: drops every step after the current one,
  // then appends the entry as a new step, or folds it into the current step when that
  // step's time stamp is at most 500 ms old.
  void push(const CHistoryEntry& entry);
  // The same at the given time (milliseconds since 1970).
  void push(const CHistoryEntry& entry, std::uint64_t now);

  bool canUndo() const;
  bool canRedo() const;
  // Restores the snapshot of step `index` (the base list for -1) into the session's
  // definitions that take part in undo, and makes it current. False, changing nothing,
  // for the current index, an index outside -1 .. last, or a history without an owner.
  bool goTo(std::int32_t index);
  bool undo(std::int32_t count);
  bool redo(std::int32_t count);
  // Removes the newest `count` steps, all of them for -1, then keeps the current index
  // within the remaining steps. Counts below -1 remove nothing, counts above the number
  // of steps remove all (both are caller errors and are reported).
  void dropNewest(std::int32_t count);
  // Writes the session's current state of the value into every step's snapshot and into
  // the base list, appending it where a snapshot lacks it. Nothing when the session has
  // no definition with the id.
  void propagateValue(std::int64_t valueId);

 private:
  // The owner session's parameter definitions, or null.
  CValueList* definitions() const;
  void fold(CHistoryEntry& last, const CHistoryEntry& entry, std::uint64_t now);

  CSessionOwner* _owner = nullptr;
  std::int32_t _currentIndex = -1;
  CValueDataList _baseList;
};
