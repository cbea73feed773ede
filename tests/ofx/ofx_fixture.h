// Copyright Quorvane. All rights reserved.
// A loaded probe plug-in in a fresh fake host, with helpers for the describe and
// instance actions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ofx/fake_host.h"
#include "ofx/probe_plugin.h"

namespace qv::test::ofx {

inline OfxPlugin* pluginById(const char* id) {
  for (int i = 0; i < OfxGetNumberOfPlugins(); ++i) {
    OfxPlugin* plugin = OfxGetPlugin(i);
    if (std::strcmp(plugin->pluginIdentifier, id) == 0) return plugin;
  }
  return nullptr;
}

class OfxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    probe() = ProbeHooks{};
    plugin = pluginById(kProbeId);
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(host.load(plugin), kOfxStatOK);
  }

  void TearDown() override {
    if (instance && live) host.call(plugin, kOfxActionDestroyInstance, instance->handle());
    host.call(plugin, kOfxActionUnload, nullptr);
  }

  OfxStatus call(const char* action, FakeEffect& effect, FakeProps* in = nullptr, FakeProps* out = nullptr) {
    return host.call(plugin, action, effect.handle(), in, out);
  }

  // Describes the probe (both actions) and returns the filled descriptor.
  std::unique_ptr<FakeEffect> describe() {
    auto descriptor = host.makeDescriptor();
    FakeProps in;
    in.set(kOfxImageEffectPropContext, {std::string(kOfxImageEffectContextFilter)});
    EXPECT_EQ(call(kOfxActionDescribe, *descriptor), kOfxStatOK);
    EXPECT_EQ(call(kOfxImageEffectActionDescribeInContext, *descriptor, &in), kOfxStatOK);
    return descriptor;
  }

  // Describes, then creates an instance; `live` points at the probe's effect object.
  OfxStatus create(const char* depth = kOfxBitDepthByte) {
    descriptor = describe();
    instance = host.makeInstance(*descriptor, kOfxImageEffectContextFilter, depth);
    auto construct = probe().construct;
    probe().construct = [this, construct](ProbeEffect& effect) {
      live = &effect;
      if (construct) construct(effect);
    };
    return call(kOfxActionCreateInstance, *instance);
  }

  FakeHost host;
  OfxPlugin* plugin = nullptr;
  std::unique_ptr<FakeEffect> descriptor;
  std::unique_ptr<FakeEffect> instance;
  ProbeEffect* live = nullptr;
};

}  // namespace qv::test::ofx
