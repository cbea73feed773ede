// Copyright Quorvane. All rights reserved.
#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "util/base64.h"
#include "util/utf16.h"

namespace qv::util {
namespace {

// Exercises the file helpers against a real file system: plain, appending, one-step and
// create-only writes, capped reads, removal, folder listing, and standard folders redirected by
// environment variables. Each test gets its own temporary folder from a fixture, and the derived
// fixtures add what their group needs, such as a sorted listing, a set of sample files or a
// redirected variable. Failures are expected as return values, so most tests check the result
// first and then what is left on disk. The folder walks take an encoded path, which two free
// helpers produce and consume.
Bytes asBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// GoogleTest builds a new fixture for each test, so files made by one test are not seen by the
// next.
class FilesTest : public ::testing::Test {
 protected:
  // Only joins the name to the test folder; nothing is created, so it also serves for paths that
  // must not exist.
  std::filesystem::path file(const char* name) const { return _root.path() / name; }

  // As a base class member it is constructed before, and destroyed after, the members of the
  // derived fixtures, which may therefore use its path in their initializers.
  test::TempFolder _root;
};

TEST_F(FilesTest, AppendStoresLineFeedsAsCrLfAndWriteReplacesUnchanged) {
  // The flag true appends and turns each line feed into CR LF, so two writes of "a\n" give the six
  // bytes "a\r\na\r\n". WriteFile below stores the same line as its two bytes.
  const Bytes line = asBytes("a\n");
  ASSERT_TRUE(WriteFileBytes(file("log"), line, true));
  ASSERT_TRUE(WriteFileBytes(file("log"), line, true));
  EXPECT_EQ(ReadFileBytes(file("log"), 0), asBytes("a\r\na\r\n"));

  // The first content is longer than the second, so leftover bytes would show if the file were not
  // truncated.
  ASSERT_TRUE(WriteFile(file("data"), asBytes("old contents\n")));
  ASSERT_TRUE(WriteFile(file("data"), line));
  EXPECT_EQ(ReadFileBytes(file("data"), 0), line);
}

TEST_F(FilesTest, NothingToWriteOrNowhereToWriteIsFalse) {
  // Empty content is refused before a file is made; WriteFileAtomically, in contrast, accepts it.
  EXPECT_FALSE(WriteFileBytes(file("empty"), {}, true));
  EXPECT_FALSE(WriteFile(file("empty"), {}));
  EXPECT_FALSE(std::filesystem::exists(file("empty")));
  EXPECT_FALSE(WriteFile({}, asBytes("x")));
  // The missing parent folder is not created on the way.
  EXPECT_FALSE(WriteFile(_root.path() / "missing" / "file", asBytes("x")));
}

TEST_F(FilesTest, ReadTakesTheWholeFileUnlessALowerMaximumIsGiven) {
  ASSERT_TRUE(WriteFile(file("ten"), asBytes("0123456789")));
  struct Case {
    std::int32_t maximum;
    const char* expected;
  };
  // Zero and negative maximums mean no limit, 4 cuts the text to "0123", and 20 goes past the end
  // without padding the ten bytes.
  for (const Case& c : {Case{0, "0123456789"}, Case{-1, "0123456789"}, Case{4, "0123"},
                        Case{10, "0123456789"}, Case{20, "0123456789"}}) {
    EXPECT_EQ(ReadFileBytes(file("ten"), c.maximum), asBytes(c.expected)) << c.maximum;
  }
  EXPECT_EQ(ReadFileText(file("ten"), 3), "012");
  // A failed read looks the same as an empty file here; ReadStoredFile is the call that tells them
  // apart.
  EXPECT_TRUE(ReadFileBytes(file("missing"), 0).empty());
  EXPECT_TRUE(ReadFileBytes({}, 0).empty());
  EXPECT_TRUE(ReadFileBytes(_root.path(), 0).empty());  // a folder
}

TEST_F(FilesTest, StoredFileIsReadWholeOnlyWhenItIsARegularFileWithinTheCap) {
  using Status = StoredFile::Status;
  ASSERT_TRUE(WriteFile(file("ten"), asBytes("0123456789")));
  ASSERT_TRUE(WriteFile(file("eleven"), asBytes("0123456789a")));
  // WriteFile refuses empty content, so the empty file has to come from the atomic write.
  ASSERT_TRUE(WriteFileAtomically(file("empty"), {}));
  std::filesystem::create_symlink(file("ten"), file("link"));
  std::filesystem::create_symlink(file("nowhere"), file("dangling"));
  // This device never reaches an end, and opening the FIFO below for reading would normally wait
  // for a writer. Both must be turned down by their type instead of being read.
  std::filesystem::create_symlink("/dev/zero", file("zero"));
  ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
  // With a cap of 10, ten bytes are read whole and eleven are refused, not cut. Links are
  // followed, so a link to a file reads as that file and a dangling one counts as missing.
  const struct {
    const char* name;
    Status status;
    const char* text;
    const char* problem;
  } cases[] = {
      {"ten", Status::read, "0123456789", ""},
      {"link", Status::read, "0123456789", ""},
      {"empty", Status::read, "", ""},
      {"missing", Status::missing, "", ""},
      {"dangling", Status::missing, "", ""},
      {"eleven", Status::unreadable, "", "larger than 10 bytes"},
      {"fifo", Status::unreadable, "", "not a regular file"},
      {"zero", Status::unreadable, "", "not a regular file"},
      {"", Status::unreadable, "", "not a regular file"},  // the folder itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StoredFile read = ReadStoredFile(_root.path() / c.name, 10);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.problem, c.problem);
  }
  // An empty path, or one that runs through a regular file, is unreadable and not missing: a
  // caller must not take it for a file that was simply never written.
  EXPECT_EQ(ReadStoredFile({}, 10).status, Status::unreadable);
  EXPECT_EQ(ReadStoredFile(file("ten") / "below", 10).status, Status::unreadable);
}

TEST_F(FilesTest, StoredFileWithoutPermissionIsUnreadableNotMissing) {
  // Root reads the file whatever its mode, so the expected failure would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions don't stop root";
  ASSERT_TRUE(WriteFile(file("locked"), asBytes("x")));
  std::filesystem::permissions(file("locked"), std::filesystem::perms::none);
  const StoredFile read = ReadStoredFile(file("locked"), 10);
  EXPECT_EQ(read.status, StoredFile::Status::unreadable);
  // The problem carries the system's own text for the error.
  EXPECT_EQ(read.problem, "Permission denied");
}

TEST_F(FilesTest, RemoveFileReportsWhetherAFileWasRemoved) {
  ASSERT_TRUE(WriteFile(file("gone"), asBytes("x")));
  EXPECT_TRUE(RemoveFile(file("gone")));
  EXPECT_FALSE(std::filesystem::exists(file("gone")));
  EXPECT_FALSE(RemoveFile(file("gone")));
  // A folder with something in it cannot be removed as if it were a file, which provokes a real
  // error rather than a plain absence.
  std::filesystem::create_directories(file("full") / "inner");
  EXPECT_FALSE(RemoveFile(file("full")));  // an error, not raised
}

// Comparing the complete list of names reveals any working file that a write leaves behind,
// whatever that file is called.
class WriteInOneStepTest : public FilesTest {
 protected:
  // The names in the test folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(_root.path())) {
      found.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(WriteInOneStepTest, AtomicWriteReplacesTheWholeFileAndLeavesNothingBeside) {
  const std::string old(10'000, 'x');  // longer than the new content
  ASSERT_TRUE(WriteFile(file("prefs"), TextBytes(old)));
  // The open stream tells replacement from overwriting. If a new file takes over the name, this
  // reader keeps the old one and still gets all 10,000 characters; a rewrite in place would change
  // what it reads.
  std::ifstream reader(file("prefs"), std::ios::binary);  // opened before the write
  ASSERT_TRUE(WriteFileAtomically(file("prefs"), TextBytes("new")));
  EXPECT_EQ(ReadFileText(file("prefs"), 0), "new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), old);

  ASSERT_TRUE(WriteFileAtomically(file("fresh"), {}));
  EXPECT_EQ(std::filesystem::file_size(file("fresh")), 0u);
  EXPECT_EQ(names(), (std::vector<std::string>{"fresh", "prefs"}));
}

TEST_F(WriteInOneStepTest, FailedAtomicWriteKeepsTheTargetAndRemovesItsNewFile) {
  // A file cannot be renamed over a folder, so the failure comes late, after the new content could
  // already have been written beside it.
  std::filesystem::create_directories(file("occupied") / "inner");  // no file can replace it
  EXPECT_FALSE(WriteFileAtomically(file("occupied"), TextBytes("x")));
  EXPECT_TRUE(std::filesystem::is_directory(file("occupied") / "inner"));
  EXPECT_FALSE(WriteFileAtomically(file("missing") / "prefs", TextBytes("x")));
  EXPECT_FALSE(WriteFileAtomically({}, TextBytes("x")));
  // Only the folder made by the test remains, so no failed attempt left its new file.
  EXPECT_EQ(names(), std::vector<std::string>{"occupied"});
}

TEST_F(WriteInOneStepTest, WriteThatFailsHalfWayKeepsTheOldContent) {
  ASSERT_TRUE(WriteFile(file("prefs"), TextBytes("old")));
  {
    // With 4 bytes allowed, the 18 byte content cannot be written in full. The limit applies only
    // inside this block, so the checks after it run without it.
    test::FileSizeLimit full(4);
    EXPECT_FALSE(WriteFileAtomically(file("prefs"), TextBytes("longer new content")));
    EXPECT_FALSE(WriteNewFile(file("lut"), TextBytes("longer new content")));
  }
  EXPECT_EQ(ReadFileText(file("prefs"), 0), "old");
  // The missing "lut" shows that WriteNewFile removes its partial file as well.
  EXPECT_EQ(names(), std::vector<std::string>{"prefs"});
}

TEST_F(WriteInOneStepTest, NewFileNeverReplacesOrFollowsWhatIsThere) {
  ASSERT_TRUE(WriteNewFile(file("lut"), TextBytes("first")));
  EXPECT_FALSE(WriteNewFile(file("lut"), TextBytes("second")));
  EXPECT_EQ(ReadFileText(file("lut"), 0), "first");
  // A link planted under the name, even a dangling one, is not written through.
  std::filesystem::create_symlink(file("elsewhere"), file("planted"));
  EXPECT_FALSE(WriteNewFile(file("planted"), TextBytes("x")));
  // exists() follows links, so false means that nothing was created at the target; the link itself
  // stays, as the listing at the end shows.
  EXPECT_FALSE(std::filesystem::exists(file("elsewhere")));
  EXPECT_FALSE(WriteNewFile(_root.path(), TextBytes("x")));
  EXPECT_FALSE(WriteNewFile(file("missing") / "lut", TextBytes("x")));
  EXPECT_FALSE(WriteNewFile({}, TextBytes("x")));
  EXPECT_EQ(names(), (std::vector<std::string>{"lut", "planted"}));
}

class ListFolderTest : public FilesTest {
 protected:
  // Five files and one subfolder: the subfolder is there so that the listings can prove they leave
  // folders out.
  void SetUp() override {
    for (const char* name : {"a", "b", "c", "d", "e"})
      ASSERT_TRUE(WriteFile(file(name), asBytes("x")));
    std::filesystem::create_directory(file("sub"));
  }
};

TEST_F(ListFolderTest, ListsFilesOnlyUpToTheMaximum) {
  // Which two files come back depends on the directory order, so just the number is checked. A
  // maximum of 0 lists everything.
  EXPECT_EQ(ListFolder(_root.path(), {}, 2).size(), 2u);
  auto all = ListFolder(_root.path(), {}, 0);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::filesystem::path>{file("a"), file("b"), file("c"), file("d"),
                                                     file("e")}));
}

TEST_F(ListFolderTest, FilterSelectsAndAThrowingFilterEndsTheWalk) {
  EXPECT_TRUE(ListFolder(
                  _root.path(), [](const auto&) { return false; }, 0)
                  .empty());
  EXPECT_EQ(ListFolder(
                _root.path(), [](const auto& p) { return p.filename() == "c"; }, 0),
            std::vector<std::filesystem::path>{file("c")});

  int calls = 0;
  const auto listed = ListFolder(
      _root.path(),
      [&](const auto&) {
        // The third call throws. The two paths accepted before it are still returned, and the
        // exception does not reach the caller.
        if (++calls == 3) throw std::runtime_error("filter trouble");
        return true;
      },
      0);
  EXPECT_EQ(listed.size(), 2u);
}

TEST_F(ListFolderTest, MissingFolderGivesNothing) {
  EXPECT_TRUE(ListFolder(file("missing"), {}, 0).empty());
  EXPECT_TRUE(ListFolder({}, {}, 0).empty());
}

// The stored form of a folder, as the plug-ins remember it.
std::string stored(const std::filesystem::path& folder) {
  // value() throws if the path cannot be encoded, so a broken setup fails the test instead of
  // passing on an empty text.
  return EncodeStoredPath(utf8ToWide(folder.string())).value();
}

// The files a complete walk of the stored folder visits, sorted.
std::vector<std::filesystem::path> enumerated(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> visited;
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(EnumerateFolder(stored(folder), [&](const auto& path) {
    visited.push_back(path);
    return true;
  }));
  std::sort(visited.begin(), visited.end());
  return visited;
}

TEST_F(ListFolderTest, EnumerateVisitsEveryFileOfTheStoredFolder) {
  // "sub" is missing from the expected list: folders are not handed to the visitor.
  EXPECT_EQ(enumerated(_root.path()), (std::vector<std::filesystem::path>{
                                          file("a"), file("b"), file("c"), file("d"), file("e")}));
  const auto wide = _root.path() / "sub" / "Lut\xC3\xA9";  // a name beyond ASCII
  std::filesystem::create_directory(wide);
  ASSERT_TRUE(WriteFile(wide / "x.cube", asBytes("x")));
  EXPECT_EQ(enumerated(wide), std::vector<std::filesystem::path>{wide / "x.cube"});
}

TEST_F(ListFolderTest, EnumerateStopsWhenTheVisitorSaysSo) {
  int calls = 0;
  // The visitor answers true on call 1 and false on call 2, which ends the walk. Stopping early is
  // still a success, so the result is true.
  EXPECT_TRUE(EnumerateFolder(stored(_root.path()), [&](const auto&) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

TEST_F(ListFolderTest, EnumerateWithoutAFolderOrVisitorOrAfterAnErrorIsFalse) {
  const FileVisitor goOn = [](const auto&) { return true; };
  // The explicit bool is needed: a lambda that only throws is deduced to return void, which does
  // not fit a visitor that has to answer.
  const FileVisitor throws = [](const auto&) -> bool { throw std::runtime_error("trouble"); };
  struct Case {
    const char* what;
    std::string storedFolder;
    FileVisitor visit;
  };
  // Each case spoils either the folder or the visitor and leaves the other usable, so a false
  // result points to that one cause. Even an exception from the visitor comes back as false.
  const Case cases[] = {
      {"empty text", "", goOn},
      {"no visitor", stored(_root.path()), {}},
      {"text decoding to no bytes", "=", goOn},
      {"odd byte count", "QQ==", goOn},
      {"path of a zero unit only", "AAA=", goOn},
      {"missing folder", stored(file("missing")), goOn},
      {"a file, not a folder", stored(file("a")), goOn},
      {"throwing visitor", stored(_root.path()), throws},
  };
  for (const Case& c : cases) EXPECT_FALSE(EnumerateFolder(c.storedFolder, c.visit)) << c.what;
}

// --- Standard folders, redirected into the test's folder ---

class StandardFoldersTest : public FilesTest {
 protected:
  std::filesystem::path appData() const { return _root.path() / "config"; }

  // Set before the test body runs, so lookups land in the test folder. The folder it names does
  // not exist yet, which lets the tests watch it being created.
  test::ScopedEnv _appData{"QV_APPDATA_DIR", appData().string()};
};

TEST_F(StandardFoldersTest, AppDataFolderIsCreated) {
  EXPECT_EQ(GetAppDataFolder(), appData());
  EXPECT_TRUE(std::filesystem::is_directory(appData()));
}

TEST_F(StandardFoldersTest, AppDataFolderThatCannotBeMadeIsNone) {
  // A regular file holds the name, so no folder can be made there. The optional result is then
  // empty, and the path built on top of it is an empty path.
  ASSERT_TRUE(WriteFile(appData(), asBytes("a file in the way")));
  EXPECT_EQ(GetAppDataFolder(), std::nullopt);
  EXPECT_EQ(GetAppDataPath(L"Quorvane", L"Kitesuite", L"3.0", L"Settings", L"", L""),
            std::filesystem::path());
}

TEST_F(StandardFoldersTest, AppDataPathCreatesItsFolderAndSetsTheExtension) {
  const auto settings = appData() / "Quorvane" / "Kitesuite" / "3.0" / "Settings";
  EXPECT_EQ(GetAppDataPath(L"Quorvane", L"Kitesuite", L"3.0", L"Settings", L"Preferences", L"xml"),
            settings / "Preferences.xml");
  EXPECT_TRUE(std::filesystem::is_directory(settings));
  // A leading dot in the extension is accepted and not doubled: "xml" and ".xml" give the same
  // path.
  EXPECT_EQ(GetAppDataPath(L"Quorvane", L"Kitesuite", L"3.0", L"Settings", L"Preferences", L".xml"),
            settings / "Preferences.xml");
  // With no file name and no extension the result is the folder itself.
  EXPECT_EQ(GetAppDataPath(L"Quorvane", L"Kitesuite", L"Halvix3", L"Prefs", L"", L""),
            appData() / "Quorvane" / "Kitesuite" / "Halvix3" / "Prefs");
  // An empty third part yields no path at all, while the test below shows that an empty fourth
  // part is just left out.
  EXPECT_EQ(GetAppDataPath(L"Quorvane", L"Kitesuite", L"", L"Settings", L"Preferences", L"xml"),
            std::filesystem::path());
}

TEST_F(StandardFoldersTest, WideNamesBeyondAsciiBecomeUtf8Paths) {
  const auto path =
      GetAppDataPath(L"Quorvan\u00e9", L"K\u00eete", L"3.0", L"", L"\u00e9t\u00e9", L"");
  EXPECT_EQ(path, appData() / "Quorvan\xC3\xA9" / "K\xC3\xAEte" / "3.0" / "\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
}

TEST_F(StandardFoldersTest, RuntimeLibrariesLieInTheSuitesCommonFolder) {
  const test::ScopedEnv programFiles("QV_PROGRAM_FILES_DIR", (_root.path() / "opt").string());
  // Nothing here creates these folders or libraries, so the paths are put together without
  // requiring that the files exist.
  const auto common = _root.path() / "opt" / "Quorvane" / "Kite Suite" / "Common" / "v3";
  const OnnxRuntimePaths paths = GetOnnxRuntimePaths();
  EXPECT_EQ(paths.runtime, common / "libonnxruntime.so.1");
  EXPECT_EQ(paths.directMl, common / "libdirectml.so");
}

TEST_F(StandardFoldersTest, ProgramFilesFallsBackAndTempFolderIsRedirected) {
  {
    // A relative value is ignored in favour of /opt.
    const test::ScopedEnv programFiles("QV_PROGRAM_FILES_DIR", "relative");
    EXPECT_EQ(GetProgramFilesFolder(), std::filesystem::path("/opt"));
  }
  const test::ScopedEnv temp("QV_TEMP_DIR", (_root.path() / "tmp").string());
  EXPECT_EQ(GetTempFolder(), _root.path() / "tmp");
}

}  // namespace
}  // namespace qv::util
