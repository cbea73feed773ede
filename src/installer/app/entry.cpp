// Copyright Quorvane. All rights reserved.
#include "installer/app/entry.h"

#include "installer/app/instance_guard.h"

namespace installer {

// Takes the program from its command line to its exit code. The instance guard comes first, then
// the text picks a wizard. An install result is reduced to installed or not, while an uninstall
// result passes through unchanged.
int runWizard(InstallMode mode, const WizardRunners& runners) {
  CPluginManagerApplication application;
  const int result = runners.install(application, mode);
  return result != 0 ? kExitInstalled : kExitNothingInstalled;
}

int dispatchCommandLine(std::string_view commandLine, const WizardRunners& runners) {
  if (commandLine == "installer") {
    runners.removeLegacyKeys();
    return runWizard(InstallMode::Installer, runners);
  }
  if (commandLine == "uninstaller") {
    CPluginManagerApplication application;
    return runners.uninstall(application, InstallMode::Uninstaller);
  }
  return runWizard(InstallMode::Plain, runners);
}

int runInstaller(std::string_view commandLine, const WizardRunners& runners, const std::filesystem::path& lockFile) {
  // A named local, so the lock outlives the dispatch below.
  const InstanceGuard guard(lockFile);
  if (guard.anotherCopyRuns()) return kExitAlreadyRunning;
  return dispatchCommandLine(commandLine, runners);
}

std::string commandLineOf(int argc, const char* const* argv) {
  std::string line;
  // Skips the program name. Two arguments "installer" and "x" become "installer x", which matches
  // no keyword and opens the plain install wizard.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace installer
