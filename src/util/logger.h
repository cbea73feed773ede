// Copyright Quorvane. All rights reserved.
// The process-wide log of a plug-in: one YAML file per global start of the effect binding.
//
// Files lie in <application data>/Quorvane/Logs/<key>/ and are named "log_" + UTC time
// (yymmddHHMMSS) + "_" + process id + ".yaml"; pruning and collecting take every
// "log_*.yaml", so files named before the process id was added ("log_" + time + ".yaml")
// are still found, in time order. Each starts with a "---" document line and a header
// line; then come event lines with their UTC time and entry lines of queued key/value
// entries. Every line ends with CR LF and is complete on disk when the call returns: the
// file is opened and closed per line, nothing is buffered beyond the entry queue.
//
// Common principles: the logger has no instance; every operation is static and takes the
// one log mutex for its whole run (render threads flush statistics while the host thread
// logs events or prunes). File-system trouble never reaches the caller: a folder that
// can't be created, a line that can't be written or a log file that can't be removed is
// reported on stderr and skipped. Without an application-data folder logging is off.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace helper {

// One value of a log entry: a text, an integer, a float or a list of values.
struct LogValue {
  using List = std::vector<LogValue>;

  LogValue(std::string text) : value(std::move(text)) {}
  LogValue(const char* text) : value(std::string(text)) {}
  LogValue(std::int32_t number) : value(number) {}
  LogValue(float number) : value(number) {}
  LogValue(List items) : value(std::move(items)) {}

  std::variant<std::string, std::int32_t, float, List> value;
};

struct LogEntry {
  std::string key;
  LogValue value;
};

// The machine description the header line carries (the caller takes it from the system
// information, so the logger stays below the application layer).
struct LogMachine {
  std::string processorName;
  std::int32_t logicalCores = 0;
  std::string memoryText;
  std::vector<std::string> adapterNames;
};

class Logger {
 public:
  Logger() = delete;

  // Starts a new log file in the folder of `key` and writes "---" and the header line
  // "- key: [host texts...,win,processor,logical cores,memory,adapters...]".
  static void write_header(const std::string& key, const std::vector<std::string>& hostTexts,
                           const LogMachine& machine);

  // Appends "- event: <UTC time>", such as "- start: 2026-12-15T21:20:12Z".
  static void log(const std::string& event);

  static void queue_entry(const LogEntry& entry);
  static void queue_entries(const std::vector<LogEntry>& entries);

  // Writes the queued entries as one line ("- key: value", or "- {k: v,k: v}" for two or
  // more) and empties the queue, also when nothing could be written.
  static void flush();

  // Removes the oldest log files other than the current one, keeping the 50 newest
  // (purge: removing them all).
  static void clean_log_folder(bool purge);

  // The up to three oldest log files other than the current one, oldest first.
  static std::vector<std::filesystem::path> collect_files();

  // The folder being written to; empty before the first header and while logging is off.
  static std::filesystem::path log_folder();

  // The text as a YAML scalar that reads back as the same text in block and flow context:
  // bare when that is safe (such as DVC or 5071.V153), otherwise double-quoted with YAML
  // escapes. An empty text is "".
  static std::string yaml_scalar(std::string_view text);

  // Hooks that write nothing in this system.
  static void trace(std::string_view /*marker*/, int /*level*/) {}
  static void DebugPrint(std::string_view /*text*/) {}
  static void DebugHook() {}
};

// A named timing scope: when it ends, "<label>: <elapsed whole milliseconds> ms" goes to
// the debug print.
class ScopedDuration {
 public:
  explicit ScopedDuration(std::string_view label);
  ~ScopedDuration();
  ScopedDuration(const ScopedDuration&) = delete;
  ScopedDuration& operator=(const ScopedDuration&) = delete;

 private:
  std::string _label;
  std::chrono::steady_clock::time_point _start;
};

}  // namespace helper
