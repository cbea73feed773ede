// Copyright Quorvane. All rights reserved.
// The installer's system utilities in a temporary root: version information from sidecar
// files, copies, the trash, folder removal, file writes, relative paths, log masking and the
// legacy uninstall keys.
#include "installer/engine/system_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/registry/user_registry.h"
#include "support/temp_folder.h"

namespace installer {
namespace {

namespace fs = std::filesystem;
using qv::test::ScopedEnv;
using qv::test::TempFolder;

// The missing parent folders are made first, so a test can name a deep path directly. The stream
// is a temporary that closes at the end of its statement, so the text is in the file before the
// function returns.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened reads as an empty string, so comparing with a non-empty text also
// fails when the file is missing.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

class SystemUtils : public ::testing::Test {
 protected:
  fs::path at(const std::string& relative) const { return root.path() / relative; }

  // Must stay the first member: members are initialised in the order of declaration, and both
  // variables below take their value from its path. Destruction runs the other way, so the folder
  // outlives them.
  TempFolder root;
  ScopedEnv appData{"QV_APPDATA_DIR", (root.path() / "home" / ".config").string()};
  ScopedEnv data{"QV_DATA_DIR", (root.path() / "home" / "data").string()};
};

// One row of the version table. The numbers and both texts are compared only when `valid` is true;
// in the other rows they are fillers.
struct VersionCase {
  const char* what;
  const char* sidecar;  // null: no sidecar
  bool valid;
  std::uint16_t numbers[4];
  const wchar_t* fileVersion;
  const wchar_t* productVersion;
};

TEST_F(SystemUtils, VersionInformationComesFromTheSidecar) {
  const VersionCase cases[] = {
      {"full", "product=24.0.0.0\nfile=23.5.1.17\n", true, {23, 5, 1, 17}, L"23.5.1.17", L"24.0.0.0"},
      {"minor alone is enough", "file=0.1.0.0\nproduct=0.0.0.1\n", true, {0, 1, 0, 0}, L"0.1.0.0",
       L"0.0.0.1"},
      {"zero most significant half", "product=1.0.0.0\nfile=0.0.3.4\n", false, {}, L"", L""},
      {"malformed sidecar", "file=1.2.3\n", false, {}, L"", L""},
      {"no sidecar", nullptr, false, {}, L"", L""},
  };
  for (const VersionCase& c : cases) {
    // Each row gets a file of its own, so the row without a sidecar can't pick up one written by
    // an earlier row.
    const fs::path file = at(std::string("v/") + c.what + ".ofx");
    writeText(file, "binary");
    // The suffix goes after the whole name, extension included: "full.ofx" has its sidecar in
    // "full.ofx.version".
    if (c.sidecar) writeText(file.string() + ".version", c.sidecar);
    const FileVersionInfo info = readFileVersionInfo(file);
    ASSERT_EQ(info.valid, c.valid) << c.what;
    if (!c.valid) continue;
    EXPECT_EQ((std::vector<int>{info.major, info.minor, info.build, info.revision}),
              (std::vector<int>{c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]}))
        << c.what;
    EXPECT_EQ(info.fileVersion, c.fileVersion) << c.what;
    EXPECT_EQ(info.productVersion, c.productVersion) << c.what;
    // The sidecar carries nothing but the two versions, so the descriptive texts of a valid result
    // all hold the placeholder.
    for (const std::wstring* text : {&info.companyName, &info.fileDescription, &info.internalName,
                                     &info.legalCopyright, &info.originalFilename,
                                     &info.productName}) {
      EXPECT_EQ(*text, L"N/A") << c.what;
    }
  }
}

TEST_F(SystemUtils, VersionOfAMissingPathIsInvalidAndAFailingTestRaises) {
  EXPECT_FALSE(readFileVersionInfo("").valid);
  EXPECT_FALSE(readFileVersionInfo(at("missing.ofx")).valid);
  writeText(at("plain"), "x");
  // The standard library reports a path below a plain file as not found rather than as an error,
  // so this gives an invalid result and doesn't throw.
  EXPECT_FALSE(readFileVersionInfo(at("plain/below.ofx")).valid) << "a file as a folder";
  // A name longer than the system allows makes the existence test fail outright.
  EXPECT_THROW(readFileVersionInfo(at(std::string(300, 'n'))), fs::filesystem_error);
}

TEST_F(SystemUtils, FileExistsIsFalseForTheEmptyPath) {
  writeText(at("f"), "x");
  EXPECT_TRUE(fileExists(at("f")));
  EXPECT_FALSE(fileExists(at("g")));
  EXPECT_FALSE(fileExists(""));
}

TEST_F(SystemUtils, CopyCreatesTheFolderAndReplacesAFileOfTheSameName) {
  writeText(at("src/Mz.ofx"), "new");
  // The old text is longer on purpose: writing over it without cutting it off would leave "new and
  // longer".
  writeText(at("dst/a/Mz.ofx"), "old and longer");
  EXPECT_TRUE(copyFileToFolder(at("src/Mz.ofx"), at("dst/a")));
  EXPECT_EQ(readText(at("dst/a/Mz.ofx")), "new");
  EXPECT_TRUE(copyFileToFolder(at("src/Mz.ofx"), at("dst/b/c")));
  EXPECT_EQ(readText(at("dst/b/c/Mz.ofx")), "new");

  // A link under the target's name is replaced, and what it points to stays as it was.
  writeText(at("elsewhere"), "kept");
  fs::create_symlink(at("elsewhere"), at("dst/a/Link.ofx"));
  writeText(at("src/Link.ofx"), "copied");
  EXPECT_TRUE(copyFileToFolder(at("src/Link.ofx"), at("dst/a")));
  EXPECT_EQ(readText(at("elsewhere")), "kept");
  EXPECT_FALSE(fs::is_symlink(at("dst/a/Link.ofx")));
  EXPECT_EQ(readText(at("dst/a/Link.ofx")), "copied");
  // The two entries are Mz.ofx and Link.ofx; a temporary file left by the copy would make it
  // three.
  EXPECT_EQ(std::distance(fs::directory_iterator(at("dst/a")), {}), 2) << "nothing left over";

  EXPECT_FALSE(copyFileToFolder("", at("dst/a")));
  EXPECT_FALSE(copyFileToFolder(at("src/none"), at("dst/a")));
  EXPECT_FALSE(copyFileToFolder(at("src"), at("dst/a"))) << "a folder is no file";
  EXPECT_FALSE(copyFileToFolder(at("src/Mz.ofx"), ""));
  EXPECT_FALSE(copyFileToFolder(at("src/Mz.ofx"), at("src/Mz.ofx/x"))) << "folder can't be made";
  EXPECT_FALSE(fs::exists(at("dst/none")));
}

TEST_F(SystemUtils, RecycledFilesGoToTheTrashWithWhereTheyCameFrom) {
  // Follows from QV_DATA_DIR, which the fixture points at home/data.
  const fs::path trash = at("home/data/Trash");
  writeText(at("p/My plug-in.ofx"), "first");
  ASSERT_TRUE(recycleFile(at("p/My plug-in.ofx")));
  EXPECT_FALSE(fs::exists(at("p/My plug-in.ofx")));
  EXPECT_EQ(readText(trash / "files" / "My plug-in.ofx"), "first");
  const std::string info = readText(trash / "info" / "My plug-in.ofx.trashinfo");
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the header and the original path. The space is written as %20 while the slashes
  // stay.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + at("p").string() + "/My%20plug-in.ofx\n", 0), 0u)
      << info;
  // Only the presence of the date is checked, since its value changes with each run.
  EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

  // A second file of the same name keeps the first one in the trash.
  writeText(at("q/My plug-in.ofx"), "second");
  ASSERT_TRUE(recycleFile(at("q/My plug-in.ofx")));
  EXPECT_EQ(readText(trash / "files" / "My plug-in.ofx"), "first");
  // The number goes before the extension, and the info file takes the same new name, so that the
  // two can still be matched.
  EXPECT_EQ(readText(trash / "files" / "My plug-in.2.ofx"), "second");
  EXPECT_TRUE(fs::exists(trash / "info" / "My plug-in.2.ofx.trashinfo"));

  // A link goes to the trash, never what it points to.
  writeText(at("target"), "kept");
  fs::create_symlink(at("target"), at("link"));
  ASSERT_TRUE(recycleFile(at("link")));
  EXPECT_EQ(readText(at("target")), "kept");
  EXPECT_TRUE(fs::is_symlink(trash / "files" / "link"));

  EXPECT_FALSE(recycleFile(at("p/none")));
  EXPECT_FALSE(recycleFile(""));
}

TEST_F(SystemUtils, RecyclingWithoutATrashLeavesTheFile) {
  // Overrides the fixture's value until the test ends. A relative data folder yields no trash, and
  // the file must then stay rather than be deleted for good.
  ScopedEnv relative{"QV_DATA_DIR", "relative"};
  writeText(at("f"), "x");
  EXPECT_FALSE(recycleFile(at("f")));
  EXPECT_TRUE(fs::exists(at("f")));
}

TEST_F(SystemUtils, DeleteFolderRemovesATreeButNeverFollowsALink) {
  writeText(at("tree/a/b/file"), "x");
  writeText(at("outside/kept"), "x");
  fs::create_directory_symlink(at("outside"), at("tree/a/link"));
  fs::create_directory_symlink(at("outside"), at("alias"));
  // Refused because the path itself is a link; the link inside the tree below is removed with the
  // tree. The last check covers both, as they point to the same folder.
  EXPECT_FALSE(deleteFolder(at("alias")));
  EXPECT_FALSE(deleteFolder(at("outside/kept"))) << "a file is no folder";
  EXPECT_FALSE(deleteFolder(at("none")));
  EXPECT_FALSE(deleteFolder(""));
  EXPECT_TRUE(deleteFolder(at("tree")));
  EXPECT_FALSE(fs::exists(at("tree")));
  EXPECT_TRUE(fs::exists(at("outside/kept")));
}

TEST_F(SystemUtils, WritesReplaceOrAppendTheBytesUnchanged) {
  const fs::path file = at("log.txt");
  ASSERT_TRUE(writeFileBytes(file, bytesOf("old text\n"), false));
  ASSERT_TRUE(writeFileBytes(file, bytesOf("a\n"), false));
  EXPECT_EQ(readText(file), "a\n");
  ASSERT_TRUE(writeFileBytes(file, bytesOf("b\n"), true));
  EXPECT_EQ(readText(file), "a\nb\n");
  ASSERT_TRUE(writeFileBytes(at("new.txt"), bytesOf("c"), true)) << "append creates the file";
  EXPECT_EQ(readText(at("new.txt")), "c");

  // An empty write counts as a failure and must not empty the file, even in replace mode.
  EXPECT_FALSE(writeFileBytes(file, {}, false));
  EXPECT_EQ(readText(file), "a\nb\n") << "no bytes leave the file alone";
  EXPECT_FALSE(writeFileBytes("", bytesOf("x"), false));
  // The parent folder is not created here, unlike in copyFileToFolder.
  EXPECT_FALSE(writeFileBytes(at("none/x.txt"), bytesOf("x"), false));
  fs::create_symlink(file, at("link.txt"));
  EXPECT_FALSE(writeFileBytes(at("link.txt"), bytesOf("x"), true));
  EXPECT_FALSE(writeFileBytes(at("link.txt"), bytesOf("x"), false));
  EXPECT_EQ(readText(file), "a\nb\n") << "never written through a link";
}

TEST(SystemPaths, RelativePathsAreLexical) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  // Nothing is looked up on disk, so ".." stays as written. From /usr/OFX/Plugins to /usr/lib the
  // common part is /usr, which gives two steps up and then lib. An absolute path paired with a
  // relative one has no answer and gives the empty path.
  const Case cases[] = {
      {"/usr/OFX/Plugins/a.ofx", "/usr/OFX", "Plugins/a.ofx"},
      {"/usr/OFX", "/usr/OFX", "."},
      {"/usr/lib", "/usr/OFX/Plugins", "../../lib"},
      {"/usr/OFX/../lib", "/usr", "OFX/../lib"},
      {"relative/a", "/usr", ""},
      {"/usr/a", "relative", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relativePath(c.path, c.base), fs::path(c.expected)) << c.path << " from " << c.base;
  }
}

