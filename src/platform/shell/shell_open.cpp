// Copyright Quorvane. All rights reserved.
#include "platform/shell/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>

#include "platform/script/script_slot.h"

extern char** environ;

namespace qv::platform {
namespace {

ScriptSlot<ShellOpenScript>& scripts() {
  static ScriptSlot<ShellOpenScript> slot;
  return slot;
}

// The opener returns at once (it hands the path to the desktop), so it is waited for and
// leaves no zombie behind.
bool openWithDesktop(const std::filesystem::path& path) {
  std::string program = "xdg-open";
  std::string argument = path.string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

ShellOpenScript setShellOpenScript(ShellOpenScript script) {
  return scripts().replace(std::move(script));
}

bool shellOpen(const ShellOpenRequest& request) {
  if (request.path.empty()) return false;
  const ShellOpenScript script = scripts().current();
  return script ? script(request) : openWithDesktop(request.path);
}

}  // namespace qv::platform
