// Copyright Quorvane. All rights reserved.
// The process-wide application object: it owns the working session, the presets, the
// preferences and the host description, gives the window that owns the application's modal
// dialogs and answers the value queries of the toolkit's controls. Every plug-in uses it through
// its subclass `CVideoApplication` (app/video_application.h), of which there is one per
// loaded plug-in library.
//
// Threads: the object is not locked as a whole. The host description is guarded by
// `hostMutex`; preference copies and replacements by the subclass's preference mutex.
// Everything else is touched only from the host's user-interface thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_collection.h"
#include "app/host_info.h"
#include "app/preferences.h"
#include "app/preset.h"
#include "app/session.h"
#include "app/session_owner.h"

class CFakeWindow;

// What the toolkit's controls ask for the definition of the value they show.
class CImageFilterValueProvider {
 public:
  virtual CValue getValue(std::int64_t id) = 0;

 protected:
  ~CImageFilterValueProvider() = default;
};

class CApplication : public CImageFilterValueProvider, public CSessionOwner {
 public:
  // The preferences start empty and the session fresh; both the preferences and the
  // session's history are bound to the new application.
  CApplication();
  virtual ~CApplication() = default;
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // A copy of the session's first parameter definition with the id; a default definition
  // when the session has none.
  CValue getValue(std::int64_t id) override;

  CSession* getSession() override;
  qv::app::CPresetList& getPresets();
  CPreset* findPreset(std::int64_t presetId) override;
  // No filter is attached in this system: false.
  bool handPresetToFilter(CPreset& preset) override;

  // The window that owns every modal dialog of the application; not owned, null when none.
  CFakeWindow* getMainWindow() const;
  void setMainWindow(CFakeWindow* window);

  virtual CPreferences copyPreferences();
  CPreferences* getPreferences();
  // The values, the owner and the preset location become the argument's.
  virtual void setPreferences(CPreferences preferences);
  // Appends a copy to the preference values and answers it.
  CValue* addPreference(const CValue& value);
  // Builds the preference table.
  virtual void definePreferences() = 0;

  // Reads the preference file over the present values; false when there was no file to
  // read (the values then stay as they are).
  bool loadPreferences();
  // Writes the preferences to the file. A file that was read and still holds what the
  // preferences say is left alone: the file is shared by every plug-in in every host, so
  // writing it unchanged could only undo another host's change, or replace the unreadable
  // entries of a damaged file with defaults before the user changed anything. After a
  // load that found a file it could not read nothing is written (false): the preferences
  // hold defaults, not what the user stored.
  bool savePreferences();
  // The settings folder as text; left unchanged when there is none.
  void getDefaultPresetFolder(std::wstring& folder) const;

  std::int32_t getCounter() const;
  std::int32_t* counterAddress();
  void setCounter(std::int32_t counter);

  // A copy of the host description, taken under `hostMutex`.
  qv::app::HostInfo copyHostInfo() const;

  // Replaces any upload in progress with one of `files` under the product code `name`
  // (app/data_collection.h); true when sending started.
  bool startDataCollectionUpload(const std::vector<std::filesystem::path>& files,
                                 std::string_view name,
                                 const qv::app::HttpTimeouts& timeouts = qv::app::kHttpTimeouts);
  // Stops the upload, when one was started; true when there was one.
  bool stopDataCollectionUpload();

  virtual std::int32_t getBuildNumber() const = 0;
  // Whether this build is a beta, which its version text then says; false unless a
  // subclass says otherwise.
  virtual bool IsBeta() const { return false; }
  // The code of the current host family.
  virtual std::string getHostCode() const = 0;
  // The codes of the hosts this build serves.
  virtual std::vector<std::string> getSupportedHostCodes() const = 0;
  virtual void showPreferencesDialog() = 0;

 protected:
  mutable std::mutex hostMutex;
  qv::app::HostInfo hostInfo;

 private:
  CFakeWindow* mainWindow = nullptr;
  CSession session;
  qv::app::CPresetList presets;
  CPreferences preferences;
  std::int32_t counter = 0;
  // The preference document as the file held it when it was last read or written.
  std::optional<std::wstring> _fileDocument;
  // The last load found a preference file that it could not read.
  bool _fileUnreadable = false;
  // Declared last, so it is stopped and joined before anything else of the application goes.
  CDataCollectionUploader::Slot uploader;
};
