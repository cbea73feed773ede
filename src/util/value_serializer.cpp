// Copyright Quorvane. All rights reserved.
#include "util/value_serializer.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <limits>

#include "util/value_xml.h"

using qv::util::XmlAppendEndTag;
using qv::util::XmlAppendNumber;
using qv::util::XmlAppendStartTag;
using qv::util::XmlFindElement;

namespace {

constexpr std::wstring_view kPrefix = L"mzs";
constexpr std::wstring_view kLineEnd = L"\r\n";

// The id as documents carry it: its low 32 bits, signed.
std::int32_t documentId(std::int64_t id) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(id));
}

std::wstring keyedElementName(std::int64_t id) { return fmt::format(L"VM_{}", documentId(id)); }

std::wstring singleElementName(std::int64_t id) { return fmt::format(L"V_{}", documentId(id)); }

std::wstring itemName(int index) { return fmt::format(L"_{}", index); }

// A decimal number the way the C library's wcstol reads one: leading white space and a
// sign are accepted, reading stops at the first non-digit, no digits give 0, and values
// beyond the range of Int give its nearest limit.
template <class Int>
Int parseDecimal(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // Accumulated towards the sign's own limit so the most negative number fits.
  constexpr Int kMin = std::numeric_limits<Int>::min();
  constexpr Int kMax = std::numeric_limits<Int>::max();
  Int value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const Int digit = static_cast<Int>(text[i] - L'0');
    if (negative) {
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}

std::int32_t clampTo(const CValue& definition, std::int32_t value) {
  return std::max(definition.minimum, std::min(definition.maximum, value));
}

}  // namespace

CValueMap* CValueSerializer::GetValueMap() const { return _map; }

void CValueSerializer::SetValueMap(CValueMap* map) { _map = map; }

const CValue* CValueSerializer::GetDefinition() const { return _definition; }

void CValueSerializer::SetDefinition(const CValue* definition) { _definition = definition; }

bool CValueSerializer::Write(std::wstring& document) const {
  if (!_map) return false;
  if (_map->values.empty()) return true;
  const std::wstring element = keyedElementName(_map->id);
  XmlAppendStartTag(document, kPrefix, element);
  document.append(kLineEnd);
  XmlAppendStartTag(document, L"rdf", L"Seq");
  document.append(kLineEnd);
  int index = 0;
  for (const auto& [key, value] : _map->values) {
    const std::wstring item = itemName(++index);
    XmlAppendStartTag(document, L"rdf", item);
    XmlAppendNumber(document, key);
    document.push_back(L',');
    XmlAppendNumber(document, value);
    XmlAppendEndTag(document, L"rdf", item);
    document.append(kLineEnd);
  }
  XmlAppendEndTag(document, L"rdf", L"Seq");
  document.append(kLineEnd);
  XmlAppendEndTag(document, kPrefix, element);
  document.append(kLineEnd);
  return true;
}

bool CValueSerializer::Read(std::wstring_view document) {
  if (!_map || !_definition) return false;
  CValueMap& map = *_map;
  bool found = false;

  auto single = XmlFindElement(document, kPrefix, singleElementName(map.id));
  if (!single && !_definition->alternativeName.empty()) {
    single = XmlFindElement(document, kPrefix, _definition->alternativeName);
  }
  if (single) {
    map.currentKey = CValueMap::kDefaultKey;
    map.SetValue(clampTo(*_definition, parseDecimal<std::int32_t>(*single)));
    found = true;
  }

  if (const auto keyed = XmlFindElement(document, kPrefix, keyedElementName(map.id))) {
    // Items are numbered from 1; the first missing number ends the list.
    for (int index = 1;; ++index) {
      const auto item = XmlFindElement(*keyed, L"rdf", itemName(index));
      if (!item) break;
      const std::wstring_view text = *item;
      const std::size_t comma = text.find(L',');
      if (comma == std::wstring_view::npos) continue;
      map.currentKey = parseDecimal<std::int64_t>(text.substr(0, comma));
      map.SetValue(clampTo(*_definition, parseDecimal<std::int32_t>(text.substr(comma + 1))));
      found = true;
    }
  }

  if (!_definition->keepsKeyedValues) {
    const std::int32_t value = map.GetDefaultValue();
    map.values.clear();
    map.values[CValueMap::kDefaultKey] = value;
  }
  map.currentKey = CValueMap::kDefaultKey;
  return found;
}
