// Copyright Quorvane. All rights reserved.
#include "platform/installer/host_locations.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace qv::platform {
namespace {

// Pins the Linux answers of the installer's location helpers: manifest texts with Windows
// separators, library file names, program locations and root folders. Each test passes literal
// inputs to one helper, or to a pair that must agree, and compares the results with literals. Only
// the last test depends on process state, the environment, which it sets through scoped objects.
TEST(InstallerLocations, ManifestTextsBecomeThisPlatformsPaths) {
  // Win64 is replaced only as a whole component directly after Contents, so "Win64\Contents" and
  // "Contents\Win64x" keep their names. A trailing separator must survive too: path equality tells
  // "Contents/" from "Contents".
  const struct {
    const char* text;
    const char* path;
  } cases[] = {
      {"/usr/OFX/Plugins\\Quorvane\\Velourn5.ofx.bundle\\Contents\\Win64\\",
       "/usr/OFX/Plugins/Quorvane/Velourn5.ofx.bundle/Contents/Linux-x86-64/"},
      {"/k\\V.ofx.bundle\\Contents\\Win64", "/k/V.ofx.bundle/Contents/Linux-x86-64"},
      {"/k\\V.ofx.bundle\\Contents\\Resources\\", "/k/V.ofx.bundle/Contents/Resources/"},
      {"/k\\Win64\\Contents", "/k/Win64/Contents"},
      {"/k\\Contents\\Win64x", "/k/Contents/Win64x"},
      {"$CC\\Quorvane", "$CC/Quorvane"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(manifestPath(c.text), std::filesystem::path(c.path)) << c.text;
}

TEST(InstallerLocations, RuntimeLibrariesTakeTheirSharedObjectNames) {
  EXPECT_EQ(platformFileName("onnxruntime.dll"), "libonnxruntime.so.1");
  EXPECT_EQ(platformFileName("DirectML.dll"), "libdirectml.so");
  // The match is by exact case: the upper-case spelling comes back unchanged, as do names without
  // a Linux counterpart.
  EXPECT_EQ(platformFileName("ONNXRUNTIME.DLL"), "ONNXRUNTIME.DLL");
  EXPECT_EQ(platformFileName("Velourn5.ofx"), "Velourn5.ofx");
  EXPECT_EQ(platformFileName("Mutenza6.aex"), "Mutenza6.aex");
}

TEST(InstallerLocations, ResolveIsLookedForWhereItsLinuxBuildInstalls) {
  const ProgramLocation resolve = platformProgramLocation("Blackmagic Design", "DaVinci Resolve", "Resolve.exe");
  EXPECT_EQ(resolve.folder, "resolve");
  EXPECT_EQ(resolve.subFolder, "bin");
  EXPECT_EQ(resolve.file, "resolve");
  EXPECT_EQ(platformExecutableName("Resolve.exe"), "resolve");
  // A program without a Linux entry keeps its vendor, product and file name as given.
  const ProgramLocation other = platformProgramLocation("Adobe", "Adobe Lightroom Classic", "Lightroom.exe");
  EXPECT_EQ(other.folder, "Adobe");
  EXPECT_EQ(other.subFolder, "Adobe Lightroom Classic");
  EXPECT_EQ(other.file, "Lightroom.exe");
  EXPECT_EQ(platformExecutableName("AfterFX.exe"), "AfterFX.exe");
}

TEST(InstallerLocations, RootsFollowTheirVariablesAndRefuseRelativeValues) {
  const struct {
    const char* value;  // null: unset
    const char* common;
    const char* proc;
  } cases[] = {
      {nullptr, "/usr", "/proc"},
      {"", "/usr", "/proc"},
      {"/t/root", "/t/root", "/t/root"},
      {"relative", "/usr", "/proc"},
  };
  for (const auto& c : cases) {
    const auto value = c.value ? std::optional<std::string>(c.value) : std::nullopt;
    // Both variables get the row's value, so "relative" shows each root falling back to its own
    // default, /usr and /proc.
    test::ScopedEnv common("QV_COMMON_FILES_DIR", value);
    test::ScopedEnv proc("QV_PROC_DIR", value);
    EXPECT_EQ(commonFilesFolder(), std::filesystem::path(c.common));
    EXPECT_EQ(processTableFolder(), std::filesystem::path(c.proc));
  }
}

}  // namespace
}  // namespace qv::platform
