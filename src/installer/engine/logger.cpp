// Copyright Quorvane. All rights reserved.
// The installer's log files: naming, folder, lines and cleaning.
#include "installer/engine/logger.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <system_error>

#include "installer/engine/system_utils.h"
#include "util/files.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// Keeps one process-wide log target, a folder and a file name, and appends one line at a time to
// it. write_header picks both and writes the first two lines; it must run first, because
// appendLine drops its text while either is empty. Each public call takes the non-recursive mutex
// itself, so none may call another, and appendLine relies on its caller holding the lock.
constexpr std::int32_t kCleanListLimit = 1000;

struct LogState {
  std::mutex mutex;  // guards everything below
  fs::path folder;
  std::string fileName;
};

LogState& state() {
  static LogState s;
  return s;
}

std::tm utcNow() { return fmt::gmtime(std::time(nullptr)); }

std::string scalar(std::string_view text) {
  if (text.find(' ') == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Creates the log folder below the temporary folder one level at a time, checking each.
bool prepareFolder(const fs::path& temp, const fs::path& folder) {
  fs::path at = temp;
  for (const fs::path& part : folder.lexically_relative(temp)) {
    at /= part;
    std::error_code ignored;
    // A folder that already exists is no error here; isOwnFolder alone decides whether this level
    // may be used.
    fs::create_directory(at, ignored);
    if (!isOwnFolder(at)) return false;
  }
  return true;
}

void appendLine(const LogState& s, const std::string& text) {
  if (s.folder.empty() || s.fileName.empty()) return;
  const auto temp = qv::util::GetTempFolder();
  if (!temp || !prepareFolder(*temp, s.folder)) return;
  const fs::path file = s.folder / s.fileName;
  std::error_code error;
  // For a missing file the status is "not found", so the test is false and the append below starts
  // the file.
  if (fs::is_symlink(fs::symlink_status(file, error))) return;
  const std::string line = text + "\n";
  qv::util::WriteFileBytes(file, qv::util::TextBytes(line), true);
}

bool isLogFileName(const std::string& name) {
  // The prefix takes 4 characters and the suffix 5, so a size above 9 means something stands
  // between them.
  return name.size() > 9 && name.starts_with("log_") && name.ends_with(".yaml");
}

}  // namespace

void Logger::write_header(const std::string& key) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.fileName = fmt::format("log_{:%y%m%d%H%M%S}.{}", utcNow(), "yaml");
  const auto temp = qv::util::GetTempFolder();
  s.folder = temp ? *temp / "Quorvane" / "Logs" / key : fs::path();
  appendLine(s, "---");
  appendLine(s, "- " + scalar(key));
}

void Logger::log(std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  appendLine(s, fmt::format("- {}: {:%FT%TZ}", scalar(text), utcNow()));
}

void Logger::clean_log_folder() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Before the first header the folder is empty and nothing is removed. The filter below needs the
  // current file name to spare it.
  if (s.folder.empty() || !isOwnFolder(s.folder)) return;
  const auto files = qv::util::ListFolder(
      s.folder,
      [&](const fs::path& path) {
        const std::string name = path.filename().string();
        return isLogFileName(name) && name != s.fileName;
      },
      kCleanListLimit);
  for (const fs::path& file : files) qv::util::RemoveFile(file);
}

fs::path Logger::log_folder() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.folder;
}

}  // namespace installer
