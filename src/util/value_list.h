// Copyright Quorvane. All rights reserved.
// Lists of values saved into and loaded from RDF/XML documents through CValueSerializer.
// `CValueList` holds value definitions (the preferences, a session's parameters), each
// read in place; `CValueDataList` holds stored values (a preset, a preview) and reads
// them against a list of definitions. Documents are appended to by Save; the document
// head and end tags are the caller's (util/value_xml.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/value_map.h"

template <class T>
class TValueList {
 public:
  virtual ~TValueList() = default;

  std::vector<T>& values() { return _values; }
  const std::vector<T>& values() const { return _values; }

 private:
  std::vector<T> _values;
};

class CValueList : public TValueList<CValue> {
 public:
  // Appends the element of every entry in list order; true.
  virtual bool Save(std::wstring& document);
  // Reads every entry in place, each with itself as its definition; true when at least
  // one entry was found.
  virtual bool Load(std::wstring_view document);
};

class CValueDataList : public TValueList<CValueData> {
 public:
  virtual std::int64_t getId() const;
  virtual std::int64_t* idAddress();
  virtual void setId(std::int64_t id);
  // Appends the element of every entry in list order, except those that `mask` leaves
  // out given the flags of the entry's definition (matched by id); true.
  virtual bool Save(std::wstring& document, const CValueList& definitions, std::int32_t mask);
  // For every definition in order: reads a copy of its map from the document and appends
  // it when found (the list is not emptied first). True when any was found; false when
  // there are no definitions.
  virtual bool Load(std::wstring_view document, const CValueList& definitions);

 private:
  std::int64_t _id = 0;
};
