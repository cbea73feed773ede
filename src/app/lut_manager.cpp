// Copyright Quorvane. All rights reserved.
#include "app/lut_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <ratio>
#include <system_error>

#include <fmt/format.h>

#include "app/system_info.h"
#include "app/video_application.h"
#include "platform/message_box/message_box.h"
#include "util/dialogs.h"
#include "util/files.h"
#include "util/json.h"
#include "util/utf16.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;

// The list file is two levels deep; the limit only keeps a hostile file from nesting
// without end.
constexpr int kNestingLimit = 20;
// The LUT list offers at most this many files, over all folders together.
constexpr int kMostAcceptedFiles = 51;
// A temporary name is taken only by a file written within the same 100 ns; the next try
// reads the clock again.
constexpr int kTempNameAttempts = 8;

constexpr std::string_view kTempPrefix = "Halvix_";
constexpr std::string_view kCubeExtension = ".cube";
constexpr std::wstring_view kMessageCaption = L"Quorvane Video plugin";

fs::path toPath(std::wstring_view text) { return fs::path(util::wideToUtf8(text)); }
std::wstring toWide(const fs::path& path) { return util::utf8ToWide(path.string()); }

// Empty when there is no application-data folder or its folders can't be made.
fs::path lutFolderListPath() {
  return util::GetAppDataPath(L"Quorvane", L"Kitesuite", L"Halvix3", L"Prefs",
                              getHostCodeW() + L"luts.json", L"");
}

// The extension compared byte by byte in ASCII lower case, so "grade.CUBE" counts.
bool isCubeFile(const fs::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == kCubeExtension;
}

// Creates the folder when missing, for the user alone, and answers whether files can be kept
// in it safely: a real directory (not a link), owned by the user, that nobody else can
// write to. Under the temporary folder, which every user shares, anyone may have made the
// folder first, to read or swap what is written there.
bool isPrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// "Quorvane" / the suite's folder below `root`, when both levels are private (a folder
// someone else controls could swap the one below it).
std::optional<fs::path> privateLUTFolder(const fs::path& root) {
  const fs::path maker = root / "Quorvane";
  const fs::path folder = maker / "{C9A5D1BE-5312-4AED-8F08-9933CC37E515}";
  if (!isPrivateFolder(maker) || !isPrivateFolder(folder)) return std::nullopt;
  return folder;
}

// The folder of the temporary LUT files, created when missing: in the temporary folder, or,
// when the folder there is not safe, in the same place below the user's application data.
// Nothing when there is no temporary folder, or no safe folder can be made.
std::optional<fs::path> tempLUTFolder() {
  const std::optional<fs::path> temp = util::GetTempFolder();
  if (!temp) return std::nullopt;
  std::error_code error;
  fs::create_directories(*temp, error);
  if (error) return std::nullopt;
  if (auto shared = privateLUTFolder(*temp)) return shared;
  const std::optional<fs::path> appData = util::GetAppDataFolder();
  if (!appData) return std::nullopt;
  return privateLUTFolder(*appData);
}

// The system time in 100 ns units since 1970-01-01 UTC.
std::int64_t timeTicks() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string tempLUTName(std::int64_t ticks) {
  return fmt::format("{}{}{}", kTempPrefix, ticks, kCubeExtension);
}

