// Copyright Quorvane. All rights reserved.
// The built Rigsetup, run as a user runs it, in a temporary root with DaVinci Resolve in
// its place and no display: a script of clicks goes through the licence, the plug-in
// selection, the install and the summary, and the program ends with 1 (the installation
// succeeded) having put the built OpenFX plug-ins into the OpenFX folder and the skin
// effect's runtime into the suite's common folder; "uninstaller" takes them away again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "installer/installer_roots.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the built program with `arguments` and the clicks of `script`, without a display.
qv::test::CommandRun runScripted(const fs::path& base, const std::string& arguments, const std::string& script) {
  const fs::path file = base / "script";
  std::ofstream(file) << script;
  const qv::test::ScopedEnv noDisplay("DISPLAY", std::nullopt);
  const qv::test::ScopedEnv scriptVariable("QV_RIGSETUP_SCRIPT", file.string());
  return qv::test::runCommand(qv::test::shellQuoted(QV_RIGSETUP_PROGRAM) + arguments, base);
}

// The wizards, 770 x 550, sit in the middle of the work area of the screen a system
// without a display has (1920 x 1040), so the button right of the middle at the bottom
// (Agree, then Next, Install or Uninstall, and Finish) is at 1185, 760 on the screen. A run
// goes on while the waiting dialog shows.
constexpr const char* kInstallClicks =
    "pause 300\nclick 1185 760\npause 300\nclick 1185 760\npause 300\n"
    "click 1185 760\npause 3000\nclick 1185 760\npause 300\n";

class Rigsetup : public testing::Test {
 protected:
  Rigsetup() {
    fs::create_directories(base / "usr/OFX/Plugins");
    fs::create_directories(base / "opt/resolve/bin");
    std::ofstream(base / "opt/resolve/bin/resolve") << "stand-in\n";
  }

  const qv::test::TempFolder root;
  const fs::path base = root.path();
  const installer::test::InstallerRoots roots{base};
};

TEST_F(Rigsetup, AScriptedRunInstallsTheBuiltPluginsAndEndsWithSuccess) {
  const qv::test::CommandRun run = runScripted(base, "", kInstallClicks);
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

  const fs::path ofx = base / "usr/OFX/Plugins/Quorvane";
  const struct {
    const char* installed;
    const char* built;
  } plugins[] = {
      {"Mutenza6.ofx.bundle/Contents/Linux-x86-64/Mutenza6.ofx", QV_MUTENZA6_BINARY},
      {"Halvix3.ofx.bundle/Contents/Linux-x86-64/Halvix3.ofx", QV_HALVIX3_BINARY},
      {"Velourn5.ofx.bundle/Contents/Linux-x86-64/Velourn5.ofx", QV_VELOURN5_BINARY},
  };
  for (const auto& plugin : plugins) {
    ASSERT_TRUE(fs::exists(ofx / plugin.installed)) << plugin.installed;
    EXPECT_EQ(bytesOf(ofx / plugin.installed), bytesOf(plugin.built)) << plugin.installed;
  }
  EXPECT_TRUE(fs::exists(base / "opt/Quorvane/Kite Suite/Common/v3/libonnxruntime.so.1"));
  EXPECT_FALSE(fs::exists(base / "tmp/Quorvane/{D9B21902-F22D-45D1-AAEE-612B027F85E3}"))
      << "the work folder goes";
}

// The uninstaller opens on its host groups. The skin effect's runtime, shared with its
// Premiere Pro build, makes that build count as partly installed, so both groups are
// ticked (the boxes at 832, 355 and 832, 400); Next, Uninstall and Finish then remove
// everything the install put there, and the program ends with the driver's 1 (nothing of
// the suite is left).
TEST_F(Rigsetup, TheUninstallerRemovesWhatTheInstallerPutThere) {
  ASSERT_EQ(runScripted(base, "", kInstallClicks).exitCode, 1);
  const fs::path ofx = base / "usr/OFX/Plugins/Quorvane";
  ASSERT_TRUE(fs::exists(ofx / "Mutenza6.ofx.bundle"));

  const qv::test::CommandRun run =
      runScripted(base, " uninstaller",
                  "pause 300\nclick 832 355\nclick 832 400\npause 300\nclick 1185 760\npause 300\nclick 1185 760\npause 3000\n"
                  "click 1185 760\npause 300\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  for (const char* bundle : {"Mutenza6.ofx.bundle", "Halvix3.ofx.bundle", "Velourn5.ofx.bundle"}) {
    EXPECT_FALSE(fs::exists(ofx / bundle)) << bundle;
  }
  EXPECT_FALSE(fs::exists(base / "opt/Quorvane")) << "emptied folders are pruned";
}

}  // namespace
