// Copyright Quorvane. All rights reserved.
#include "host/frame_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "host/fake_gpu_device.h"
#include "support/temp_folder.h"
#include "util/value_map.h"

namespace pluginroot {
namespace {

namespace fs = std::filesystem;
using helper::LogEntry;
using helper::Logger;
using helper::LogValue;
using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The last two fields are numbers for the device and the backend, and 0 is logged as cpu for both.
// The text in kHdLine is written out by hand, so the expected lines do not depend on the code that
// formats them.
const FrameStatsHeader kHd{1920, 1080, 16, parallelsdk::kFormatRGBA, 0, 0};
const std::string kHdLine = "fs: [1920,1080,16,rgba,cpu,cpu]";

// A log of its own in a temporary root, and statistics on a clock that moves only when a
// test says so.
class FrameStatisticsTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the environment variable already names the
  // temporary folder when the header is written.
  FrameStatisticsTest() { Logger::write_header("VMZOFX", {"OFX"}, {}); }

  // The log's lines after the header.
  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const auto& file : fs::directory_iterator(Logger::log_folder())) {
      std::ifstream in(file.path());
      for (std::string line; std::getline(in, line);) {
        // Where the stream does not translate line ends, getline leaves the carriage return of a
        // CRLF pair on the line, and comparisons with plain text would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
    }
    EXPECT_GE(lines.size(), 2u) << "the header is missing";
    // The header takes two lines. With fewer than that, the lines are returned as they are, since
    // an iterator two past the beginning would lie outside the vector.
    return lines.size() < 2 ? lines : std::vector<std::string>(lines.begin() + 2, lines.end());
  }

  // Records a frame of `header` that takes `ms` milliseconds from now.
  void frame(std::int64_t ms, const FrameStatsHeader& header = kHd,
             const std::vector<std::int32_t>& values = {}, const DetectionValues& detections = {},
             const DetectionFormatter& formatter = {}) {
    // The clock moves on before record is called, because record takes the current time as the end
    // of the frame. The next frame starts where this one ended unless the test moves the clock in
    // between.
    const StatsClock::time_point start = now;
    now += milliseconds(ms);
    statistics.record(header, detections, values, start, formatter);
  }

  qv::test::TempFolder root;
  // Built from root, so it has to be declared after it. For the same reason the clock's time
  // stands before the statistics that read it.
  qv::test::ScopedEnv appData{"QV_APPDATA_DIR", (root.path() / "appdata").string()};
  StatsClock::time_point now{std::chrono::hours(1)};
  FrameStatistics statistics{[this] { return now; }};
};

TEST_F(FrameStatisticsTest, AFrameAddsItsOwnTimeAndLaterFramesTheTimeSinceTheLastEnded) {
  struct Case {
    std::string name;
    std::vector<std::int64_t> frames;  // durations
    std::int64_t idle;                 // between two frames
    std::string line;
  };
  // The three times are the shortest, the longest and the mean. With 60 ms idle between two frames
  // of 40 ms, the first adds 40 and the second 140 - 40 = 100, so the mean is 140 / 2 = 70. Back
  // to back, 30 + 50 + 10 = 90 over three frames gives 30.
  const std::vector<Case> cases{
      {"one frame", {40}, 0, "- {" + kHdLine + ",ft: [40,40,40],fc: 1}"},
      {"two frames ending 100 ms apart", {40, 40}, 60, "- {" + kHdLine + ",ft: [40,40,70],fc: 2}"},
      {"back to back", {30, 50, 10}, 0, "- {" + kHdLine + ",ft: [10,50,30],fc: 3}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log grows from case to case, so only the lines added after this point are compared.
    const std::size_t before = logLines().size();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      if (i > 0) now += milliseconds(c.idle);
      frame(c.frames[i]);
    }
    statistics.flush({});
    const std::vector<std::string> lines = logLines();
    EXPECT_THAT(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
                ElementsAre(c.line));
  }
}

