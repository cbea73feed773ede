// Copyright Quorvane. All rights reserved.
// Enumeration, action dispatch and the mapping of every failure to a status code.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "ofx/ofx_fixture.h"
#include "support/temp_folder.h"

namespace qv::test::ofx {
namespace {

// Drives the plug-ins linked into the test program as a host would, through OfxGetPlugin and
// mainEntry, and checks the status codes and output properties that come back. Most tests set a
// function on probe(), create an instance, and send an action whose handling calls that function
// with the live effect. The test can thus inject a failure or record the arguments received. Hooks
// that shape the description or construction must be set before create(), while the others can be
// swapped between calls on the same instance.
TEST(OfxEnumeration, ListsEveryFactoryWithItsIdentity) {
  ASSERT_EQ(OfxGetNumberOfPlugins(), 2);
  struct Expected {
    const char* id;
    unsigned int major, minor;
  };
  // The array order is the enumeration order, so exchanging the two factories fails as surely as a
  // wrong version does.
  const Expected expected[] = {{kProbeId, 2, 5}, {kQuietId, 1, 0}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    OfxPlugin* plugin = OfxGetPlugin(i);
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(plugin->apiVersion, 1);
    EXPECT_STREQ(plugin->pluginIdentifier, expected[i].id);
    EXPECT_EQ(plugin->pluginVersionMajor, expected[i].major);
    EXPECT_EQ(plugin->pluginVersionMinor, expected[i].minor);
    EXPECT_NE(plugin->setHost, nullptr);
    EXPECT_NE(plugin->mainEntry, nullptr);
    EXPECT_EQ(OfxGetPlugin(i), plugin) << "a second enumeration gives the same plug-in";
  }
  // mainEntry receives no plug-in argument, so a separate function per plug-in is what tells the
  // calls apart.
  EXPECT_NE(OfxGetPlugin(0)->mainEntry, OfxGetPlugin(1)->mainEntry);
  // Valid indices are 0 and 1. The values on either side must give null and not an out-of-range
  // entry.
  EXPECT_EQ(OfxGetPlugin(-1), nullptr);
  EXPECT_EQ(OfxGetPlugin(2), nullptr);
}

TEST(OfxLoad, NeedsThePropertyImageEffectAndParameterSuites) {
  struct Case {
    const char* missing;
    OfxStatus expected;
  };
  // A host without the property, image-effect or parameter suite is refused at load. The
  // multi-thread and message suites are optional, and loading succeeds without them.
  const Case cases[] = {
      {kOfxPropertySuite, kOfxStatErrMissingHostFeature},  {kOfxImageEffectSuite, kOfxStatErrMissingHostFeature},
      {kOfxParameterSuite, kOfxStatErrMissingHostFeature}, {kOfxMultiThreadSuite, kOfxStatOK},
      {kOfxMessageSuite, kOfxStatOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // FakeHost allows one object at a time, so it lives inside the loop and is gone before the
    // next case builds its own.
    FakeHost host;
    // The name must be in the set before load, because fetchSuite consults it whenever the plug-in
    // asks for a suite.
    host.missingSuites.insert(c.missing);
    EXPECT_EQ(host.load(pluginById(kProbeId)), c.expected);
  }
}

TEST(OfxLoad, AnActionBeforeLoadIsAMissingHostFeature) {
  FakeHost host;
  OfxPlugin* plugin = pluginById(kProbeId);
  // Calls setHost directly because host.load would also send the load action, and the test needs a
  // plug-in that knows its host but has not been loaded.
  plugin->setHost(host.ofxHost());
  auto descriptor = host.makeDescriptor();
  EXPECT_EQ(host.call(plugin, kOfxActionDescribe, descriptor->handle()), kOfxStatErrMissingHostFeature);
}

using OfxDispatch = OfxFixture;

// Every way an action can fail, thrown from inside the render action.
TEST_F(OfxDispatch, FailuresInAnActionBecomeStatusCodes) {
  // The "wrong parameter type" case needs a parameter that exists but is not an integer. It has to
  // be defined before create() for the instance to receive it.
  probe().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    desc.defineDoubleParam("gain");
  };
  ASSERT_EQ(create(), kOfxStatOK);
  struct Case {
    const char* what;
    std::function<void(ProbeEffect&)> fail;
    OfxStatus expected;
  };
  // Some of these codes start in the fake suites and must arrive unchanged: a missing property
  // gives kOfxStatErrUnknown, a string read as an int gives kOfxStatErrValue, and index 3 of a
  // one-value property gives kOfxStatErrBadIndex. The wrong parameter type is different: the fake
  // hands out the handle whatever the type, so the support layer has to notice the mismatch
  // itself, and that ends as kOfxStatFailed.
  const Case cases[] = {
      {"suite status", [](ProbeEffect&) { throw OFX::Exception::Suite(kOfxStatErrValue); }, kOfxStatErrValue},
      {"missing host feature", [](ProbeEffect&) { throw OFX::Exception::HostInadequate("no GPU"); },
       kOfxStatErrMissingHostFeature},
      {"allocation", [](ProbeEffect&) { throw std::bad_alloc(); }, kOfxStatErrMemory},
      {"standard exception", [](ProbeEffect&) { throw std::runtime_error("broken"); }, kOfxStatFailed},
      {"not an exception class", [](ProbeEffect&) { throw 42; }, kOfxStatFailed},
      {"unknown property", [](ProbeEffect& e) { e.getPropertySet().getString("OfxNoSuchProperty"); },
       kOfxStatErrUnknown},
      {"property of another type", [](ProbeEffect& e) { e.getPropertySet().getInt(kOfxImageEffectPropContext); },
       kOfxStatErrValue},
      {"index past the end", [](ProbeEffect& e) { e.getPropertySet().getString(kOfxImageEffectPropContext, 3); },
       kOfxStatErrBadIndex},
      {"unknown parameter", [](ProbeEffect& e) { e.fetchIntParam("nothing"); }, kOfxStatErrUnknown},
      {"wrong parameter type", [](ProbeEffect& e) { e.fetchIntParam("gain"); }, kOfxStatFailed},
      {"unknown clip", [](ProbeEffect& e) { e.fetchClip("Matte"); }, kOfxStatErrUnknown},
  };
  // Time and render window are complete, so the status under test comes from the hook and not from
  // reading the arguments.
  FakeProps args;
  args.set(kOfxPropTime, {0.0});
  args.set(kOfxImageEffectPropRenderWindow, {0, 0, 4, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hook refers to the loop's current case, so it is replaced on each pass and removed once
    // the loop is done.
    probe().render = [&](ProbeEffect& e, const OFX::RenderArguments&) { c.fail(e); };
    EXPECT_EQ(call(kOfxImageEffectActionRender, *instance, &args), c.expected);
  }
  // The instance survives every failure.
  probe().render = nullptr;
  EXPECT_EQ(call(kOfxImageEffectActionRender, *instance, &args), kOfxStatOK);
}

TEST_F(OfxDispatch, ActionsNobodyHandlesAreLeftToTheHost) {
  ASSERT_EQ(create(), kOfxStatOK);
  // The list mixes standard actions that have no hook set with a name that does not exist. Both
  // get kOfxStatReplyDefault, which tells the host to apply its own default behaviour.
  for (const char* action : {kOfxImageEffectActionGetRegionOfDefinition, kOfxImageEffectActionGetClipPreferences,
                             kOfxActionBeginInstanceChanged, kOfxActionSyncPrivateData, "OfxActionNoSuchThing"}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(call(action, *instance), kOfxStatReplyDefault);
  }
  // A null action name is an error, unlike an unknown one.
  EXPECT_EQ(host.call(plugin, nullptr, instance->handle()), kOfxStatErrUnknown);
}

TEST_F(OfxDispatch, InstanceActionsOnAHandleWithoutInstanceAreBadHandles) {
  auto descriptor = describe();
  // makeInstance stores a null kOfxPropInstanceData and the create action is not sent, so the
  // handle is valid for the host but has no effect object behind it. Destroying it must be refused
  // too.
  auto bare = host.makeInstance(*descriptor);
  for (const char* action : {kOfxImageEffectActionRender, kOfxActionPurgeCaches, kOfxActionBeginInstanceEdit,
                             kOfxActionInstanceChanged, kOfxImageEffectActionIsIdentity,
                             kOfxImageEffectActionGetFramesNeeded, kOfxActionDestroyInstance}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(call(action, *bare), kOfxStatErrBadHandle);
  }
}

TEST_F(OfxDispatch, CreateAndDestroyKeepTheInstanceBehindTheHandle) {
  int purged = 0, edits = 0;
  probe().purgeCaches = [&](ProbeEffect&) { ++purged; };
  probe().beginEdit = [&](ProbeEffect&) { ++edits; };
  ASSERT_EQ(create(), kOfxStatOK);
  // The property holds a void pointer, which can be cast back only to the type it was made from.
  // The cast pins that type to OFX::ImageEffect, whose address could differ from the derived
  // object's.
  EXPECT_EQ(instance->props.get<void*>(kOfxPropInstanceData), static_cast<OFX::ImageEffect*>(live));
  EXPECT_EQ(live->getContext(), OFX::ContextEnum::eContextFilter);
  EXPECT_EQ(call(kOfxActionPurgeCaches, *instance), kOfxStatOK);
  EXPECT_EQ(call(kOfxActionBeginInstanceEdit, *instance), kOfxStatOK);
  EXPECT_EQ(purged, 1);
  EXPECT_EQ(edits, 1);

  EXPECT_EQ(call(kOfxActionDestroyInstance, *instance), kOfxStatOK);
  // The destroy action has deleted the effect, so the fixture's pointer is cleared before anything
  // can use it.
  live = nullptr;
  EXPECT_EQ(probe().destroyed, 1);
  // The null pointer lets the next action answer kOfxStatErrBadHandle instead of reaching a
  // deleted object.
  EXPECT_EQ(instance->props.get<void*>(kOfxPropInstanceData), nullptr);
  EXPECT_EQ(call(kOfxActionPurgeCaches, *instance), kOfxStatErrBadHandle);
}

TEST_F(OfxDispatch, AFailingConstructorLeavesNoInstance) {
  // The exception carries its own status, and create() must return that very code and not a
  // general failure.
  probe().construct = [](ProbeEffect&) { throw OFX::Exception::Suite(kOfxStatErrFormat, "refused"); };
  EXPECT_EQ(create(), kOfxStatErrFormat);
  live = nullptr;
  // A count of one shows that the unfinished effect was cleaned up exactly once, and the property
  // checked next must not point at it.
  EXPECT_EQ(probe().destroyed, 1);
  EXPECT_EQ(instance->props.get<void*>(kOfxPropInstanceData), nullptr);
}

TEST_F(OfxDispatch, CreatingInAnUnknownContextIsUnsupported) {
  auto descriptor = describe();
  // The unknown context arrives by two routes: as a property of the instance when creating, and as
  // an input argument when describing. Both must be refused.
  auto odd = host.makeInstance(*descriptor, "OfxImageEffectContextSomewhere");
  EXPECT_EQ(call(kOfxActionCreateInstance, *odd), kOfxStatErrUnsupported);
  FakeProps in;
  in.set(kOfxImageEffectPropContext, {std::string("OfxImageEffectContextSomewhere")});
  EXPECT_EQ(call(kOfxImageEffectActionDescribeInContext, *descriptor, &in), kOfxStatErrUnsupported);
}

TEST_F(OfxDispatch, IsIdentityAnswersWithTheClipAndTime) {
  probe().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) { desc.defineClip("Source"); };
  ASSERT_EQ(create(), kOfxStatOK);
  FakeProps in, out;
  in.set(kOfxPropTime, {7.0});
  // Without a hook the effect does not claim to be an identity, and the host goes on to render.
  EXPECT_EQ(call(kOfxImageEffectActionIsIdentity, *instance, &in, &out), kOfxStatReplyDefault);

  probe().isIdentity = [](ProbeEffect& e, OFX::Clip*& clip, double& time) {
    clip = e.fetchClip("Source");
    // The time comes in already set to the requested 7.0, so adding 1 must put 8.0 in the output.
    // A hook that leaves it alone would point at the same frame.
    time += 1;
    return true;
  };
  EXPECT_EQ(call(kOfxImageEffectActionIsIdentity, *instance, &in, &out), kOfxStatOK);
  EXPECT_EQ(out.get<std::string>(kOfxPropName), "Source");
  EXPECT_EQ(out.get<double>(kOfxPropTime), 8.0);

  // Claiming identity without choosing a clip gives the host nothing to copy from, so it is
  // reported as kOfxStatErrValue.
  probe().isIdentity = [](ProbeEffect&, OFX::Clip*&, double&) { return true; };
  EXPECT_EQ(call(kOfxImageEffectActionIsIdentity, *instance, &in, &out), kOfxStatErrValue);
}

TEST_F(OfxDispatch, FramesNeededGoToTheHostAsPairsOfFramesPerClip) {
  ASSERT_EQ(create(), kOfxStatOK);
  FakeProps in, out;
  in.set(kOfxPropTime, {4.0});
  EXPECT_EQ(call(kOfxImageEffectActionGetFramesNeeded, *instance, &in, &out), kOfxStatReplyDefault);
  // With the default reply no ranges are written, so the host cannot mistake a partial answer for
  // a request.
  EXPECT_TRUE(out.values.empty());

  double askedAt = 0;
  probe().framesNeeded = [&](ProbeEffect&, const OFX::FramesNeededArguments& args, OFX::FramesNeeded& frames) {
    askedAt = args.time;
    // Ranges are flattened into one property per clip, first and last frame in turn. At time 4 the
    // two Source ranges become 2, 5, 9, 9, and the single Matte range becomes 4, 4.
    frames["Source"] = {{args.time - 2, args.time + 1}, {9, 9}};
    frames["Matte"] = {{args.time, args.time}};
  };
  EXPECT_EQ(call(kOfxImageEffectActionGetFramesNeeded, *instance, &in, &out), kOfxStatOK);
  EXPECT_EQ(askedAt, 4.0);
  ASSERT_EQ(out.dimension("OfxImageClipPropFrameRange_Source"), 4);
  EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Source", 0), 2.0);
  EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Source", 1), 5.0);
  EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Source", 2), 9.0);
  EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Source", 3), 9.0);
  ASSERT_EQ(out.dimension("OfxImageClipPropFrameRange_Matte"), 2);
  EXPECT_EQ(out.get<double>("OfxImageClipPropFrameRange_Matte", 1), 4.0);
}

TEST_F(OfxDispatch, InstanceChangedReachesParamOrClipWithReasonAndTime) {
  std::vector<std::string> seen;
  // Builds a hook that writes kind, name, reason and time as one line of text. kind is captured by
  // value because it is a parameter that ends when record returns, while seen is shared by both
  // hooks.
  auto record = [&](const char* kind) {
    return [&seen, kind](ProbeEffect&, const OFX::InstanceChangedArgs& args, const std::string& name) {
      seen.push_back(std::string(kind) + " " + name + " " + std::to_string(static_cast<int>(args.reason)) + " " +
                     std::to_string(static_cast<int>(args.time)));
    };
  };
  probe().changedParam = record("param");
  probe().changedClip = record("clip");
  ASSERT_EQ(create(), kOfxStatOK);

  struct Case {
    const char* type;
    const char* name;
    const char* reason;
    OfxStatus expected;
  };
  // The fourth case names neither a parameter nor a clip and falls to the default reply. The fifth
  // has an unknown reason and fails. Neither may reach a hook, which is why five cases leave three
  // lines in seen.
  const Case cases[] = {
      {kOfxTypeParameter, "CODE_3", kOfxChangeUserEdited, kOfxStatOK},
      {kOfxTypeParameter, "BTN_1", kOfxChangePluginEdited, kOfxStatOK},
      {kOfxTypeClip, "Source", kOfxChangeTime, kOfxStatOK},
      {kOfxTypeImageEffectInstance, "whatever", kOfxChangeUserEdited, kOfxStatReplyDefault},
      {kOfxTypeParameter, "CODE_3", "OfxChangeByMagic", kOfxStatErrValue},
  };
  for (const Case& c : cases) {
    FakeProps in;
    in.set(kOfxPropType, {std::string(c.type)});
    in.set(kOfxPropName, {std::string(c.name)});
    in.set(kOfxPropChangeReason, {std::string(c.reason)});
    in.set(kOfxPropTime, {12.0});
    EXPECT_EQ(call(kOfxActionInstanceChanged, *instance, &in), c.expected) << c.name;
  }
  // The first number is the reason cast to int: 0 for a user edit, 1 for a plug-in edit, 2 for a
  // time change.
  EXPECT_EQ(seen, (std::vector<std::string>{"param CODE_3 0 12", "param BTN_1 1 12", "clip Source 2 12"}));
}

TEST_F(OfxDispatch, RenderArgumentsCarryTheGpuFlagsOnlyWhenTheHostSetsThem) {
  OFX::RenderArguments seen;
  // The arguments are copied out so that they can be checked after the action has returned.
  probe().render = [&](ProbeEffect&, const OFX::RenderArguments& args) { seen = args; };
  ASSERT_EQ(create(), kOfxStatOK);
  FakeProps in;
  in.set(kOfxPropTime, {3.0});
  in.set(kOfxImageEffectPropRenderWindow, {1, 2, 30, 40});
  // The first render sets no GPU properties at all. They must read as switched off, not as missing
  // arguments.
  ASSERT_EQ(call(kOfxImageEffectActionRender, *instance, &in), kOfxStatOK);
  EXPECT_EQ(seen.time, 3.0);
  EXPECT_EQ(seen.renderWindow.x1, 1);
  EXPECT_EQ(seen.renderWindow.y1, 2);
  EXPECT_EQ(seen.renderWindow.x2, 30);
  EXPECT_EQ(seen.renderWindow.y2, 40);
  EXPECT_FALSE(seen.isEnabledOpenCLRender || seen.isEnabledCudaRender || seen.isEnabledMetalRender);
  EXPECT_EQ(seen.pCudaStream, nullptr);

  int stream = 0;
  in.set(kOfxImageEffectPropCudaEnabled, {1});
  // The address of a local int is enough, because the test checks only that the pointer comes
  // through unchanged.
  in.set(kOfxImageEffectPropCudaStream, {static_cast<void*>(&stream)});
  // A flag that is present but 0 must count as off, just like an absent one.
  in.set(kOfxImageEffectPropOpenCLEnabled, {0});
  ASSERT_EQ(call(kOfxImageEffectActionRender, *instance, &in), kOfxStatOK);
  EXPECT_TRUE(seen.isEnabledCudaRender);
  EXPECT_FALSE(seen.isEnabledOpenCLRender);
  EXPECT_EQ(seen.pCudaStream, &stream);

  // A render without its required arguments fails instead of rendering garbage.
  FakeProps empty;
  EXPECT_EQ(call(kOfxImageEffectActionRender, *instance, &empty), kOfxStatErrUnknown);
}

TEST_F(OfxDispatch, FailuresAreLoggedToTheSupportLogAndTheHost) {
  TempFolder folder;
  const auto logFile = folder.path() / "ofx.log";
  // The variable has to be set before the failing render, and the guard stays in scope until the
  // file has been read.
  ScopedEnv env(OFX::Log::kFileVariable, logFile.string());
  probe().render = [](ProbeEffect&, const OFX::RenderArguments&) { throw std::runtime_error("kernel missing"); };
  ASSERT_EQ(create(), kOfxStatOK);
  FakeProps in;
  in.set(kOfxPropTime, {0.0});
  in.set(kOfxImageEffectPropRenderWindow, {0, 0, 1, 1});
  ASSERT_EQ(call(kOfxImageEffectActionRender, *instance, &in), kOfxStatFailed);

  // One line holds plug-in, action, status name and exception text. The file must contain nothing
  // else, so the successful create before it may not log.
  const std::string expected =
      std::string(kProbeId) + " " + kOfxImageEffectActionRender + ": kOfxStatFailed (kernel missing)";
  std::ifstream log(logFile);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str(), expected + "\n");
  ASSERT_EQ(host.messages.size(), 1u);
  // The fake message suite puts the message type and a colon in front of the text, hence the extra
  // prefix here.
  EXPECT_EQ(host.messages[0], std::string(kOfxMessageLog) + ": " + expected);
}

TEST_F(OfxDispatch, ALogFileThatCannotBeOpenedIsSkipped) {
  TempFolder folder;
  // The parent folder "missing" does not exist, so opening the log fails. The status must stay
  // that of the action, the folder must not be created, and the host must still get its message.
  ScopedEnv env(OFX::Log::kFileVariable, (folder.path() / "missing" / "ofx.log").string());
  probe().purgeCaches = [](ProbeEffect&) { throw std::runtime_error("x"); };
  ASSERT_EQ(create(), kOfxStatOK);
  EXPECT_EQ(call(kOfxActionPurgeCaches, *instance), kOfxStatFailed);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(OfxDispatch, EachPluginsEntryReachesItsOwnFactory) {
  OfxPlugin* quiet = pluginById(kQuietId);
  bool probeDescribed = false;
  // This hook belongs to the other plug-in and would set the flag if the quiet entry were routed
  // to the wrong factory.
  probe().describe = [&](OFX::ImageEffectDescriptor&) { probeDescribed = true; };
  auto descriptor = host.makeDescriptor();
  EXPECT_EQ(host.call(quiet, kOfxActionDescribe, descriptor->handle()), kOfxStatOK);
  EXPECT_FALSE(probeDescribed);
  EXPECT_EQ(descriptor->props.get<std::string>(kOfxPropLabel), "Quiet");
  // A factory that makes no instance fails the create action.
  auto instance = host.makeInstance(*descriptor);
  EXPECT_EQ(host.call(quiet, kOfxActionCreateInstance, instance->handle()), kOfxStatFailed);
}

}  // namespace
}  // namespace qv::test::ofx
