// Copyright Quorvane. All rights reserved.
// The instance side of the parameter exchange, on an effect instance of the probe binding
// in the in-process fake host: the binding's enabled and hidden states reaching the host,
// values the binding pushes, choice lists it changes, the Settings button, changes of
// other reasons, and names or types the host does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_data_root.h"
#include "app/video_application.h"
#include "host/ofx/probe_binding.h"
#include "ofx/api/ofx.h"
#include "ofx/fake_host.h"
#include "ofx/plugin_factory.h"
#include "support/temp_folder.h"

namespace {

using qv::test::ofx::FakeEffect;
using qv::test::ofx::FakeHost;
using qv::test::ofx::FakeParam;
using qv::test::ofx::FakeProps;
namespace probe = qv::test::probe;

// Counts the About dialogs the application opens and remembers their owner.
class RecordingDialogs : public ApplicationDialogs {
 public:
  void runAboutDialog(CVideoApplication&, CFakeWindow* owner, std::wstring_view) override {
    ++aboutDialogs;
    ownerGiven = owner != nullptr;
    ownerHandle = owner != nullptr ? owner->windowHandle() : nullptr;
  }

  int aboutDialogs = 0;
  bool ownerGiven = false;
  qv::platform::WindowHandle ownerHandle = nullptr;
};

class OfxParamsInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::reset();
    plugin = OfxGetPlugin(0);
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(host.load(plugin), kOfxStatOK);
    descriptor = host.makeDescriptor();
    FakeProps in;
    in.set(kOfxImageEffectPropContext, {std::string(kOfxImageEffectContextFilter)});
    ASSERT_EQ(host.call(plugin, kOfxActionDescribe, descriptor->handle()), kOfxStatOK);
    ASSERT_EQ(host.call(plugin, kOfxImageEffectActionDescribeInContext, descriptor->handle(), &in), kOfxStatOK);
  }

  void TearDown() override {
    if (instance) host.call(plugin, kOfxActionDestroyInstance, instance->handle());
    host.call(plugin, kOfxActionUnload, nullptr);
  }

  OfxStatus create() {
    instance = host.makeInstance(*descriptor);
    return host.call(plugin, kOfxActionCreateInstance, instance->handle());
  }

  // One instance-changed action for a parameter; the events it caused.
  std::vector<std::string> change(const std::string& name, const char* reason = kOfxChangeUserEdited,
                                  double time = 3) {
    const std::size_t before = probe::events().size();
    FakeProps in;
    in.set(kOfxPropType, {std::string(kOfxTypeParameter)});
    in.set(kOfxPropName, {name});
    in.set(kOfxPropChangeReason, {std::string(reason)});
    in.set(kOfxPropTime, {time});
    EXPECT_EQ(host.call(plugin, kOfxActionInstanceChanged, instance->handle(), &in), kOfxStatOK) << name;
    const std::vector<std::string> all = probe::events();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }

  FakeParam& param(const std::string& name) { return instance->param(name); }
  // -1 when the plug-in never set the property.
  int flag(const std::string& name, const char* property) {
    return param(name).props.has(property) ? param(name).props.get<int>(property) : -1;
  }
  std::vector<std::string> options(const std::string& name) {
    return param(name).props.strings(kOfxParamPropChoiceOption);
  }

  qv::test::TempFolder folder;
  qv::test::ScopedEnv appData{"QV_APPDATA_DIR", folder.path().string()};
  FakeHost host;
  OfxPlugin* plugin = nullptr;
  std::unique_ptr<FakeEffect> descriptor;
  std::unique_ptr<FakeEffect> instance;
};

// The events' kinds and ids, without their records.
std::vector<std::string> controlChanges(const std::vector<std::string>& events) {
  std::vector<std::string> ids;
  for (const std::string& event : events) {
    if (event.starts_with("controlChanged ")) ids.push_back(event.substr(0, event.find(" data=")));
  }
  return ids;
}

