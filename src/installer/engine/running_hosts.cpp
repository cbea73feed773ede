// Copyright Quorvane. All rights reserved.
#include "installer/engine/running_hosts.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "installer/engine/host_folders.h"
#include "installer/engine/system_utils.h"

namespace installer {
namespace {

// The views point at string literals and so stay valid after the return. A host without a case
// gives an empty list, and runningHostNames then reports nothing for it.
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

// The product name in the executable's version; none when the version can't be read,
// even where the executable's folder can't be looked into.
std::optional<std::wstring> productNameOf(const std::filesystem::path& executable) {
  // Only filesystem_error is turned into "no name"; other exceptions still reach the caller.
  try {
    const FileVersionInfo version = readFileVersionInfo(executable);
    if (version.valid) return version.productName;
  } catch (const std::filesystem::filesystem_error&) {
  }
  return std::nullopt;
}

}  // namespace

// Executables that share a product name appear once, because the result is a set.
std::set<std::wstring> runningHostNames(HostCode host) {
  std::set<std::wstring> names;
  for (const std::wstring_view executable : executablesOf(host)) {
    const RunningHost running = findRunningProcess(executable);
    if (!running.found) continue;
    // Without a product name the executable's own name stands in, such as "Resolve.exe", so a
    // running host is still reported.
    names.insert(productNameOf(running.path).value_or(std::wstring(executable)));
  }
  return names;
}

std::set<std::wstring> runningHostNames(const PluginSelection& selection) {
  std::set<std::wstring> names;
  // Several selected plug-ins can share a host; collecting the hosts in a set first means each is
  // searched for once.
  std::set<HostCode> hosts;
  for (const auto& [key, plugin] : selectedPlugins(selection)) hosts.insert(hostCode(plugin));
  for (const HostCode host : hosts) names.merge(runningHostNames(host));
  return names;
}

}  // namespace installer
