// Copyright Quorvane. All rights reserved.
// The parameter layer against a small host: registration of every kind of entry, the index
// map, the three readers, the writers with their fixed-point round trip, the run-time
// choice lists and the enabled and hidden states in After Effects and Premiere.
#include "host/aex/params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "effects/skin/skin_binding.h"
#include "host/aex/fake_ae_host.h"
#include "host/aex/table_binding.h"
#include "host/param_makers.h"

namespace video::aex {
namespace {

using pluginroot::float_t;
using pluginroot::HostValueMap;
using pluginroot::ParamButton;
using pluginroot::Params;
using pluginroot::ValueMap;
using qv::test::aex::FakeAeHost;
using qv::test::aex::recordOf;
using qv::test::aex::TableBinding;
using qv::test::aex::tableSetup;

// 1.0 in the host's 16.16 fixed point, so 2.5 is written 5 * kOne / 2 = 163840.
constexpr PF_Fixed kOne = 65536;

// Ids are the binding's names for its entries and differ from host indices: List has id 15 but
// index 14. kLimit lies one past the largest id and becomes the id of the Settings button, so a
// new entry must stay below it.
enum Id : std::int32_t {
  kRadius = 2,
  kAmount = 3,
  kStrength = 4,
  kMix = 5,
  kActive = 6,
  kPreview = 7,
  kMode = 8,
  kDetail = 9,
  kLevel = 10,
  kStyle = 11,
  kBump = 12,
  kDetailEnd = 13,
  kList = 15,
  kLimit = 16,
};

// Every kind of entry, with host indices 1 Settings, 2..8 the values and Mode, 9 the
// group's start, 10..12 its children, 13 its end and 14 List.
Params entryList() {
  using namespace pluginroot;
  ParamValue mix = makeValueParam("Mix", kMix, 0, 1000, 200, kParamPercent);
  // The record holds the host value times this scale: 37.5 in the host is 375 in the record. The
  // range and default given to the host are not scaled.
  mix.scale = 10.0f;
  ParamButton bump{.name = "Bump", .buttonText = "Bump it", .id = kBump};
  // The group takes two ids, one for its start and one for its end. Style's default of -1 marks a
  // list filled at run time, so it is registered without its text and with no choices, unlike Mode
  // and List.
  ParamGroup detail = makeGroupParam("Detail", kDetail, kDetailEnd, false,
                                     {makeValueParam("Level", kLevel, -5, 5, 0, kParamInt),
                                      makeChoiceParam("Style", kStyle, "X|Y", 2, -1), bump});
  // Hides the group from registration on; StatesHideStreamsInAfterEffectsOnly relies on this when
  // it shows the group again.
  detail.secret = true;
  return Params{{makeValueParam("Radius", kRadius, 0, 50, 10, kParamInt),
                 makeValueParam("Amount", kAmount, -5, 5, 1, kParamDouble),
                 makeValueParam("Strength", kStrength, 0, 100, 50, kParamDouble), mix,
                 makeValueParam("Active", kActive, 0, 1, 1, kParamBool),
                 makeValueParam("Preview", kPreview, 0, 1, 0, kParamBoolStatic),
                 makeChoiceParam("Mode", kMode, "A|B|C", 3, 1), detail,
                 makeChoiceParam("List", kList, "One|Two", 2, 0)}};
}

// The binding takes its entries and answers from the shared tableSetup, not from members of its
// own. A test can therefore change the setup after the binding exists, and SetUp has to clear what
// the test before it left there.
class AexParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tableSetup() = {};
    tableSetup().params = entryList();
    tableSetup().idLimit = kLimit;
  }

  // Registers the list and makes the host's parameter array from it.
  void registerAll() {
    // Registration only collects definitions in host.added; adoptAdded then turns them into the
    // array that host.params() hands to the readers and writers. Tests that use that array need
    // both steps.
    ASSERT_EQ(setupParams(binding, &host.in, &host.out), PF_Err_NONE);
    host.adoptAdded();
  }

  FakeAeHost host;
  TableBinding binding;
};

