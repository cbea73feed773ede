// Copyright Quorvane. All rights reserved.
// The installer's start: which wizard each command line opens and in which mode, whether
// the legacy keys go first, the exit code each wizard result gives, and the
// single-instance rule, in process and for the built program.
#include "installer/app/entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "installer/app/instance_guard.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// What the dispatch asked for, in order.
struct Calls {
  std::vector<std::string> log;
  int installResult = 0;
  int uninstallResult = 0;

  WizardRunners runners() {
    return {
        [this](CPluginManagerApplication& application, InstallMode mode) {
          log.push_back("install " + std::to_string(static_cast<int>(mode)) + owner(application));
          return installResult;
        },
        [this](CPluginManagerApplication& application, InstallMode mode) {
          log.push_back("uninstall " + std::to_string(static_cast<int>(mode)) + owner(application));
          return uninstallResult;
        },
        [this] { log.push_back("remove legacy keys"); },
    };
  }

  // The wizards open without an owner window.
  static std::string owner(CPluginManagerApplication& application) {
    return application.getMainWindow() ? " with owner" : "";
  }
};

TEST(CommandLine, EachTextOpensItsWizard) {
  const struct {
    const char* line;
    std::vector<std::string> calls;
  } cases[] = {
      {"", {"install 1"}},
      {"installer", {"remove legacy keys", "install 2"}},
      {"uninstaller", {"uninstall 3"}},
      // Byte for byte, nothing around it: anything else is a plain start.
      {"Installer", {"install 1"}},
      {"INSTALLER", {"install 1"}},
      {" installer", {"install 1"}},
      {"installer ", {"install 1"}},
      {"-installer", {"install 1"}},
      {"/installer", {"install 1"}},
      {"Uninstaller", {"install 1"}},
      {"uninstaller ", {"install 1"}},
      {"--uninstaller", {"install 1"}},
      {"install", {"install 1"}},
      {"installer uninstaller", {"install 1"}},
  };
  for (const auto& c : cases) {
    Calls calls;
    dispatchCommandLine(c.line, calls.runners());
    EXPECT_EQ(calls.log, c.calls) << '"' << c.line << '"';
  }
  Calls padded;
  dispatchCommandLine(std::string_view("installer\0", 10), padded.runners());
  EXPECT_EQ(padded.log, std::vector<std::string>{"install 1"}) << "a zero byte after the word";
}

TEST(CommandLine, TheExitCodeOfEachWizardResult) {
  const struct {
    const char* line;
    int wizardResult;
    int exitCode;
  } cases[] = {
      {"", 0, 0},             // closed without installing, or the run failed
      {"", 1, 1},             // the last run succeeded
      {"", 7, 1},             // any nonzero result is a success
      {"", -1, 1},
      {"installer", 0, 0},
      {"installer", 1, 1},
      {"uninstaller", 0, 0},  // the uninstaller's code is its driver's, as it is
      {"uninstaller", 1, 1},
      {"uninstaller", 2, 2},
  };
  for (const auto& c : cases) {
    Calls calls;
    calls.installResult = calls.uninstallResult = c.wizardResult;
    EXPECT_EQ(dispatchCommandLine(c.line, calls.runners()), c.exitCode) << '"' << c.line << "\" " << c.wizardResult;
  }
}

