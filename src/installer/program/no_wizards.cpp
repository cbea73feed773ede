// Copyright Quorvane. All rights reserved.
// A build without the wizard library: the program starts, keeps its single-instance rule
// and exit codes, and shows no wizard, as if the user closed it before any run.
#include <cstdio>

#include "installer/app/entry.h"

namespace installer {

int runInstallWizard(CPluginManagerApplication&, InstallMode) {
  std::fputs("Rigsetup: this build has no install wizard\n", stderr);
  return 0;
}

int runUninstallWizard(CPluginManagerApplication&, InstallMode) {
  std::fputs("Rigsetup: this build has no uninstall wizard\n", stderr);
  return 0;
}

}  // namespace installer