// Checks the definitions in the order they were added. Position 0 is the Settings button at host
// index 1, so a position here is the host index less one.
TEST_F(AexParamsTest, EveryKindOfEntryBecomesItsDefinition) {
  registerAll();
  ASSERT_EQ(host.added.size(), 14u);
  EXPECT_EQ(host.out.num_params, 15);  // the input layer and 14 definitions
  const auto& d = host.added;
  const auto& texts = host.addedTexts;

  const struct {
    std::size_t at;
    PF_ParamType type;
    A_long id;
    const char* name;
    PF_ParamFlags flags;
    PF_ParamUIFlags ui;
    const char* text;
  } cases[] = {
      {0, PF_Param_BUTTON, kLimit, "", PF_ParamFlag_SUPERVISE, 0, "Settings"},
      {1, PF_Param_SLIDER, kRadius, "Radius", PF_ParamFlag_SUPERVISE | PF_ParamFlag_COLLAPSE_TWIRLY, 0, ""},
      {2, PF_Param_FIX_SLIDER, kAmount, "Amount", PF_ParamFlag_COLLAPSE_TWIRLY, 0, ""},
      {3, PF_Param_FIX_SLIDER, kStrength, "Strength", PF_ParamFlag_COLLAPSE_TWIRLY, 0, ""},
      {4, PF_Param_FIX_SLIDER, kMix, "Mix", PF_ParamFlag_COLLAPSE_TWIRLY, 0, ""},
      {5, PF_Param_CHECKBOX, kActive, "Active", 0, 0, ""},
      {6, PF_Param_CHECKBOX, kPreview, " ", PF_ParamFlag_CANNOT_TIME_VARY, 0, "Preview"},
      {7, PF_Param_POPUP, kMode, "Mode", PF_ParamFlag_SUPERVISE, 0, "A|B|C"},
      {8, PF_Param_GROUP_START, kDetail, "Detail", PF_ParamFlag_START_COLLAPSED, PF_PUI_INVISIBLE, ""},
      {9, PF_Param_SLIDER, kLevel, "Level", PF_ParamFlag_SUPERVISE | PF_ParamFlag_COLLAPSE_TWIRLY, 0, ""},
      {10, PF_Param_POPUP, kStyle, "Style", PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY,
       PF_PUI_STD_CONTROL_ONLY, ""},
      {11, PF_Param_BUTTON, kBump, "", PF_ParamFlag_SUPERVISE, 0, "Bump it"},
      // The end of a hidden group carries no flags of its own.
      {12, PF_Param_GROUP_END, kDetailEnd, "", 0, 0, ""},
      {13, PF_Param_POPUP, kList, "List", PF_ParamFlag_SUPERVISE, 0, "One|Two"},
  };
  // The texts are kept beside the definitions: for a button or a static checkbox the text is the
  // visible label while the name is empty or a blank, and for a popup it is the list of choices.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(d[c.at].param_type, c.type);
    EXPECT_EQ(d[c.at].uu.id, c.id);
    EXPECT_STREQ(d[c.at].name, c.name);
    EXPECT_EQ(d[c.at].flags, c.flags);
    EXPECT_EQ(d[c.at].ui_flags, c.ui);
    EXPECT_EQ(texts[c.at], c.text);
  }

  // Integer sliders take the range as it is; doubles as whole numbers in 16.16.
  EXPECT_EQ(d[1].u.sd.valid_min, 0);
  EXPECT_EQ(d[1].u.sd.valid_max, 50);
  EXPECT_EQ(d[1].u.sd.slider_min, 0);
  EXPECT_EQ(d[1].u.sd.slider_max, 50);
  EXPECT_EQ(d[1].u.sd.value, 10);
  EXPECT_EQ(d[1].u.sd.dephault, 10);
  const auto& amount = d[2].u.fd;
  // The multiplication by kOne is the whole conversion: -5 becomes -327680. Amount's hundredths
  // belong to the record and do not show in the range.
  EXPECT_EQ(amount.valid_min, -5 * kOne);
  EXPECT_EQ(amount.valid_max, 5 * kOne);
  EXPECT_EQ(amount.slider_min, -5 * kOne);
  EXPECT_EQ(amount.slider_max, 5 * kOne);
  EXPECT_EQ(amount.value, kOne);
  EXPECT_EQ(amount.dephault, kOne);
  EXPECT_EQ(amount.precision, 1);
  EXPECT_EQ(amount.display_flags, 0);
  // Still 1000, although Mix has a scale of 10: the host sees the declared range, and the scale
  // applies when values are read or written.
  EXPECT_EQ(d[4].u.fd.valid_max, 1000 * kOne);
  EXPECT_EQ(d[4].u.fd.value, 200 * kOne);
  EXPECT_EQ(d[4].u.fd.display_flags, PF_ValueDisplayFlag_PERCENT);
  EXPECT_EQ(d[5].u.bd.value, 1);
  EXPECT_EQ(d[5].u.bd.dephault, 1);
  EXPECT_EQ(d[6].u.bd.value, 0);
  // Popups count from 1; a run-time list starts empty at 1.
  EXPECT_EQ(d[7].u.pd.value, 2);
  EXPECT_EQ(d[7].u.pd.dephault, 2);
  EXPECT_EQ(d[7].u.pd.num_choices, 3);
  EXPECT_EQ(d[10].u.pd.value, 1);
  EXPECT_EQ(d[10].u.pd.dephault, 1);
  EXPECT_EQ(d[10].u.pd.num_choices, 0);
}

