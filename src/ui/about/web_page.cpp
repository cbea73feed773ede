// Copyright Quorvane. All rights reserved.
#include "ui/about/web_page.h"

#include <spawn.h>
#include <sys/wait.h>

#include <utility>

// Opens a web page by starting the desktop's opener. OpenWebPage builds the argument vector and
// hands it to the installed launcher, or to SpawnProgram when none is installed. The launcher is
// one object for the whole process, made on first use.
extern char** environ;

namespace qv::ui {
namespace {

ProgramLauncher& launcher() {
  static ProgramLauncher installed;
  return installed;
}

}  // namespace

ProgramLauncher SetProgramLauncher(ProgramLauncher replacement) {
  return std::exchange(launcher(), std::move(replacement));
}

bool SpawnProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // posix_spawnp finds the end of the vector by this null entry.
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waiting also collects the ended child, which would otherwise remain as a zombie process.
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenWebPage(std::string_view url) {
  const std::vector<std::string> arguments{"xdg-open", std::string(url)};
  return launcher() ? launcher()(arguments) : SpawnProgram(arguments);
}

}  // namespace qv::ui
