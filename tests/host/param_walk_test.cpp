// Copyright Quorvane. All rights reserved.
// Finding entries by id, the linked walk and the read scale of doubles read in double.
#include "host/param_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/param_makers.h"

namespace pluginroot {
namespace {

std::int32_t idOf(const Param* param) {
  return param == nullptr ? -1 : std::visit([](const auto& entry) { return entry.id; }, *param);
}

// Value 2, group 3..9 holding value 4, button 5 and an inner group 6..8 holding choice 7;
// then a second value with id 4, which the group's member shadows.
Params nestedList() {
  ParamButton button;
  button.id = 5;
  return Params{{makeValueParam("a", 2, 0, 10, 0, kParamInt),
                 makeGroupParam("g", 3, 9, false,
                                {makeValueParam("b", 4, 0, 10, 0, kParamInt), button,
                                 makeGroupParam("h", 6, 8, false, {makeChoiceParam("c", 7, "X|Y", 2, 0)})}),
                 makeValueParam("late", 4, 0, 1, 0, kParamDouble)}};
}

TEST(FindParamByIdTest, DepthFirstInListOrder) {
  const Params params = nestedList();
  for (const std::int32_t id : {2, 3, 4, 5, 6, 7}) EXPECT_EQ(idOf(findParamById(params, id)), id) << id;
  // A group's end id names no entry; neither does an id never used.
  EXPECT_EQ(findParamById(params, 8), nullptr);
  EXPECT_EQ(findParamById(params, 42), nullptr);
  // The group's member comes before the later top-level entry of the same id.
  EXPECT_EQ(std::get<ParamValue>(*findParamById(params, 4)).name, "b");
  EXPECT_TRUE(std::holds_alternative<ParamGroup>(*findParamById(params, 6)));
}

TEST(WalkLinkedTest, SkipsButtonsVisitsGroupsBeforeChildrenAndStops) {
  std::vector<std::int32_t> seen;
  EXPECT_TRUE(walkLinked(nestedList(), [&](const auto& entry) {
    seen.push_back(entry.id);
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{2, 3, 4, 6, 7, 4}));

  seen.clear();
  EXPECT_FALSE(walkLinked(nestedList(), [&](const auto& entry) {
    seen.push_back(entry.id);
    return entry.id != 4;
  }));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{2, 3, 4}));
}

TEST(ReadParamValuesTest, DoubleReadingsTakeTheReadScaleInDouble) {
  const auto entry = [](std::int32_t min, std::int32_t max, float scale) {
    ParamValue value = makeValueParam("d", 3, min, max, 0, kParamDouble);
    value.scale = scale;
    return value;
  };
  const struct {
    const char* what;
    ParamValue entry;
    double reading;
    std::int32_t expected;
  } cases[] = {
      {"-5..5 in hundredths", entry(-5, 5, 1.0f), 2.5, 250},
      {"-5..5 negative toward zero", entry(-5, 5, 1.0f), -2.555, -255},
      {"0..100 by its scale 1", entry(0, 100, 1.0f), 37.75, 37},
      {"0..1000 by its scale 10", entry(0, 1000, 10.0f), 37.75, 377},
      // 0.29 is not exact in binary; in double the product stays below 29.
      {"double arithmetic", entry(0, 1, 1.0f), 0.29, 28},
  };
  for (const auto& c : cases) {
    const ValueMap values = readParamValues([&](std::int32_t) { return ParamReading{c.reading}; }, Params{{c.entry}});
    EXPECT_EQ(values, (ValueMap{{3, c.expected}})) << c.what;
  }
}

}  // namespace
}  // namespace pluginroot
