// Copyright Quorvane. All rights reserved.
// Host folders, detectors, host variables and the running-process check, in a temporary
// root that the environment variables point every base folder into.
#include "installer/engine/host_folders.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "util/utf16.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

class HostFoldersTest : public ::testing::Test {
 protected:
  fs::path common() const { return _root.path() / "usr"; }
  fs::path programs() const { return _root.path() / "opt"; }
  fs::path appData() const { return _root.path() / "home"; }

  void makeFolder(const fs::path& path) const { fs::create_directories(path); }
  void makeFile(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  qv::test::TempFolder _root;
  qv::test::ScopedEnv _common{"QV_COMMON_FILES_DIR", common().string()};
  qv::test::ScopedEnv _programs{"QV_PROGRAM_FILES_DIR", programs().string()};
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", appData().string()};
};

TEST_F(HostFoldersTest, OnlyExistingFoldersBecomeVariablesExceptLightroomAndApps) {
  VariableMap expected{{"APPS", programs().string()},
                       {"LR_EXPORTPRESETS", (appData() / "Adobe/Lightroom/Export Presets").string()},
                       {"LR_EXTERNAL_EDITOR_PRESETS",
                        (appData() / "Adobe/Lightroom/External Editor Presets").string()},
                       {"LR_MODULES", (appData() / "Adobe/Lightroom/Modules").string()}};
  EXPECT_EQ(hostVariables(), expected) << "nothing installed";

  const struct {
    const char* variable;
    fs::path folder;
  } folders[] = {
      {"CC", common() / "Adobe/Plug-Ins/CC"},
      {"OFX", common() / "OFX/Plugins"},
      {"AF2", appData() / "Affinity/Photo/2.0/Plugins"},
      {"AF3", appData() / "Affinity/Affinity/3.0/Plugins"},
      {"AEPP", programs() / "Adobe/Common/Plug-ins/7.0/MediaCore"},
  };
  for (const auto& f : folders) {
    makeFolder(f.folder);
    expected[f.variable] = f.folder.string();
    EXPECT_EQ(hostVariables(), expected) << f.variable;
  }
  EXPECT_EQ(GetOfxPluginFolder(), common() / "OFX/Plugins");
  EXPECT_EQ(GetAffinityPluginFolder(4), std::nullopt);
}

TEST_F(HostFoldersTest, WithoutApplicationDataNoLightroomOrAffinity) {
  makeFolder(common() / "OFX/Plugins");
  qv::test::ScopedEnv relative("QV_APPDATA_DIR", "relative/home");
  EXPECT_EQ(GetLightroomFolder(), std::nullopt);
  EXPECT_EQ(hostVariables(),
            (VariableMap{{"APPS", programs().string()}, {"OFX", (common() / "OFX/Plugins").string()}}));
}

TEST_F(HostFoldersTest, DefaultRootsAreThisPlatformsFolders) {
  qv::test::ScopedEnv common("QV_COMMON_FILES_DIR", std::nullopt);
  qv::test::ScopedEnv relative("QV_PROGRAM_FILES_DIR", "");
  EXPECT_EQ(GetCommonFilesFolder(), fs::path("/usr"));
  const VariableMap variables = hostVariables();
  EXPECT_EQ(variables.at("APPS"), "/opt");
  if (fs::exists("/usr/OFX/Plugins")) {
    EXPECT_EQ(variables.at("OFX"), "/usr/OFX/Plugins");
  }
}

TEST_F(HostFoldersTest, FailedExistenceTestsRaiseInFolderModeOnly) {
  // A link that points at itself can't be resolved: the test fails with another error
  // than "not found".
  makeFolder(common());
  fs::create_symlink(common() / "OFX", common() / "OFX");
  EXPECT_THROW(GetOfxPluginFolder(), fs::filesystem_error);
  try {
    hostVariables();
    ADD_FAILURE() << "no error raised";
  } catch (const fs::filesystem_error& error) {
    EXPECT_NE(std::string(error.what()).find("exists"), std::string::npos) << error.what();
  }
  EXPECT_THROW(detectResolve(DetectMode::PluginFolder), fs::filesystem_error);
  EXPECT_FALSE(detectResolve(DetectMode::Application));
  EXPECT_FALSE(detectResolve(DetectMode::Both)) << "the folder test is not reached";
  makeFolder(programs());
  fs::create_symlink(programs() / "loop", programs() / "loop");
  EXPECT_FALSE(programFileExists("loop", "a", "b"));
  EXPECT_FALSE(programFileExistsInMatchingFolder("loop", "", "", "b"));
}

TEST_F(HostFoldersTest, ApplicationTestsFindExecutablesWhereHostsInstall) {
  makeFile(programs() / "Adobe/Adobe Photoshop 2026 (Beta)/Photoshop.exe");
  makeFile(programs() / "Adobe/Adobe After Effects 2026/AfterFX.exe");
  makeFile(programs() / "Adobe/Adobe Lightroom Classic/Lightroom.exe");
  makeFile(programs() / "Adobe/Adobe Premiere Pro/Adobe Premiere Pro.exe");
  makeFolder(programs() / "Adobe/Common/Plug-ins/7.0/MediaCore");
  makeFile(programs() / "resolve/bin/resolve");

  EXPECT_TRUE(detectPhotoshop(DetectMode::Application)) << "any folder whose path holds Photoshop";
  EXPECT_FALSE(detectPhotoshop(DetectMode::Both)) << "no plug-in folder";
  EXPECT_FALSE(detectAfterEffects(DetectMode::Application)) << "not in Support Files";
  makeFile(programs() / "Adobe/Adobe After Effects 2026/Support Files/AfterFX.exe");
  EXPECT_TRUE(detectAfterEffects(DetectMode::Both));
  EXPECT_TRUE(detectPremierePro(DetectMode::Both));
  EXPECT_TRUE(detectLightroom(DetectMode::Both)) << "the Lightroom folder needs no existence";
  EXPECT_FALSE(detectAffinity(DetectMode::Application));
  EXPECT_FALSE(detectAffinity(DetectMode::PluginFolder));

  // Resolve's Linux build: the application is found, its OpenFX folder is still missing.
  EXPECT_TRUE(detectResolve(DetectMode::Application));
  EXPECT_FALSE(detectResolve(DetectMode::PluginFolder));
  EXPECT_FALSE(detectResolve(DetectMode::Both));
  makeFolder(common() / "OFX/Plugins");
  EXPECT_TRUE(detectResolve(DetectMode::Both));

  EXPECT_TRUE(programFileExists("Adobe", "Adobe Premiere Pro", "Adobe Premiere Pro.exe"));
  EXPECT_FALSE(programFileExists("Adobe", "adobe premiere pro", "Adobe Premiere Pro.exe"));
  EXPECT_FALSE(programFileExistsInMatchingFolder("Adobe", "photoshop", "", "Photoshop.exe"));
  EXPECT_FALSE(programFileExistsInMatchingFolder("Missing", "", "", "x"));
}

TEST_F(HostFoldersTest, NoResolveFolderIsAbsentNotAnError) {
  makeFolder(common() / "OFX/Plugins");
  EXPECT_FALSE(detectResolve(DetectMode::Application));
  EXPECT_FALSE(detectResolve(DetectMode::Both));
  EXPECT_TRUE(detectResolve(DetectMode::PluginFolder));
}

TEST(HostPaths, ActionableOnlyInsideKnownRootsWithNothingUnresolved) {
  const std::vector<fs::path> roots{"/r/ofx", "/r/opt"};
  const struct {
    const char* path;
    bool actionable;
  } cases[] = {
      {"/r/ofx/Quorvane/Mutenza6.ofx.bundle/Contents/Linux-x86-64/Mutenza6.ofx", true},
      {"/r/opt/Quorvane/Kite Suite/Common/v3/libonnxruntime.so.1", true},
      {"/r/ofx", false},
      {"/r/ofx/", false},
      {"/r/ofx/../etc/passwd", false},
      {"/r/ofx/a/../b", false},
      {"/r/ofxother/a", false},
      {"/r/a", false},
      {"$AEPP/Quorvane/Mutenza6.aex", false},
      {"/r/ofx/$PLUGIN_NAME/x", false},
      {"Quorvane/x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isActionablePath(c.path, roots), c.actionable) << c.path;
  EXPECT_FALSE(isActionablePath("/r/ofx/a", {}));
}

class ProcessTableTest : public ::testing::Test {
 protected:
  void process(const std::string& id, const std::optional<std::string>& executable,
               const std::string& comm) {
    const fs::path folder = _root.path() / id;
    fs::create_directories(folder);
    if (executable) fs::create_symlink(*executable, folder / "exe");
    std::ofstream(folder / "comm") << comm << "\n";
  }

  qv::test::TempFolder _root;
  qv::test::ScopedEnv _proc{"QV_PROC_DIR", _root.path().string()};
};

TEST_F(ProcessTableTest, FindsTheLowestMatchingProcessIgnoringCase) {
  process("300", "/apps/Adobe/Support Files/AfterFX.exe", "AfterFX.exe");
  process("41", "/apps/second/AfterFX.exe", "AfterFX.exe");
  process("1200", "/opt/resolve/bin/resolve", "resolve");
  process("7", std::nullopt, "Photoshop.exe");
  process("self", "/bin/Lightroom.exe", "Lightroom.exe");
  std::ofstream(_root.path() / "99") << "a file, not a process";

  const struct {
    const wchar_t* asked;
    bool found;
    const wchar_t* path;
  } cases[] = {
      {L"afterfx.EXE", true, L"/apps/second/AfterFX.exe"},
      {L"Resolve.exe", true, L"/opt/resolve/bin/resolve"},
      {L"PHOTOSHOP.exe", true, L""},  // no readable executable link: its name, no path
      {L"Lightroom.exe", false, L""},  // not a process folder
      {L"Affinity.exe", false, L""},
      {L"", false, L""},
  };
  for (const auto& c : cases) {
    const RunningHost host = findRunningProcess(c.asked);
    EXPECT_EQ(host.found, c.found) << qv::util::wideToUtf8(c.asked);
    EXPECT_EQ(host.path, c.path) << qv::util::wideToUtf8(c.asked);
    EXPECT_EQ(host.name, c.asked);
  }
  EXPECT_EQ(findProcessModulePath(1200), fs::path("/opt/resolve/bin/resolve"));
  EXPECT_EQ(findProcessModulePath(7), fs::path());
}

TEST_F(ProcessTableTest, MissingTableFindsNothing) {
  qv::test::ScopedEnv missing("QV_PROC_DIR", (_root.path() / "none").string());
  EXPECT_FALSE(findRunningProcess(L"resolve").found);
}

// A program run under a name no other process has (a copy of sleep named after this test's
// process), so that no parallel copy of anything can be met first or vanish meanwhile.
TEST(ProcessTable, FindsARunningProgramInTheSystemTable) {
  qv::test::ScopedEnv system("QV_PROC_DIR", std::nullopt);
  // Beside this test program: a folder that certainly lets programs run.
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / ("qv-probe-" + std::to_string(getpid()));
  fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
  fs::permissions(program, fs::perms::owner_all);
  const std::string argument = "30";
  char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  // Its executable is known once the child has gone through exec.
  RunningHost host;
  for (int attempt = 0; attempt < 500 && !host.found; ++attempt) {
    host = findRunningProcess(qv::util::utf8ToWide(program.filename().string()));
    if (!host.found) usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  fs::remove(program);
  EXPECT_TRUE(host.found);
  EXPECT_EQ(fs::path(qv::util::wideToUtf8(host.path)), program);
  EXPECT_EQ(findProcessModulePath(static_cast<std::int32_t>(getpid())), fs::read_symlink("/proc/self/exe"));
}

}  // namespace
}  // namespace installer
