// Copyright Quorvane. All rights reserved.
#include "app/lut_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ratio>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/video_application.h"
#include "platform/dialogs/dialogs.h"
#include "platform/message_box/message_box.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "util/base64.h"
#include "util/utf16.h"

namespace qv::app {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Tests the remembered LUT folders, the walk over their files, and the writing and export of
// temporary LUTs, with real files below a fresh root. The fixture points the application data and
// temporary folders into that root and replaces dialogs and message boxes with scripts that record
// each request. A test sets the user's answer first, calls LUTManager, and then examines the files
// and the recorded requests. The small helpers turn paths into the wide, stored and JSON forms
// that the calls and the list file use.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing parent folders and replaces an existing file, so tests can write to a path
// without preparing it.
void writeBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

std::wstring wide(const fs::path& path) { return util::utf8ToWide(path.string()); }
fs::path pathOf(std::wstring_view text) { return fs::path(util::wideToUtf8(text)); }

// The stored form is base64 over the UTF-16LE bytes of the path: "/a" is 2F 00 61 00 and becomes
// "LwBhAA==".
std::string storedForm(const fs::path& folder) {
  return util::EncodeStoredPath(wide(folder)).value();
}

// One list element as the list file holds it.
std::string element(const fs::path& folder) {
  // Doubled braces print as single ones. The path goes in without JSON escaping, so this suits
  // only folders without quotes or backslashes.
  return fmt::format(R"({{"path":"{}","base":"{}"}})", folder.string(), storedForm(folder));
}

// The application data and the temporary folder in a fresh root, the OpenFX host family,
// and the user's part in every dialog and message box.
class LUTManagerTest : public ::testing::Test {
 protected:
  LUTManagerTest() {
    // The family is state shared by the whole process, which is why the destructor sets it again.
    setHostFamily(3);
    // Both scripts capture this object, so they must be taken out before it goes; the earlier ones
    // are kept for that.
    _previousDialogs = platform::setDialogScript([this](const platform::DialogRequest& r) {
      dialogs.push_back(r);
      // The answer is read when the dialog opens, so a test can change it between two calls.
      // Anything but a folder request gets the save answer.
      return std::holds_alternative<platform::FolderDialogRequest>(r) ? folderAnswer : saveAnswer;
    });
    _previousBoxes = platform::setMessageBoxScript(
        [this](const platform::MessageBoxRequest& r) { messages.push_back(r); });
  }
  ~LUTManagerTest() override {
    platform::setDialogScript(std::move(_previousDialogs));
    platform::setMessageBoxScript(std::move(_previousBoxes));
    // Sets zero, not the family found at the start.
    setHostFamily(0);
  }

  // The folder is the same for every host family the tests try; only the name of the list file
  // changes.
  fs::path prefsFolder() const {
    return _root.path() / "appdata" / "Quorvane" / "Kitesuite" / "Halvix3" / "Prefs";
  }
  // The name that belongs to family 3, which the constructor sets.
  fs::path listFile() const { return prefsFolder() / "DVCluts.json"; }
  // Two levels below the temporary folder. Both levels have to pass the ownership and permission
  // checks, so tests also work on the parent of this path.
  fs::path tempLUTFolder() const {
    return _root.path() / "temp" / "Quorvane" / "{C9A5D1BE-5312-4AED-8F08-9933CC37E515}";
  }
  // Where the temporary LUTs go when the folder in the temporary folder is not safe.
  fs::path userLUTFolder() const {
    return _root.path() / "appdata" / "Quorvane" / "{C9A5D1BE-5312-4AED-8F08-9933CC37E515}";
  }
  fs::path root() const { return _root.path(); }
  // A folder of the root, created with `count` ".cube" files whose texts are their names.
  fs::path lutFolder(const std::string& name, int count) const {
    const fs::path folder = _root.path() / name;
    // An existing folder is left as it is, so a second call with a count of 0 just gives its path
    // again.
    fs::create_directories(folder);
    // Using the folder's name as the text lets a visitor check that the content belongs to the
    // file it was given.
    for (int i = 0; i < count; ++i) writeBytes(folder / fmt::format("{}.cube", i), name);
    return folder;
  }
  void writeList(const std::vector<fs::path>& folders) const {
    std::string elements;
    for (const fs::path& folder : folders) {
      elements += (elements.empty() ? "" : ",") + element(folder);
    }
    writeBytes(listFile(), R"({"files":[)" + elements + "]}");
  }