// Whether `file` is one writeTempLUT made: directly in the temporary LUT folder, under a
// name of the form it gives.
bool isTempLUT(const fs::path& file) {
  const std::optional<fs::path> folder = tempLUTFolder();
  std::error_code error;
  if (!folder || !fs::equivalent(file.parent_path(), *folder, error) || error) return false;
  const std::string name = file.filename().string();
  std::string_view ticks = name;
  if (!ticks.starts_with(kTempPrefix) || !ticks.ends_with(kCubeExtension)) return false;
  ticks = ticks.substr(kTempPrefix.size(),
                       ticks.size() - kTempPrefix.size() - kCubeExtension.size());
  if (ticks.starts_with('-')) ticks.remove_prefix(1);
  return !ticks.empty() &&
         std::all_of(ticks.begin(), ticks.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Our window system has no active window yet, so the box has no owner.
void showExportMessage(std::wstring text) {
  platform::showMessageBox({nullptr, std::move(text), std::wstring(kMessageCaption),
                            platform::MessageIcon::information});
}

std::wstring exportFailureText(const std::error_code& error) {
  std::wstring text =
      ansiToWide(fmt::format("LUT export failed: {} ({})", error.message(), error.value()));
  return text.empty() ? L"LUT export failed." : text;
}

}  // namespace

std::vector<util::StoredFolder> readLUTFolderList() {
  std::vector<util::StoredFolder> folders;
  try {
    const fs::path path = lutFolderListPath();
    if (path.empty()) return folders;
    const util::StoredFile file = util::ReadStoredFile(path, util::kSettingsFileCap);
    if (file.status != util::StoredFile::Status::read) return folders;
    const std::string& text = file.text;
    util::JsonParseResult parsed =
        util::parseJson(kNestingLimit, text.data(), text.data() + text.size());
    if (parsed.code != util::kJsonOk) return folders;
    const util::JsonValue files = parsed.value["files"];
    if (files.kind() != util::JsonKind::Array) return folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Member access makes a missing member an empty one: a copy keeps `files` as read.
      util::JsonValue entry = files.at(i);
      std::string storedPath = entry["base"].dump();
      folders.push_back({ansiToWide(entry["path"].dump()), std::move(storedPath)});
    }
  } catch (const std::exception&) {
    // The entries read before the failure are the list.
  }
  return folders;
}

bool LUTManager::IterateLUTFiles(const LUTFileVisitor& visit) {
  int accepted = 0;
  for (const util::StoredFolder& folder : readLUTFolderList()) {
    // A stored path that doesn't decode gives no walk; an error ends this folder's walk.
    util::EnumerateFolder(folder.storedPath, [&](const fs::path& file) {
      if (accepted >= kMostAcceptedFiles) return false;
      if (!isCubeFile(file) || !visit) return true;
      // A FIFO, a device or a file too large for any LUT under a ".cube" name is passed
      // over as if it were not there.
      const util::StoredFile lut = util::ReadStoredFile(file, util::kLutFileCap);
      if (lut.status != util::StoredFile::Status::read) return true;
      const bool taken = visit(file, lut.text);
      if (taken) ++accepted;
      return taken;
    });
  }
  return true;
}

bool LUTManager::selectFolder() {
  const std::vector<util::StoredFolder> folders = readLUTFolderList();
  std::optional<util::StoredFolder> start;
  if (!folders.empty()) start = folders.front();
  const std::optional<util::StoredFolder> chosen =
      util::ShowFolderDialog(nullptr, L"Select LUT Folder", start);
  if (!chosen) return false;
  const fs::path path = lutFolderListPath();
  if (path.empty()) return false;
  util::JsonValue list;
  util::JsonValue& entry = list["files"][0];
  entry["path"] = wideToAnsi(chosen->path);
  entry["base"] = chosen->storedPath;
  // In one step: a failed write must not cost the user the folder they had.
  return util::WriteFileAtomically(path, util::TextBytes(list.dump()));
}

std::optional<std::wstring> LUTManager::exportLUT(std::wstring_view source) {
  if (source.empty()) return std::nullopt;
  const std::optional<std::wstring> chosen =
      util::ShowSaveFileDialog(nullptr, L"Halvix", {{L"LUT Files", L"cube"}}, L"Save LUT");
  if (!chosen || chosen->empty()) return std::nullopt;
  const fs::path from = toPath(source);
  std::error_code error;
  // Copying a file onto itself is an error here, so the source is never deleted as the
  // only copy.
  fs::copy_file(from, toPath(*chosen), fs::copy_options::overwrite_existing, error);
  if (!error && isTempLUT(from)) fs::remove(from, error);
  if (error) {
    showExportMessage(exportFailureText(error));
    return std::nullopt;
  }
  showExportMessage(L"LUT export successful.");
  return chosen;
}

std::optional<std::wstring> LUTManager::writeTempLUT(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::optional<fs::path> folder = tempLUTFolder();
  if (!folder) return std::nullopt;
  std::error_code error;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const fs::path file = *folder / tempLUTName(timeTicks());
    if (util::WritePrivateFile(file, util::TextBytes(text))) return toWide(file);
    if (!fs::exists(fs::symlink_status(file, error))) return std::nullopt;  // not a taken name
  }
  return std::nullopt;
}

}  // namespace qv::app
