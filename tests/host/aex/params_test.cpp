// Copyright Quorvane. All rights reserved.
// The parameter layer against a small host: registration of every kind of entry, the index
// map, the three readers, the writers with their fixed-point round trip, the run-time
// choice lists and the enabled and hidden states in After Effects and Premiere.
#include "host/aex/params.h"

#include <gtest/gtest.h>

#include <string>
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

constexpr PF_Fixed kOne = 65536;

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
  mix.scale = 10.0f;
  ParamButton bump{.name = "Bump", .buttonText = "Bump it", .id = kBump};
  ParamGroup detail = makeGroupParam("Detail", kDetail, kDetailEnd, false,
                                     {makeValueParam("Level", kLevel, -5, 5, 0, kParamInt),
                                      makeChoiceParam("Style", kStyle, "X|Y", 2, -1), bump});
  detail.secret = true;
  return Params{{makeValueParam("Radius", kRadius, 0, 50, 10, kParamInt),
                 makeValueParam("Amount", kAmount, -5, 5, 1, kParamDouble),
                 makeValueParam("Strength", kStrength, 0, 100, 50, kParamDouble), mix,
                 makeValueParam("Active", kActive, 0, 1, 1, kParamBool),
                 makeValueParam("Preview", kPreview, 0, 1, 0, kParamBoolStatic),
                 makeChoiceParam("Mode", kMode, "A|B|C", 3, 1), detail,
                 makeChoiceParam("List", kList, "One|Two", 2, 0)}};
}

class AexParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tableSetup() = {};
    tableSetup().params = entryList();
    tableSetup().idLimit = kLimit;
  }

  // Registers the list and makes the host's parameter array from it.
  void registerAll() {
    ASSERT_EQ(setupParams(binding, &host.in, &host.out), PF_Err_NONE);
    host.adoptAdded();
  }

  FakeAeHost host;
  TableBinding binding;
};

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
  EXPECT_EQ(amount.valid_min, -5 * kOne);
  EXPECT_EQ(amount.valid_max, 5 * kOne);
  EXPECT_EQ(amount.slider_min, -5 * kOne);
  EXPECT_EQ(amount.slider_max, 5 * kOne);
  EXPECT_EQ(amount.value, kOne);
  EXPECT_EQ(amount.dephault, kOne);
  EXPECT_EQ(amount.precision, 1);
  EXPECT_EQ(amount.display_flags, 0);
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

TEST_F(AexParamsTest, RegistrationCutsNamesAndStopsAtTheFirstRefusal) {
  tableSetup().params = Params{{pluginroot::makeValueParam("A name far longer than the host keeps", 2, 0, 1, 0,
                                                           pluginroot::kParamInt),
                                pluginroot::makeValueParam("B", 3, 0, 1, 0, pluginroot::kParamInt),
                                pluginroot::makeValueParam("C", 4, 0, 1, 0, pluginroot::kParamInt)}};
  host.refuseAddAt = 2;
  EXPECT_EQ(setupParams(binding, &host.in, &host.out), PF_Err_OUT_OF_MEMORY);
  ASSERT_EQ(host.added.size(), 2u);
  EXPECT_STREQ(host.added[1].name, "A name far longer than the host");  // 31 characters
  EXPECT_EQ(host.out.num_params, 0);  // unchanged after a refusal

  const DescribedParams described = describeParams(&host.in, Params{});
  EXPECT_EQ(described.count, 0);
  EXPECT_EQ(described.error, PF_Err_NONE);
}

TEST_F(AexParamsTest, IndexMapGivesGroupsTwoIndices) {
  const ParamIndexMap expected{{kLimit, 1}, {kRadius, 2},  {kAmount, 3}, {kStrength, 4},   {kMix, 5},
                               {kActive, 6}, {kPreview, 7}, {kMode, 8},   {kDetail, 9},     {kLevel, 10},
                               {kStyle, 11}, {kBump, 12},   {kDetailEnd, 13}, {kList, 14}};
  EXPECT_EQ(buildIndexMap(aexParamList(binding)), expected);
}

TEST(AexSkinParamsTest, TheSettingsButtonOfTheSkinBindingIsIndexOneWithIdFortySeven) {
  const pluginroot::vlBase skin{{}};
  const Params list = aexParamList(skin);
  const auto& settings = std::get<ParamButton>(list.entries.front());
  EXPECT_EQ(settings.id, 47);
  EXPECT_EQ(settings.buttonText, "Settings");
  EXPECT_EQ(buildIndexMap(list).at(47), 1);
}

}  // namespace
}  // namespace video::aex
