// Copyright Quorvane. All rights reserved.
#include "app/preset.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "app/session_owner.h"
#include "app/value_data.h"
#include "util/files.h"
#include "util/utf16.h"
#include "util/value_xml.h"

namespace {

using namespace qv::util;

// Writes a preset to XML and reads it back, and finds or deletes presets in a list. Saving puts
// the id and the descriptive texts ahead of the values written by the base list; loading reads the
// values first and the texts after. The id comes from the application's value when saving, and
// from the document or else the file name when loading, so the file path has to be set before load
// for that fallback to work. Deleting uses the same path to remove the preset's file along with
// its list entry.
constexpr std::wstring_view kPrefix = L"mzs";
constexpr std::wstring_view kExtension = L".mzs";

// Text read the way the C library reads a decimal long, held to 32 bits: leading blanks
// and a sign are accepted, reading stops at the first other character, no digits give 0.
std::int32_t readNumber(const std::wstring& text) {
  // For example, "9999999999" is held to 2147483647, "-12x" gives -12 and an empty string gives 0,
  // which load takes as no id.
  const long number = std::wcstol(text.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long>(number, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t lowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

bool hasPresetExtension(std::wstring_view path) {
  // Without this check, stepping back from the end of a shorter path would leave the string.
  if (path.size() < kExtension.size()) return false;
  // Only the path's letters are lowered, so ".MZS" matches, but kExtension itself has to stay in
  // lower case.
  return std::equal(kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
                    [](wchar_t wanted, wchar_t c) { return wanted == lowerAscii(c); });
}

// A missing element leaves the member as it was, while one that is present but empty clears it.
// Loading into a used preset can therefore keep an old group or description.
void takeElement(std::wstring_view document, std::wstring_view name, std::wstring& member) {
  if (auto text = XmlFindElement(document, kPrefix, name)) member = std::move(*text);
}

}  // namespace

bool CPreset::save(std::wstring& document, const CValueList& definitions, std::int32_t mask) {
  if (_application) {
    // The application's current preset id replaces the preset's own, so saving can change this
    // object. Without an application or such a value, the present id is written.
    if (const CValueData* idValue = qv::app::findValueData(*this, applicationPresetIdValueId())) {
      setId(idValue->GetValue(idValue->currentKey));
    }
  }
  std::wstring head;
  XmlAppendRdfBegin(head);
  XmlAppendDocumentBegin(head, kPrefix, qv::app::kPresetNamespace);
  std::wstring id;
  XmlAppendNumber(id, getId());
  XmlAppendTextElement(head, kPrefix, L"ID", id, false);
  XmlAppendTextElement(head, kPrefix, L"Name", Name, true);
  XmlAppendTextElement(head, kPrefix, L"Group", Group, true);
  XmlAppendTextElement(head, kPrefix, L"Description", Description, true);
  document.append(head);
  // A failure is returned only after the closing tags are added, so the document holds text either
  // way and the caller has to check the result.
  const bool saved = CValueDataList::Save(document, definitions, mask);
  XmlAppendDocumentEnd(document);
  XmlAppendEndTag(document, L"rdf", L"RDF");
  return saved;
}

bool CPreset::load(std::wstring_view document, const CValueList& definitions) {
  // A failure here leaves the texts and the id untouched.
  if (!CValueDataList::Load(document, definitions)) return false;
  std::wstring id;
  takeElement(document, L"ID", id);
  takeElement(document, L"Name", Name);
  takeElement(document, L"Group", Group);
  takeElement(document, L"Description", Description);
  setId(readNumber(id));
  // Zero means no usable id: the element was missing, held no number or held 0 itself.
  if (getId() == 0) setId(presetIdFromFileName());
  // A preset without a name is refused, but its values, texts and id have already been changed by
  // then.
  return !Name.empty();
}

CSessionOwner* CPreset::getApplication() const { return _application; }

void CPreset::setApplication(CSessionOwner* application) { _application = application; }

const wchar_t* CPreset::getName() const { return Name.c_str(); }

void CPreset::setName(const std::wstring& name) { Name = name; }

// Null is turned into empty text, because assigning a null pointer to a std::wstring is undefined.
void CPreset::setName(const wchar_t* name) { Name = name ? name : L""; }

const wchar_t* CPreset::getGroup() const { return Group.c_str(); }

void CPreset::setGroup(const std::wstring& group) { Group = group; }

void CPreset::setGroup(const wchar_t* group) { Group = group ? group : L""; }

const wchar_t* CPreset::getDescription() const { return Description.c_str(); }

void CPreset::setDescription(const std::wstring& description) { Description = description; }

void CPreset::setDescription(const wchar_t* description) {
  Description = description ? description : L"";
}

const wchar_t* CPreset::getFilePath() const { return _filePath.c_str(); }

void CPreset::setFilePath(const std::wstring& path) { _filePath = path; }

void CPreset::setFilePath(const wchar_t* path) { _filePath = path ? path : L""; }

bool CPreset::getFlag() const { return _flag; }

void CPreset::setFlag(bool flag) { _flag = flag; }

// Takes the digits directly before the extension as the id. For "Look042.mzs", end is 7, begin
// walks back to 4, and "042" gives 42. A path with another extension, or with no digit there, gets
// its id from NextValueId.
std::int64_t CPreset::presetIdFromFileName() const {
  if (!hasPresetExtension(_filePath)) return NextValueId();
  const std::size_t end = _filePath.size() - kExtension.size();
  std::size_t begin = end;
  while (begin > 0 && isDigit(_filePath[begin - 1])) --begin;
  if (begin == end) return NextValueId();
  return readNumber(_filePath.substr(begin, end - begin));
}

std::int64_t CPreset::applicationPresetIdValueId() const {
  return _application ? _application->getPresetIdValueId() : 0;
}

namespace qv::app {
namespace {

// Removing the file is best effort: a preset whose file is missing or locked still goes.
void removePresetFile(const CPreset& preset) {
  RemoveFile(std::filesystem::path(wideToUtf8(preset.getFilePath())));
}

}  // namespace

// With duplicate ids the first preset wins. The pointer leads into the list, so erasing or adding
// presets can invalidate it.
CPreset* findPreset(CPresetList& presets, std::int64_t presetId) {
  const auto found = std::find_if(presets.begin(), presets.end(),
                                  [&](const CPreset& p) { return p.getId() == presetId; });
  return found == presets.end() ? nullptr : &*found;
}

bool deletePreset(CPresetList& presets, std::int64_t presetId) {
  const CPreset* preset = findPreset(presets, presetId);
  if (!preset) return false;
  // The file goes first, since the erase below destroys the entry that holds its path.
  removePresetFile(*preset);
  // Subtracting the start of the list's storage turns the pointer into an index, so the third
  // preset gives 2.
  presets.erase(presets.begin() + (preset - presets.data()));
  return true;
}

bool deletePresetGroup(CPresetList& presets, std::wstring_view group) {
  // The predicate runs exactly once for each preset, so deleting files inside it doesn't repeat.
  const auto removed = std::erase_if(presets, [&](const CPreset& preset) {
    // Comparing with a string view compares the text, not the pointers. Case counts, and an empty
    // group matches the presets that have none.
    if (preset.getGroup() != group) return false;
    removePresetFile(preset);
    return true;
  });
  return removed > 0;
}

}  // namespace qv::app
