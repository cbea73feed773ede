// Copyright Quorvane. All rights reserved.
// Removal: which files go, moving them to the trash, pruning emptied folders, and the
// uninstall driver.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "installer/engine/drivers.h"
#include "installer/engine/host_folders.h"
#include "installer/engine/logger.h"
#include "installer/engine/product_listing.h"
#include "installer/engine/system_utils.h"
#include "platform/version/version_info.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

bool selects(const PluginSelection& selection, HostCode host, ProductCode product) {
  const auto found = selection.find({host, product});
  return found != selection.end() && found->second;
}

void addDestinations(const ManifestView& view, const PluginSelection& selection, PathSet& into) {
  for (const ManifestPlugin& plugin : view) {
    if (!selects(selection, hostCode(plugin), productCode(plugin))) continue;
    for (const ManifestFile& file : plugin.files) into.insert(destinationPath(file));
  }
}

bool isInstalled(const ProductListing& listing, const ManifestPlugin& plugin) {
  return std::any_of(listing.begin(), listing.end(), [&](const ProductState& row) {
    return hostCode(row) == hostCode(plugin) && productCode(row) == productCode(plugin) &&
           row.state != InstallState::NotInstalled;
  });
}

// Whether something (a file or a link, even a dangling one) is at `path`.
bool isPresent(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Moves a file, and the version kept beside it, to the trash.
bool recycleWithVersion(const fs::path& path) {
  if (fileExists(path) && !recycleFile(path)) return false;
  const fs::path sidecar = qv::platform::versionSidecarPath(path);
  return !isPresent(sidecar) || recycleFile(sidecar);
}

// Removes the emptied folders above `path`, up to the root that holds them. The roots are
// tried from the last to the first, so the innermost of nested roots stops the climb.
void pruneAbove(const fs::path& path, const std::vector<fs::path>& roots) {
  fs::path folder = path.parent_path();
  auto root = roots.rbegin();
  while (root != roots.rend()) {
    if (folder == *root) return;
    const fs::path inside = relativePath(folder, *root);
    if (inside.empty() || inside.native().front() == '.') {
      ++root;
      continue;
    }
    // rmdir removes only an empty folder, never a link or a file.
    if (::rmdir(folder.c_str()) != 0) return;
    folder = folder.parent_path();
    root = roots.rbegin();
  }
}

}  // namespace

PathSet filesOfOtherInstalledPlugins(const std::vector<int>& categories,
                                     const PluginSelection& selection, bool refresh) {
  const ProductListing& listing = productListing(categories, refresh);
  PathSet files;
  for (const ManifestPlugin& plugin : installManifest(categories)) {
    if (!selection.empty() && selects(selection, hostCode(plugin), productCode(plugin))) continue;
    if (!isInstalled(listing, plugin)) continue;
    for (const ManifestFile& file : plugin.files) files.insert(destinationPath(file));
  }
  return files;
}

PathSet removalCandidates(const std::vector<int>& categories, const PluginSelection& selection) {
  PathSet candidates;
  addDestinations(installManifest(categories), selection, candidates);
  addDestinations(uninstallManifest(categories), selection, candidates);
  for (const fs::path& kept : filesOfOtherInstalledPlugins(categories, selection, false)) {
    candidates.erase(kept);
  }
  // A destination whose host folder is missing still holds its variable reference: it is
  // no path of this machine, so it is never tested relative to the current folder.
  const std::vector<fs::path> roots = hostRoots();
  std::erase_if(candidates, [&](const fs::path& path) {
    return !isActionablePath(path, roots) || !fileExists(path);
  });
  return candidates;
}

bool removeFiles(const PathSet& paths, const fs::path& base) {
  if (paths.empty()) return true;
  const std::vector<fs::path> known = hostRoots();
  for (const fs::path& path : paths) {
    if (!isActionablePath(path, known) || !recycleWithVersion(path)) {
      Logger::log(path.string());
      return false;
    }
  }
  const std::vector<fs::path> roots = base.empty() ? known : std::vector<fs::path>{base};
  for (const fs::path& path : paths) pruneAbove(path, roots);
  return true;
}

UninstallResult uninstallPlugins(const CategoryStates& states, const PluginSelection& selection) {
  Logger::write_header("UNINSTALLER");
  Logger::clean_log_folder();
  if (states.empty() || selection.empty()) {
    Logger::log("internal error.");
    return UninstallResult::InternalError;
  }
  const bool removed = removeFiles(removalCandidates(videoCategories(), selection), {});
  Logger::log("Finish uninstalling");
  const PathSet left = filesOfOtherInstalledPlugins(videoCategories(), {}, true);
  return left.empty() && removed ? UninstallResult::Removed : UninstallResult::Remaining;
}

}  // namespace installer
