// Copyright Quorvane. All rights reserved.
// A temporary application-data root for the application tests, with the preference file
// where the plug-ins keep it, and small helpers to read preference values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "app/preferences.h"
#include "support/temp_folder.h"

namespace qv::test {

class AppDataRoot {
 public:
  AppDataRoot() : _env("QV_APPDATA_DIR", _folder.path().string()) {}

  std::filesystem::path settingsFolder() const {
    return _folder.path() / "Quorvane" / "Kitesuite" / "3.0" / "Settings";
  }
  std::filesystem::path preferencesFile() const { return settingsFolder() / "Preferences.xml"; }

  // The file's bytes; empty when there is none.
  std::string readPreferences() const {
    std::ifstream in(preferencesFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writePreferences(std::string_view bytes) const {
    std::filesystem::create_directories(settingsFolder());
    std::ofstream(preferencesFile(), std::ios::binary).write(bytes.data(), bytes.size());
  }

 private:
  TempFolder _folder;
  ScopedEnv _env;
};

using PreferenceValues = std::map<std::int64_t, std::int32_t>;

// Every preference's value at its current key, by id.
inline PreferenceValues valuesOf(const CPreferences& preferences) {
  PreferenceValues values;
  for (const CValue& value : preferences.values()) {
    values[value.map.id] = value.map.GetValue(value.map.currentKey);
  }
  return values;
}

inline void setPreference(CPreferences& preferences, std::int64_t id, std::int32_t value) {
  preferences.find(id)->map.SetValue(value);
}

}  // namespace qv::test
