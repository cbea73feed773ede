// Copyright Quorvane. All rights reserved.
#include "platform/registry/user_registry.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace qv::platform {
namespace {

using qv::test::ScopedEnv;
using qv::test::TempFolder;

// Exercises a per-user store of registry-like values kept in one text file, a line for each value
// with key, name and data separated by tabs. The fixture points the application data folder at a
// temporary folder, so the calls under test and the raw file helpers work on the same file. Tests
// either go through the read, write and delete calls or plant text and compare the file
// afterwards, which also covers lines the store can't parse.
constexpr const char* kKey = "Software\\VORA\\{4D88CE27-5596-41D3-AFAF-2426AA1BA971}";

class UserRegistry : public ::testing::Test {
 protected:
  // Spelled out here rather than taken from userRegistryFile(), so that the first test can check
  // that function against it.
  std::filesystem::path file() const { return root.path() / "Quorvane" / "UserRegistry.txt"; }
  std::string fileText() const {
    // Binary mode keeps the bytes exact. A missing file gives an empty string.
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writeFileText(const std::string& text) const {
    // The stream would not create the folder, and no write through the store has made it yet.
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }

  TempFolder root;
  // Must stay below root: its initializer reads root.path(), and members are built in the order of
  // declaration.
  ScopedEnv appData{"QV_APPDATA_DIR", root.path().string()};
};

TEST_F(UserRegistry, LiesUnderTheApplicationDataFolderOneEscapedLinePerValue) {
  EXPECT_EQ(userRegistryFile(), file());
  EXPECT_FALSE(readUserRegistryValue(kKey, "Special1"));
  ASSERT_TRUE(writeUserRegistryValue("Software\\VORA", "Special1", "A\tB%"));
  // The explicit length keeps the NUL in the data. Tab, percent and NUL are escaped as %09, %25
  // and %00, so a raw tab is always a separator.
  ASSERT_TRUE(writeUserRegistryValue("Software\\VORA", "Other", std::string("x\0", 2)));
  EXPECT_EQ(fileText(), "Software\\VORA\tSpecial1\tA%09B%25\nSoftware\\VORA\tOther\tx%00\n");
  // Nothing but the store is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file().parent_path()), {}), 1);
}

TEST_F(UserRegistry, KeepsAnyBytes) {
  for (const std::string& data :
       {std::string("plain"), std::string("tab\tline\nreturn\r"), std::string("100%"),
        std::string("a\0b", 3), std::string(), std::string("\x7f\x01 caf\xc3\xa9")}) {
    // Each pass replaces the value of the pass before. The empty string must come back as a
    // present, empty value, not as a missing one.
    ASSERT_TRUE(writeUserRegistryValue(kKey, "Special1", data));
    EXPECT_EQ(readUserRegistryValue(kKey, "Special1"), data);
  }
}

TEST_F(UserRegistry, KeysAndNamesIgnoreTheCaseOfLetters) {
  ASSERT_TRUE(writeUserRegistryValue(kKey, "Special1", "first"));
  EXPECT_EQ(
      readUserRegistryValue("software\\vora\\{4d88ce27-5596-41d3-afaf-2426aa1ba971}", "SPECIAL1"),
      "first");
  // A spelling that differs only in case must replace the line, not add a second one, hence the
  // single line end counted below.
  ASSERT_TRUE(writeUserRegistryValue("SOFTWARE\\VORA\\{4D88CE27-5596-41D3-AFAF-2426AA1BA971}",
                                     "special1", "second"));
  EXPECT_EQ(readUserRegistryValue(kKey, "Special1"), "second");
  const std::string text = fileText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(UserRegistry, DeletingAKeyRemovesItsSubKeysAndNoOtherKey) {
  // Deleting "Suite" must also take "suite\Sub", whose key goes on with a backslash. "Suite Two"
  // only shares the leading letters, and "Software" is the parent, so both stay, as does the line
  // that can't be parsed.
  writeFileText("damaged line\nSoftware\\Suite\tPublisher\tx\nsoftware\\suite\\Sub\tName\ty\n"
                "Software\\Suite Two\tName\tkept\nSoftware\tName\tkept\n");
  ASSERT_TRUE(deleteUserRegistryKey("SOFTWARE\\Suite"));
  EXPECT_EQ(fileText(), "damaged line\nSoftware\\Suite Two\tName\tkept\nSoftware\tName\tkept\n");
  // Nothing left to delete, and no key at all: the store stays as it is.
  EXPECT_FALSE(deleteUserRegistryKey("Software\\Suite"));
  EXPECT_FALSE(deleteUserRegistryKey(""));
  EXPECT_EQ(readUserRegistryValue("Software", "Name"), "kept");
}

TEST_F(UserRegistry, DeletingFromNoStoreCreatesNone) {
  EXPECT_FALSE(deleteUserRegistryKey("Software\\Suite"));
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(UserRegistry, ReplacingAValueKeepsEveryOtherLine) {
  // The first line has no tabs and the last one holds an invalid escape. Both must be carried over
  // byte for byte and in place, though neither can be read as a value.
  writeFileText("damaged line\nSoftware\\A\tName\told\nSoftware\\B\tName\tkept\nbad%zz\tx\ty\n");
  ASSERT_TRUE(writeUserRegistryValue("Software\\A", "Name", "new"));
  EXPECT_EQ(fileText(),
            "damaged line\nSoftware\\A\tName\tnew\nSoftware\\B\tName\tkept\nbad%zz\tx\ty\n");
  ASSERT_TRUE(writeUserRegistryValue("Software\\C", "Name", "added"));
  EXPECT_EQ(readUserRegistryValue("Software\\B", "Name"), "kept");
  EXPECT_EQ(readUserRegistryValue("Software\\C", "Name"), "added");
  EXPECT_FALSE(readUserRegistryValue("bad%zz", "x"));
}

TEST_F(UserRegistry, AStoreThatCannotBeReadIsNeitherReadNorReplaced) {
  // A folder at the store's path exists but can't be read as a file, which must not be taken for
  // an empty store.
  std::filesystem::create_directories(file());
  EXPECT_FALSE(readUserRegistryValue(kKey, "Special1"));
  EXPECT_FALSE(writeUserRegistryValue(kKey, "Special1", "value"));
  EXPECT_TRUE(std::filesystem::is_directory(file()));
}

// Each write reads the store, changes one line and renames a new store over it: without a
// lock, two processes writing at once each rename their own copy and one loses the other's
// values while both report success.
TEST_F(UserRegistry, TwoProcessesWritingAtOnceKeepEveryValue) {
  constexpr int kWriters = 2;
  constexpr int kValuesEach = 300;
  // The pipe is a starting gate: no byte is ever sent, and the children's reads return at end of
  // file once every copy of the write end is closed. Each child therefore has to close its own
  // copy first.
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so the fixture's destructors and the test framework's
    // reporting run only in the parent.
    if (pid == 0) {
      // Both wait until the parent lets them go together.
      ::close(start[1]);
      char go;
      (void)::read(start[0], &go, 1);
      bool ok = true;
      for (int i = 0; i < kValuesEach; ++i) {
        // The write stands left of the &&, so it still runs after an earlier one has failed.
        ok = writeUserRegistryValue(kKey, fmt::format("w{}-{}", w, i), std::to_string(i)) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    writers.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write reported failure";
  }
  // Counted instead of checked one by one, so lost values give one failure and not up to 600.
  int missing = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValuesEach; ++i) {
      if (readUserRegistryValue(kKey, fmt::format("w{}-{}", w, i)) != std::to_string(i)) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  const std::string text = fileText();
  // 2 * 300 = 600 lines: together with no missing value this rules out duplicates.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kWriters * kValuesEach);
}

TEST(UserRegistryWithoutAppData, HasNoStore) {
  // A relative redirect gives no application data folder, so there is no path for a store and
  // reads and writes both fail.
  ScopedEnv appData("QV_APPDATA_DIR", "relative");
  EXPECT_FALSE(userRegistryFile());
  EXPECT_FALSE(readUserRegistryValue(kKey, "Special1"));
  EXPECT_FALSE(writeUserRegistryValue(kKey, "Special1", "value"));
}

}  // namespace
}  // namespace qv::platform
