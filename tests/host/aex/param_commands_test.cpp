// Copyright Quorvane. All rights reserved.
// The two parameter commands through the host object that a registered build makes.
#include "host/aex/param_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/aex/fake_ae_host.h"
#include "host/aex/params.h"
#include "host/aex/registration.h"
#include "host/aex/table_binding.h"
#include "host/param_makers.h"

namespace video {
namespace {

using pluginroot::Params;
using qv::test::aex::FakeAeHost;
using qv::test::aex::TableBinding;
using qv::test::aex::tableSetup;

enum Id : std::int32_t { kRadius = 2, kStyle = 3, kBump = 4, kLimit = 5 };

std::unique_ptr<pluginroot::vBase> makeTable(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<TableBinding>(std::move(host));
}

const qv::AexPluginBuild kTableBuild{
    .effect = {"Table", "QV_TABLE", "Quorvane", 0, ""},
    .product = qv::app::kNoiseProduct,
    .catalogue = {},
    .makeBinding = &makeTable,
};

// Host indices: 1 Settings, 2 Radius, 3 Style (filled at run time), 4 Bump.
class ParamCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qv::registerAexPlugin(kTableBuild); }

  void SetUp() override {
    tableSetup() = {};
    tableSetup().params = Params{{pluginroot::makeValueParam("Radius", kRadius, 0, 50, 10, pluginroot::kParamInt),
                                  pluginroot::makeChoiceParam("Style", kStyle, "X|Y", 2, -1),
                                  pluginroot::ParamButton{.name = "Bump", .buttonText = "Bump", .id = kBump}}};
    tableSetup().idLimit = kLimit;
    const TableBinding binding;
    ASSERT_EQ(aex::setupParams(binding, &host.in, &host.out), PF_Err_NONE);
    host.adoptAdded();
  }

  std::vector<std::string>& events() { return tableSetup().events; }

  FakeAeHost host;
};

TEST_F(ParamCommandsTest, TheSettingsButtonOpensTheDialogAndNeverReachesTheBinding) {
  const PF_UserChangedParamExtra extra{1};
  EXPECT_EQ(UserChangedParam(&host.in, &host.out, host.params(), &extra), PF_Err_NONE);
  EXPECT_TRUE(events().empty());
  // The About command nudges the button so that the host renders again.
  ASSERT_EQ(host.updates.size(), 1u);
  EXPECT_EQ(host.updates[0].index, 1);
  EXPECT_EQ(host.updates[0].def.uu.change_flags & 0x400001, 0x400001);
}

TEST_F(ParamCommandsTest, OtherChangesReachTheBindingAndItsValuesGoIntoTheArray) {
  tableSetup().pushed = {{kRadius, 20}, {kStyle, 1}};
  for (const PF_ParamIndex index : {2, 4}) {
    const PF_UserChangedParamExtra extra{index};
    EXPECT_EQ(UserChangedParam(&host.in, &host.out, host.params(), &extra), PF_Err_NONE);
  }
  EXPECT_EQ(events(), (std::vector<std::string>{"changed 2 record=1", "changed 4 record=1"}));
  EXPECT_EQ(host.param(2).u.sd.value, 20);
  EXPECT_EQ(host.param(2).uu.change_flags, PF_ChangeFlag_CHANGED_VALUE);
  // The run-time list was filled first (once), then its value set straight in the array.
  ASSERT_EQ(host.updates.size(), 1u);
  EXPECT_EQ(host.updates[0].index, 3);
  EXPECT_EQ(host.updates[0].names, "X|Y");
  EXPECT_EQ(host.param(3).u.pd.value, 2);
  EXPECT_EQ(host.param(3).u.pd.num_choices, 2);
}

TEST_F(ParamCommandsTest, UnknownIndicesAndMissingBlocksChangeNothing) {
  const PF_UserChangedParamExtra extra{9};
  EXPECT_EQ(UserChangedParam(&host.in, &host.out, host.params(), &extra), PF_Err_NONE);
  EXPECT_EQ(UserChangedParam(&host.in, &host.out, host.params(), nullptr), PF_Err_NONE);
  const PF_UserChangedParamExtra known{2};
  EXPECT_EQ(UserChangedParam(nullptr, &host.out, host.params(), &known), PF_Err_NONE);
  EXPECT_EQ(UpdateParameterUI(nullptr, &host.out, host.params(), nullptr), PF_Err_UNRECOGNIZED_PARAM_TYPE);
  EXPECT_EQ(UpdateParameterUI(&host.in, nullptr, host.params(), nullptr), PF_Err_UNRECOGNIZED_PARAM_TYPE);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(host.updates.empty());
}

TEST_F(ParamCommandsTest, UpdatingTheInterfaceRefreshesValuesListsAndStates) {
  tableSetup().pushed = {{kRadius, 30}};
  tableSetup().hidden = {{kRadius, true}};
  EXPECT_EQ(UpdateParameterUI(&host.in, &host.out, host.params(), nullptr), PF_Err_NONE);
  EXPECT_EQ(host.out.out_flags & (PF_OutFlag_REFRESH_UI | PF_OutFlag_FORCE_RERENDER),
            PF_OutFlag_REFRESH_UI | PF_OutFlag_FORCE_RERENDER);
  EXPECT_STREQ(host.param(1).name, "Settings");
  // No application, so the memory cache counts as off and the caches are dropped.
  EXPECT_EQ(events(), (std::vector<std::string>{"setupCaches 0", "changed 0 record=1"}));
  // The list, the pushed value, then Radius hidden; its stream too in After Effects.
  ASSERT_EQ(host.updates.size(), 3u);
  EXPECT_EQ(host.updates[0].index, 3);
  EXPECT_EQ(host.updates[1].index, 2);
  EXPECT_EQ(host.updates[1].def.u.sd.value, 30);
  EXPECT_EQ(host.updates[2].index, 2);
  EXPECT_EQ(host.updates[2].def.ui_flags, PF_PUI_INVISIBLE);
  EXPECT_EQ(host.param(2).u.sd.value, 30);
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "hide 2 1 flag=2 undoable=0"), host.calls.end());

  // A second update with nothing new sends nothing to the host.
  host.updates.clear();
  EXPECT_EQ(UpdateParameterUI(&host.in, &host.out, host.params(), nullptr), PF_Err_NONE);
  ASSERT_EQ(host.updates.size(), 1u);  // the pushed value only
  EXPECT_EQ(host.updates[0].index, 2);
}

}  // namespace
}  // namespace video