  // Without a value the user has cancelled the dialog, which is how a test starts.
  std::optional<std::wstring> folderAnswer;
  std::optional<std::wstring> saveAnswer;
  std::vector<platform::DialogRequest> dialogs;
  std::vector<platform::MessageBoxRequest> messages;

 private:
  // Has to come before the two environment settings, which take their paths from it; it is also
  // destroyed after them.
  test::TempFolder _root;
  test::ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  test::ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  platform::DialogScript _previousDialogs;
  platform::MessageBoxScript _previousBoxes;
};

// ----------------------------------------------------------------------------- the list

TEST_F(LUTManagerTest, SelectedFolderReplacesTheListAndReadsBack) {
  writeList({lutFolder("first", 0), lutFolder("second", 0), lutFolder("third", 0)});
  // No test creates this folder, so the choice must be stored without it existing. Its name has
  // one character from Latin-1 and one beyond it, to exercise both the JSON escapes and the UTF-16
  // form.
  folderAnswer = L"/luts/Weiß 柔";
  ASSERT_TRUE(LUTManager::selectFolder());

  // The picker starts in the first remembered folder.
  ASSERT_EQ(dialogs.size(), 1u);
  const auto& picker = std::get<platform::FolderDialogRequest>(dialogs[0]);
  EXPECT_EQ(picker.title, L"Select LUT Folder");
  EXPECT_EQ(picker.owner, nullptr);
  // Calling lutFolder again creates nothing new here; it only yields the path for the comparison.
  EXPECT_EQ(pathOf(picker.initialFolder), fs::path(lutFolder("first", 0)));
  // One element, compact; "base" holds the UTF-16LE bytes 2F 00 6C 00 ... DF 00 20 00 D4 67.
  EXPECT_EQ(readBytes(listFile()),
            R"({"files":[{"path":"\/luts\/Wei\u00DF \u67D4",)"
            R"("base":"LwBsAHUAdABzAC8AVwBlAGkA3wAgANRn"}]})");
  // Reading undoes the JSON escapes in the path but hands the base64 text over undecoded.
  const std::vector<util::StoredFolder> list = readLUTFolderList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, L"/luts/Weiß 柔");
  EXPECT_EQ(list[0].storedPath, "LwBsAHUAdABzAC8AVwBlAGkA3wAgANRn");
}

TEST_F(LUTManagerTest, CancelledPickerKeepsTheListAndStartsNowhereWithoutOne) {
  EXPECT_FALSE(LUTManager::selectFolder());
  EXPECT_TRUE(std::get<platform::FolderDialogRequest>(dialogs.at(0)).initialFolder.empty());
  // Cancelling must not leave an empty list file behind either.
  EXPECT_FALSE(fs::exists(listFile()));

  writeList({lutFolder("kept", 0)});
  const std::string before = readBytes(listFile());
  EXPECT_FALSE(LUTManager::selectFolder());
  EXPECT_EQ(readBytes(listFile()), before);
}

// Families 0 to 3 have names of their own, and a value on either side of that range falls back to
// "luts.json".
TEST_F(LUTManagerTest, ListFileIsNamedByTheHostFamily) {
  const struct {
    std::int32_t family;
    const char* name;
  } cases[] = {{0, "AEXluts.json"}, {1, "PPRluts.json"}, {2, "FPXluts.json"},
               {3, "DVCluts.json"}, {4, "luts.json"},    {-1, "luts.json"}};
  folderAnswer = L"/luts";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setHostFamily(c.family);
    ASSERT_TRUE(LUTManager::selectFolder());
    EXPECT_TRUE(fs::exists(prefsFolder() / c.name));
    // Removed after each case because the last two share a name, and a file left by one would let
    // the other pass.
    fs::remove(prefsFolder() / c.name);
  }
}