// A refused entry must end registration with the host's error and leave num_params alone, so the
// host is not told of a partly registered list.
TEST_F(AexParamsTest, RegistrationCutsNamesAndStopsAtTheFirstRefusal) {
  tableSetup().params = Params{{pluginroot::makeValueParam("A name far longer than the host keeps", 2, 0, 1, 0,
                                                           pluginroot::kParamInt),
                                pluginroot::makeValueParam("B", 3, 0, 1, 0, pluginroot::kParamInt),
                                pluginroot::makeValueParam("C", 4, 0, 1, 0, pluginroot::kParamInt)}};
  // Counts from 0 with the Settings button first, so the button and the long name are added and B
  // is refused.
  host.refuseAddAt = 2;
  EXPECT_EQ(setupParams(binding, &host.in, &host.out), PF_Err_OUT_OF_MEMORY);
  ASSERT_EQ(host.added.size(), 2u);
  EXPECT_STREQ(host.added[1].name, "A name far longer than the host");  // 31 characters
  EXPECT_EQ(host.out.num_params, 0);  // unchanged after a refusal

  // An empty list describes nothing, not even a Settings button: the button comes from
  // aexParamList, which puts it in front of the binding's entries.
  const DescribedParams described = describeParams(&host.in, Params{});
  EXPECT_EQ(described.count, 0);
  EXPECT_EQ(described.error, PF_Err_NONE);
}

// The end of a group takes an index after its children, so Detail covers 9 to 13 and List lands on
// 14. If the end were not counted, each entry behind a group would be read and written one index
// too low.
TEST_F(AexParamsTest, IndexMapGivesGroupsTwoIndices) {
  const ParamIndexMap expected{{kLimit, 1}, {kRadius, 2},  {kAmount, 3}, {kStrength, 4},   {kMix, 5},
                               {kActive, 6}, {kPreview, 7}, {kMode, 8},   {kDetail, 9},     {kLevel, 10},
                               {kStyle, 11}, {kBump, 12},   {kDetailEnd, 13}, {kList, 14}};
  EXPECT_EQ(buildIndexMap(aexParamList(binding)), expected);
}

TEST(AexSkinParamsTest, TheSettingsButtonOfTheSkinBindingIsIndexOneWithIdFortySeven) {
  const pluginroot::vlBase skin{{}};
  const Params list = aexParamList(skin);
  // std::get throws if the first entry is of another kind, so the test also fails when something
  // is put ahead of the button.
  const auto& settings = std::get<ParamButton>(list.entries.front());
  EXPECT_EQ(settings.id, 47);
  EXPECT_EQ(settings.buttonText, "Settings");
  EXPECT_EQ(buildIndexMap(list).at(47), 1);
}