TEST_F(OfxParamsInstance, CreationAppliesTheBindingsInitialStates) {
  ASSERT_EQ(create(), kOfxStatOK);
  EXPECT_EQ(controlChanges(probe::events()), (std::vector<std::string>{"controlChanged id=0"}));
  for (const char* name : {"CODE_2", "CODE_8", "GRP_9", "CODE_10", "CODE_11", "CODE_13", "CODE_15"}) {
    EXPECT_EQ(flag(name, kOfxParamPropEnabled), 1) << name;
  }
  EXPECT_EQ(flag("GRP_9", kOfxParamPropSecret), 0);
  // Buttons and the secret entry have no state of the binding's.
  EXPECT_EQ(flag("BTN_12", kOfxParamPropEnabled), -1);
  EXPECT_EQ(flag("CODE_13", kOfxParamPropSecret), 1);
}

TEST_F(OfxParamsInstance, EnabledAndHiddenRepliesReachTheHost) {
  ASSERT_EQ(create(), kOfxStatOK);
  const struct {
    int mode;
    int levelEnabled;
    int detailSecret;
  } cases[] = {{1, 1, 1}, {2, 0, 0}, {0, 1, 0}, {2, 0, 0}, {1, 1, 1}};
  for (const auto& c : cases) {
    param("CODE_8").value = c.mode;
    const std::vector<std::string> events = change("CODE_8");
    ASSERT_EQ(controlChanges(events), (std::vector<std::string>{"controlChanged id=8"})) << c.mode;
    EXPECT_NE(events[0].find(",8:" + std::to_string(c.mode) + ","), std::string::npos) << events[0];
    EXPECT_EQ(flag("CODE_10", kOfxParamPropEnabled), c.levelEnabled) << "mode " << c.mode;
    EXPECT_EQ(flag("GRP_9", kOfxParamPropSecret), c.detailSecret) << "mode " << c.mode;
  }
}

TEST_F(OfxParamsInstance, ValuesPushedByAButtonAreWrittenAndRefreshOnce) {
  ASSERT_EQ(create(), kOfxStatOK);
  param("CODE_10").value = 2;
  const std::vector<std::string> events = change("BTN_12");
  EXPECT_EQ(controlChanges(events), (std::vector<std::string>{"controlChanged id=12", "controlChanged id=0"}));
  EXPECT_EQ(std::get<int>(param("CODE_10").value), 3);
  EXPECT_EQ(std::get<double>(param("CODE_3").value), 0.5);
  // The refresh after the push reads the written values.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[1].find(",3:50,"), std::string::npos) << events[1];
  EXPECT_NE(events[1].find(",10:3,"), std::string::npos) << events[1];
}

TEST_F(OfxParamsInstance, TheSettingsButtonOpensTheDialogAndReachesTheBinding) {
  ASSERT_EQ(create(), kOfxStatOK);
  auto dialogs = std::make_shared<RecordingDialogs>();
  ASSERT_NE(qv::app::application(), nullptr);
  qv::app::application()->setDialogs(dialogs);
  param("BTN_1").props.set(kOfxPropLabel, {std::string("Pressed")});

  const std::vector<std::string> events = change("BTN_1");
  EXPECT_EQ(dialogs->aboutDialogs, 1);
  EXPECT_TRUE(dialogs->ownerGiven);
  EXPECT_EQ(dialogs->ownerHandle, nullptr);
  // The binding's default reply pushes an empty map: no further refresh.
  EXPECT_EQ(controlChanges(events), (std::vector<std::string>{"controlChanged id=1"}));
  EXPECT_EQ(param("BTN_1").props.get<std::string>(kOfxPropLabel), "Settings");
}

