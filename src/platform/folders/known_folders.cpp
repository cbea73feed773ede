// Copyright Quorvane. All rights reserved.
// Known folders resolved from environment variables, with the XDG defaults.
#include "platform/folders/known_folders.h"

#include <cstdlib>

namespace qv::platform {
namespace {

// Where one folder comes from, in order of precedence.
struct FolderRule {
  const char* redirect;       // our own variable; a relative value gives no folder
  const char* standard;       // the platform's variable (may be null); a relative value is ignored
  const char* perUser;        // a per-user platform variable tried next (may be null), likewise
  const char* homeSubfolder;  // default below $HOME (may be null)
  const char* fixedDefault;   // default when there is no home sub-folder
};

const FolderRule& ruleFor(KnownFolder folder) {
  static const FolderRule appData{"QV_APPDATA_DIR", "XDG_CONFIG_HOME", nullptr, ".config", nullptr};
  static const FolderRule data{"QV_DATA_DIR", "XDG_DATA_HOME", nullptr, ".local/share", nullptr};
  static const FolderRule programFiles{"QV_PROGRAM_FILES_DIR", nullptr, nullptr, nullptr, "/opt"};
  // Temporary files are per user, as they are on the platforms the hosts come from: the
  // user's runtime folder (mode 0700) comes before the shared /tmp.
  static const FolderRule temp{"QV_TEMP_DIR", "TMPDIR", "XDG_RUNTIME_DIR", nullptr, "/tmp"};
  switch (folder) {
    case KnownFolder::AppData: return appData;
    case KnownFolder::Data: return data;
    case KnownFolder::ProgramFiles: return programFiles;
    case KnownFolder::Temp: break;
  }
  return temp;
}

// The variable's value, or nothing when it is unset or empty.
std::optional<std::filesystem::path> variable(const char* name) {
  if (name == nullptr) return std::nullopt;
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> knownFolder(KnownFolder folder) {
  const FolderRule& rule = ruleFor(folder);
  if (auto redirected = variable(rule.redirect)) {
    if (!redirected->is_absolute()) return std::nullopt;
    return redirected;
  }
  for (const char* name : {rule.standard, rule.perUser}) {
    if (auto standard = variable(name); standard && standard->is_absolute()) return standard;
  }
  if (rule.homeSubfolder != nullptr) {
    auto home = variable("HOME");
    if (!home || !home->is_absolute()) return std::nullopt;
    return *home / rule.homeSubfolder;
  }
  return std::filesystem::path(rule.fixedDefault);
}

}  // namespace qv::platform
