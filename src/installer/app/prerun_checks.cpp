// Copyright Quorvane. All rights reserved.
#include "installer/app/prerun_checks.h"

#include <set>

#include "installer/engine/manifest.h"
#include "installer/engine/running_hosts.h"
#include "ui/messages/message_dialog.h"

namespace installer {

namespace {

std::wstring listed(const wchar_t* text, const std::set<std::wstring>& names) {
  std::wstring out = text;
  for (const std::wstring& name : names) out += name + L"\n";
  return out;
}

// The display names of the hosts of selected plug-ins whose folder is known to be missing.
std::set<std::wstring> hostsWithoutFolder(const PluginSelection& selection, const HostFolders& folders) {
  std::set<std::wstring> names;
  for (const auto& [key, plugin] : selectedPlugins(selection)) {
    const auto folder = folders.find(hostCode(plugin));
    if (folder != folders.end() && !folder->second) names.insert(hostName(folder->first));
  }
  return names;
}

// Asks until no chosen host runs (true) or the user gives up (false); `before` is asked
// first in every round.
bool untilHostsClosed(const PluginSelection& selection, const AskUser& ask, const std::function<bool()>& before) {
  for (;;) {
    if (!before()) return false;
    const std::set<std::wstring> running = runningHostNames(selection);
    if (running.empty()) return true;
    if (!ask(listed(kCloseHostsText, running))) return false;
  }
}

}  // namespace

AskUser messageBoxAsker(CApplication* application) {
  return [application](const std::wstring& text) {
    CMessageDialog box(text.c_str(), kCheckCaption, CMessageDialog::kTypeNone, CMessageDialog::kButtonsOKCancel,
                       application, 0);
    box.ShowQuestionIcon();
    return box.Run(nullptr, false);
  };
}

bool checkBeforeInstall(const PluginSelection& selection, const HostFolders& folders, const AskUser& ask) {
  return untilHostsClosed(selection, ask, [&] {
    const std::set<std::wstring> missing = hostsWithoutFolder(selection, folders);
    return missing.empty() || ask(listed(kMissingFoldersText, missing));
  });
}

bool checkBeforeUninstall(const PluginSelection& selection, const AskUser& ask) {
  return untilHostsClosed(selection, ask, [] { return true; });
}

}  // namespace installer
