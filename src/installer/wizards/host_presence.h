// Copyright Quorvane. All rights reserved.
// Which hosts this machine has, as the wizards see them: the application and its plug-in
// folder (which ticks a host's plug-ins start with), or only the plug-in folder (whether
// the user is warned before installing into a host whose folder is missing).
//
// Each variant is gathered once per process, on first use, and then copied: the machine
// is not expected to change while the wizard is open. A host whose folder can't be tested
// for another reason than its absence counts as absent, so the wizard still opens.
#pragma once

#include <map>

#include "installer/engine/codes.h"

namespace installer {

using HostPresence = std::map<HostCode, bool>;

// Category 2 (video): every host with its application and plug-in folder present
// (Premiere Pro or After Effects for code 4). Any other category: whether each host's
// plug-in folder is known. Both map every host code from 1 to 6; Final Cut Pro is
// always absent.
HostPresence hostPresence(int category);

}  // namespace installer
