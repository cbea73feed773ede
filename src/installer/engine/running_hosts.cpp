// Copyright Quorvane. All rights reserved.
#include "installer/engine/running_hosts.h"

#include <string_view>
#include <vector>

#include "installer/engine/host_folders.h"
#include "installer/engine/system_utils.h"

namespace installer {
namespace {

std::vector<std::wstring_view> executablesOf(HostCode host) {
  switch (host) {
    case HostCode::Photoshop: return {L"Photoshop.exe"};
    case HostCode::Lightroom: return {L"Lightroom.exe"};
    case HostCode::Affinity: return {L"Affinity.exe"};
    case HostCode::PremierePro: return {L"Adobe Premiere Pro.exe", L"AfterFX.exe"};
    case HostCode::Resolve: return {L"Resolve.exe"};
    default: return {};
  }
}

}  // namespace

std::set<std::wstring> runningHostNames(HostCode host) {
  std::set<std::wstring> names;
  for (const std::wstring_view executable : executablesOf(host)) {
    const RunningHost running = findRunningProcess(executable);
    if (!running.found) continue;
    const FileVersionInfo version = readFileVersionInfo(running.path);
    names.insert(version.valid ? version.productName : std::wstring(executable));
  }
  return names;
}

std::set<std::wstring> runningHostNames(const PluginSelection& selection) {
  std::set<std::wstring> names;
  std::set<HostCode> hosts;
  for (const auto& [key, plugin] : selectedPlugins(selection)) hosts.insert(hostCode(plugin));
  for (const HostCode host : hosts) names.merge(runningHostNames(host));
  return names;
}

}  // namespace installer
