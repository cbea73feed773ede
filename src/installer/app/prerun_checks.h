// Copyright Quorvane. All rights reserved.
// The questions asked before a run: whether to go on although the plug-in folder of a
// chosen host is missing (installation only), and whether the user has closed the chosen
// hosts that still run, since their loaded files must not be replaced or removed under
// them. The running hosts are asked about again after every OK until none is left; any
// other answer stops the run before it starts.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/application.h"
#include "installer/engine/codes.h"
#include "installer/engine/drivers.h"

namespace installer {

inline constexpr const wchar_t* kMissingFoldersText =
    L"We cannot find plugin folders for the following application(s) on your computer\n"
    L"Plugins may fail to install properly. Do you want to continue?\n\n";
inline constexpr const wchar_t* kCloseHostsText = L"Please close the following application(s)\n";
inline constexpr const wchar_t* kCheckCaption = L"MSG";

// Shows the question; true when the user answered OK.
using AskUser = std::function<bool(const std::wstring& text)>;
// The toolkit's message box with the question icon, OK and Cancel under the caption "MSG",
// over the active window.
AskUser messageBoxAsker(CApplication* application);

// Host code to whether its plug-in folder is there.
using HostFolders = std::map<HostCode, bool>;

// True: go on with the installation of `selection`'s video plug-ins.
bool checkBeforeInstall(const PluginSelection& selection, const HostFolders& folders, const AskUser& ask);
// True: go on with the uninstallation; only the running hosts are asked about.
bool checkBeforeUninstall(const PluginSelection& selection, const AskUser& ask);

}  // namespace installer