// Follows host values into the record: a fixed-point value is multiplied by its scale and cut to a
// whole number, and a popup loses one because the host counts from 1. Groups and buttons leave no
// value, and Preview keeps its registered 0.
TEST_F(AexParamsTest, ArrayValuesReachTheRecordScaled) {
  registerAll();
  host.param(2).u.sd.value = 7;
  host.param(3).u.fd.value = 5 * kOne / 2;           // 2.5 on -5..5: hundredths
  // Cut, not rounded: 37.75 gives 37 here, and 377.5 gives 377 for Mix below.
  host.param(4).u.fd.value = 37 * kOne + 3 * kOne / 4;  // 37.75 on 0..100 by scale 1
  host.param(5).u.fd.value = 37 * kOne + 3 * kOne / 4;  // 37.75 on 0..1000 by scale 10
  host.param(6).u.bd.value = 0;
  host.param(8).u.pd.value = 1;  // the first choice
  host.param(10).u.sd.value = -3;
  host.param(11).u.pd.value = 2;
  host.param(14).u.pd.value = 2;
  const ValueMap expected{{kRadius, 7}, {kAmount, 250}, {kStrength, 37}, {kMix, 377}, {kActive, 0},
                          {kPreview, 0}, {kMode, 0},     {kLevel, -3},   {kStyle, 1},  {kList, 1}};
  EXPECT_EQ(recordOf(readParamsFromArray(binding, &host.in, host.params())), expected);

  // A binding that refuses a value yields no record at all, so a caller gets null and not a
  // half-filled record.
  tableSetup().refuseValues = true;
  EXPECT_EQ(readParamsFromArray(binding, &host.in, host.params()), nullptr);
}

// This reader checks each parameter out of the host instead of using an array. One failed checkout
// costs that value alone; the rest still reach the record.
TEST_F(AexParamsTest, ReadingAtTimeLeavesOutFailedCheckoutsAndUnsetPopups) {
  registerAll();
  host.param(2).u.sd.value = 7;
  host.param(3).u.fd.value = -kOne / 2;
  // Taking one from 0 would put -1 in the record, so an unset popup is left out instead.
  host.param(8).u.pd.value = 0;  // no choice yet
  host.param(14).u.pd.value = 2;
  // Host indices, not ids: 4 is Strength and 10 is Level.
  host.failingCheckouts = {4, 10};
  const ValueMap record = recordOf(readParamsAtTime(binding, &host.in));
  EXPECT_EQ(record.at(kRadius), 7);
  EXPECT_EQ(record.at(kAmount), -50);
  EXPECT_EQ(record.at(kList), 1);
  EXPECT_FALSE(record.contains(kStrength));
  EXPECT_FALSE(record.contains(kLevel));
  EXPECT_FALSE(record.contains(kMode));
  // Every parameter checked out is checked in again; failed ones are not.
  const auto count = [&](const std::string& call) { return std::count(host.calls.begin(), host.calls.end(), call); };
  EXPECT_EQ(count("checkout 2"), 1);
  EXPECT_EQ(count("checkin 2"), 1);
  EXPECT_EQ(count("checkout 4"), 1);
  // A checkin without a successful checkout would leave the host's count of the two unbalanced.
  EXPECT_EQ(count("checkin 4"), 0);
}

// The reader callback is asked by host index and answers with a typed value. Floats are scaled as
// in the array reader, 2.5 to 250 and 37.75 to 37, but Mode's 2 stays 2, since here no one is
// taken off a choice. Indices without a type leave no entry.
TEST_F(AexParamsTest, PremiereValuesComeByTheirDeclaredType) {
  const auto reader = [](std::int32_t index) {
    PrParam param{};
    switch (index) {
      case 2: param.mType = kPrParamType_Int32; param.mInt32 = 9; break;
      case 3: param.mType = kPrParamType_Float32; param.mFloat32 = 2.5f; break;
      case 4: param.mType = kPrParamType_Float64; param.mFloat64 = 37.75; break;
      case 6: param.mType = kPrParamType_Bool; param.mBool = 1; break;
      case 8: param.mType = kPrParamType_Int32; param.mInt32 = 2; break;  // as it comes
      default: break;  // no type: no value
    }
    return param;
  };
  const ValueMap expected{{kRadius, 9}, {kAmount, 250}, {kStrength, 37}, {kActive, 1}, {kMode, 2}};
  EXPECT_EQ(recordOf(readParamsFromPremiere(binding, reader)), expected);
  // Without a callback there is nothing to ask, so the result is null, not an empty record.
  EXPECT_EQ(readParamsFromPremiere(binding, {}), nullptr);
}

