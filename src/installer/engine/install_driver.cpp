// Copyright Quorvane. All rights reserved.
// The install driver: the private work folder, the payload, placing each plug-in's files.
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "installer/engine/drivers.h"
#include "installer/engine/host_folders.h"
#include "installer/engine/logger.h"
#include "installer/engine/payload_archive.h"
#include "installer/engine/system_utils.h"
#include "platform/version/version_info.h"
#include "util/files.h"
#include "util/resources.h"
#include "util/utf16.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

const std::string kDashLine(80, '-');
constexpr std::string_view kPayloadName = "ks_plugins";

std::string narrowTitle(const ManifestPlugin& plugin) {
  return qv::util::wideToUtf8(pluginTitle(plugin));
}

bool isSelected(const PluginSelection& selection, const ManifestPlugin& plugin) {
  const auto found = selection.find({hostCode(plugin), productCode(plugin)});
  return found != selection.end() && found->second;
}

// Makes `folder` as a new private folder of this user. A real folder of this user under
// that name is what an earlier run left when it ended early (the parent is this user's,
// so nobody else can have put it there): it is cleared first, or no install could ever
// run again. Any other entry of that name (a file, a link, another user's folder) is
// refused.
bool makePrivateFolder(const fs::path& folder) {
  if (isOwnFolder(folder)) {
    std::error_code error;
    fs::remove_all(folder, error);  // removes links inside, never what they point to
    if (error) return false;
  }
  if (::mkdir(folder.c_str(), 0700) != 0) return false;
  // mkdir applies the process's umask, which can only take rights away; the folder is
  // owner-only either way.
  return isOwnFolder(folder);
}

// The parent of the work folder: made when missing, and only used when it is a real
// folder of this user, so nobody else can move the work folder or plant one in its place.
bool prepareParent(const fs::path& parent) {
  if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return false;
  return isOwnFolder(parent);
}

bool unpackPayload(const fs::path& archive, const std::string& tableText) {
  const auto table = parsePayloadTable(tableText);
  return table && unpackZip(archive, archive.parent_path(), *table);
}

// The separator between a destination folder and a file name in the log: none after a
// bare root, nor after a folder that ends with one.
std::string separatorAfter(const fs::path& folder) {
  return folder.relative_path().empty() || !folder.has_filename() ? "" : "/";
}

// A copied file takes its version sidecar along when the payload has one, since here the
// version is kept beside a file rather than inside it.
bool copyWithVersion(const fs::path& source, const fs::path& folder) {
  if (!copyFileToFolder(source, folder)) return false;
  const fs::path sidecar = qv::platform::versionSidecarPath(source);
  return !fileExists(sidecar) || copyFileToFolder(sidecar, folder);
}

bool writeLines(const fs::path& target, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = i == 0 ? lines[i] : "\n" + lines[i];
    if (!writeFileBytes(target, qv::util::TextBytes(text), i != 0)) return false;
  }
  return true;
}

bool placeFile(const fs::path& payloadFolder, const ManifestFile& file,
               const std::vector<fs::path>& roots) {
  Logger::log("Make Dir : " + maskLogPath(file.dst) + " ");
  if (file.dst.empty() || !isActionablePath(destinationPath(file), roots)) return false;
  std::error_code error;
  fs::create_directories(file.dst, error);
  if (error) return false;
  const std::string shown = maskLogPath(file.dst) + separatorAfter(file.dst) + file.name + " ";
  if (file.write.empty()) {
    Logger::log("Copy File: " + shown);
    return copyWithVersion(payloadPath(payloadFolder, file), file.dst);
  }
  Logger::log("Make File: " + shown);
  return writeLines(destinationPath(file), file.write);
}

}  // namespace

fs::path workFolder() {
  const auto temp = qv::util::GetTempFolder();
  if (!temp) return {};
  return *temp / "Quorvane" / "{D9B21902-F22D-45D1-AAEE-612B027F85E3}";
}

