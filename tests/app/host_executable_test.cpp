// Copyright Quorvane. All rights reserved.
#include "app/host_executable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/version/version_info.h"
#include "support/temp_folder.h"

namespace qv::app {
namespace {

// Matches process paths to three host programs and reads a host's version from a version file. The
// table test puts one path to the three recognising functions and expects a yes from the matching
// one alone. The fixture makes its own executable in a temporary folder, and its tests write a
// version text first and then ask for the version, directly or through a host function.
enum class Host { None, AfterEffects, MediaEncoder, PremierePro };

struct HostCase {
  const char* processPath;
  Host expected;
};

// Case is ignored, but the name has to end the path: "Adobe Premiere Pro Beta.exe" is refused
// although its folder names the product.
const HostCase kHostCases[] = {
    {"C:\\Program Files\\Adobe\\Adobe After Effects 2024\\Support Files\\AfterFX.exe",
     Host::AfterEffects},
    {"/opt/Adobe/Support Files/AfterFX.exe", Host::AfterEffects},
    {"C:\\tools\\myafterfx.exe", Host::AfterEffects},  // no separator needed
    {"afterfx.exe", Host::AfterEffects},               // the name alone
    {"C:\\tools\\afterfx.exe.bak", Host::None},
    {"C:\\tools\\afterfx.ex", Host::None},
    {"fx.exe", Host::None},                            // shorter than the name
    {"C:\\Adobe\\Adobe Media Encoder 2024\\Adobe Media Encoder.exe", Host::MediaEncoder},
    {"C:\\Adobe\\Adobe Premiere Pro 2024\\ADOBE PREMIERE PRO.EXE", Host::PremierePro},
    {"C:\\Adobe\\Adobe Premiere Pro 2024\\Adobe Premiere Pro Beta.exe", Host::None},
    {"/usr/bin/resolve", Host::None},
    {"", Host::None},
};

TEST(HostExecutable, RecognisesEachHostByTheEndOfItsPath) {
  for (const HostCase& c : kHostCases) {
    // The result tells only whether the path names the host; a version that cannot be found does
    // not make it false.
    ExeVersion version;
    EXPECT_EQ(getAfterEffectsVersion(version, c.processPath), c.expected == Host::AfterEffects)
        << c.processPath;
    EXPECT_EQ(getMediaEncoderVersion(version, c.processPath), c.expected == Host::MediaEncoder)
        << c.processPath;
    EXPECT_EQ(getPremiereProVersion(version, c.processPath), c.expected == Host::PremierePro)
        << c.processPath;
  }
}

class HostVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(_exe.parent_path());
    std::ofstream(_exe) << "host";
  }
  void writeVersion(const char* text) const {
    std::ofstream(platform::versionSidecarPath(_exe), std::ios::binary) << text;
  }

  // Declared before _exe, whose initializer reads it.
  test::TempFolder _root;
  // Mixed case, so a lookup through a lower-cased path would find nothing.
  const std::filesystem::path _exe = _root.path() / "Support Files" / "AfterFX.exe";
};

TEST_F(HostVersionTest, MajorFromTheProductVersionTheRestFromTheFileVersion) {
  // 24 comes from the product line and 5.1.17 from the file line; the 23 is dropped.
  writeVersion("product=24.0.0.0\nfile=23.5.1.17\n");
  EXPECT_EQ(getExeVersion(_exe), (ExeVersion{24, 5, 1, 17}));

  ExeVersion version;
  ASSERT_TRUE(getAfterEffectsVersion(version, _exe));
  EXPECT_EQ(version, (ExeVersion{24, 5, 1, 17}));
}

TEST_F(HostVersionTest, UnknownVersionIsAllZeros) {
  EXPECT_EQ(getExeVersion(_exe), ExeVersion{});  // no version file
  EXPECT_EQ(getExeVersion({}), ExeVersion{});
  // With no file line the product's 24 is not used either: the result is zero as a whole.
  writeVersion("product=24.0.0.0\n");
  EXPECT_EQ(getExeVersion(_exe), ExeVersion{});

  // Starts non-zero, so the zeros below prove that a recognised host overwrites the old value.
  ExeVersion version{1, 2, 3, 4};
  ASSERT_TRUE(getAfterEffectsVersion(version, _exe));
  EXPECT_EQ(version, ExeVersion{});
}

TEST_F(HostVersionTest, OtherHostLeavesTheVersionUntouched) {
  writeVersion("product=24.0.0.0\nfile=23.5.1.17\n");
  ExeVersion version{1, 2, 3, 4};
  EXPECT_FALSE(getPremiereProVersion(version, _exe));
  EXPECT_EQ(version, (ExeVersion{1, 2, 3, 4}));
}

TEST(HostExecutable, ProcessPathIsThisTestProgram) {
  const std::filesystem::path path = getProcessExePath();
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.filename(), "app_tests");
  ExeVersion version;
  EXPECT_FALSE(getAfterEffectsVersion(version));
}

}  // namespace
}  // namespace qv::app