TEST_F(LUTManagerTest, WriteThatFailsHalfWayKeepsTheStoredList) {
  writeList({lutFolder("kept", 0)});
  const std::string before = readBytes(listFile());
  folderAnswer = L"/luts";
  {
    // Eight bytes are fewer than the new list needs, so the write starts and then fails. The block
    // ends the limit before the files are examined.
    test::FileSizeLimit full(8);
    EXPECT_FALSE(LUTManager::selectFolder());
  }
  EXPECT_EQ(readBytes(listFile()), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(prefsFolder()), {}), 1);  // nothing left over
}

TEST_F(LUTManagerTest, BrokenListFilesReadAsFarAsTheyGo) {
  const std::string b = storedForm("/a");  // "LwBhAA=="
  // Twenty nested arrays are valid JSON, so it is the depth alone that makes this list unreadable.
  const std::string deep = R"({"files":)" + std::string(20, '[') + std::string(20, ']') + "}";
  // A fault in the JSON or its outer shape gives an empty list. A flawed element still gives an
  // entry with whatever could be read: a path of 5 becomes the text "5", and a missing member
  // becomes an empty string.
  const struct {
    const char* what;
    std::optional<std::string> content;  // nothing: no file
    std::vector<util::StoredFolder> expected;
  } cases[] = {
      {"no file", std::nullopt, {}},
      {"empty file", "", {}},
      {"not JSON", R"({"files":[{"path":"/a","base":")" + b, {}},
      {"nested too deep", deep, {}},
      {"an array at the top", "[" + element("/a") + "]", {}},
      {"files is an object", R"({"files":)" + element("/a") + "}", {}},
      {"files is missing", R"({"folders":[]})", {}},
      {"no path", R"({"files":[{"base":")" + b + R"("}]})", {{L"", b}}},
      {"path a number, no base", R"({"files":[{"path":5}]})", {{L"5", ""}}},
      {"path an object", R"({"files":[{"path":{"a":[1]},"base":"x"}]})", {{L"{\"a\":[1]}", "x"}}},
      {"element a string", R"({"files":["/a"]})", {{L"", ""}}},
      {"last member wins, text after the object ignored",
       R"({"files":[{"path":"/x","path":"/a","base":")" + b + R"("}]} trailing)", {{L"/a", b}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's file, without which the case that has no file would read that
    // one.
    fs::remove(listFile());
    if (c.content) writeBytes(listFile(), *c.content);
    const std::vector<util::StoredFolder> list = readLUTFolderList();
    ASSERT_EQ(list.size(), c.expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].path, c.expected[i].path);
      EXPECT_EQ(list[i].storedPath, c.expected[i].storedPath);
    }
    // Reading never repairs or replaces the user's file.
    if (c.content) {
      EXPECT_EQ(readBytes(listFile()), *c.content);
    }
    // An unreadable list is no error for the walk, which still answers true.
    EXPECT_TRUE(
        LUTManager::IterateLUTFiles([](const fs::path&, std::string_view) { return true; }));
  }
}

// ----------------------------------------------------------------------------- the walk