std::map<PluginKey, ManifestPlugin> selectedPlugins(const PluginSelection& selection) {
  std::map<PluginKey, ManifestPlugin> selected;
  for (const ManifestPlugin& plugin : installManifest(videoCategories())) {
    if (!isSelected(selection, plugin)) continue;
    auto [at, added] = selected.try_emplace(pluginKey(plugin), plugin);
    if (!added) at->second.files.insert(at->second.files.end(), plugin.files.begin(), plugin.files.end());
  }
  return selected;
}

Payload builtInPayload() {
  const qv::util::Bytes table =
      qv::util::LoadModuleResource({kPayloadResourceId, "ks_plugins table", kPayloadTableResourceType});
  return {qv::util::LoadModuleResource({kPayloadResourceId, "ks_plugins.zip", kPayloadResourceType}),
          std::string(table.begin(), table.end())};
}

fs::path extractPayload(const qv::util::Bytes& bytes) {
  const fs::path folder = workFolder();
  if (folder.empty()) return {};
  if (bytes.empty() || !prepareParent(folder.parent_path()) || !makePrivateFolder(folder)) {
    return {};
  }
  const fs::path archive = folder / (std::string(kPayloadName) + ".zip");
  if (!writeFileBytes(archive, bytes, false)) return {};
  return archive;
}

bool installFiles(const fs::path& payloadFolder, const std::vector<ManifestFile>& files) {
  try {
    if (payloadFolder.empty() || files.empty()) {
      Logger::log("internal error (3).");
      return false;
    }
    std::error_code error;
    const bool isFolder = fs::is_directory(payloadFolder, error);
    if (error && error != std::errc::no_such_file_or_directory) return false;
    if (!isFolder) {
      Logger::log("internal error (3).");
      return false;
    }
    const std::vector<fs::path> roots = hostRoots();
    for (const ManifestFile& file : files) {
      if (!placeFile(payloadFolder, file, roots)) return false;
    }
    return true;
  } catch (const fs::filesystem_error&) {
    return false;
  }
}

InstallResult installPlugins(const CategoryStates& states, const PluginSelection& selection) {
  return installPlugins(states, selection, builtInPayload());
}

InstallResult installPlugins(const CategoryStates& states, const PluginSelection& selection,
                             const Payload& payload) {
  Logger::write_header("INSTALLER");
  Logger::clean_log_folder();
  if (states.empty() || selection.empty()) {
    Logger::log("internal error (1).");
    return {};
  }
  const std::map<PluginKey, ManifestPlugin> selected = selectedPlugins(selection);
  PathSet installed;
  PathSet stale;
  Logger::log("Begin unpack.");
  const fs::path archive = extractPayload(payload.archive);
  const fs::path folder = archive.parent_path();
  // A payload that fails its table leaves nothing usable: the private folder goes, so the
  // next run can make it afresh.
  if (archive.empty() || !unpackPayload(archive, payload.table)) {
    if (!archive.empty()) deleteFolder(folder);
    Logger::log("unpack - failed.");
    return {};
  }
  const fs::path source = folder / kPayloadName;
  Logger::log("Finish unpack.");
  Logger::log(kDashLine);

  InstallResult result;
  for (const auto& [key, plugin] : selected) {
    const std::string title = narrowTitle(plugin);
    Logger::log("Begin installing - " + title);
    if (!installFiles(source, plugin.files)) {
      Logger::log(title + " - product installation failed.");
      Logger::log(kDashLine);
      result.failed.push_back(pluginTitle(plugin));
      break;
    }
    for (const ManifestFile& file : plugin.files) installed.insert(destinationPath(file));
    const PathSet earlier =
        removalCandidates(videoCategories(), {{{hostCode(plugin), productCode(plugin)}, true}});
    stale.insert(earlier.begin(), earlier.end());
    Logger::log("Finish installing - " + title);
    Logger::log(kDashLine);
  }
  for (const fs::path& path : installed) stale.erase(path);
  removeFiles(stale, {});
  deleteFolder(folder);
  result.code = result.failed.empty() ? 1 : 0;
  return result;
}

}  // namespace installer
