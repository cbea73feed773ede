// Copyright Quorvane. All rights reserved.
// The installer's start: the single-instance rule, the command-line dispatch and the exit
// code.
//
// The command line picks the wizard, matched byte for byte with nothing around it:
//   "installer"    the legacy Uninstall keys are removed, then the install wizard opens on
//                  its selection page (mode 2); ends with 1 when its last run succeeded;
//   "uninstaller"  the uninstall wizard (mode 3); ends with the code of its last run;
//   anything else  (empty, other letter case, blanks, dashes) the install wizard on its
//                  licence page (mode 1).
// A copy started while another one runs ends at once with kExitAlreadyRunning and shows
// nothing. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "installer/app/application.h"

namespace installer {

inline constexpr const wchar_t* kInstallWizardTitle = L"Welcome to Quorvane plugin installation Wizard";
inline constexpr const wchar_t* kUninstallWizardTitle = L"Welcome to Quorvane plugin uninstallation Wizard";

// Each shows its wizard modally, with no owner and the owner kept enabled, under its title
// above, and answers the result code of the wizard's last run (0 when none ran). The wizard
// library supplies them.
int runInstallWizard(CPluginManagerApplication& application, InstallMode mode);
int runUninstallWizard(CPluginManagerApplication& application, InstallMode mode);

// What the dispatch calls; the program passes the functions above and the engine's removal
// of the legacy keys.
struct WizardRunners {
  std::function<int(CPluginManagerApplication&, InstallMode)> install;
  std::function<int(CPluginManagerApplication&, InstallMode)> uninstall;
  std::function<void()> removeLegacyKeys;
};

// The install wizard in `mode` with an application of its own: kExitInstalled when its
// last run succeeded, else kExitNothingInstalled.
int runWizard(InstallMode mode, const WizardRunners& runners);
int dispatchCommandLine(std::string_view commandLine, const WizardRunners& runners);

// The whole start: kExitAlreadyRunning while another copy holds the lock on `lockFile`,
// else the dispatch, with the lock held until it returns.
int runInstaller(std::string_view commandLine, const WizardRunners& runners,
                 const std::filesystem::path& lockFile);

// The program's arguments as the one command line the dispatch reads: joined by single
// blanks.
std::string commandLineOf(int argc, const char* const* argv);

}  // namespace installer
