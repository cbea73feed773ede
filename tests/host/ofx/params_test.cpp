// Copyright Quorvane. All rights reserved.
// The binding side of the parameter exchange: host names of ids, the factor rule of
// values read from the host, registration, records and the enabled and hidden walks.
#include "host/ofx/params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "host/ofx/probe_binding.h"

namespace video {
namespace {

using pluginroot::ParamChoice;
using pluginroot::ParamGroup;
using pluginroot::ParamValue;
using pluginroot::Params;
using pluginroot::ValueMap;
using qv::test::probe::ProbeBinding;
using qv::test::probe::ProbeRecord;
namespace probe = qv::test::probe;

// A getter over fixed host readings; names it does not hold read as no parameter.
ValueGetter readingsOf(std::map<std::string, ParamReading> readings) {
  // The map moves into the lambda, so the getter owns its readings and stays usable after the
  // caller's temporary map is gone.
  return [readings = std::move(readings)](const std::string& name) {
    const auto found = readings.find(name);
    return found == readings.end() ? ParamReading{} : found->second;
  };
}

// The range picks the factor for a float reading, and scale counts for wide ranges: 3.79 on
// 0..1000 with scale 10 becomes 37. Name and default stay unset, because these tests look a value
// up by its id.
ParamValue doubleEntry(std::int32_t id, std::int32_t min, std::int32_t max, float scale = 1.0f) {
  ParamValue entry;
  entry.id = id;
  entry.type = pluginroot::kParamDouble;
  entry.min = min;
  entry.max = max;
  entry.scale = scale;
  return entry;
}

// An index is read only after the full prefix, underscore included, at the very start of the name.
// Digits count up to the first other character, so "CODE_7y" gives 7, and 0 stands for no usable
// number.
TEST(ParamNamesTest, NamesAndIndicesOfIds) {
  EXPECT_EQ(codeName(12), "CODE_12");
  EXPECT_EQ(buttonName(12), "BTN_12");
  EXPECT_EQ(groupName(12), "GRP_12");

  const struct {
    const char* name;
    std::int32_t button;
    std::int32_t code;
  } cases[] = {
      {"CODE_12", 0, 12}, {"CODE_", 0, 0},     {"CODEX", 0, 0},    {"CODE_7y", 0, 7},
      {"BTN_3x", 3, 0},   {"BTN_1", 1, 0},     {"BTN_", 0, 0},     {"BTN", 0, 0},
      {"GRP_9", 0, 0},    {"XBTN_3", 0, 0},    {"BTN_-3", 0, 0},   {"CODE_0012", 0, 12},
      // Digits past the int32 range stop the number where it still fits.
      {"CODE_21474836479", 0, 2147483647},
  };
  // Each name goes through both parsers, so a button name must also give 0 as a code and the other
  // way round.
  for (const auto& c : cases) {
    EXPECT_EQ(buttonIndex(c.name), c.button) << c.name;
    EXPECT_EQ(codeIndex(c.name), c.code) << c.name;
  }
}

// Empty pieces are kept so that an option's position stays its index: in "A||B" the B is option 2,
// not 1. An empty text is still one option, an empty one.
TEST(ParamNamesTest, OptionTextsSplitAtEverySeparator) {
  EXPECT_EQ(splitOptions("None|White|Black"), (std::vector<std::string>{"None", "White", "Black"}));
  EXPECT_EQ(splitOptions("A||B"), (std::vector<std::string>{"A", "", "B"}));
  EXPECT_EQ(splitOptions("Only"), (std::vector<std::string>{"Only"}));
  EXPECT_EQ(splitOptions(""), (std::vector<std::string>{""}));
}

// The limits of the entry decide the factor, not the value read. With both limits inside -9..9 a
// float is multiplied by 100, then the fraction is cut toward zero: 0.257 gives 25.7 and then 25.
// At -10..9 the same -0.5 that gave -50 is cut to 0.
TEST(ReadParamValuesTest, DoublesWithinNineReachTheBindingInHundredths) {
  const struct {
    const char* what;
    ParamValue entry;
    ParamReading reading;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"0..1 in hundredths", doubleEntry(3, 0, 1), 0.257f, 25},
      // The product is a float: 0.29f x 100 rounds to 29 there (in double it is 28.99...).
      {"hundredths of a float", doubleEntry(3, 0, 1), 0.29f, 29},
      {"0..100 unchanged", doubleEntry(3, 0, 100), 37.9f, 37},
      {"-100..100 toward zero", doubleEntry(3, -100, 100), -37.9f, -37},
      {"-9..9 still small", doubleEntry(3, -9, 9), -0.5f, -50},
      {"-10..9 is wide", doubleEntry(3, -10, 9), -0.5f, 0},
      {"wide range by the entry's scale", doubleEntry(3, 0, 1000, 10.0f), 3.79f, 37},
      {"integer answers unchanged", doubleEntry(3, 0, 1), std::int32_t{7}, 7},
      {"no answer stores nothing", doubleEntry(3, 0, 1), std::monostate{}, std::nullopt},
      {"NaN reads as 0", doubleEntry(3, 0, 1), std::numeric_limits<float>::quiet_NaN(), 0},
      {"beyond int32 held at its end", doubleEntry(3, 0, 100), 1e20f, std::numeric_limits<std::int32_t>::max()},
      {"below int32 held at its end", doubleEntry(3, -100, 100), -1e20f, std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) {
    // The whole map is compared below, so a value stored under a wrong or extra id fails the case
    // too.
    const ValueMap values = readParamValues(readingsOf({{"CODE_3", c.reading}}), Params{{c.entry}});
    if (c.expected) {
      EXPECT_EQ(values, (ValueMap{{3, *c.expected}})) << c.what;
    } else {
      // An unanswered parameter must leave no key at all. A stored 0 would later overwrite the
      // default in the record.
      EXPECT_TRUE(values.empty()) << c.what;
    }
  }
}

// Two rules for repeated ids meet here: within one list the last entry wins, while an entry inside
// a group gives way to one already stored by the outer list.
TEST(ReadParamValuesTest, ChoicesGroupsAndRepeatedIds) {
  ParamChoice choice;
  choice.id = 4;
  ParamChoice floatChoice;
  floatChoice.id = 5;
  ParamGroup group;
  // The group's own id never becomes a key, although the getter below does answer for GRP_6.
  group.id = 6;
  // Inside the group: a second entry with id 3, which must not replace the outer one, and
  // a new id 7.
  group.children.entries = {doubleEntry(3, 0, 100), doubleEntry(7, 0, 100)};
  // The reading 0.25 tells the two entries apart: 0..100 would store 0, and 0..1 stores 25.
  ParamValue later = doubleEntry(8, 0, 100);
  ParamValue again = doubleEntry(8, 0, 1);  // the later entry with the same id overwrites
  const Params params{{doubleEntry(3, 0, 1), choice, floatChoice, group, later, again}};

  const ValueMap values = readParamValues(readingsOf({{"CODE_3", 0.5f},
                                                      {"CODE_4", std::int32_t{2}},
                                                      {"CODE_5", 1.0f},  // a choice's float is no index
                                                      {"CODE_7", 12.5f},
                                                      {"CODE_8", 0.25f},
                                                      {"GRP_6", std::int32_t{0}}}),
                                          params);
  // Id 3 is 50 by the outer 0..1 range, where the inner 0..100 would have given 0. Id 7 is 12.5
  // cut to 12, and id 5 is absent.
  EXPECT_EQ(values, (ValueMap{{3, 50}, {4, 2}, {7, 12}, {8, 25}}));
}

class ProbeParamsTest : public ::testing::Test {
 protected:
  // Events and the Grow press are global to the process, so without this a test could see the
  // longer List left by an earlier one.
  void SetUp() override { probe::reset(); }
  ProbeBinding binding{{}};
};

TEST_F(ProbeParamsTest, TheSettingsButtonComesFirst) {
  const Params top = topParams();
  ASSERT_EQ(top.entries.size(), 1u);
  // std::get throws if the first entry is of another kind, which fails the test as well.
  const auto& settings = std::get<pluginroot::ParamButton>(top.entries[0]);
  EXPECT_EQ(settings.id, kSettingsButtonId);
  EXPECT_EQ(settings.name, "Settings");
  EXPECT_EQ(settings.buttonText, "Settings");
  EXPECT_FALSE(settings.secret);
  EXPECT_TRUE(settings.enabled);
  ASSERT_TRUE(settings.action);
  // The action reports false here, unlike the actions of the probe's own buttons, which return
  // true.
  EXPECT_FALSE(settings.action(binding));
}

// A group is registered before its children, and the secret CODE_13 is registered like any other
// value. BTN_12 and BTN_14 leave gaps in the sequence.
TEST_F(ProbeParamsTest, RegistrationWalksValuesChoicesAndGroupsButNoButtons) {
  using Call = std::tuple<std::string, pluginroot::ParamType, pluginroot::ParamControlType>;
  std::vector<Call> calls;
  // Calls are counted from 1, after being stored, so refuseAt 0 never matches and accepts
  // everything.
  const auto recording = [&](std::size_t refuseAt) {
    return [&calls, refuseAt](const std::string& name, pluginroot::ParamType type,
                              pluginroot::ParamControlType control) {
      calls.emplace_back(name, type, control);
      return calls.size() != refuseAt;
    };
  };
  using namespace pluginroot;
  const std::vector<Call> all = {
      {"CODE_2", kParamInt, kControlValue},     {"CODE_3", kParamDouble, kControlValue},
      {"CODE_4", kParamDouble, kControlValue},  {"CODE_5", kParamPercent, kControlValue},
      {"CODE_6", kParamBool, kControlValue},    {"CODE_7", kParamBoolStatic, kControlValue},
      {"CODE_8", kParamInt, kControlChoice},    {"GRP_9", kParamInt, kControlGroup},
      {"CODE_10", kParamInt, kControlValue},    {"CODE_11", kParamInt, kControlChoice},
      {"CODE_13", kParamInt, kControlValue},    {"CODE_15", kParamInt, kControlChoice},
  };
  EXPECT_EQ(registerParams(binding, recording(0)), 0);
  EXPECT_EQ(calls, all);

  // The recorder refuses by the length of this list, so it has to start empty again for the eighth
  // call to be the refused one.
  calls.clear();
  // The eighth call is GRP_9. It is recorded and then refused, and the walk ends there without
  // reaching the children of the group.
  EXPECT_EQ(registerParams(binding, recording(8)), -1);
  EXPECT_EQ(calls, std::vector<Call>(all.begin(), all.begin() + 8));

  EXPECT_EQ(registerParams(binding, ParamRegistrar{}), -1);
}

TEST_F(ProbeParamsTest, ARecordHoldsTheDefaultsWithTheValuesRead) {
  // Without a getter there is no record at all, not one filled with defaults.
  EXPECT_EQ(loadInternalData(binding, ValueGetter{}), nullptr);

  const auto data = loadInternalData(binding, readingsOf({{"CODE_3", 0.257f},
                                                          {"CODE_4", 37.9f},
                                                          {"CODE_5", -37.9f},
                                                          {"CODE_10", std::int32_t{-4}},
                                                          {"CODE_15", std::int32_t{0}}}));
  ASSERT_NE(data, nullptr);
  // The record travels as an untyped pointer, so this cast must name the same type that ProbeData
  // allocates.
  const ProbeRecord& record = *static_cast<const ProbeRecord*>(data->record);
  EXPECT_EQ(record[probe::kFrames], 1);  // not read: the default
  // Amount has the range 0..1 and arrives in hundredths; Strength and Offset have wide ranges and
  // only lose their fraction.
  EXPECT_EQ(record[probe::kAmount], 25);
  EXPECT_EQ(record[probe::kStrength], 37);
  EXPECT_EQ(record[probe::kOffset], -37);
  EXPECT_EQ(record[probe::kLevel], -4);
  // The default of List is 1, so this 0 shows that a zero reading counts as a value and is not
  // taken for a missing one.
  EXPECT_EQ(record[probe::kList], 0);
  EXPECT_EQ(record[probe::kHidden], 3);
}

// A binding that refuses every value map.
class RefusingBinding : public ProbeBinding {
 public:
  RefusingBinding() : ProbeBinding({}) {}
  // Returning false is the whole difference from the probe binding; the defaults are still built
  // as usual.
  bool applyValueMap(void*, const ValueMap&, const Params&) override { return false; }
};

// When the values cannot be applied, the half-filled record is not handed out, and the state walk
// makes no call, so the host keeps the states it has.
TEST_F(ProbeParamsTest, ARefusedValueMapGivesNoRecord) {
  RefusingBinding refusing;
  EXPECT_EQ(loadInternalData(refusing, readingsOf({})), nullptr);
  bool called = false;
  applyParamStates(refusing, readingsOf({}), [&](const std::string&, bool) { called = true; },
                   [&](const std::string&, bool) { called = true; });
  EXPECT_FALSE(called);
}

// Mode is the only reading given, so the rest of the record holds defaults. An empty enabled list
// in a case means that only CODE_10 is checked for it.
TEST_F(ProbeParamsTest, StatesFollowTheRecordInListOrder) {
  using States = std::vector<std::pair<std::string, bool>>;
  const struct {
    std::int32_t mode;
    States enabled;
    States hidden;
  } cases[] = {
      {0,
       {{"CODE_2", true}, {"CODE_3", true}, {"CODE_4", true}, {"CODE_5", true}, {"CODE_6", true}, {"CODE_7", true},
        {"CODE_8", true}, {"GRP_9", true}, {"CODE_10", true}, {"CODE_11", true}, {"CODE_13", true}, {"CODE_15", true}},
       {{"GRP_9", false}}},
      {1, {}, {{"GRP_9", true}}},
      {2, {}, {{"GRP_9", false}}},
  };
  for (const auto& c : cases) {
    States enabled;
    States hidden;
    applyParamStates(
        binding, readingsOf({{"CODE_8", c.mode}}),
        [&](const std::string& name, bool state) { enabled.emplace_back(name, state); },
        [&](const std::string& name, bool state) { hidden.emplace_back(name, state); });
    if (!c.enabled.empty()) {
      EXPECT_EQ(enabled, c.enabled) << "mode " << c.mode;
    }
    // Only GRP_9 appears, because the probe gives no answer about hiding for any other id. Modes 0
    // and 2 still report false, which is what shows the group again after mode 1.
    EXPECT_EQ(hidden, c.hidden) << "mode " << c.mode;
    const std::pair<std::string, bool> levelOn{"CODE_10", true};
    // In mode 1 the level still reports enabled although its group is hidden, since the two states
    // are decided separately.
    const bool levelEnabled = std::find(enabled.begin(), enabled.end(), levelOn) != enabled.end();
    EXPECT_EQ(levelEnabled, c.mode != 2) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace video
