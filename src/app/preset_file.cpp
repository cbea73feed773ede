// Copyright Quorvane. All rights reserved.
#include "app/preset_file.h"

#include <filesystem>
#include <string_view>
#include <system_error>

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

// A name beside the target that no file has yet.
fs::path temporarySibling(const fs::path& target) {
  std::error_code ignored;
  for (int n = 0;; ++n) {
    fs::path candidate = target;
    candidate += ".~" + std::to_string(n);
    if (!fs::exists(candidate, ignored)) return candidate;
  }
}

bool replaceFile(const fs::path& target, std::string_view text) {
  const fs::path temporary = temporarySibling(target);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::error_code error;
  if (util::WriteFile(temporary, {bytes, text.size()})) {
    fs::rename(temporary, target, error);
    if (!error) return true;
  }
  fs::remove(temporary, error);
  return false;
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
  if (!replaceFile(toPath(path), wideToAnsi(document))) return PresetFileError::writeFailed;
  return PresetFileError::none;
}

}  // namespace qv::app