TEST(CommandLine, TheArgumentsJoinedByBlanks) {
  const struct {
    std::vector<const char*> argv;
    std::string line;
  } cases[] = {
      {{"Rigsetup"}, ""},
      {{"Rigsetup", "installer"}, "installer"},
      {{"Rigsetup", " installer"}, " installer"},
      {{"Rigsetup", "un", "installer"}, "un installer"},
      {{"Rigsetup", ""}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commandLineOf(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
  }
}

class SingleInstance : public ::testing::Test {
 protected:
  qv::test::TempFolder temp;
  const fs::path lock = temp.path() / "Quorvane" / "copy.lock";
};

TEST_F(SingleInstance, ASecondCopyEndsAtOnceWithItsOwnCode) {
  const InstanceGuard first(lock);
  ASSERT_FALSE(first.anotherCopyRuns());
  for (const char* line : {"", "installer", "uninstaller"}) {
    Calls calls;
    EXPECT_EQ(runInstaller(line, calls.runners(), lock), kExitAlreadyRunning) << line;
    EXPECT_TRUE(calls.log.empty()) << "nothing runs, not even the key removal: " << line;
  }
  EXPECT_NE(kExitAlreadyRunning, kExitNothingInstalled);
  EXPECT_NE(kExitAlreadyRunning, kExitInstalled);
  EXPECT_NE(kExitAlreadyRunning, 2) << "the uninstaller's \"some left\"";
}

TEST_F(SingleInstance, TheLockGoesWithTheCopyThatHeldIt) {
  std::optional<InstanceGuard> first(std::in_place, lock);
  EXPECT_TRUE(InstanceGuard(lock).anotherCopyRuns());
  first.reset();
  Calls calls;
  calls.installResult = 1;
  EXPECT_EQ(runInstaller("", calls.runners(), lock), kExitInstalled);
  EXPECT_EQ(calls.log, std::vector<std::string>{"install 1"});
  // Held while the wizard runs: a copy started meanwhile is turned away.
  Calls inner;
  WizardRunners runners = calls.runners();
  int innerCode = -1;
  runners.install = [&](CPluginManagerApplication&, InstallMode) {
    innerCode = runInstaller("", inner.runners(), lock);
    return 0;
  };
  runInstaller("", runners, lock);
  EXPECT_EQ(innerCode, kExitAlreadyRunning);
}

// A guard that cannot be set up keeps nobody from installing; a planted link is not
// opened.
TEST_F(SingleInstance, AGuardThatCannotBeSetUpLetsTheCopyRun) {
  fs::create_directories(temp.path() / "elsewhere");
  fs::create_directory_symlink(temp.path() / "elsewhere", temp.path() / "Quorvane");
  {
    const InstanceGuard first(lock);
    EXPECT_FALSE(InstanceGuard(lock).anotherCopyRuns()) << "no lock taken through a linked folder";
  }
  EXPECT_FALSE(fs::exists(temp.path() / "elsewhere" / "copy.lock"));
  EXPECT_FALSE(InstanceGuard(fs::path()).anotherCopyRuns());
  EXPECT_FALSE(InstanceGuard(temp.path() / "missing" / "deeper" / "copy.lock").anotherCopyRuns());
}

TEST_F(SingleInstance, TheLockLiesInTheTemporaryFoldersQuorvaneFolder) {
  const qv::test::ScopedEnv tempDir("QV_TEMP_DIR", temp.path().string());
  EXPECT_EQ(instanceLockPath(), temp.path() / "Quorvane" / "{D438A063-8F65-4E2A-BF34-280CD0B46BBA}.lock");
}

// The built program, started while this test holds the lock: it ends at once with its
// own code and writes nothing.
TEST_F(SingleInstance, TheProgramStartedTwice) {
  const qv::test::ScopedEnv tempDir("QV_TEMP_DIR", temp.path().string());
  const InstanceGuard first(instanceLockPath());
  ASSERT_FALSE(first.anotherCopyRuns());
  for (const char* line : {"", "installer", "uninstaller"}) {
    const std::string command = qv::test::shellQuoted(QV_RIGSETUP_PROGRAM) + (*line ? " " : "") + line;
    const qv::test::CommandRun run = qv::test::runCommand(command, temp.path());
    EXPECT_EQ(run.exitCode, kExitAlreadyRunning) << line;
    EXPECT_EQ(run.out + run.err, "") << line;
  }
  EXPECT_FALSE(fs::exists(temp.path() / "Quorvane" / "Logs")) << "no log either";
}

// The script of a run without a display is read before anything is shown: one that makes
// no sense ends the program with the line named; --help tells how to write one.
TEST_F(SingleInstance, TheProgramsScriptAndHelp) {
  const qv::test::ScopedEnv tempDir("QV_TEMP_DIR", temp.path().string());
  std::ofstream(temp.path() / "script") << "pause 10\nclick 10\n";
  const qv::test::ScopedEnv script("QV_RIGSETUP_SCRIPT", (temp.path() / "script").string());
  const qv::test::CommandRun bad = qv::test::runCommand(qv::test::shellQuoted(QV_RIGSETUP_PROGRAM), temp.path());
  EXPECT_EQ(bad.exitCode, kExitBadScript);
  EXPECT_NE(bad.err.find("line 2: click takes X Y"), std::string::npos) << bad.err;
  const qv::test::CommandRun help =
      qv::test::runCommand(qv::test::shellQuoted(QV_RIGSETUP_PROGRAM) + " --help", temp.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("QV_RIGSETUP_SCRIPT"), std::string::npos);
}

}  // namespace
}  // namespace installer
