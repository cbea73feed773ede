// Copyright Quorvane. All rights reserved.
// Which host applications are running now: the check made before a run, since files a
// running host has loaded must not be replaced or removed under it.
//
// Each host is looked for by the executables it runs as (Premiere Pro / After Effects by
// both of its two), through the process table (host_folders.h: findRunningProcess). A
// running one is named by the "ProductName" of its executable's version information when
// that is readable (the placeholder "N/A" where the version has no such text), else by the
// executable name. The wizard asks the user to close every host named before it starts a
// driver, and asks again until none is left or the user gives up.
#pragma once

#include <set>
#include <string>

#include "installer/engine/codes.h"
#include "installer/engine/drivers.h"

namespace installer {

// The names of the host's running executables; empty for hosts without executables.
std::set<std::wstring> runningHostNames(HostCode host);
// The union over the hosts of the selected video plug-ins.
std::set<std::wstring> runningHostNames(const PluginSelection& selection);

}  // namespace installer
