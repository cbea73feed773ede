// Copyright Quorvane. All rights reserved.
// The host description the support layer reads on load.
#include <gtest/gtest.h>

#include <tuple>

#include "ofx/ofx_fixture.h"

namespace qv::test::ofx {
namespace {

// Checks that the load action fills the host description from the host's properties, also when the
// host leaves some of them out. Each case edits a fresh FakeHost before setHost hands it to the
// plug-in, and the description must stay null until call() has run the load. The tuple built here
// holds references, so both descriptions must outlive the comparison.
auto fields(const OFX::ImageEffectHostDescription& d) {
  return std::tie(d.hostName, d.hostLabel, d.versionMajor, d.versionMinor, d.versionMicro, d.versionLabel);
}

TEST(OfxHostDescription, IsReadOnLoadWithWhatTheHostLeavesOutEmpty) {
  struct Case {
    std::function<void(FakeProps&)> host;
    OFX::ImageEffectHostDescription expected;
  };
  const Case cases[] = {
      {[](FakeProps& p) {
         p.set(kOfxPropName, {std::string("DaVinciResolveLite")});
         p.set(kOfxPropLabel, {std::string("DaVinci Resolve")});
         p.set(kOfxPropVersion, {19, 1, 3});
         p.set(kOfxPropVersionLabel, {std::string("19.1.3")});
       },
       {"DaVinciResolveLite", "DaVinci Resolve", 19, 1, 3, "19.1.3"}},
      {[](FakeProps& p) {
         p.values.erase(kOfxPropLabel);
         // One number of three: minor and micro must then read as 0.
         p.set(kOfxPropVersion, {2});
       },
       {"com.quorvane.fakehost", "", 2, 0, 0, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.hostName);
    FakeHost host;
    c.host(host.hostProps);
    OfxPlugin* plugin = pluginById(kProbeId);
    plugin->setHost(host.ofxHost());
    // In the second case, what the first one loaded must be gone again.
    EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr) << "nothing before the load action";
    ASSERT_EQ(host.call(plugin, kOfxActionLoad, nullptr), kOfxStatOK);
    const OFX::ImageEffectHostDescription* d = OFX::getImageEffectHostDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(fields(*d), fields(c.expected));
  }
}

}  // namespace
}  // namespace qv::test::ofx
