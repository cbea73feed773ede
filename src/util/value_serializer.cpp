// Copyright Quorvane. All rights reserved.
#include "util/value_serializer.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "util/value_xml.h"

using qv::util::XmlAppendEndTag;
using qv::util::XmlAppendNumber;
using qv::util::XmlAppendStartTag;
using qv::util::XmlFindElement;
using qv::util::XmlStripCData;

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

// The texts of a keyed element's numbered items rdf:_1, rdf:_2, ... up to the first number
// that is missing, each found as XmlFindElement finds an element: between the first start
// tag and the first end tag of its name, nothing when the end comes first. One pass over
// the content records the first tags of every number, so a long list costs no more than
// reading it once.
std::vector<std::wstring> numberedItems(std::wstring_view content) {
  struct Tags {
    std::size_t start = std::wstring_view::npos;
    std::size_t contentAt = 0;
    std::size_t end = std::wstring_view::npos;
  };
  // Item numbers have at most this many digits (no document holds a billion items).
  constexpr std::size_t kMostDigits = 9;
  std::unordered_map<int, Tags> tags;
  const auto scan = [&](std::wstring_view opening, bool isEnd) {
    for (std::size_t at = content.find(opening); at != std::wstring_view::npos;
         at = content.find(opening, at + opening.size())) {
      std::size_t digitsEnd = at + opening.size();
      while (digitsEnd < content.size() && content[digitsEnd] >= L'0' &&
             content[digitsEnd] <= L'9') {
        ++digitsEnd;
      }
      const std::wstring_view digits =
          content.substr(at + opening.size(), digitsEnd - at - opening.size());
      // The names are written without leading zeros: "_01" is not item 1.
      if (digits.empty() || digits.size() > kMostDigits || digits.front() == L'0') continue;
      if (digitsEnd >= content.size() || content[digitsEnd] != L'>') continue;
      Tags& item = tags[parseDecimal<int>(digits)];
      if (isEnd) {
        if (item.end == std::wstring_view::npos) item.end = at;
      } else if (item.start == std::wstring_view::npos) {
        item.start = at;
        item.contentAt = digitsEnd + 1;
      }
    }
  };
  scan(L"<rdf:_", false);
  scan(L"</rdf:_", true);
  std::vector<std::wstring> items;
  for (int index = 1;; ++index) {
    const auto found = tags.find(index);
    if (found == tags.end()) break;
    const Tags& item = found->second;
    if (item.start == std::wstring_view::npos || item.end == std::wstring_view::npos ||
        item.end < item.contentAt) {
      break;
    }
    items.push_back(XmlStripCData(content.substr(item.contentAt, item.end - item.contentAt)));
  }
  return items;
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
    for (const std::wstring& item : numberedItems(*keyed)) {
      const std::wstring_view text = item;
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
