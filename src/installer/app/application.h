// Copyright Quorvane. All rights reserved.
// The installer's application object, the modes a wizard starts in and the program's exit
// codes.
//
// The installer has no main window and no preferences of its own: its application object
// only carries the preference list the toolkit's drawing reads and tells every dialog that
// there is no owner window, so the wizards open on their own. The entry point owns it for
// as long as the one wizard it shows lives, and every dialog of the installer keeps a
// pointer to it and hands it on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/application.h"
#include "installer/engine/codes.h"

namespace installer {

enum class InstallMode : std::int32_t {
  Plain = 1,        // the install wizard, on its licence page
  Installer = 2,    // command line "installer": the install wizard, on its selection page
  Uninstaller = 3,  // command line "uninstaller": the uninstall wizard, on its host groups
};

// What the program ends with.
enum ExitCode : int {
  kExitNothingInstalled = 0,  // the install wizard closed without a successful run
  kExitInstalled = 1,         // the last installation run succeeded
  // Another copy is running. The uninstaller's codes are the uninstall driver's 0 to 2, so
  // this one is told apart from all of them and from "nothing installed".
  kExitAlreadyRunning = 3,
  kExitBadScript = 4,  // the input script of a run without a display makes no sense
};

// One row of the uninstall wizard's host-group page.
struct HostGroupRow {
  std::wstring title;
  HostCode host;
};

// The host categories whose plug-ins the wizards offer: video only.
const std::vector<HostCategory>& installCategories();
const std::vector<HostCategory>& uninstallCategories();
// "Plugins for Premiere Pro / After Effects" and "Plugins for DaVinci Resolve", in that
// order.
const std::vector<HostGroupRow>& uninstallHostGroups();

class CPluginManagerApplication : public CApplication {
 public:
  CPluginManagerApplication() = default;

  // The installer neither defines, loads nor saves preferences and offers no preference
  // dialog; its build number and host codes are nobody's concern.
  void definePreferences() override {}
  std::int32_t getBuildNumber() const override { return 0; }
  std::string getHostCode() const override { return {}; }
  std::vector<std::string> getSupportedHostCodes() const override { return {}; }
  void showPreferencesDialog() override {}
  // Nor has it presets.
  std::int64_t getPresetIdValueId() override { return 0; }
};

}  // namespace installer
