// Copyright Quorvane. All rights reserved.
#include "app/application.h"

#include <utility>

#include "util/logger.h"
#include "util/utf16.h"

CApplication::CApplication() {
  preferences.SetOwner(this);
  session.getHistory()->setOwner(this);
}

CValue CApplication::getValue(std::int64_t id) {
  for (const CValue& definition : getSession()->getValueList()->values()) {
    if (definition.map.id == id) return definition;
  }
  return CValue();
}

CSession* CApplication::getSession() { return &session; }

qv::app::CPresetList& CApplication::getPresets() { return presets; }

CPreset* CApplication::findPreset(std::int64_t presetId) {
  return qv::app::findPreset(presets, presetId);
}

bool CApplication::handPresetToFilter(CPreset&) { return false; }

CFakeWindow* CApplication::getMainWindow() const { return mainWindow; }

void CApplication::setMainWindow(CFakeWindow* window) { mainWindow = window; }

CPreferences CApplication::copyPreferences() { return preferences; }

CPreferences* CApplication::getPreferences() { return &preferences; }

void CApplication::setPreferences(CPreferences replacement) {
  preferences = std::move(replacement);
}

CValue* CApplication::addPreference(const CValue& value) {
  return &preferences.values().emplace_back(value);
}

bool CApplication::loadPreferences() {
  using State = qv::app::PreferencesFileState;
  _fileDocument.reset();
  const State state = qv::app::loadPreferencesFile(preferences);
  _fileUnreadable = state == State::unreadable;
  if (state != State::damaged && state != State::whole) return false;
  // What the file holds as far as it could be read: an unreadable entry counts as its
  // default, so saving leaves a damaged file alone until a value really changes.
  _fileDocument.emplace();
  preferences.save(*_fileDocument);
  return true;
}

bool CApplication::savePreferences() {
  if (_fileUnreadable) {
    helper::Logger::log("preferences not saved: the file could not be read at start-up");
    return false;
  }
  CPreferences current = copyPreferences();
  std::wstring document;
  current.save(document);
  if (document == _fileDocument) return true;
  if (!qv::app::savePreferencesFile(current)) return false;
  _fileDocument = std::move(document);
  return true;
}

void CApplication::getDefaultPresetFolder(std::wstring& folder) const {
  // With forward slashes as separators: the generic form, which on this platform is the
  // path itself (a backslash is an ordinary character of a name here, not a separator).
  const std::filesystem::path settings = qv::app::getSettingsFolder();
  if (!settings.empty()) folder = qv::util::utf8ToWide(settings.generic_string());
}

std::int32_t CApplication::getCounter() const { return counter; }

std::int32_t* CApplication::counterAddress() { return &counter; }

void CApplication::setCounter(std::int32_t value) { counter = value; }

bool CApplication::startDataCollectionUpload(const std::vector<std::filesystem::path>& files,
                                             std::string_view name,
                                             const qv::app::HttpTimeouts& timeouts) {
  return CDataCollectionUploader::start(uploader, files, name, timeouts);
}

bool CApplication::stopDataCollectionUpload() { return qv::app::stopUploadIfAny(uploader); }

qv::app::HostInfo CApplication::copyHostInfo() const {
  std::lock_guard lock(hostMutex);
  return hostInfo;
}
