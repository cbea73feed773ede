// Copyright Quorvane. All rights reserved.
// The installer's log: one YAML file per install or uninstall run.
//
// The installer's own build of the suite's logger (util/logger.h serves the plug-ins). A
// run starts a file with write_header: it lies in <temporary folder>/Quorvane/Logs/<key>/,
// is named "log_" + UTC time (yymmddHHMMSS) + ".yaml" and begins with the lines "---" and
// "- <key>". Each log call then appends "- <text>: <UTC time>" (time as
// 2026-12-19T22:40:00Z). A key or text holding a blank is written in double quotes, with any
// quote or backslash inside escaped so the line stays one YAML scalar. Lines end with CR LF
// and are on disk when the call returns.
//
// Common principles: every operation is static and runs under one mutex. Nothing is
// written before the first header or without a temporary folder; file-system trouble is
// swallowed. Because the temporary folder may be shared with other users, the log folder
// is used only when Quorvane, Logs and the key folder are real folders (not links) owned
// by this process's user, and never through a file that is a link.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace installer {

class Logger {
 public:
  Logger() = delete;

  // Starts a new log file for the key ("INSTALLER" or "UNINSTALLER").
  static void write_header(const std::string& key);
  static void log(std::string_view text);
  // Removes every log file of the log folder (up to 1000) other than the current one.
  static void clean_log_folder();
  // The folder being written to; empty before the first header.
  static std::filesystem::path log_folder();
};

}  // namespace installer
