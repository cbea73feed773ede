// Copyright Quorvane. All rights reserved.
#include "util/logger.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <regex>
#include <set>

#include "support/temp_folder.h"
#include "util/files.h"

namespace helper {
namespace {

namespace fs = std::filesystem;

// Drives the static Logger functions against a temporary application-data folder and checks the
// results on disk: file names, YAML lines, pruning, collection, and behaviour when the folder is
// unwritable or unknown. A fixture test usually starts a log under a key, logs or queues and
// flushes entries, then reads the file or lists its folder. The logger's current file is shared
// state, so tests start their own log before looking at contents. The empty second graphics name
// in this sample machine has to appear as a trailing "" in the header line.
const LogMachine kMachine{"Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz",
                          8,
                          "32 GB (31.9 GB usable)",
                          {"NVIDIA GeForce RTX 3070", ""}};

// Each search resumes two characters after the last match, so begin ends just past the final CR
// LF: "a\r\nb\r\n" gives {a, b} with begin equal to the size. A lone LF doesn't split and stays
// inside its line, where the exact comparisons notice it.
std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  EXPECT_EQ(begin, text.size()) << "text after the last CR LF";
  return lines;
}

// Lists subfolders as well as files, but doesn't descend into them. The set makes comparisons
// independent of the order in which the directory is read.
std::set<std::string> fileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class LoggerTest : public ::testing::Test {
 protected:
  fs::path appData() const { return _root.path() / "appdata"; }
  fs::path folderOf(const std::string& key) const { return appData() / "Quorvane" / "Logs" / key; }

  // Starts a log for `key` and returns its file, the only log file in a new folder.
  fs::path start(const std::string& key) {
    // The second argument supplies the leading header fields; the machine data follows them in the
    // written line.
    Logger::write_header(key, {"DVC", "5071.V153"}, kMachine);
    const auto files = qv::util::ListFolder(folderOf(key), {}, 0);
    EXPECT_EQ(files.size(), 1u);
    // The size check above doesn't end the test, so the empty case needs a value of its own
    // instead of front() on an empty list.
    return files.empty() ? fs::path() : files.front();
  }

  std::vector<std::string> lines(const fs::path& file) const {
    return splitCrLf(qv::util::ReadFileText(file, 0));
  }

  // Call this after start(), which expects its own file to be the only one in the folder. The
  // one-byte content is arbitrary, as these tests judge the files by name. A failed ASSERT leaves
  // this helper only, not the calling test.
  void writeOldLogs(const std::string& key, const std::vector<std::string>& names) {
    for (const auto& name : names) {
      ASSERT_TRUE(qv::util::WriteFile(folderOf(key) / name, std::vector<std::uint8_t>{'-'}));
    }
  }

  // Must be declared before _appData, whose initializer calls appData() and so reads _root.
  // Members are initialized in declaration order.
  qv::test::TempFolder _root;
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", appData().string()};
};

TEST_F(LoggerTest, HeaderStartsAUtcNamedYamlFileWithCrLfLines) {
  // Taken before and after the log is started, these two times bracket the one in the file name.
  // The format is twelve fixed-width digits, year first, so comparing the strings compares the
  // times, except across a century.
  const std::string before = fmt::format("{:%y%m%d%H%M%S}", fmt::gmtime(std::time(nullptr)));
  const fs::path file = start("VVLOFX");
  Logger::log("start");
  const std::string after = fmt::format("{:%y%m%d%H%M%S}", fmt::gmtime(std::time(nullptr)));

  EXPECT_EQ(Logger::log_folder(), folderOf("VVLOFX"));
  std::smatch name;
  const std::string fileName = file.filename();
  ASSERT_TRUE(std::regex_match(fileName, name, std::regex(R"(log_(\d{12})_(\d+)\.yaml)")))
      << fileName;
  EXPECT_LE(before, name[1].str());
  EXPECT_GE(after, name[1].str());
  EXPECT_EQ(name[2].str(), std::to_string(::getpid()));

  // Three lines: the document marker, the header entry and the "start" entry.
  const auto text = lines(file);
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[0], "---");
  EXPECT_EQ(text[1],
            "- VVLOFX: [DVC,5071.V153,win,\"Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz\",8,"
            "\"32 GB (31.9 GB usable)\",\"NVIDIA GeForce RTX 3070\",\"\"]");
  EXPECT_TRUE(std::regex_match(text[2], std::regex(R"(- start: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << text[2];

  // The file is a YAML sequence, so [0] is the header entry, a map whose single key is the log
  // key. Its list holds two caller fields, "win", the processor, the core count, the memory text
  // and two graphics names: eight in all, with the empty one at index 7.
  const YAML::Node header = YAML::LoadFile(file.string())[0]["VVLOFX"];
  ASSERT_EQ(header.size(), 8u);
  EXPECT_EQ(header[3].as<std::string>(), kMachine.processorName);
  EXPECT_EQ(header[4].as<int>(), 8);
  EXPECT_EQ(header[5].as<std::string>(), kMachine.memoryText);
  EXPECT_EQ(header[7].as<std::string>(), "");
}

// Entries queued since the last flush share one sequence item. A single entry is written without
// braces and several become a flow map in queue order. Floats get six decimals, and infinity and
// NaN use YAML's own spellings.
TEST_F(LoggerTest, FlushWritesTheQueuedEntriesAsOneLine) {
  using List = LogValue::List;
  struct Case {
    std::vector<LogEntry> entries;
    const char* line;
  };
  const Case cases[] = {
      {{{"fs", 1920}}, "- fs: 1920"},
      {{{"fs", 1920}, {"fc", 12}}, "- {fs: 1920,fc: 12}"},
      {{{"f", 0.25f}}, "- f: 0.250000"},
      {{{"i", -5}}, "- i: -5"},
      {{{"l", List{1, List{2, 3}}}}, "- l: [1,[2,3]]"},
      {{{"pkey", List{"CODE_1", "BTN 2"}}}, "- pkey: [CODE_1,\"BTN 2\"]"},
      {{{"a b", "x: y"}, {"#", ""}}, "- {\"a b\": \"x: y\",\"#\": \"\"}"},
      {{{"g", INFINITY}, {"h", NAN}}, "- {g: .inf,h: .nan}"},
  };
  const fs::path file = start("VMZOFX");
  for (const Case& c : cases) {
    // The first entry goes through queue_entry and the rest through queue_entries, so both must
    // feed the same queue. For one-entry cases the second call gets an empty list, which must not
    // change the line.
    Logger::queue_entry(c.entries.front());
    Logger::queue_entries({c.entries.begin() + 1, c.entries.end()});
    Logger::flush();
    EXPECT_EQ(lines(file).back(), c.line);
  }
  const std::size_t written = lines(file).size();
  Logger::flush();  // nothing queued: nothing written
  EXPECT_EQ(lines(file).size(), written);

  // The lines read back as YAML with the values they were given.
  const YAML::Node doc = YAML::LoadFile(file.string());
  // Item 0 is the header, so the case at index i reads back as doc[i + 1]: doc[2] is the fs/fc
  // pair and doc[5] the nested list, where [1][1] picks the 3 out of [1,[2,3]].
  EXPECT_EQ(doc[2]["fc"].as<int>(), 12);
  EXPECT_EQ(doc[5]["l"][1][1].as<int>(), 3);
  EXPECT_EQ(doc[7]["a b"].as<std::string>(), "x: y");
  EXPECT_EQ(doc[7]["#"].as<std::string>(), "");
  EXPECT_TRUE(std::isinf(doc[8]["g"].as<float>()));
}

TEST(LoggerYaml, QuotesEveryTextThatWouldNotReadBackBare) {
  struct Case {
    std::string text;
    std::string scalar;
  };
  // Text stays bare only when it can't be taken for anything else. "5071.V153" is no number and
  // stays bare, while "1920", "true", "No" and "null" would change type and get quotes. Quoting is
  // stricter than YAML demands: "a:b" is quoted though it has no space after the colon. The NUL
  // case passes its length because a plain literal would end at the NUL.
  const Case cases[] = {
      {"DVC", "DVC"},
      {"5071.V153", "5071.V153"},
      {"a-b_c/d(e)+f", "a-b_c/d(e)+f"},
      {"", "\"\""},
      {"32 GB (31.9 GB usable)", "\"32 GB (31.9 GB usable)\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a: b", "\"a: b\""},
      {"a:b", "\"a:b\""},
      {"#tag", "\"#tag\""},
      {"a#b", "\"a#b\""},
      {"-x", "\"-x\""},
      {"-", "\"-\""},
      {"a,b", "\"a,b\""},
      {"[x]", "\"[x]\""},
      {"{x}", "\"{x}\""},
      {"&anchor", "\"&anchor\""},
      {"tab\there", "\"tab\\there\""},
      {"line\r\nbreak", "\"line\\r\\nbreak\""},
      {"back\\slash", "\"back\\\\slash\""},
      {std::string("nul\0", 4), "\"nul\\x00\""},
      {"true", "\"true\""},
      {"No", "\"No\""},
      {"null", "\"null\""},
      {"1920", "\"1920\""},
      {"1.5", "\"1.5\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    const std::string scalar = Logger::yaml_scalar(c.text);
    EXPECT_EQ(scalar, c.scalar) << c.text;
    // It reads back as the same text in a flow list, as a block value and as a key.
    try {
      // The three places have different rules: in a flow list a bare comma or bracket would end
      // the text, in a block value ": " or " #" would, and a key must still be found by its
      // original text.
      EXPECT_EQ(YAML::Load("[" + scalar + ",x]")[0].as<std::string>(), c.text) << scalar;
      EXPECT_EQ(YAML::Load("- k: " + scalar)[0]["k"].as<std::string>(), c.text) << scalar;
      EXPECT_EQ(YAML::Load("{" + scalar + ": v}")[c.text].as<std::string>(), "v") << scalar;
    } catch (const YAML::Exception& e) {
      // Turns a parse error into a failure of this one case, so the remaining cases still run.
      ADD_FAILURE() << scalar << ": " << e.what();
    }
  }
  // YAML is UTF-8: a malformed sequence becomes U+FFFD rather than an unreadable file.
  EXPECT_EQ(Logger::yaml_scalar("bad\xFF"), "\"bad\xEF\xBF\xBD\"");
}

TEST_F(LoggerTest, PruningKeepsTheFiftyNewestOtherLogFiles) {
  const fs::path current = start("VHXOFX");
  // The upper-case name shows that prefix and extension are matched without regard to case.
  std::vector<std::string> old{"LOG_X.YAML"};  // counts, and sorts first
  // Zero padding to twelve digits makes name order equal number order, which stands in for age
  // here.
  for (int i = 0; i < 60; ++i) old.push_back(fmt::format("log_{:012}.yaml", i));
  writeOldLogs("VHXOFX", old);
  // Neither name is a log file: the first has the wrong extension, the second lacks the prefix.
  // The folder created next has a matching name but is not a file.
  writeOldLogs("VHXOFX", {"log_.txt", "notes.yaml"});
  fs::create_directory(folderOf("VHXOFX") / "log_folder.yaml");

  Logger::clean_log_folder(false);
  // There are 61 old logs, so keeping 50 removes the first 11 of the list: LOG_X.YAML and numbers
  // 0 to 9. Numbers 10 to 59 stay. The current file is not counted among the 50.
  std::set<std::string> expected(old.begin() + 11, old.end());
  expected.insert({current.filename(), "log_.txt", "notes.yaml", "log_folder.yaml"});
  EXPECT_EQ(fileNames(folderOf("VHXOFX")), expected);

  // With true, no old log is kept; the current file and the entries that aren't log files still
  // survive.
  Logger::clean_log_folder(true);
  EXPECT_EQ(
      fileNames(folderOf("VHXOFX")),
      (std::set<std::string>{current.filename(), "log_.txt", "notes.yaml", "log_folder.yaml"}));
}

// Hosts started within the same second each write a file of their own.
TEST_F(LoggerTest, ProcessesStartedTogetherWriteFilesOfTheirOwn) {
  const fs::path first = start("VSAME");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child inherits the parent's logger state, yet its own process id must give it a separate
    // file. It leaves through _exit so that it neither goes on with the remaining tests nor runs
    // the fixture's cleanup on the folder the parent still uses.
    Logger::write_header("VSAME", {"DVC"}, kMachine);
    ::_exit(0);
  }
  int status = 0;
  // Waiting first makes sure the child has finished writing before the folder is listed.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::set<std::string> names = fileNames(folderOf("VSAME"));
  ASSERT_EQ(names.size(), 2u);
  // Taking out the parent's file leaves the child's as the only name in the set.
  EXPECT_EQ(names.erase(first.filename()), 1u);
  EXPECT_TRUE(names.begin()->ends_with(fmt::format("_{}.yaml", child))) << *names.begin();
  EXPECT_EQ(lines(folderOf("VSAME") / *names.begin()).front(), "---");
}

// Files named before the process id was part of the name are pruned and collected with
// the others, in time order.
TEST_F(LoggerTest, OlderNamesWithoutTheProcessIdCountInTimeOrder) {
  start("VOLD");
  // Two names share the time 250101000000; the one without a process id is expected first. The
  // names are written out of time order, and the newest of the four is left out of the collected
  // three.
  const std::vector<std::string> names = {"log_250101000000_77.yaml", "log_250101000000.yaml",
                                          "log_241231235959_9.yaml", "log_250102000000.yaml"};
  writeOldLogs("VOLD", names);
  EXPECT_EQ(Logger::collect_files(),
            (std::vector<fs::path>{folderOf("VOLD") / "log_241231235959_9.yaml",
                                   folderOf("VOLD") / "log_250101000000.yaml",
                                   folderOf("VOLD") / "log_250101000000_77.yaml"}));
  Logger::clean_log_folder(true);
  EXPECT_EQ(fileNames(folderOf("VOLD")).size(), 1u);  // only the current file is left
}

TEST_F(LoggerTest, CollectGivesTheThreeOldestOtherLogFiles) {
  struct Case {
    const char* key;
    int others;
    std::vector<int> collected;
  };
  // Covers none, fewer than three and more than three old files. Each key has its own folder, so
  // start() finds a single file every time.
  for (const Case& c : {Case{"C0", 0, {}}, Case{"C2", 2, {0, 1}}, Case{"C7", 7, {0, 1, 2}}}) {
    start(c.key);
    std::vector<std::string> old;
    // Written from the highest number down, so creation order is the reverse of the expected
    // result and the logger has to sort by name.
    for (int i = c.others - 1; i >= 0; --i) old.push_back(fmt::format("log_{:012}.yaml", i));
    writeOldLogs(c.key, old);
    std::vector<fs::path> expected;
    for (int i : c.collected)
      expected.push_back(folderOf(c.key) / fmt::format("log_{:012}.yaml", i));
    EXPECT_EQ(Logger::collect_files(), expected) << c.key;
  }
}

TEST_F(LoggerTest, UnwritableFolderIsReportedOnceAndNeverThrown) {
  fs::create_directories(appData());
  // A plain file sits where the "Quorvane" folder belongs, so creating the log folder fails even
  // for root, whom permissions wouldn't stop.
  ASSERT_TRUE(qv::util::WriteFile(appData() / "Quorvane", std::vector<std::uint8_t>{'x'}));
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW({
    Logger::write_header("VVLOFX", {"DVC"}, kMachine);
    Logger::log("start");
    Logger::queue_entry({"fs", 1920});
    Logger::flush();
    Logger::clean_log_folder(false);
  });
  const std::string reports = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Logger::log_folder(), folderOf("VVLOFX"));
  EXPECT_NE(reports.find("create_directories"), std::string::npos) << reports;
  // First and last occurrence at the same position means the message appears exactly once,
  // although several calls follow the failed one.
  EXPECT_EQ(reports.find("create_directories"), reports.rfind("create_directories")) << reports;
}

// A folder whose entries can't be removed, even by root (which ignores permissions).
class LockedFolder {
 public:
  explicit LockedFolder(const fs::path& folder) : _folder(folder) {
    if (geteuid() != 0) {
      // Removing an entry needs write permission on its folder, which mode 0555 takes away.
      _locked = chmod(folder.c_str(), 0555) == 0;
      return;
    }
    _fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The flags are read first so that setting the immutable bit keeps the others. If the file
    // system doesn't support these calls, _locked stays false and the test can skip.
    if (_fd >= 0 && ioctl(_fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      _locked = ioctl(_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  // Has to undo the lock before the temporary folder is deleted, as its entries couldn't be
  // removed otherwise. An open descriptor marks the root path; without one, the mode is reset only
  // if the chmod had succeeded.
  ~LockedFolder() {
    if (_fd >= 0) {
      int flags = 0;
      if (ioctl(_fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ioctl(_fd, FS_IOC_SETFLAGS, &flags);
      }
      close(_fd);
    } else if (_locked) {
      chmod(_folder.c_str(), 0755);
    }
  }
  // A copy would close the same descriptor and lift the lock a second time.
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;

  bool locked() const { return _locked; }

 private:
  fs::path _folder;
  int _fd = -1;
  bool _locked = false;
};

TEST_F(LoggerTest, FilesThatCannotBeRemovedAreReportedAndSkipped) {
  start("VVLOFX");
  std::vector<std::string> old;
  for (int i = 0; i < 61; ++i) old.push_back(fmt::format("log_{:012}.yaml", i));
  writeOldLogs("VVLOFX", old);
  const auto before = fileNames(folderOf("VVLOFX"));
  {
    // The enclosing block limits the lock, so it is gone before the second cleaning. Skipping
    // returns from the test and still runs the destructor.
    LockedFolder locked(folderOf("VVLOFX"));
    if (!locked.locked()) GTEST_SKIP() << "this file system can't lock a folder";
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Logger::clean_log_folder(false));
    const std::string reports = testing::internal::GetCapturedStderr();
    // 61 old files less the 50 kept makes 11 removals, each of which fails and reports one line. A
    // failure must not stop the attempts that follow.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 11) << reports;
    EXPECT_EQ(fileNames(folderOf("VVLOFX")), before);
  }
  Logger::clean_log_folder(false);  // unlocked again: the removals go through
  // The 50 kept files and the current one.
  EXPECT_EQ(fileNames(folderOf("VVLOFX")).size(), 51u);
}

TEST_F(LoggerTest, WithoutAnApplicationDataFolderLoggingIsOff) {
  const fs::path workDir = _root.path() / "host";
  fs::create_directory(workDir);
  const fs::path previousDir = fs::current_path();
  // An empty working directory reveals any file the logger might write to a relative path once it
  // has no folder; it must still be empty at the end.
  fs::current_path(workDir);
  {
    // All three variables are unset, including the redirect made by the fixture. They must be back
    // before start() is called below, which looks for its file under the redirected folder.
    const qv::test::ScopedEnv noRedirect("QV_APPDATA_DIR", std::nullopt);
    const qv::test::ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    const qv::test::ScopedEnv noHome("HOME", std::nullopt);
    testing::internal::CaptureStderr();
    Logger::write_header("VVLOFX", {"DVC"}, kMachine);
    Logger::log("start");
    Logger::queue_entry({"fs", 1920});
    Logger::flush();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("logging is off"), std::string::npos);
    EXPECT_EQ(Logger::log_folder(), fs::path());
    EXPECT_TRUE(Logger::collect_files().empty());
  }
  // Done before the fixture removes the temporary folder that contains workDir.
  fs::current_path(previousDir);
  EXPECT_TRUE(fs::is_empty(workDir));

  // The entry queued while logging was off was dropped with its flush.
  const fs::path file = start("VVLOFX");
  // Just the "---" marker and the header.
  EXPECT_EQ(lines(file).size(), 2u);
}

}  // namespace
}  // namespace helper