TEST_F(LUTManagerTest, WalkTakesAtMost51FilesOverAllFolders) {
  // The limit counts files over the whole walk, not per folder: after 30 from the first folder, 21
  // are left for the second.
  const struct {
    const char* what;
    std::vector<int> files;          // ".cube" files per folder
    int refuseAt;                    // the visitor refuses each folder's n-th file (0: never)
    std::vector<int> expectedCalls;  // per folder
  } cases[] = {
      {"one folder of 60", {60}, 0, {51}},
      {"two folders of 30", {30, 30}, 0, {30, 21}},
      {"limit reached in the first", {55, 10}, 0, {51, 0}},
      {"a refusal ends only its own folder", {5, 5}, 2, {2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<fs::path> folders;
    std::map<fs::path, int> calls;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      // The case's name is part of the folder name, so files from an earlier case cannot add to
      // the count.
      folders.push_back(lutFolder(fmt::format("{}-{}", c.what, i), c.files[i]));
      calls[folders.back()] = 0;
    }
    writeList(folders);
    // The walk answers true even when the visitor refuses a file or the limit cuts it short.
    EXPECT_TRUE(LUTManager::IterateLUTFiles([&](const fs::path& file, std::string_view text) {
      EXPECT_EQ(text, file.parent_path().filename().string());
      // The count goes up before the comparison, so the refused call is counted too. It is never 0
      // here, which is why a refuseAt of 0 refuses nothing.
      return ++calls[file.parent_path()] != c.refuseAt;
    }));
    for (std::size_t i = 0; i < folders.size(); ++i) {
      EXPECT_EQ(calls[folders[i]], c.expectedCalls[i]) << "folder " << i;
    }
  }
}

TEST_F(LUTManagerTest, OnlyCubeExtensionsInAnyCaseAreHandedOver) {
  const fs::path folder = lutFolder("mixed", 0);
  // ".cube" is a bare name with a leading dot and so has no extension, "cube" has no dot at all,
  // and "grade.cube.bak" has the extension ".bak".
  for (const char* name : {"grade.CUBE", "soft.Cube", "grade.cube.bak", "cube", ".cube", "a.cub"}) {
    writeBytes(folder / name, name);
  }
  // A folder can carry the extension too, and must not be taken for a file.
  fs::create_directories(folder / "folder.cube");
  writeList({folder});
  std::map<std::string, std::string> seen;
  LUTManager::IterateLUTFiles([&](const fs::path& file, std::string_view text) {
    seen[file.filename().string()] = text;
    return true;
  });
  EXPECT_EQ(seen, (std::map<std::string, std::string>{{"grade.CUBE", "grade.CUBE"},
                                                      {"soft.Cube", "soft.Cube"}}));
  EXPECT_TRUE(LUTManager::IterateLUTFiles({}));  // no visitor: nothing to hand over
}

TEST_F(LUTManagerTest, OnlyTheStoredFormDecidesWhichFolderIsWalked) {
  const fs::path real = lutFolder("real", 3);
  const fs::path other = lutFolder("other", 3);
  // Three of the four entries name the folder "other" in their path, so any fallback from a
  // missing, broken or outdated stored form would bring its files into the walk.
  const std::string entries[] = {
      fmt::format(R"({{"path":"{}"}})", other.string()),  // no stored form
      fmt::format(R"({{"path":"{}","base":"%%%"}})", other.string()),  // not base64
      fmt::format(R"({{"path":"/wrong","base":"{}"}})", storedForm(real)),
      fmt::format(R"({{"path":"{}","base":"{}"}})", other.string(), storedForm(real / "missing")),
  };
  writeBytes(listFile(), fmt::format(R"({{"files":[{}]}})", fmt::join(entries, ",")));
  // Reading the list keeps all four entries; the unusable ones are passed over only during the
  // walk.
  EXPECT_EQ(readLUTFolderList().size(), 4u);
  std::vector<fs::path> seen;
  LUTManager::IterateLUTFiles([&](const fs::path& file, std::string_view) {
    seen.push_back(file.parent_path());
    return true;
  });
  // One entry for each of the three files in "real", reached although its path member says
  // "/wrong".
  EXPECT_EQ(seen, std::vector<fs::path>(3, real));
}

// What is no LUT file under a ".cube" name, a FIFO that would block a read for ever, a file
// far too large for a LUT (sparse: nothing is written) and a device that never ends, is
// passed over promptly: the walk hands over what it would without them. A link to a LUT
// file counts as the file.
TEST_F(LUTManagerTest, WalkPassesOverWhatIsNoRegularFileOfASensibleSize) {
  const fs::path folder = lutFolder("luts", 3);
  writeList({folder});
  const auto walk = [] {
    std::map<std::string, std::string> seen;
    LUTManager::IterateLUTFiles([&](const fs::path& file, std::string_view text) {
      seen[file.filename().string()] = text;
      return true;
    });
    return seen;
  };
  // The result without the odd files is the yardstick for the second walk.
  std::map<std::string, std::string> expected = walk();
  ASSERT_EQ(expected.size(), 3u);

  ASSERT_EQ(::mkfifo((folder / "x.cube").c_str(), 0600), 0);
  // Begins like a real LUT, so only the size can rule it out.
  std::ofstream(folder / "huge.cube", std::ios::binary) << "LUT_3D_SIZE 2\n";
  // Extends the file to 100 MiB, that is 104857600 bytes.
  fs::resize_file(folder / "huge.cube", std::uintmax_t{100} << 20);
  fs::create_symlink("/dev/zero", folder / "zero.cube");
  fs::create_symlink(folder / "0.cube", folder / "link.cube");
  // The link leads to 0.cube, whose text is the folder's name, "luts".
  expected["link.cube"] = "luts";
  EXPECT_EQ(walk(), expected);
}

TEST_F(LUTManagerTest, ListFileThatIsNoRegularFileOfASensibleSizeListsNothing) {
  const std::string list = R"({"files":[)" + element(lutFolder("luts", 1)) + "]}";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(listFile().c_str(), 0600), 0); }},
      {"larger than any list file",
       [&] {
         writeBytes(listFile(), list + std::string(100, ' '));
         // The file still begins with a complete list, and text after the object is otherwise
         // ignored, so the 17 MiB alone make it list nothing.
         fs::resize_file(listFile(), std::uintmax_t{17} << 20);
       }},
      {"a folder", [&] { fs::create_directories(listFile()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(prefsFolder());
    c.make();
    EXPECT_TRUE(readLUTFolderList().empty());
    // remove_all, because one of the cases leaves a folder under the file's name.
    fs::remove_all(listFile());
  }
  // The same list at its normal size is read, so the empty results above come from the kind or
  // size of the file.
  writeBytes(listFile(), list);
  EXPECT_EQ(readLUTFolderList().size(), 1u);
}

// ------------------------------------------------------------------ temporary LUT files

TEST_F(LUTManagerTest, TemporaryLUTFolderAndFileAreTheUsersAlone) {
  const std::optional<std::wstring> file = LUTManager::writeTempLUT("LUT_3D_SIZE 2\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(pathOf(*file).parent_path(), tempLUTFolder());
  // Compared for equality, so a single extra bit for the group or others would fail.
  EXPECT_EQ(fs::status(pathOf(*file)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (const fs::path& folder : {tempLUTFolder(), tempLUTFolder().parent_path()}) {
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
  }
  // The fallback folder is not even created while the usual one can be used.
  EXPECT_FALSE(fs::exists(userLUTFolder()));
}

// The temporary folder is shared by every user: a folder there that is not a real folder
// of ours that only we can write to is not used; the LUT goes below the application data,
// nothing is written to the unsafe one, and the file is still one the export moves.
TEST_F(LUTManagerTest, UnsafeFolderInTheTemporaryFolderGivesWayToOneOfTheUser) {
  const fs::path elsewhere = root() / "elsewhere";
  const auto linked = [&](const fs::path& folder) {
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, folder);
  };
  const auto withMode = [](fs::perms mode) {
    return [mode](const fs::path& folder) {
      // The mode is set in a second step, because the process's umask can take bits away when a
      // folder is created.
      fs::create_directories(folder);
      fs::permissions(folder, mode);
    };
  };
  const auto ownedByNobody = [](const fs::path& folder) {
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  };
  const auto aFile = [](const fs::path& folder) { writeBytes(folder, "not a folder"); };
  // Changing a folder's owner needs root, so that case is skipped for other users.
  const bool asRoot = ::geteuid() == 0;
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool possible;
    bool used;  // the folder in the temporary folder is used after all
  } cases[] = {
      {"a link to another folder", linked, true, false},
      {"writable by the group", withMode(fs::perms::owner_all | fs::perms::group_all), true, false},
      {"writable by anyone", withMode(fs::perms::all | fs::perms::sticky_bit), true, false},
      {"owned by another user", ownedByNobody, asRoot, false},
      {"a file", aFile, true, false},
      {"ours, readable by others", withMode(fs::perms::owner_all | fs::perms::others_read), true,
       true},
  };
  // Each state is tried on the outer folder and on the one inside it, since an unsafe parent
  // spoils a sound child.
  for (const fs::path& level : {tempLUTFolder().parent_path(), tempLUTFolder()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(fmt::format("{} at {}", c.what, level.filename().string()));
      if (!c.possible) continue;  // only root can give a folder away
      // Clears what the previous case left in all three places, so a file found below comes from
      // this one.
      fs::remove_all(root() / "temp");
      fs::remove_all(userLUTFolder().parent_path());
      fs::remove_all(elsewhere);
      // Only the parent is made; the level itself must not exist yet, or the link and the plain
      // file could not take its place.
      fs::create_directories(level.parent_path());
      c.make(level);

      const std::optional<std::wstring> file = LUTManager::writeTempLUT("LUT_3D_SIZE 2\n");
      ASSERT_TRUE(file);
      EXPECT_EQ(pathOf(*file).parent_path(), c.used ? tempLUTFolder() : userLUTFolder());
      EXPECT_EQ(readBytes(pathOf(*file)), "LUT_3D_SIZE 2\n");
      if (!c.used) {
        // Looks through the link as well: neither the unsafe folder nor the one it leads to may
        // have received the file.
        EXPECT_FALSE(fs::exists(tempLUTFolder() / pathOf(*file).filename()));
        EXPECT_FALSE(fs::exists(elsewhere / pathOf(*file).filename()));
      }
      saveAnswer = wide(root() / "exported.cube");
      EXPECT_EQ(LUTManager::exportLUT(*file), saveAnswer);
      // The source is gone, so the export treats a LUT in the fallback folder as its own too.
      EXPECT_FALSE(fs::exists(pathOf(*file)));
    }
  }
}

TEST_F(LUTManagerTest, TemporaryLUTIsANewFileNamedByTheTime) {
  // Counts steps of 100 nanoseconds, the unit of the number in the file name.
  const auto ticks = [] {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The two readings enclose both writes, so each file's number has to lie between them.
  const std::int64_t before = ticks();
  const std::optional<std::wstring> first = LUTManager::writeTempLUT("LUT_3D_SIZE 2\n");
  const std::optional<std::wstring> second = LUTManager::writeTempLUT("LUT_3D_SIZE 3\n");
  const std::int64_t after = ticks();
  ASSERT_TRUE(first && second);
  // Each LUT has a file of its own.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(readBytes(pathOf(*first)), "LUT_3D_SIZE 2\n");
  EXPECT_EQ(readBytes(pathOf(*second)), "LUT_3D_SIZE 3\n");
  for (const fs::path& file : {pathOf(*first), pathOf(*second)}) {
    EXPECT_EQ(file.parent_path(), tempLUTFolder());
    const std::string name = file.filename().string();
    ASSERT_TRUE(name.starts_with("Halvix_") && name.ends_with(".cube")) << name;
    // Cuts off the 7 characters of "Halvix_" and the 5 of ".cube", 12 in all: the 15 characters of
    // "Halvix_123.cube" leave "123".
    const std::int64_t time = std::stoll(name.substr(7, name.size() - 12));
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
  }
}

TEST_F(LUTManagerTest, TemporaryLUTNeedsATextAndATemporaryFolder) {
  EXPECT_EQ(LUTManager::writeTempLUT(""), std::nullopt);
  // An empty text is turned down before any folder is created.
  EXPECT_FALSE(fs::exists(tempLUTFolder().parent_path()));
  // A relative temporary folder gives no file at all; the fallback below the application data does
  // not step in.
  test::ScopedEnv relative("QV_TEMP_DIR", "relative");
  EXPECT_EQ(LUTManager::writeTempLUT("LUT_3D_SIZE 2\n"), std::nullopt);
}

// ---------------------------------------------------------------------------- export

TEST_F(LUTManagerTest, ExportMovesATemporaryLUTAndSaysSo) {
  const std::wstring source = LUTManager::writeTempLUT("LUT_3D_SIZE 2\n").value();
  const fs::path target = tempLUTFolder().parent_path().parent_path() / "out" / "mine.cube";
  // Longer than the new text, so writing over it without shortening the file would leave a tail.
  writeBytes(target, "an older export, longer than the new one");
  saveAnswer = wide(target);
  EXPECT_EQ(LUTManager::exportLUT(source), saveAnswer);
  EXPECT_EQ(readBytes(target), "LUT_3D_SIZE 2\n");
  EXPECT_FALSE(fs::exists(pathOf(source)));

  const auto& save = std::get<platform::SaveFileDialogRequest>(dialogs.at(0));
  EXPECT_EQ(save.owner, nullptr);
  EXPECT_EQ(save.title, L"Save LUT");
  EXPECT_EQ(save.fileName, L"Halvix");
  // Name and pattern are separated by NUL characters. The s suffix keeps them in the string; a
  // plain literal would end at the first one.
  EXPECT_EQ(save.filter, L"LUT Files (*.cube)\0*.cube\0"s);
  EXPECT_EQ(save.defaultExtension, L"cube");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, L"LUT export successful.");
  EXPECT_EQ(messages[0].caption, L"Quorvane Video plugin");
  EXPECT_EQ(messages[0].icon, platform::MessageIcon::information);
}

TEST_F(LUTManagerTest, ExportOnlyCopiesFilesItDidNotMake) {
  const fs::path out = tempLUTFolder().parent_path().parent_path() / "out";
  // Creates the temporary folder through the product itself and leaves a real temporary LUT there,
  // which the copies below must not disturb.
  const std::optional<std::wstring> ours = LUTManager::writeTempLUT("ours");
  ASSERT_TRUE(ours);
  // A file counts as a temporary LUT only if folder and name both fit; "Halvix_12x.cube" fails on
  // the letter after the digits. Moving one of these would remove a file the user owns.
  const fs::path sources[] = {
      out / "Halvix_1.cube",                   // our name, another folder
      tempLUTFolder() / "Halvix_12x.cube",     // our folder, not our name
      tempLUTFolder() / "grade.cube",
      tempLUTFolder() / "sub" / "Halvix_1.cube",
  };
  int n = 0;
  for (const fs::path& source : sources) {
    SCOPED_TRACE(source.string());
    writeBytes(source, "the user's");
    saveAnswer = wide(out / fmt::format("copy{}.cube", n++));
    EXPECT_EQ(LUTManager::exportLUT(wide(source)), saveAnswer);
    EXPECT_EQ(readBytes(pathOf(*saveAnswer)), "the user's");
    EXPECT_EQ(readBytes(source), "the user's");
  }
  EXPECT_TRUE(fs::exists(pathOf(*ours)));
}

TEST_F(LUTManagerTest, FailedExportKeepsTheSourceAndSaysWhy) {
  const std::wstring source = LUTManager::writeTempLUT("LUT_3D_SIZE 2\n").value();
  // Nothing creates this folder, and the export must not do so either.
  const fs::path missingFolder = tempLUTFolder() / "missing" / "mine.cube";
  const struct {
    const char* what;
    std::wstring target;
    const wchar_t* message;
  } cases[] = {
      {"folder missing", wide(missingFolder), L"LUT export failed: No such file or directory (2)"},
      {"onto itself", source, L"LUT export failed: File exists (17)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The messages add up over the test, so they are cleared for the count below.
    messages.clear();
    saveAnswer = c.target;
    EXPECT_EQ(LUTManager::exportLUT(source), std::nullopt);
    EXPECT_EQ(readBytes(pathOf(source)), "LUT_3D_SIZE 2\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message);
    EXPECT_EQ(messages[0].caption, L"Quorvane Video plugin");
  }
}

TEST_F(LUTManagerTest, ExportWithoutSourceOrChoiceDoesNothing) {
  // A usable answer is ready, so it must be the empty source that stops the export, before the
  // dialog opens.
  saveAnswer = L"/never";
  EXPECT_EQ(LUTManager::exportLUT(L""), std::nullopt);
  EXPECT_TRUE(dialogs.empty());
  const std::wstring source = LUTManager::writeTempLUT("LUT").value();
  // A cancelled dialog and an empty file name both count as no choice.
  for (const std::optional<std::wstring>& answer :
       {std::optional<std::wstring>(), std::optional(L""s)}) {
    saveAnswer = answer;
    EXPECT_EQ(LUTManager::exportLUT(source), std::nullopt);
  }
  EXPECT_TRUE(fs::exists(pathOf(source)));
  // Not choosing a target is no failure, so the user gets no message.
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace qv::app
