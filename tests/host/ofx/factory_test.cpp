// Copyright Quorvane. All rights reserved.
// The plug-in factory: one factory however often the host enumerates, and a host that
// refuses part of the description gets a status, not a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "host/ofx/probe_binding.h"
#include "ofx/api/ofx.h"
#include "ofx/fake_host.h"
#include "ofx/plugin_factory.h"
#include "support/temp_folder.h"

namespace {

using qv::test::ofx::FakeHost;
using qv::test::ofx::FakeProps;

// Two enumerations fill separate arrays, so equal elements below mean the same factory object, not
// merely two factories with equal identifiers.
TEST(OfxPluginFactoryTest, EnumerationGivesTheOneFactoryEveryTime) {
  OFX::PluginFactoryArray first;
  OFX::PluginFactoryArray second;
  OFX::Plugin::getPluginIDs(first);
  OFX::Plugin::getPluginIDs(second);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0], second[0]);
  EXPECT_EQ(first[0]->getID(), "com.quorvane.probe1plugin.ofx");
  EXPECT_EQ(first[0]->getMajorVersion(), 1u);
  EXPECT_EQ(first[0]->getMinorVersion(), 0u);

  // A host sees the plug-in only through these C entry points, so they must report the same
  // identifier and version as the factory, and a stable pointer.
  ASSERT_EQ(OfxGetNumberOfPlugins(), 1);
  EXPECT_EQ(OfxGetPlugin(0), OfxGetPlugin(0));
  EXPECT_STREQ(OfxGetPlugin(0)->pluginIdentifier, "com.quorvane.probe1plugin.ofx");
  EXPECT_EQ(OfxGetPlugin(0)->pluginVersionMajor, 1u);
  EXPECT_EQ(OfxGetPlugin(0)->pluginVersionMinor, 0u);
}

TEST(OfxPluginFactoryTest, ARefusedDescriptionIsAStatus) {
  using qv::test::ofx::FakeEffect;
  const struct {
    const char* what;
    const char* action;
    // Applied to the fresh descriptor before the action, so the plug-in meets the refusal in the
    // middle of describing itself.
    std::function<void(FakeEffect&)> refuse;
    // What the action must return: a refused property gives kOfxStatErrUnknown, while a CODE_2
    // already in the descriptor gives kOfxStatErrExists.
    OfxStatus status;
  } cases[] = {
      {"grouping", kOfxActionDescribe,
       [](FakeEffect& d) { d.props.refused.insert(kOfxImageEffectPluginPropGrouping); }, kOfxStatErrUnknown},
      {"tiles", kOfxActionDescribe, [](FakeEffect& d) { d.props.refused.insert(kOfxImageEffectPropSupportsTiles); },
       kOfxStatErrUnknown},
      // A parameter name the host already holds.
      {"parameter exists", kOfxImageEffectActionDescribeInContext,
       [](FakeEffect& d) {
         d.params["CODE_2"] = std::make_unique<qv::test::ofx::FakeParam>();
       },
       kOfxStatErrExists},
  };
  for (const auto& c : cases) {
    // Set up before the load, so that whatever the plug-in looks up under QV_APPDATA_DIR lands in
    // this case's own folder.
    qv::test::TempFolder folder;
    qv::test::ScopedEnv appData{"QV_APPDATA_DIR", folder.path().string()};
    FakeHost host;
    OfxPlugin* plugin = OfxGetPlugin(0);
    ASSERT_EQ(host.load(plugin), kOfxStatOK);
    auto descriptor = host.makeDescriptor();
    c.refuse(*descriptor);
    FakeProps in;
    in.set(kOfxImageEffectPropContext, {std::string(kOfxImageEffectContextFilter)});
    // The parameter case goes straight to describe-in-context, without a describe first.
    EXPECT_EQ(host.call(plugin, c.action, descriptor->handle(), &in), c.status) << c.what;
    // Pairs with this round's load, so the next case loads the plug-in anew into its own host.
    host.call(plugin, kOfxActionUnload, nullptr);
  }
}

}  // namespace
