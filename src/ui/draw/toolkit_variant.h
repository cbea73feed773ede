// Copyright Quorvane. All rights reserved.
// Which build of the toolkit a module runs: the plug-ins' (the default) or the installer's.
// The installer's composition root selects its variant once at start-up, before any window
// is shown; the plug-ins never do, so they keep the default.
#pragma once

namespace qv::ui {

// Selects the installer's variant for the rest of the process.
void useInstallerVariant();
// Whether the installer's variant is selected.
bool installerVariant();

}  // namespace qv::ui
