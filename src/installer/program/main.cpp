// Copyright Quorvane. All rights reserved.
// Rigsetup, the suite's installer: installs the plug-ins it carries into the hosts' plug-in
// folders through its install wizard, or removes them through its uninstall wizard.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>

#include "installer/app/entry.h"
#include "installer/app/input_script_file.h"
#include "installer/app/instance_guard.h"
#include "installer/engine/system_utils.h"
#include "platform/module/module_base.h"
#include "platform/window/input.h"
#include "ui/draw/toolkit_variant.h"
#include "ui/messages/system_boxes.h"

namespace {

// Turns the command line and an optional script of user input into one installer run and its exit
// code. main prepares the module base, the toolkit variant and the box presenters first, then
// reads the script, and at last hands runInstaller the wizards as callbacks. That leaves the
// choice of what to run to runInstaller, and lets the program link with either set of wizard
// functions.
constexpr const char* kScriptVariable = "QV_RIGSETUP_SCRIPT";

constexpr const char* kUsage =
    "Usage: Rigsetup [installer | uninstaller]\n"
    "\n"
    "  (nothing)     the install wizard, from its licence page\n"
    "  installer     removes the entries earlier releases left, then the install wizard\n"
    "                from its plug-in selection page\n"
    "  uninstaller   the uninstall wizard\n"
    "Anything else (other letter case, blanks, dashes) counts as nothing.\n"
    "\n"
    "Exit code: 1 when the last installation succeeded, else 0; the uninstaller ends with\n"
    "the code of its last run (0 internal error or none, 1 all removed, 2 some left);\n"
    "3 when another copy is running (nothing is shown then); 4 for an unreadable script.\n"
    "\n"
    "Without a display the user's input comes from the script file that QV_RIGSETUP_SCRIPT\n"
    "names, one step a line ('#' starts a comment; DELAY is milliseconds after the step\n"
    "before, 0 when left out):\n"
    "  move X Y [DELAY] | click X Y [left|right] | press [left|right] [DELAY]\n"
    "  release [left|right] [DELAY] | key KEY [DELAY] | wheel NOTCHES [DELAY]\n"
    "  pause MILLISECONDS\n"
    "KEY is a virtual-key number or RETURN, ESCAPE, TAB, SPACE, LEFT, UP, RIGHT, DOWN;\n"
    "X and Y are screen pixels.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before any set-up, and only when it is the sole argument; otherwise the arguments go
  // on to commandLineOf.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  qv::platform::initModuleBase(nullptr);
  qv::ui::useInstallerVariant();
  // On a display the licence confirmation and the message boxes are real windows.
  qv::ui::installSystemBoxPresenters();

  // Declared at this level because setInputScript is given its address: the script has to outlive
  // the whole run, not just the block that reads it.
  std::optional<qv::platform::InputScript> script;
  // An empty variable counts the same as an unset one.
  if (const char* file = std::getenv(kScriptVariable); file && *file) {
    installer::ScriptRead read = installer::readInputScript(file);
    // A bad script ends the program before runInstaller is called, so no run starts with half of
    // its input.
    if (const auto* error = std::get_if<installer::ScriptError>(&read)) {
      std::fprintf(stderr, "Rigsetup: %s, line %zu: %s\n", file, error->line, error->message.c_str());
      return installer::kExitBadScript;
    }
    // Moved out of the local result, which is destroyed at the end of this block.
    script = std::move(std::get<qv::platform::InputScript>(read));
    qv::platform::setInputScript(&*script);
  }

  // The order follows the members of WizardRunners. The lambda drops the bool that
  // removeLegacyUninstallKeys returns.
  const installer::WizardRunners runners{
      installer::runInstallWizard,
      installer::runUninstallWizard,
      [] { installer::removeLegacyUninstallKeys(); },
  };
  const int code = installer::runInstaller(installer::commandLineOf(argc, argv), runners, installer::instanceLockPath());
  // Takes the pointer back before the script it points to is destroyed on return.
  qv::platform::setInputScript(nullptr);
  return code;
}
