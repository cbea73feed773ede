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

}  // namespace

PresetFileError loadPresetFile(const std::wstring& path, const CValueList& definitions,
                               CSessionOwner* application, CPreset& preset) {
  // The path reaches the file system as UTF-8, the form toPath gives it.
  const util::StoredFile file = util::ReadStoredFile(toPath(path), util::kSettingsFileCap);
  // An empty file stops here, so it is reported as unreadable and not as truncated.
  if (file.status != util::StoredFile::Status::read || file.text.empty()) {
    return PresetFileError::unreadable;
  }
  // The conversion stops at the first zero byte, so the end-tag check below judges only the text
  // before it.
  const std::wstring document = ansiToWide(file.text);
  if (!util::XmlHasDocumentEnd(document)) return PresetFileError::truncated;
  // A load can append values and still answer false when the name is empty, so it fills a local
  // preset and the caller's stays untouched.
  CPreset loaded;
  loaded.setApplication(application);
  // The path has to be set before load, because a document without an id takes the number from the
  // file name.
  loaded.setFilePath(path);
  if (!loaded.load(document, definitions)) return PresetFileError::notAPreset;
  preset = std::move(loaded);
  return PresetFileError::none;
}

PresetFileError savePresetFile(CPreset& preset, const CValueList& definitions, std::int32_t mask) {
  // The view borrows the preset's own characters, so the path must not be set again before the
  // write.
  const std::wstring_view path = preset.getFilePath();
  if (path.empty()) return PresetFileError::writeFailed;
  std::wstring document;
  // This can also store the id among the preset's values, so the preset may change even when the
  // write then fails.
  preset.save(document, definitions, mask);
  const std::string bytes = wideToAnsi(document);
  if (!util::WriteFileAtomically(toPath(path), util::TextBytes(bytes))) {
    return PresetFileError::writeFailed;
  }
  return PresetFileError::none;
}

}  // namespace qv::app
