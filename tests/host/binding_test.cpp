// Copyright Quorvane. All rights reserved.
#include "host/binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/probe_binding.h"

namespace pluginroot {
namespace {

using test::ProbeBinding;
using test::ProbeRecord;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// Values and choices at the top, a button, and a group holding a further group.
Params nestedList() {
  // Built from the inside out, because each group is copied into its parent's entries and later
  // changes to it would not arrive there. Ids rise in walking order: 2, 3, 4, then group 5 with 6
  // and group 7, which holds 8 and 9. Both groups close at id 10.
  ParamGroup inner{.name = "Inner", .id = 7, .endId = 10};
  inner.children.entries = {
      ParamValue{
          .name = "Deep", .min = 0, .max = 1, .defaultValue = 1, .id = 8, .type = kParamBool},
      ParamButton{.name = "Apply", .buttonText = "Apply", .id = 9},
  };
  ParamGroup detail{.name = "Detail", .id = 5, .endId = 10};
  detail.children.entries = {
      ParamValue{.name = "Small",
                 .min = -9,
                 .max = 9,
                 .defaultValue = 4,
                 .id = 6,
                 .type = kParamDouble,
                 .secret = true},
      inner,
  };
  Params list;
  list.entries = {
      ParamValue{.name = "Amount", .min = 0, .max = 100, .defaultValue = 50, .id = 2},
      ParamChoice{.name = "Mode",
                  .options = "None|White|Black",
                  .optionCount = 3,
                  .defaultValue = 1,
                  .id = 3},
      ParamButton{
          .name = "Reset", .buttonText = "Reset", .id = 4, .action = [](vBase&) { return true; }},
      detail,
  };
  return list;
}

struct EntryState {
  bool enabled;
  bool secret;
  friend bool operator==(const EntryState&, const EntryState&) = default;
};

// Flattens the tree into one map by id. The generic visitor needs id, enabled and secret on every
// kind of entry, and a repeated id would silently overwrite the earlier state.
void collectStates(const Params& params, std::map<std::int32_t, EntryState>& states) {
  for (const Param& param : params.entries) {
    std::visit([&](const auto& entry) { states[entry.id] = {entry.enabled, entry.secret}; }, param);
    if (const auto* group = std::get_if<ParamGroup>(&param)) collectStates(group->children, states);
  }
}

std::map<std::int32_t, EntryState> statesOf(const Params& params) {
  std::map<std::int32_t, EntryState> states;
  collectStates(params, states);
  return states;
}

// The binding is built from globals and log and so must be declared after them. It is never
// started here: the parameter functions work without a running manager.
class BindingParamsTest : public ::testing::Test {
 protected:
  BindingGlobals globals;
  test::ProbeLog log;
  ProbeBinding binding{globals, log};
  ProbeRecord record{};
};

// Buttons 4 and 9 and groups 5 and 7 carry no value and are not mapped. The rest arrive depth
// first, in list order.
TEST_F(BindingParamsTest, ApplyParamsMapsTheDefaultsOfValuesAndChoicesAtEveryLevel) {
  binding.applyParams(&record, nestedList());

  EXPECT_THAT(binding.mapped, ElementsAre(Pair(2, 50), Pair(3, 1), Pair(6, 4), Pair(8, 1)));
  // The list in `mapped` shows the calls; these two lines show that the values also reach the
  // caller's record, from the top level and from the innermost group.
  EXPECT_EQ(record[2], 50);
  EXPECT_EQ(record[8], 1);
}

TEST_F(BindingParamsTest, ApplyParamsTakesEnabledAndHiddenStatesFromTheBindingAtEveryLevel) {
  // Group 7 is disabled, yet its child 9 stays enabled, while 8 is disabled only because it is
  // named itself. States are asked for by id and not inherited from the group.
  binding.disabled = {4, 7, 8};
  binding.hidden = {{3, true}, {5, false}, {9, true}};

  const Params refreshed = binding.applyParams(&record, nestedList());

  // Entry 6 starts secret and has no override; entry 5 has an override to visible.
  const std::map<std::int32_t, EntryState> expected{
      {2, {true, false}}, {3, {true, true}},   {4, {false, false}}, {5, {true, false}},
      {6, {true, true}},  {7, {false, false}}, {8, {false, false}}, {9, {true, true}},
  };
  EXPECT_EQ(statesOf(refreshed), expected);
}

TEST_F(BindingParamsTest, ApplyParamsRefreshesACopyAndKeepsTheButtonActions) {
  binding.disabled = {2, 9};
  const Params original = nestedList();

  const Params refreshed = binding.applyParams(&record, original);

  // The result must be a separate list: disabling entry 2 shows in the refreshed copy and not in
  // the original. The indexes 0, 1 and 2 follow the order in nestedList.
  EXPECT_TRUE(std::get<ParamValue>(original.entries[0]).enabled);
  EXPECT_FALSE(std::get<ParamValue>(refreshed.entries[0]).enabled);
  const auto& button = std::get<ParamButton>(refreshed.entries[2]);
  // Stops the test on an empty action, before the call below.
  ASSERT_TRUE(button.action);
  EXPECT_TRUE(button.action(binding));
  EXPECT_EQ(std::get<ParamChoice>(refreshed.entries[1]).options, "None|White|Black");
}

// `mapped` is a sequence and not a map, so a case also fixes the order of the mapping calls.
struct ValueMapCase {
  std::string name;
  ValueMap values;
  std::vector<std::pair<std::int32_t, std::int32_t>> mapped;
};

// Ids that are unknown or belong to buttons and groups are skipped without failing: the call
// returns true even when nothing was mapped. In the last case 12 is dropped and the others follow
// the list and not the order in which they were written.
TEST_F(BindingParamsTest, ApplyValueMapMapsTheValuesAndChoicesItNames) {
  const std::vector<ValueMapCase> cases{
      {"empty map", {}, {}},
      {"no parameter of the list", {{1, 3}, {12, 5}}, {}},
      {"button ids", {{4, 1}, {9, 1}}, {}},
      {"group ids", {{5, 1}, {7, 1}}, {}},
      {"every level in list order",
       {{8, 0}, {2, 70}, {3, 2}, {6, -3}, {12, 1}},
       {{2, 70}, {3, 2}, {6, -3}, {8, 0}}},
  };
  for (const ValueMapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One binding serves all cases, so calls from the previous case must be cleared.
    binding.mapped.clear();
    EXPECT_TRUE(binding.applyValueMap(&record, c.values, nestedList()));
    EXPECT_EQ(binding.mapped, c.mapped);
  }
}

TEST_F(BindingParamsTest, ApplyDependentParamsAddsNothingByDefault) {
  // Id 12 is in no entry of the list and still has to come through unchanged.
  const ValueMap values{{2, 70}, {12, 1}};
  EXPECT_EQ(binding.applyDependentParams(values, nestedList()), values);
}

TEST_F(BindingParamsTest, ControlChangedCallsAGivenSetterOnceWithAnEmptyMap) {
  std::vector<HostValueMap> calls;
  // The default reports true after handing the setter an empty map, and false for id 0 with an
  // empty setter. Both calls pass null data.
  EXPECT_TRUE(
      binding.controlChanged(3, nullptr, [&](const HostValueMap& v) { calls.push_back(v); }));
  EXPECT_THAT(calls, ElementsAre(IsEmpty()));

  EXPECT_FALSE(binding.controlChanged(0, nullptr, ValueSetter()));
}

}  // namespace
}  // namespace pluginroot
