// Copyright Quorvane. All rights reserved.
// The skin detection values of a run's result and the "mt" and "ms" entries a batch line
// makes of them, also as the batch line itself in the log.
#include "effects/skin/skin_statistics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/binding_log.h"

namespace pluginroot {
namespace {

using helper::LogEntry;
using helper::LogValue;

// A value list as text, the way the log writes it: [a,b,c]; a text as itself.
std::string text(const LogValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value.value)) return std::to_string(*number);
  if (const auto* word = std::get_if<std::string>(&value.value)) return "\"" + *word + "\"";
  const auto& items = std::get<LogValue::List>(value.value);
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + text(items[i]);
  return out + "]";
}

std::string text(const std::vector<LogEntry>& entries) {
  std::string out;
  for (const LogEntry& entry : entries) out += entry.key + "=" + text(entry.value) + " ";
  return out;
}

std::string text(const DetectionValues& values) {
  std::string out;
  for (const auto& [name, list] : values) out += name + "=" + text(LogValue(list)) + " ";
  return out;
}

model::Face face(std::int32_t x0, std::int32_t x1) {
  model::Face f;
  f.box = {x0, 10, x1, 90};
  return f;
}

TEST(SkinDetectionEntries, OneValuePerModelTimeAndFaceWidth) {
  vl::ResultData twoFaces;
  twoFaces.faceMilliseconds = 12;
  twoFaces.personMilliseconds = 30;
  twoFaces.featureMilliseconds = {7, 9};
  twoFaces.faces.faces = {face(100, 220), face(400, 480)};
  vl::ResultData noFaces;
  noFaces.faceMilliseconds = 11;

  struct Case {
    const char* name;
    std::optional<vl::ResultData> result;
    std::string want;
  };
  const Case cases[] = {
      {"two faces", twoFaces, "1.face=[12] 2.feat=[7,9] 3.human=[30] 4.rects=[120,80] "},
      {"no face", noFaces, "1.face=[11] 2.feat=[] 3.human=[0] 4.rects=[] "},
      {"no result", std::nullopt, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text(buildDetectionEntries(c.result)), c.want) << c.name;
}

TEST(SkinDetectionEntries, BatchEntriesAverageEachModelAndSpanTheFaceWidths) {
  struct Case {
    const char* name;
    DetectionValues merged;
    std::string want;
  };
  const Case cases[] = {
      // Two frames: face 12 and 15 ms, features 7, 9 and 8 ms, persons 30 and 0 ms (voted),
      // faces 120, 80 and 100 wide.
      {"two frames",
       {{"1.face", {12, 15}}, {"2.feat", {7, 9, 8}}, {"3.human", {30, 0}},
        {"4.rects", {120, 80, 100}}},
       "mt=[13,8,15] ms=[80,120,100] "},
      {"frames without faces",
       {{"1.face", {5}}, {"2.feat", {}}, {"3.human", {4}}, {"4.rects", {}}},
       "mt=[5,0,4] ms=[0,0,0] "},
      {"frames without a result", {}, "mt=[] ms=\"\" "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(formatDetectionEntries(c.merged)), c.want) << c.name << ": " << text(c.merged);
  }
}

class SkinStatisticsLogTest : public qv::test::BindingLogTest {
 protected:
  SkinStatisticsLogTest() : BindingLogTest("VVL") { helper::Logger::write_header("VVL", {}, {}); }

  void frame(const std::optional<vl::ResultData>& result) {
    const StatsClock::time_point start = now;
    now += std::chrono::milliseconds(40);
    statistics.record(header, buildDetectionEntries(result), {}, start, formatDetectionEntries);
  }

  const FrameStatsHeader header{320, 240, 4, parallelsdk::kFormatRGBA, 0, 0};
  StatsClock::time_point now{std::chrono::hours(2)};
  FrameStatistics statistics{[this] { return now; }};
};

TEST_F(SkinStatisticsLogTest, TheBatchLineEndsWithTheSkinEntries) {
  vl::ResultData result;
  result.faceMilliseconds = 20;
  result.personMilliseconds = 10;
  result.featureMilliseconds = {6};
  result.faces.faces = {face(0, 64)};
  frame(std::nullopt);
  statistics.flush(formatDetectionEntries);
  frame(result);
  frame(result);
  statistics.flush(formatDetectionEntries);

  const std::vector<std::string> lines = logLines();
  ASSERT_GE(lines.size(), 2u);
  // Each record's total starts with its first frame's own time, here 40 ms.
  EXPECT_EQ(lines[lines.size() - 2],
            "- {fs: [320,240,4,rgba,cpu,cpu],ft: [40,40,40],fc: 1,mt: [],ms: \"\"}");
  EXPECT_EQ(lines.back(),
            "- {fs: [320,240,4,rgba,cpu,cpu],ft: [40,40,40],fc: 2,mt: [20,6,10],ms: [64,64,64]}");
}

}  // namespace
}  // namespace pluginroot
