// Copyright Quorvane. All rights reserved.
#include "platform/version/version_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace qv::platform {
namespace {

// Checks the reading of an executable's product and file versions from a small text file that lies
// beside it. The fixture derives that sidecar's path from an executable name in a temporary
// folder; the executable itself is never created, so the results rest on the sidecar alone. Tests
// write a text, read it back through readFixedVersion and expect either both versions or none.
class VersionInfoTest : public ::testing::Test {
 protected:
  std::filesystem::path executable() const { return _root.path() / "AfterFX.exe"; }

  void writeSidecar(const std::string& text) const {
    // Truncation lets each row of a table replace the text of the row before, and binary mode
    // keeps the CR and LF bytes as the row spells them.
    std::ofstream(versionSidecarPath(executable()), std::ios::binary | std::ios::trunc) << text;
  }

  test::TempFolder _root;
};

TEST(VersionInfo, SidecarLiesBesideTheExecutableUnderItsFullName) {
  // ".version" is added after the extension and does not replace it.
  EXPECT_EQ(versionSidecarPath("/opt/Adobe/Support Files/AfterFX.exe"),
            std::filesystem::path("/opt/Adobe/Support Files/AfterFX.exe.version"));
}

TEST_F(VersionInfoTest, ReadsBothVersionsInEitherOrderWithEitherLineEnd) {
  struct Case {
    const char* text;
    VersionNumbers product;
    VersionNumbers file;
  };
  // The accepted variations: either order, LF or CRLF, no line end after the last line, leading
  // zeros read as decimal (024 is 24), and each number up to 65535.
  const Case cases[] = {
      {"product=24.0.0.0\nfile=23.5.1.17\n", {24, 0, 0, 0}, {23, 5, 1, 17}},
      {"product=24.0.0.0\r\nfile=23.5.1.17\r\n", {24, 0, 0, 0}, {23, 5, 1, 17}},
      {"file=23.5.1.17\nproduct=24.0.0.0", {24, 0, 0, 0}, {23, 5, 1, 17}},
      {"product=024.0.0.0\nfile=23.5.1.17", {24, 0, 0, 0}, {23, 5, 1, 17}},
      {"product=65535.65535.65535.65535\nfile=0.0.0.0\n",
       {65535, 65535, 65535, 65535},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    writeSidecar(c.text);
    const std::optional<FixedVersion> version = readFixedVersion(executable());
    // Stops the test here, because the next lines dereference the optional.
    ASSERT_TRUE(version.has_value()) << c.text;
    EXPECT_EQ(version->product, c.product) << c.text;
    EXPECT_EQ(version->file, c.file) << c.text;
  }
}

TEST_F(VersionInfoTest, MalformedSidecarGivesNoVersion) {
  // One bad line voids the whole reading: a correct product line is not returned when the file
  // line is missing or wrong. 65536 is the first number refused, next to the 65535 accepted above.
  const char* const cases[] = {
      "",
      "product=24.0.0.0\n",                                   // no file version
      "file=23.5.1.17\n",                                     // no product version
      "product=24.0.0.0\nfile=23.5.1.17\nfile=23.5.1.17\n",   // twice
      "product=24.0.0.0\nfile=23.5.1.17\ncomment=x\n",        // another key
      "product=24.0.0.0\n\nfile=23.5.1.17\n",                 // an empty line
      "product=24.0.0\nfile=23.5.1.17\n",                     // three numbers
      "product=24.0.0.0.0\nfile=23.5.1.17\n",                 // five numbers
      "product=24..0.0\nfile=23.5.1.17\n",                    // an empty part
      "product=24.0.0.0.\nfile=23.5.1.17\n",                  // a trailing dot
      "product=24.0.0.65536\nfile=23.5.1.17\n",               // beyond 16 bits
      "product=24.0.0.-1\nfile=23.5.1.17\n",                  // a sign
      "product=+24.0.0.0\nfile=23.5.1.17\n",                  // a sign
      "product = 24.0.0.0\nfile=23.5.1.17\n",                 // blanks
      "product=24.0.0.0 \nfile=23.5.1.17\n",                  // a trailing blank
      "Product=24.0.0.0\nfile=23.5.1.17\n",                   // keys are exact
      "product=24.0.0.0\nfile=23.5.1.x\n",                    // not a number
      "product=24.0.0.0\rfile=23.5.1.17\r",                   // CR alone ends no line
  };
  for (const char* text : cases) {
    writeSidecar(text);
    EXPECT_EQ(readFixedVersion(executable()), std::nullopt) << '"' << text << '"';
  }
  // Two correct lines come first, so this shows that a good beginning does not save a text with
  // 256 more bytes behind it.
  writeSidecar("product=24.0.0.0\nfile=23.5.1.17\n" + std::string(256, 'x'));
  EXPECT_EQ(readFixedVersion(executable()), std::nullopt) << "too long";
}

TEST_F(VersionInfoTest, NoSidecarGivesNoVersion) {
  EXPECT_EQ(readFixedVersion(executable()), std::nullopt);
  // An empty path must give no version as well.
  EXPECT_EQ(readFixedVersion({}), std::nullopt);
  // The sidecar's path now exists but can't be read as a file, which must count the same as no
  // sidecar.
  std::filesystem::create_directory(versionSidecarPath(executable()));  // a folder in its place
  EXPECT_EQ(readFixedVersion(executable()), std::nullopt);
}

}  // namespace
}  // namespace qv::platform