TEST(SystemPaths, PathsInTheApplicationDataFolderAreMasked) {
  ScopedEnv appData{"QV_APPDATA_DIR", "/home/someone/.config"};
  struct Case {
    const char* path;
    const char* expected;
  };
  // Only paths below the folder are masked. The folder itself stays, and so does .configX, which
  // shares the leading characters but is a different folder.
  const Case cases[] = {
      {"/home/someone/.config/Adobe/Lightroom/Modules/x.lrplugin",
       "[User AppData Roaming]/Adobe/Lightroom/Modules/x.lrplugin"},
      {"/home/someone/.config", "/home/someone/.config"},
      {"/home/someone/.configX/a", "/home/someone/.configX/a"},
      {"/usr/OFX/Plugins/a.ofx", "/usr/OFX/Plugins/a.ofx"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(maskLogPath(c.path), c.expected) << c.path;
  // With a relative folder in the variable nothing is masked, not even a path the earlier value
  // covered.
  ScopedEnv none{"QV_APPDATA_DIR", "relative"};
  EXPECT_EQ(maskLogPath("/home/someone/.config/a"), "/home/someone/.config/a");
}

TEST_F(SystemUtils, OnlyTheMakersLegacyUninstallKeysAreRemoved) {
  using qv::platform::readUserRegistryValue;
  using qv::platform::writeUserRegistryValue;
  const std::string ours = "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kite Suite";
  const std::string other = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kite Suite";
  const std::string lowerCase =
      "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pro Kite Suite";
  // Carries the maker's name as publisher and still has to survive: the publisher alone doesn't
  // get a key removed.
  const std::string unrelated = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other";
  ASSERT_TRUE(writeUserRegistryValue(ours, "Publisher", "Quorvane GmbH"));
  ASSERT_TRUE(writeUserRegistryValue(ours, "DisplayName", "Kite Suite"));
  // A subkey, to show that the removal takes the whole branch and not just the key's own values.
  ASSERT_TRUE(writeUserRegistryValue(ours + "\\Sub", "Value", "x"));
  ASSERT_TRUE(writeUserRegistryValue(other, "Publisher", "Another Maker"));
  ASSERT_TRUE(writeUserRegistryValue(lowerCase, "Publisher", "quorvane"));
  ASSERT_TRUE(writeUserRegistryValue(unrelated, "Publisher", "Quorvane"));

  // Has to come before the removal, which deletes the publisher value it reads. The further word
  // in "Quorvane GmbH" doesn't prevent the match.
  EXPECT_TRUE(hasMakerPublisher(ours));
  EXPECT_FALSE(hasMakerPublisher(other));
  EXPECT_FALSE(hasMakerPublisher(""));
  EXPECT_TRUE(removeLegacyUninstallKeys());
  EXPECT_FALSE(readUserRegistryValue(ours, "Publisher"));
  EXPECT_FALSE(readUserRegistryValue(ours, "DisplayName"));
  EXPECT_FALSE(readUserRegistryValue(ours + "\\Sub", "Value"));
  EXPECT_EQ(readUserRegistryValue(other, "Publisher"), "Another Maker");
  EXPECT_EQ(readUserRegistryValue(lowerCase, "Publisher"), "quorvane");
  EXPECT_EQ(readUserRegistryValue(unrelated, "Publisher"), "Quorvane");
  // Finding no key to remove counts as success, so the call can be repeated.
  EXPECT_TRUE(removeLegacyUninstallKeys()) << "nothing left to remove";
}

}  // namespace
}  // namespace installer
