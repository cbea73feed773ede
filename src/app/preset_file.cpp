// Copyright Quorvane. All rights reserved.
#include "app/preset_file.h"

#include <filesystem>
#include <string_view>

#include "app/system_info.h"
#include "util/files.h"
#include "util/utf16.h"
#include "util/value_xml.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;

fs::path toPath(std::wstring_view text) { return fs::path(util::wideToUtf8(text)); }

// A whole document ends with the end tags of rdf:Document and rdf:RDF; white space after
// them is tolerated.
bool isComplete(std::wstring_view document) {
  std::wstring tail;
  util::XmlAppendDocumentEnd(tail);
  util::XmlAppendEndTag(tail, L"rdf", L"RDF");
  const std::size_t last = document.find_last_not_of(L" \t\r\n");
  if (last == std::wstring_view::npos) return false;
  return document.substr(0, last + 1).ends_with(tail);
}

}  // namespace

PresetFileError loadPresetFile(const std::wstring& path, const CValueList& definitions,
                               CSessionOwner* application, CPreset& preset) {
  const std::string bytes = util::ReadFileText(toPath(path), 0);
  if (bytes.empty()) return PresetFileError::unreadable;
  const std::wstring document = ansiToWide(bytes);
  if (!isComplete(document)) return PresetFileError::truncated;
  CPreset loaded;
  loaded.setApplication(application);
  loaded.setFilePath(path);
  if (!loaded.load(document, definitions)) return PresetFileError::notAPreset;
  preset = std::move(loaded);
  return PresetFileError::none;
}

PresetFileError savePresetFile(CPreset& preset, const CValueList& definitions, std::int32_t mask) {
  const std::wstring_view path = preset.getFilePath();
  if (path.empty()) return PresetFileError::writeFailed;
  std::wstring document;
  preset.save(document, definitions, mask);
  const std::string bytes = wideToAnsi(document);
  if (!util::WriteFileAtomically(toPath(path), util::TextBytes(bytes))) {
    return PresetFileError::writeFailed;
  }
  return PresetFileError::none;
}

}  // namespace qv::app