TEST_F(OfxParamsInstance, OtherReasonsOnlyRecheckTheCachePreferenceAndRelabel) {
  ASSERT_EQ(create(), kOfxStatOK);
  auto dialogs = std::make_shared<RecordingDialogs>();
  qv::app::application()->setDialogs(dialogs);
  for (const char* reason : {kOfxChangePluginEdited, kOfxChangeTime}) {
    param("BTN_1").props.set(kOfxPropLabel, {std::string("Pressed")});
    EXPECT_TRUE(change("BTN_1", reason).empty()) << reason;
    EXPECT_TRUE(change("CODE_8", reason).empty()) << reason;
    EXPECT_EQ(param("BTN_1").props.get<std::string>(kOfxPropLabel), "Settings") << reason;
  }
  EXPECT_EQ(dialogs->aboutDialogs, 0);

  // With the memory cache turned off, every change lets the binding drop its caches.
  CPreferences preferences = qv::app::application()->copyPreferences();
  qv::test::setPreference(preferences, prMc, 0);
  qv::app::application()->setPreferences(preferences);
  EXPECT_EQ(change("CODE_8", kOfxChangePluginEdited), (std::vector<std::string>{"setupCaches memoryCache=0"}));
  const std::vector<std::string> edited = change("CODE_8");
  ASSERT_FALSE(edited.empty());
  EXPECT_EQ(edited.back(), "setupCaches memoryCache=0");
}

TEST_F(OfxParamsInstance, ChoiceListsFollowTheBinding) {
  ASSERT_EQ(create(), kOfxStatOK);
  EXPECT_EQ(options("CODE_15"), (std::vector<std::string>{"One", "Two"}));
  param("CODE_15").value = 0;
  // Grow lengthens the list; with the edit's time the value returns to the default although
  // index 0 is still an option.
  EXPECT_EQ(controlChanges(change("BTN_14")),
            (std::vector<std::string>{"controlChanged id=14", "controlChanged id=0"}));
  EXPECT_EQ(options("CODE_15"), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(std::get<int>(param("CODE_15").value), 1);
  // Nothing more changes on the next edit.
  param("CODE_15").value = 2;
  EXPECT_EQ(controlChanges(change("CODE_15")), (std::vector<std::string>{"controlChanged id=15"}));
  EXPECT_EQ(std::get<int>(param("CODE_15").value), 2);
  EXPECT_EQ(options("CODE_11"), (std::vector<std::string>{"A", "", "B"}));
}

TEST_F(OfxParamsInstance, NamesTheInstanceDoesNotHaveAreNoFault) {
  ASSERT_EQ(create(), kOfxStatOK);
  // A code the binding has no entry for still reaches it; a button id likewise.
  EXPECT_EQ(controlChanges(change("CODE_99")), (std::vector<std::string>{"controlChanged id=99"}));
  EXPECT_EQ(controlChanges(change("BTN_77")), (std::vector<std::string>{"controlChanged id=77"}));
  EXPECT_TRUE(controlChanges(change("Unrelated")).empty());
}

// A host that holds CODE_4 as another type than the binding's entry: registration stops
// there, creation still succeeds, and the parameters after it are neither read nor set.
TEST_F(OfxParamsInstance, AParameterOfAnotherTypeEndsTheLinkingThere) {
  FakeParam& strength = *descriptor->params.at("CODE_4");
  strength.props.set(kOfxParamPropType, {std::string(kOfxParamTypeInteger)});
  strength.props.set(kOfxParamPropDefault, {50});
  ASSERT_EQ(create(), kOfxStatOK);

  EXPECT_EQ(flag("CODE_3", kOfxParamPropEnabled), 1);
  EXPECT_EQ(flag("CODE_4", kOfxParamPropEnabled), -1);
  EXPECT_EQ(flag("CODE_10", kOfxParamPropEnabled), -1);
  param("CODE_3").value = 0.75;
  param("CODE_10").value = 4;
  param("CODE_8").value = 2;
  const std::vector<std::string> events = change("CODE_8");
  ASSERT_EQ(events.size(), 1u);
  // CODE_3 is read; CODE_8 and CODE_10 are not linked and keep their defaults.
  EXPECT_NE(events[0].find("3:75,4:50,5:0,6:1,7:0,8:0,10:0,"), std::string::npos) << events[0];
}

}  // namespace
