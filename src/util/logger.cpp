// Copyright Quorvane. All rights reserved.
// The YAML log files: naming, folder, line formats, quoting and pruning.
#include "util/logger.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <mutex>
#include <system_error>

#include "util/files.h"
#include "util/utf16.h"

namespace helper {
namespace {

constexpr const char* kMakerFolder = "Quorvane";
constexpr std::size_t kKeptLogFiles = 50;
constexpr std::int32_t kPruneListLimit = 200;
constexpr std::int32_t kPurgeListLimit = 1000;
constexpr std::int32_t kCollectListLimit = 10;
constexpr std::size_t kCollectedFiles = 3;

struct LogState {
  std::mutex mutex;  // guards everything below
  std::filesystem::path folder;
  std::string fileName;
  std::vector<LogEntry> queue;
  bool writeFailureReported = false;  // one report per folder, not one per frame
};

LogState& state() {
  static LogState s;
  return s;
}

// The log can't report its own trouble, so it goes to stderr.
void report(std::string_view operation, const std::filesystem::path& path, std::string_view why) {
  fmt::print(stderr, "Logger: {} {}: {}\n", operation, path.native(), why);
}

std::tm utcNow() { return fmt::gmtime(std::time(nullptr)); }

// --- Lines (run with the log mutex held) ---

// The process id keeps hosts started within the same second apart: each writes a file of
// its own. The time stamp comes first, so sorting the names still puts the oldest first.
void new_log_name(LogState& s) {
  s.fileName = fmt::format("log_{:%y%m%d%H%M%S}_{}.{}", utcNow(), ::getpid(), "yaml");
}

void set_folder(LogState& s, const std::string& key) {
  s.writeFailureReported = false;
  auto appData = qv::util::GetAppDataFolder();
  if (!appData) {
    // Writing relative to the host's current directory would scatter logs; stay off.
    s.folder.clear();
    fmt::print(stderr, "Logger: no application-data folder; logging is off\n");
    return;
  }
  s.folder = *appData / kMakerFolder / "Logs";
  if (!key.empty()) s.folder /= key;
}

bool append_line(LogState& s, std::string_view text) {
  if (s.folder.empty() || s.fileName.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(s.folder, error);
  std::string line(text);
  line += '\n';
  const bool written =
      !error && qv::util::WriteFileBytes(
                    s.folder / s.fileName,
                    {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()}, true);
  if (!written && !s.writeFailureReported) {
    s.writeFailureReported = true;
    if (error) {
      report("create_directories", s.folder, error.message());
    } else {
      report("write", s.folder / s.fileName, "the line could not be written");
    }
  }
  return written;
}

// --- Values ---

std::string floatText(float number) {
  // YAML's own spellings, so that the file stays readable as numbers.
  if (std::isnan(number)) return ".nan";
  if (std::isinf(number)) return number > 0 ? ".inf" : "-.inf";
  return fmt::format("{:f}", number);
}

std::string valueText(const LogValue& value);

std::string listText(const LogValue::List& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ',';
    text += valueText(items[i]);
  }
  return text + "]";
}

std::string valueText(const LogValue& value) {
  const auto& v = value.value;
  if (v.valueless_by_exception()) return {};
  if (const auto* text = std::get_if<std::string>(&v)) return Logger::yaml_scalar(*text);
  if (const auto* number = std::get_if<std::int32_t>(&v)) return fmt::format("{}", *number);
  if (const auto* number = std::get_if<float>(&v)) return floatText(*number);
  return listText(std::get<LogValue::List>(v));
}

std::string entryText(const LogEntry& entry) {
  return Logger::yaml_scalar(entry.key) + ": " + valueText(entry.value);
}

// --- Quoting ---

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Texts that YAML would read as a number (1920, 1.5, 1e3, 0x1F), erring on the side of
// quoting.
bool looksNumeric(std::string_view text) {
  return text[0] >= '0' && text[0] <= '9' &&
         text.find_first_not_of("0123456789abcdefABCDEFxXoO._+-") == std::string_view::npos;
}

// Texts that YAML 1.1 or 1.2 would read as a boolean or null.
bool isReservedWord(std::string_view text) {
  static constexpr std::string_view kWords[] = {"true", "false", "yes", "no", "on",
                                                "off",  "y",     "n",   "null"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view word) {
    return word.size() == text.size() &&
           std::equal(word.begin(), word.end(), text.begin(), [](char w, char t) {
             return w == ((t >= 'A' && t <= 'Z') ? static_cast<char>(t - 'A' + 'a') : t);
           });
  });
}

// A bare scalar is kept to a small safe alphabet that starts with no YAML indicator and
// holds no flow indicator (",[]{}"), comment ("#"), mapping (": ") or quote.
bool isSafeBare(std::string_view text) {
  if (text.empty()) return false;
  if (!isAsciiAlnum(text[0]) && text[0] != '/' && text[0] != '(') return false;
  for (char c : text) {
    if (!isAsciiAlnum(c) && std::string_view("._/()+-").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return !looksNumeric(text) && !isReservedWord(text);
}

std::string doubleQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += fmt::format("\\x{:02X}", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// --- Log files ---

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Log files other than the current one: "log_*.yaml", compared in lower case.
qv::util::PathFilter otherLogFiles(const std::string& currentName) {
  return [current = lowerAscii(currentName)](const std::filesystem::path& path) {
    const std::string name = lowerAscii(path.filename().string());
    return lowerAscii(path.extension().string()) == ".yaml" && name.size() > 3 &&
           name.starts_with("log_") && name != current;
  };
}

std::vector<std::filesystem::path> sortedLogFiles(const LogState& s, std::int32_t limit) {
  auto files = qv::util::ListFolder(s.folder, otherLogFiles(s.fileName), limit);
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

void Logger::write_header(const std::string& key, const std::vector<std::string>& hostTexts,
                          const LogMachine& machine) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  new_log_name(s);
  set_folder(s, key);
  append_line(s, "---");
  LogValue::List items(hostTexts.begin(), hostTexts.end());
  items.emplace_back("win");
  items.emplace_back(machine.processorName);
  items.emplace_back(machine.logicalCores);
  items.emplace_back(machine.memoryText);
  items.insert(items.end(), machine.adapterNames.begin(), machine.adapterNames.end());
  append_line(s, "- " + yaml_scalar(key) + ": " + listText(items));
}

void Logger::log(const std::string& event) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  append_line(s, fmt::format("- {}: {:%FT%TZ}", yaml_scalar(event), utcNow()));
}

void Logger::queue_entry(const LogEntry& entry) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.queue.push_back(entry);
}

void Logger::queue_entries(const std::vector<LogEntry>& entries) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.queue.insert(s.queue.end(), entries.begin(), entries.end());
}

void Logger::flush() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.queue.empty()) return;
  std::string line = "- ";
  if (s.queue.size() == 1) {
    line += entryText(s.queue.front());
  } else {
    line += '{';
    for (std::size_t i = 0; i < s.queue.size(); ++i) {
      if (i > 0) line += ',';
      line += entryText(s.queue[i]);
    }
    line += '}';
  }
  append_line(s, line);
  s.queue.clear();
}

