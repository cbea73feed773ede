// Copyright Quorvane. All rights reserved.
#include "installer/wizards/host_presence.h"

#include <filesystem>
#include <functional>

#include "installer/engine/host_folders.h"

namespace installer {
namespace {

// Answers which hosts are there by running one test per host and collecting the results in a map.
// Each test goes through this wrapper, which turns a file-system error into "absent", so one
// unreadable folder can't spoil the answers for the other hosts. hostPresence picks one of the two
// maps by category.
bool present(const std::function<bool()>& test) {
  try {
    return test();
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
}

// Premiere Pro and After Effects share one entry, so either of them is enough to make it true.
HostPresence applicationsWithFolders() {
  const DetectMode both = DetectMode::Both;
  return {
      {HostCode::Photoshop, present([&] { return detectPhotoshop(both); })},
      {HostCode::Lightroom, present([&] { return detectLightroom(both); })},
      {HostCode::Affinity, present([&] { return detectAffinity(both); })},
      {HostCode::PremierePro,
       present([&] { return detectPremierePro(both) || detectAfterEffects(both); })},
      {HostCode::Resolve, present([&] { return detectResolve(both); })},
      {HostCode::FinalCutPro, false},
  };
}

// No application is looked for here: a folder that can be named is enough.
HostPresence knownFolders() {
  return {
      {HostCode::Photoshop, present([] { return GetPhotoshopPluginFolder().has_value(); })},
      {HostCode::Lightroom, present([] { return GetLightroomFolder().has_value(); })},
      {HostCode::Affinity, present([] { return GetAffinityPluginFolder(3).has_value(); })},
      {HostCode::PremierePro, present([] { return GetMediaCoreFolder().has_value(); })},
      {HostCode::Resolve, present([] { return GetOfxPluginFolder().has_value(); })},
      {HostCode::FinalCutPro, false},
  };
}

}  // namespace

HostPresence hostPresence(int category) {
  if (category == static_cast<int>(HostCategory::Video)) {
    // A static inside the branch is filled when the branch is first taken, so asking for one
    // variant never runs the tests of the other.
    static const HostPresence applications = applicationsWithFolders();
    return applications;
  }
  static const HostPresence folders = knownFolders();
  return folders;
}

}  // namespace installer
