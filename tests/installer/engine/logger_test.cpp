// Copyright Quorvane. All rights reserved.
// The installer's log in a temporary folder.
#include "installer/engine/logger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// Runs the static Logger against a throwaway folder and compares the file names and bytes it
// leaves on disk. The fixture points QV_TEMP_DIR at a fresh folder before each test body;
// write_header then starts the log file that later log calls add to. The tests list the folder and
// read the file whole, in binary, because the expected texts spell out their \r\n line ends.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

class InstallerLoggerTest : public ::testing::Test {
 protected:
  // Must stay above _temp: members are built in order of declaration, and _temp takes its value
  // from this folder's path.
  qv::test::TempFolder _root;
  qv::test::ScopedEnv _temp{"QV_TEMP_DIR", _root.path().string()};
};

TEST_F(InstallerLoggerTest, RunStartsAFileOfTimedLinesQuotedWhenTheyHoldBlanks) {
  Logger::write_header("INSTALLER");
  const fs::path folder = _root.path() / "Quorvane" / "Logs" / "INSTALLER";
  EXPECT_EQ(Logger::log_folder(), folder);
  Logger::log("Begin unpack.");
  Logger::log("done");
  Logger::log("path \"C:\\x\" quoted");
  Logger::log(std::string(80, '-'));

  const auto files = filesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(log_\d{12}\.yaml)")))
      << files[0];
  const std::string time = R"(: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\r\n)";
  // The header line carries no time, while each logged line ends in one. regex_match must cover
  // the whole file, so a surplus line fails too. The 80 dashes hold no blank and stay unquoted.
  const std::string expected = "---\\r\\n- INSTALLER\\r\\n"
                               "- \"Begin unpack\\.\"" + time +
                               "- done" + time +
                               R"(- "path \\"C:\\\\x\\" quoted")" + time +
                               "- -{80}" + time;
  EXPECT_TRUE(std::regex_match(contents(files[0]), std::regex(expected))) << contents(files[0]);
}

TEST_F(InstallerLoggerTest, KeyWithABlankIsQuoted) {
  Logger::write_header("MY KEY");
  const auto files = filesIn(_root.path() / "Quorvane" / "Logs" / "MY KEY");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(contents(files[0]), "---\r\n- \"MY KEY\"\r\n");
}

TEST_F(InstallerLoggerTest, CleaningRemovesEveryOtherLogFile) {
  const fs::path folder = _root.path() / "Quorvane" / "Logs" / "UNINSTALLER";
  fs::create_directories(folder);
  // Only the first two names both start with log_ and end in .yaml; each of the other three misses
  // one of these and must survive.
  for (const char* name : {"log_200101000000.yaml", "log_x.yaml", "notes.txt", "log_.txt", "mylog_1.yaml"}) {
    std::ofstream(folder / name) << "x";
  }
  Logger::write_header("UNINSTALLER");
  Logger::clean_log_folder();
  std::vector<std::string> left;
  for (const fs::path& file : filesIn(folder)) left.push_back(file.filename().string());
  // Directory order is unspecified. In byte order '.' comes before the digits, so log_.txt
  // precedes the dated log.
  std::sort(left.begin(), left.end());
  // Three foreign files plus the log that write_header has just started, which cleaning must
  // spare.
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0], "log_.txt");
  EXPECT_TRUE(std::regex_match(left[1], std::regex(R"(log_\d{12}\.yaml)"))) << left[1];
  EXPECT_EQ(left[2], "mylog_1.yaml");
  EXPECT_EQ(left[3], "notes.txt");
}

TEST_F(InstallerLoggerTest, WritesNothingThroughPlantedLinks) {
  const fs::path elsewhere = _root.path() / "elsewhere";
  fs::create_directories(elsewhere);
  // The link stands where the log tree begins, so following it would create Logs inside elsewhere.
  fs::create_directory_symlink(elsewhere, _root.path() / "Quorvane");
  Logger::write_header("INSTALLER");
  Logger::log("line");
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(InstallerLoggerTest, WithoutATemporaryFolderNothingIsLogged) {
  // Overrides the fixture's value for this test only; a relative path does not count as a
  // temporary folder.
  qv::test::ScopedEnv relative("QV_TEMP_DIR", "relative");
  Logger::write_header("INSTALLER");
  Logger::log("line");
  EXPECT_EQ(Logger::log_folder(), fs::path());
}

}  // namespace
}  // namespace installer
