// Copyright Quorvane. All rights reserved.
// A tool program run by a test through the shell: its words quoted for the shell, its
// standard output and error captured in files of a folder, its exit code read back.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qv::test {

// `arg` as one shell word, whatever it holds.
inline std::string shellQuoted(const std::string& arg) {
  std::string q = "'";
  for (const char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct CommandRun {
  int exitCode = -1;  // -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

// `command` (its words already quoted) with its output in `folder`/stdout and `folder`/stderr.
inline CommandRun runCommand(const std::string& command, const std::filesystem::path& folder) {
  const std::string redirected = command + " >" + shellQuoted((folder / "stdout").string()) + " 2>" +
                                 shellQuoted((folder / "stderr").string());
  const int status = std::system(redirected.c_str());
  CommandRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readText(folder / "stdout");
  r.err = readText(folder / "stderr");
  return r;
}

}  // namespace qv::test