TEST_F(FrameStatisticsTest, FrameTimesStayWithinThe32BitRange) {
  struct Case {
    std::string name;
    StatsClock::time_point start;
    std::string times;
  };
  // Thirty days are 2,592,000,000 ms, more than the 2,147,483,647 a signed 32-bit number holds, so
  // a start at the clock's zero must be capped. A start 5 ms after the end would give -5 and is
  // logged as 0. For the earliest start, even the plain subtraction from now would overflow the
  // clock's count.
  now = StatsClock::time_point{std::chrono::hours(24 * 30)};
  const std::vector<Case> cases{
      {"a start after the end", now + milliseconds(5), "[0,0,0]"},
      {"an unset start, 30 days ago", StatsClock::time_point{},
       "[2147483647,2147483647,2147483647]"},
      {"the earliest start there is", StatsClock::time_point::min(),
       "[2147483647,2147483647,2147483647]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statistics.record(kHd, {}, {}, c.start, {});
    statistics.flush({});
    EXPECT_EQ(logLines().back(), "- {" + kHdLine + ",ft: " + c.times + ",fc: 1}");
  }
}

TEST_F(FrameStatisticsTest, TheFrameLineNamesFormatDeviceAndBackend) {
  struct Case {
    FrameStatsHeader header;
    std::string fs;
  };
  // Device and backend are named independently, so a cpu device can stand beside mtl. A format or
  // backend without a name is logged as an empty string in quotes, which keeps the number of
  // fields the same.
  const std::vector<Case> cases{
      {{8, 4, 4, parallelsdk::kFormatARGB, 0, 0}, "[8,4,4,argb,cpu,cpu]"},
      {{8, 4, 16, parallelsdk::kFormatBGRA, 1, 2}, "[8,4,16,bgra,gpu,cuda]"},
      {{8, 4, 4, parallelsdk::kFormatVUYA, 0, 1}, "[8,4,4,vuya,cpu,mtl]"},
      {{8, 4, 8, parallelsdk::kFormatYCC, 1, 3}, "[8,4,8,\"\",gpu,ocl]"},
      {{8, 4, 4, parallelsdk::kFormatRGBA, 0, 7}, "[8,4,4,rgba,cpu,\"\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fs);
    frame(3, c.header);
    statistics.flush({});
    EXPECT_EQ(logLines().back(), "- {fs: " + c.fs + ",ft: [3,3,3],fc: 1}");
  }
}

TEST_F(FrameStatisticsTest, EachHeaderHasItsOwnLineInHeaderOrder) {
  const FrameStatsHeader small{720, 576, 4, parallelsdk::kFormatBGRA, 0, 0};
  frame(20);
  frame(10, small);
  frame(30);
  // The small header comes out first although it was recorded second: widths are compared as
  // numbers, 720 before 1920, where a comparison as text would reverse them.
  statistics.flush({});
  // The large frames' total counts the small frame between them: 20 + 10 + 30.
  EXPECT_THAT(logLines(), ElementsAre("- {fs: [720,576,4,bgra,cpu,cpu],ft: [10,10,10],fc: 1}",
                                      "- {" + kHdLine + ",ft: [20,30,30],fc: 2}"));
}

// The batch is written by the call that records frame 1000, without a flush. The frames carry no
// values, so their empty value list is counted 1000 times and gets a line too. The 999 frames that
// follow stay in memory until the flush.
TEST_F(FrameStatisticsTest, TheThousandthFrameWritesTheBatchAndCountingStartsAgain) {
  for (int i = 0; i < 999; ++i) frame(2);
  EXPECT_THAT(logLines(), IsEmpty());

  frame(2);
  EXPECT_THAT(logLines(), ElementsAre("- {" + kHdLine + ",ft: [2,2,2],fc: 1000}",
                                      "- {pv: [],pc: 1000}"));

  for (int i = 0; i < 999; ++i) frame(2);
  EXPECT_EQ(logLines().size(), 2u);
  statistics.flush({});
  EXPECT_EQ(logLines()[2], "- {" + kHdLine + ",ft: [2,2,2],fc: 999}");
}

// Eleven is the smallest count that is logged, so the list rendered 10 times is left out, though
// its frames still count in fc: 11 + 10 + 12 = 33. The lists come out in sorted order, the empty
// one first.
TEST_F(FrameStatisticsTest, ValueListsRenderedMoreThanTenTimesAreLoggedOnce) {
  for (int i = 0; i < 11; ++i) frame(1, kHd, {1, 2, 3});
  for (int i = 0; i < 10; ++i) frame(1, kHd, {4});
  for (int i = 0; i < 12; ++i) frame(1, kHd, {});
  statistics.flush({});
  EXPECT_THAT(logLines(), ElementsAre("- {" + kHdLine + ",ft: [1,1,1],fc: 33}",
                                      "- {pv: [],pc: 12}", "- {pv: [1,2,3],pc: 11}"));

  statistics.flush({});  // everything was written and dropped
  EXPECT_EQ(logLines().size(), 3u);
}

TEST_F(FrameStatisticsTest, DetectionValuesAreMergedPerHeaderForTheFormatter) {
  std::vector<DetectionValues> seen;
  const DetectionFormatter formatter = [&](const DetectionValues& values) {
    seen.push_back(values);
    const auto names = static_cast<std::int32_t>(values.size());
    return std::vector<LogEntry>{{"mt", LogValue::List{names}}};
  };
  // The frames are recorded with an empty formatter and only the flush brings a real one, which is
  // called once for the header with the values of all three frames. The third frame adds to fc but
  // brings no values.
  frame(5, kHd, {}, {{"1.face", {3}}});
  frame(5, kHd, {}, {{"1.face", {5}}, {"4.rects", {120, 80}}});
  frame(5, kHd, {}, {});
  statistics.flush(formatter);

  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].size(), 2u);
  std::vector<std::int32_t> faces;
  for (const LogValue& value : seen[0].at("1.face")) {
    // std::get throws if the entry holds another type, so this also checks that the values stay
    // 32-bit integers.
    faces.push_back(std::get<std::int32_t>(value.value));
  }
  EXPECT_THAT(faces, ElementsAre(3, 5));
  EXPECT_EQ(seen[0].at("4.rects").size(), 2u);
  EXPECT_EQ(logLines().back(), "- {" + kHdLine + ",ft: [5,5,5],fc: 3,mt: [2]}");
}