void Logger::clean_log_folder(bool purge) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  const auto files = sortedLogFiles(s, purge ? kPurgeListLimit : kPruneListLimit);
  const std::size_t keep = purge ? 0 : kKeptLogFiles;
  if (files.size() <= keep) return;
  for (std::size_t i = 0; i < files.size() - keep; ++i) {
    std::error_code error;
    std::filesystem::remove(files[i], error);
    if (error) report("remove", files[i], error.message());
  }
}

std::vector<std::filesystem::path> Logger::collect_files() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  auto files = sortedLogFiles(s, kCollectListLimit);
  if (files.size() > kCollectedFiles) files.resize(kCollectedFiles);
  return files;
}

std::filesystem::path Logger::log_folder() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return s.folder;
}

std::string Logger::yaml_scalar(std::string_view text) {
  if (isSafeBare(text)) return std::string(text);
  // YAML must be valid UTF-8: malformed sequences become U+FFFD.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return doubleQuoted(text);
  return doubleQuoted(qv::util::wideToUtf8(qv::util::utf8ToWide(text)));
}

ScopedDuration::ScopedDuration(std::string_view label)
    : _label(std::string(label) + ": "), _start(std::chrono::steady_clock::now()) {}

ScopedDuration::~ScopedDuration() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - _start);
  Logger::DebugPrint(fmt::format("{}{} ms", _label, elapsed.count()));
}

}  // namespace helper