// An integer is a record value and is divided by the entry's scale: 250 / 100 = 2.5 for Amount,
// 375 / 10 = 37.5 for Mix. A float_t can carry a fraction that an integer record value for
// Strength could not.
TEST_F(AexParamsTest, WrittenDoublesUndoTheReadScaleAndKeepTheirFraction) {
  const struct {
    const char* what;
    std::int32_t id;
    pluginroot::HostValue value;
    PF_Fixed fixed;
  } cases[] = {
      {"hundredths back to host units", kAmount, std::int32_t{250}, 5 * kOne / 2},
      {"negative hundredths", kAmount, std::int32_t{-125}, -5 * kOne / 4},
      {"a fraction is kept", kStrength, float_t{37.5f, 1.0f}, 37 * kOne + kOne / 2},
      {"the entry's own scale", kMix, std::int32_t{375}, 37 * kOne + kOne / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host for each case, so that neither a change flag nor an update from the case before
    // can satisfy the checks.
    FakeAeHost local;
    ASSERT_EQ(setupParams(binding, &local.in, &local.out), PF_Err_NONE);
    local.adoptAdded();
    const PF_ParamIndex index = buildIndexMap(aexParamList(binding)).at(c.id);
    // In userChange mode the value goes straight into the array and is marked as changed; nothing
    // is sent through the host's update call, which the last check of the loop confirms.
    EXPECT_TRUE(setParamValues(binding, ParamWriteMode::userChange, &local.in, local.params(), {{c.id, c.value}}));
    EXPECT_EQ(local.param(index).u.fd.value, c.fixed);
    EXPECT_EQ(local.param(index).uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
    EXPECT_TRUE(local.updates.empty());
  }
}

// Hundredths have no exact 16.16 form: 0.01 is 655.36 units. Cut to 655 it would read back as
// 0.9995 hundredths, which a reader that cuts turns into 0. Writer and reader have to agree on the
// rounding, so the test walks through whole ranges instead of a few samples.
TEST_F(AexParamsTest, EveryRecordValueSurvivesTheRoundTripThroughTheHost) {
  registerAll();
  // -5..5 in hundredths and 0..1000 by scale 10: what the binding writes it reads back.
  for (const auto& [id, low, high] : {std::tuple{kAmount, -500, 500}, std::tuple{kMix, 0, 10000}}) {
    for (std::int32_t value = low; value <= high; ++value) {
      // ASSERT stops at the first bad value; with EXPECT a rounding error could report thousands.
      ASSERT_TRUE(setParamValues(binding, ParamWriteMode::userChange, &host.in, host.params(), {{id, value}}));
      ASSERT_EQ(recordOf(readParamsFromArray(binding, &host.in, host.params())).at(id), value) << id << " " << value;
    }
  }
}

// In uiUpdate mode each value is sent as an update for its host index: Mode's 2 goes out as 3 and
// Style's 0 as 1. Entries that hold no value are passed over without making the call fail.
TEST_F(AexParamsTest, ValuesOfEveryKindAreWrittenInHostTerms) {
  registerAll();
  const HostValueMap values{{kRadius, 12}, {kActive, 0}, {kMode, 2}, {kStyle, 0}, {kBump, 5}, {kDetail, 1}, {99, 4}};
  ASSERT_TRUE(setParamValues(binding, ParamWriteMode::uiUpdate, &host.in, host.params(), values));
  // Buttons, groups and unknown ids are skipped; choices count from 1 in the host.
  ASSERT_EQ(host.updates.size(), 4u);
  EXPECT_EQ(host.updates[0].index, 2);
  EXPECT_EQ(host.updates[0].def.u.sd.value, 12);
  EXPECT_EQ(host.updates[1].index, 6);
  EXPECT_EQ(host.updates[1].def.u.bd.value, 0);
  EXPECT_EQ(host.updates[2].index, 8);
  EXPECT_EQ(host.updates[2].def.u.pd.value, 3);
  EXPECT_EQ(host.updates[3].index, 11);
  EXPECT_EQ(host.updates[3].def.u.pd.value, 1);
  // An empty map is a success that sends nothing.
  EXPECT_TRUE(setParamValues(binding, ParamWriteMode::uiUpdate, &host.in, host.params(), {}));
  EXPECT_EQ(host.updates.size(), 4u);

  // Without the parameter utilities the first update fails and ends the writing.
  host.missingSuites = {kPFParamUtilsSuite};
  EXPECT_FALSE(setParamValues(binding, ParamWriteMode::uiUpdate, &host.in, host.params(), values));
}

// A button's name is written straight into the array and marked as changed, while other entries go
// through an update. As in registration, a name is cut to 31 characters.
TEST_F(AexParamsTest, RenamingGoesThroughTheHostExceptForButtons) {
  registerAll();
  EXPECT_TRUE(setParamName(binding, ParamWriteMode::uiUpdate, &host.in, host.params(), kLimit, "Settings"));
  EXPECT_STREQ(host.param(1).name, "Settings");
  EXPECT_EQ(host.param(1).uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
  EXPECT_TRUE(host.updates.empty());

  EXPECT_TRUE(setParamName(binding, ParamWriteMode::uiUpdate, &host.in, host.params(), kRadius,
                           "A radius name longer than the host keeps"));
  ASSERT_EQ(host.updates.size(), 1u);
  EXPECT_EQ(host.updates[0].index, 2);
  EXPECT_STREQ(host.updates[0].def.name, "A radius name longer than the h");
  // An unknown id is a failure here, whereas setParamValues skips it.
  EXPECT_FALSE(setParamName(binding, ParamWriteMode::uiUpdate, &host.in, host.params(), 99, "x"));
}

// Only Style is sent at first, because Mode and List already got their choices at registration. A
// list goes out again when its text differs from the one sent last.
TEST_F(AexParamsTest, RunTimeChoiceListsAreFilledOnceAndWhenTheyChange) {
  registerAll();
  ASSERT_EQ(updateChoiceLists(binding, &host.in, host.params(), {}), PF_Err_NONE);
  ASSERT_EQ(host.updates.size(), 1u);
  EXPECT_EQ(host.updates[0].index, 11);
  EXPECT_EQ(host.updates[0].def.u.pd.num_choices, 2);
  EXPECT_EQ(host.updates[0].names, "X|Y");
  EXPECT_EQ(host.updates[0].def.u.pd.value, 1);

  // The same text again sends nothing.
  ASSERT_EQ(updateChoiceLists(binding, &host.in, host.params(), {{kStyle, 1}}), PF_Err_NONE);
  EXPECT_EQ(host.updates.size(), 1u);

  // A new text of the same length is sent, with the value the binding selects.
  auto& style = std::get<pluginroot::ParamChoice>(
      std::get<pluginroot::ParamGroup>(tableSetup().params.entries[7]).children.entries[1]);
  // Same length and same number of choices as before, so comparing either of those would miss the
  // change; the text itself must be compared.
  style.options = "X|Z";
  ASSERT_EQ(updateChoiceLists(binding, &host.in, host.params(), {{kStyle, 1}}), PF_Err_NONE);
  ASSERT_EQ(host.updates.size(), 2u);
  EXPECT_EQ(host.updates[1].names, "X|Z");
  EXPECT_EQ(host.updates[1].def.u.pd.value, 2);

  // The text has to change again, or there would be nothing to send and no need for the suite that
  // is taken away below.
  style.options = "X|Z|W";
  style.optionCount = 3;
  host.missingSuites = {kPFParamUtilsSuite};
  EXPECT_EQ(updateChoiceLists(binding, &host.in, host.params(), {}), A_Err_MISSING_SUITE);
}

TEST(AexStateFlagsTest, TheStateTable) {
  constexpr PF_ParamUIFlags D = PF_PUI_DISABLED;
  constexpr PF_ParamUIFlags I = PF_PUI_INVISIBLE;
  constexpr PF_ParamUIFlags keep = PF_PUI_STD_CONTROL_ONLY;  // other flags stay
  // An empty optional as input means the binding has no say on hiding; as a result it means the
  // flags are already right and no update is needed.
  const std::optional<bool> none;
  const struct {
    std::optional<bool> hidden;
    bool enabled;
    PF_ParamUIFlags before;
    std::optional<PF_ParamUIFlags> after;
  } rows[] = {
      {none, true, D | keep, keep},       {none, true, I, std::nullopt},     {none, false, keep, D | keep},
      {none, false, D | I, std::nullopt}, {none, false, I, D | I},
      {true, true, D, I},                 {true, true, 0, I},                {true, true, I | keep, std::nullopt},
      {true, true, D | I, I},
      {false, true, D, 0},                {false, true, I | keep, keep},     {false, true, 0, std::nullopt},
      {false, false, 0, D},               {false, false, D | I, D},          {false, false, D, std::nullopt},
      {false, false, I, D},
      {true, false, D, D | I},            {true, false, I, D | I},           {true, false, 0, D | I},
      {true, false, D | I | keep, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(stateUiFlags(row.hidden, row.enabled, row.before), row.after)
        << (row.hidden ? (*row.hidden ? "hidden" : "shown") : "no answer") << " enabled=" << row.enabled
        << " before=" << row.before;
  }
}

// Runs the same states in both applications. The flag updates must be identical, while the stream
// calls and the forced render belong to After Effects alone.
TEST_F(AexParamsTest, StatesHideStreamsInAfterEffectsOnly) {
  tableSetup().hidden = {{kRadius, true}, {kDetail, false}};
  tableSetup().disabled = {{kStrength, true}};
  for (const bool premiere : {false, true}) {
    SCOPED_TRACE(premiere ? "Premiere" : "After Effects");
    FakeAeHost local;
    ASSERT_EQ(setupParams(binding, &local.in, &local.out), PF_Err_NONE);
    local.adoptAdded();
    // Set after registration, so both runs start from the same definitions and only applying the
    // states sees the other application.
    if (premiere) local.in.appl_id = PF_APPL_ID_PREMIERE;
    // Index 9 is the start of the Detail group. The host has no stream for it, and applying the
    // states must succeed all the same.
    local.streamless = {9};
    EXPECT_EQ(applyParamStates(binding, &local.in, &local.out, local.params()), PF_Err_NONE);

    // Radius hidden, Strength disabled, the hidden group shown again.
    ASSERT_EQ(local.updates.size(), 3u);
    EXPECT_EQ(local.updates[0].index, 2);
    EXPECT_EQ(local.updates[0].def.ui_flags, PF_PUI_INVISIBLE);
    EXPECT_EQ(local.updates[1].index, 4);
    EXPECT_EQ(local.updates[1].def.ui_flags, PF_PUI_DISABLED);
    EXPECT_EQ(local.updates[2].index, 9);
    // The group was registered as invisible, so the binding's answer of false clears the bit and
    // needs an update.
    EXPECT_EQ(local.updates[2].def.ui_flags, 0);

    std::vector<std::string> aegp;
    for (const std::string& name : local.acquired) {
      if (name.starts_with("AEGP")) aegp.push_back(name);
    }
    if (premiere) {
      EXPECT_TRUE(aegp.empty());
      EXPECT_TRUE(local.calls.empty() || local.calls.front().starts_with("check"));
      EXPECT_EQ(local.out.out_flags & PF_OutFlag_FORCE_RERENDER, 0);
    } else {
      // The order shows the ownership: the effect is fetched once and disposed of last, and the
      // stream of index 2 is disposed of before the next one is asked for. Index 9 yields no
      // stream, so there is nothing to hide or dispose of. Strength is merely disabled, so its
      // stream is not touched.
      const std::vector<std::string> expected{"effect 77", "stream 2", "hide 2 1 flag=2 undoable=0",
                                              "dispose stream", "stream 9", "dispose effect"};
      EXPECT_EQ(local.calls, expected);
      EXPECT_NE(local.out.out_flags & PF_OutFlag_FORCE_RERENDER, 0);
    }
    // Every suite acquired was released.
    EXPECT_EQ(local.released, static_cast<int>(local.acquired.size()));
  }
}

// SetUp leaves the hidden and disabled answers empty, so the suite is required in After Effects
// even when the test has asked for no state. The error is passed on, not swallowed.
TEST_F(AexParamsTest, StatesWithoutTheAegpInterfaceFailInAfterEffects) {
  registerAll();
  host.missingSuites = {kAEGPPFInterfaceSuite};
  EXPECT_EQ(applyParamStates(binding, &host.in, &host.out, host.params()), A_Err_MISSING_SUITE);
}

}  // namespace
}  // namespace video::aex