TEST(FrameStatsHeaderTest, DescribesTheOutputAndWhereItWasRendered) {
  parallelsdk::xImageDesc output;
  output.width = 1280;
  output.height = 720;
  output.pixelSize = 4;
  output.format = parallelsdk::kFormatBGRA;
  const parallelsdk::xCPUDevice cpu(1);
  const test::FakeGpuDevice gpu;
  // The format is given as a number, so a change to the constant's value would show here.
  EXPECT_EQ(frameStatsHeader(output, cpu, 0), (FrameStatsHeader{1280, 720, 4, 0x3002, 0, 0}));
  EXPECT_EQ(frameStatsHeader(output, gpu, 2), (FrameStatsHeader{1280, 720, 4, 0x3002, 1, 2}));
}

TEST_F(FrameStatisticsTest, TheProcessWideStatisticsCountEveryRecordedFrame) {
  // Other tests in this process may have left frames in the shared statistics. Writing them out
  // first keeps them from being counted with the two frames below.
  flushFrameStatistics({});
  const std::size_t before = logLines().size();
  const FrameStatsHeader header{2, 2, 4, parallelsdk::kFormatRGBA, 0, 0};
  for (int i = 0; i < 2; ++i) {
    StatsClock::time_point start;
    markStartTime(start);
    recordFrameStatistics(header, {}, {}, start, {});
  }
  flushFrameStatistics({});
  const std::vector<std::string> lines = logLines();
  // One line only: two renderings of the empty value list are too few for a line of their own. The
  // real clock is used, so the pattern accepts any digits for the times.
  ASSERT_EQ(lines.size(), before + 1);
  const std::regex line(R"(- \{fs: \[2,2,4,rgba,cpu,cpu\],ft: \[\d+,\d+,\d+\],fc: 2\})");
  EXPECT_TRUE(std::regex_match(lines.back(), line)) << lines.back();
}

TEST_F(FrameStatisticsTest, ParameterKeysAreLoggedAsTheirNonZeroBytes) {
  // Bytes are read from the highest down and zero bytes are skipped wherever they stand:
  // 0x41004200 gives AB and 0x00700000 gives p. A key of zero is kept as an empty string.
  const std::uint32_t keys[] = {static_cast<std::uint32_t>(qv::util::fourCharCode("offp")),
                                0x00006162, 0x41004200, 0x00700000, 0};
  logParameterKeys(keys);
  EXPECT_THAT(logLines(), ElementsAre("- pkey: [offp,ab,AB,p,\"\"]"));
}

}  // namespace
}  // namespace pluginroot
