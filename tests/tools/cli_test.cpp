// Copyright Quorvane. All rights reserved.
#include "tools/ofxhost/cli.h"

#include <gtest/gtest.h>

#include "ofx/api/ofx.h"
#include "tools/ofxhost/host.h"

namespace qv::ofxhost {
namespace {

TEST(CommandLine, RejectsIncompleteOrContradictoryRequests) {
  // Each line breaks one kind of rule: no bundle or two, no action or two, a render without frames
  // or output, a frame range with an input name that has no number pattern, edits without a
  // render, or a malformed value. The last is a complete render line but for the empty name before
  // "=".
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--list"},
      {"X.ofx.bundle"},
      {"X.ofx.bundle", "--list", "--describe"},
      {"X.ofx.bundle", "--render", "in_%03d.png", "--frames", "1-2"},
      {"X.ofx.bundle", "--render", "in_%03d.png", "--out", "o_%d.png"},
      {"X.ofx.bundle", "--render", "in.png", "--frames", "1-2", "--out", "o_%d.png"},
      {"X.ofx.bundle", "--describe", "--set", "CODE_1=2"},
      {"X.ofx.bundle", "--describe", "--press", "BTN_1"},
      {"X.ofx.bundle", "--describe", "--depth", "half"},
      {"X.ofx.bundle", "--describe", "--host-version", "1..2"},
      {"X.ofx.bundle", "--describe", "--frobnicate", "1"},
      {"X.ofx.bundle", "--describe", "--trace"},
      {"X.ofx.bundle", "Y.ofx.bundle", "--describe"},
      {"X.ofx.bundle", "--render", "i_%d", "--frames", "1", "--out", "o_%d", "--set", "=3"},
  };
  for (const auto& args : cases) {
    // Declared inside the loop, so a message left by one case can't satisfy the check for the
    // next.
    std::string error;
    EXPECT_FALSE(parseOptions(args, error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty()) << ::testing::PrintToString(args);
  }
}

TEST(CommandLine, KeepsEditsInOrder) {
  std::string error;
  const std::optional<Options> o =
      parseOptions({"X.ofx.bundle", "--render", "i_%d", "--frames", "2-3", "--out", "o_%d", "--set", "CODE_2=a=b",
                    "--press", "BTN_1", "--set", "CODE_4=", "--depth", "float"},
                   error);
  ASSERT_TRUE(o) << error;
  // Sets and presses share one list, which is what preserves their order relative to each other.
  ASSERT_EQ(o->edits.size(), 3u);
  EXPECT_EQ(o->edits[0].name, "CODE_2");
  // Only the first "=" separates name from value, so "CODE_2=a=b" keeps "a=b" whole.
  EXPECT_EQ(o->edits[0].value, "a=b");
  EXPECT_EQ(o->edits[1].name, "BTN_1");
  // A press carries no value at all, while "CODE_4=" below carries an empty one; the two must stay
  // distinguishable.
  EXPECT_EQ(o->edits[1].value, std::nullopt);
  EXPECT_EQ(o->edits[2].value, "");
  EXPECT_EQ(o->frames, (FrameRange{2, 3}));
  EXPECT_EQ(o->depth, Depth::Float);
}

TEST(CommandLine, StrictIsAFlagAndOffByDefault) {
  std::string error;
  // "--describe" directly after "--strict" must still be read as an option of its own, not taken
  // as a value.
  const std::optional<Options> strict = parseOptions({"X.ofx.bundle", "--strict", "--describe"}, error);
  ASSERT_TRUE(strict) << error;
  EXPECT_TRUE(strict->strict);
  EXPECT_TRUE(strict->describe);
  const std::optional<Options> lenient = parseOptions({"X.ofx.bundle", "--describe"}, error);
  ASSERT_TRUE(lenient) << error;
  EXPECT_FALSE(lenient->strict);
}

// What a plug-in reads from the host description when the host pretends to be another.
TEST(CommandLine, TheHostPretendsToBeTheNamedHost) {
  std::string error;
  const std::optional<Options> o =
      parseOptions({"X.ofx.bundle", "--describe", "--host", "DaVinciResolveLite", "--host-version", "18.6.4"}, error);
  ASSERT_TRUE(o) << error;
  // Declared before the host that receives it, so it is destroyed after the host.
  Trace trace;
  Host host(o->host, trace);
  // The suite is fetched through the host's own fetchSuite, the way a plug-in gets it, so the
  // properties are read as a plug-in would see them.
  const OfxPropertySuiteV1& props = *static_cast<const OfxPropertySuiteV1*>(
      host.ofxHost()->fetchSuite(host.ofxHost()->host, kOfxPropertySuite, 1));
  char* name = nullptr;
  char* label = nullptr;
  int version[3] = {};
  int count = 0;
  ASSERT_EQ(props.propGetString(host.ofxHost()->host, kOfxPropName, 0, &name), kOfxStatOK);
  ASSERT_EQ(props.propGetString(host.ofxHost()->host, kOfxPropLabel, 0, &label), kOfxStatOK);
  ASSERT_EQ(props.propGetDimension(host.ofxHost()->host, kOfxPropVersion, &count), kOfxStatOK);
  ASSERT_EQ(props.propGetIntN(host.ofxHost()->host, kOfxPropVersion, 3, version), kOfxStatOK);
  EXPECT_STREQ(name, "DaVinciResolveLite");
  // No label was given on the command line, so the label takes the name.
  EXPECT_STREQ(label, "DaVinciResolveLite");
  // "18.6.4" becomes three integers. The dimension is checked too, since propGetIntN is asked for
  // exactly three.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(version[0], 18);
  EXPECT_EQ(version[1], 6);
  EXPECT_EQ(version[2], 4);
}

}  // namespace
}  // namespace qv::ofxhost
