// Copyright Quorvane. All rights reserved.
#include "app/preferences.h"

#include <string>
#include <utility>

#include "app/video_application.h"
#include "util/files.h"
#include "util/utf16.h"
#include "util/value_xml.h"

namespace {

constexpr std::wstring_view kPrefix = L"mzs";
constexpr std::wstring_view kNamespaceUri = L"http://ns.quorvane.com/kitesuite/preferences/";
constexpr std::wstring_view kPresetLocation = L"PresetLocation";

// A file of the settings folder, or the folder itself with an empty name.
std::filesystem::path settingsPath(std::wstring_view fileName, std::wstring_view extension) {
  return qv::util::GetAppDataPath(L"Quorvane", L"Kitesuite", L"3.0", L"Settings", fileName,
                                  extension);
}

std::filesystem::path preferencesFilePath() { return settingsPath(L"Preferences", L"xml"); }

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
  const bool isDefault = PresetLocation == defaultPresetFolder();
  XmlAppendTextElement(document, kPrefix, kPresetLocation, isDefault ? L"" : PresetLocation,
                       true);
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
  return const_cast<CValue*>(std::as_const(*this).find(id));
}

std::int32_t CPreferences::getThreadMode() const {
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

bool loadPreferencesFile(CPreferences& preferences) {
  preferences.resetPresetLocation();
  const std::filesystem::path path = preferencesFilePath();
  if (path.empty()) return false;
  const std::string text = util::ReadFileText(path, 0);
  if (text.empty()) return false;
  // Read as UTF-8 in full: a zero byte in a damaged file must not hide what follows it.
  return preferences.load(util::utf8ToWide(text));
}

bool savePreferencesFile(CPreferences& preferences) {
  const std::filesystem::path path = preferencesFilePath();
  if (path.empty()) return false;
  std::wstring document;
  preferences.save(document);
  return util::WriteFileAtomically(path, util::TextBytes(util::wideToUtf8(document)));
}

bool isMemoryCacheEnabled() { return isYes(prMc); }

bool isDataCollectionAccepted() { return isYes(prDc); }

bool isTurnOffPreviewOnExport() { return isYes(prTf); }

bool isGpuEnabled() { return isYes(prGp); }

}  // namespace qv::app
