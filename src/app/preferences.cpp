// Copyright Quorvane. All rights reserved.
#include "app/preferences.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "app/video_application.h"
#include "util/files.h"
#include "util/logger.h"
#include "util/utf16.h"
#include "util/value_xml.h"

namespace {

// Loads and saves the shared preferences as one XML document and answers yes/no questions about
// the running application's settings. Loading judges the file's state and lays what it can read
// over the values already in the table; saving reads the file afresh, and that second judgement
// decides whether it may be replaced. Both go through the same path and reading helpers, so they
// agree on what counts as damaged. The owner supplies the default preset folder, so it has to be
// set before a load or save that should know that folder.
constexpr std::wstring_view kPrefix = L"mzs";
constexpr std::wstring_view kNamespaceUri = L"http://ns.quorvane.com/kitesuite/preferences/";
constexpr std::wstring_view kPresetLocation = L"PresetLocation";

// A file of the settings folder, or the folder itself with an empty name.
std::filesystem::path settingsPath(std::wstring_view fileName, std::wstring_view extension) {
  return qv::util::GetAppDataPath(L"Quorvane", L"Kitesuite", L"3.0", L"Settings", fileName,
                                  extension);
}

std::filesystem::path preferencesFilePath() { return settingsPath(L"Preferences", L"xml"); }

using State = qv::app::PreferencesFileState;

// The preference file as it is on disk: what it is, its bytes and its document.
struct FileContent {
  State state = State::missing;
  qv::util::StoredFile file;
  std::wstring document;
};

FileContent readFile(const std::filesystem::path& path) {
  using Status = qv::util::StoredFile::Status;
  // The state starts as missing and stays so for a file read with zero bytes, so a save overwrites
  // an empty file without keeping a copy.
  FileContent content;
  content.file = qv::util::ReadStoredFile(path, qv::util::kSettingsFileCap);
  if (content.file.status == Status::unreadable) {
    content.state = State::unreadable;
  } else if (content.file.status == Status::read && !content.file.text.empty()) {
    // Read as UTF-8 in full: a zero byte in a damaged file must not hide what follows it.
    content.document = qv::util::utf8ToWide(content.file.text);
    // The decoded text is kept in both cases, because loadPreferencesFile also reads what it can
    // from a damaged document.
    content.state = qv::util::XmlIsWholeDocument(content.document) ? State::whole : State::damaged;
  }
  return content;
}

// Copies the damaged file's bytes, as they were read, beside it before it is replaced.
bool keepDamagedFile(const std::filesystem::path& path, const qv::util::StoredFile& file) {
  std::filesystem::path kept = path;
  // The += operator extends the file name itself, giving Preferences.xml.damaged; the / operator
  // would name an entry below the file instead.
  kept += ".damaged";
  if (!qv::util::WriteFileAtomically(kept, qv::util::TextBytes(file.text))) {
    helper::Logger::log(fmt::format(
        "preferences not saved: the damaged file could not be kept as {}", kept.native()));
    return false;
  }
  helper::Logger::log(
      fmt::format("preferences file {} is damaged; kept as {}", path.native(), kept.native()));
  return true;
}

// Looks the value up in a private copy of the application's preferences, so the found pointer is
// good only inside this function. Each call makes such a copy. An undecided -1 answers false, just
// like 0.
bool isYes(std::int64_t id) {
  CVideoApplication* application = qv::app::application();
  if (!application) return false;
  const CPreferences preferences = application->copyPreferences();
  const CValue* value = preferences.find(id);
  return value && value->map.GetValue(value->map.currentKey) == 1;
}

}  // namespace

bool CPreferences::save(std::wstring& document) {
  using namespace qv::util;
  XmlAppendRdfBegin(document);
  XmlAppendDocumentBegin(document, kPrefix, kNamespaceUri);
  // An empty element stands for the default folder, so load asks the owner for it again. Storing
  // the path itself would pin the folder that was the default at the time of saving.
  const bool isDefault = PresetLocation == defaultPresetFolder();
  XmlAppendTextElement(document, kPrefix, kPresetLocation, isDefault ? L"" : PresetLocation,
                       true);
  // The values have to go between the opening and closing Document tags; readFile would otherwise
  // judge the result damaged on the next start.
  Save(document);
  XmlAppendDocumentEnd(document);
  XmlAppendEndTag(document, L"rdf", L"RDF");
  return true;
}

bool CPreferences::load(std::wstring_view document) {
  Load(document);
  if (auto location = qv::util::XmlFindElement(document, kPrefix, kPresetLocation)) {
    PresetLocation = std::move(*location);
  }
  // Covers both an element stored empty and a missing element when no location was set before.
  if (PresetLocation.empty()) PresetLocation = defaultPresetFolder();
  return true;
}

CApplication* CPreferences::GetOwner() const { return _owner; }

void CPreferences::SetOwner(CApplication* owner) { _owner = owner; }

void CPreferences::resetPresetLocation() { PresetLocation = defaultPresetFolder(); }

const CValue* CPreferences::find(std::int64_t id) const {
  for (const CValue& value : values()) {
    if (value.map.id == id) return &value;
  }
  return nullptr;
}

CValue* CPreferences::find(std::int64_t id) {
  // The cast to const selects the other overload; without it this function would call itself
  // forever. Removing const again is sound because this object isn't const here.
  return const_cast<CValue*>(std::as_const(*this).find(id));
}

std::int32_t CPreferences::getThreadMode() const {
  // This is prTC, which differs from the thread count prTc only in the case of its last letter.
  const CValue* mode = find(prTC);
  if (!mode) return 1;
  switch (mode->map.GetValue(mode->map.currentKey)) {
    case 0:
      return 0;
    case 2:
      return 8;
    default:
      return 1;
  }
}

std::wstring CPreferences::defaultPresetFolder() const {
  std::wstring folder;
  if (_owner) _owner->getDefaultPresetFolder(folder);
  return folder;
}

namespace qv::app {

std::filesystem::path getSettingsFolder() { return settingsPath(L"", L""); }

PreferencesFileState loadPreferencesFile(CPreferences& preferences) {
  // Done before the early return, so a missing or unreadable file still leaves the default
  // location in place.
  preferences.resetPresetLocation();
  const std::filesystem::path path = preferencesFilePath();
  if (path.empty()) return State::missing;
  const FileContent content = readFile(path);
  if (content.state == State::damaged || content.state == State::whole) {
    preferences.load(content.document);
  }
  return content.state;
}

bool savePreferencesFile(CPreferences& preferences) {
  const std::filesystem::path path = preferencesFilePath();
  if (path.empty()) return false;
  const FileContent current = readFile(path);
  if (current.state == State::unreadable) {
    helper::Logger::log(fmt::format("preferences not saved: {} can't be read ({})", path.native(),
                                    current.file.problem));
    return false;
  }
  // The copy has to succeed before the write below, which replaces the only other version of the
  // user's data.
  if (current.state == State::damaged && !keepDamagedFile(path, current.file)) return false;
  std::wstring document;
  preferences.save(document);
  return util::WriteFileAtomically(path, util::TextBytes(util::wideToUtf8(document)));
}

bool isMemoryCacheEnabled() { return isYes(prMc); }

bool isDataCollectionAccepted() { return isYes(prDc); }

bool isTurnOffPreviewOnExport() { return isYes(prTf); }

bool isGpuEnabled() { return isYes(prGp); }

}  // namespace qv::app
