// Copyright Quorvane. All rights reserved.
// What the end-to-end tests of the built bundles share: the bundle loaded once per suite as
// a host loads it, a host of the test's mode (lenient or strict, host.h) tracing into a
// private root that also holds the application data and temporary files, sessions started
// up to a created instance, and a range of frames rendered through one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/ofxhost/bundle.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"
#include "tools/ofxhost/trace.h"
#include "tools/png/png_io.h"

namespace qv::test {

class BundleTest : public ::testing::TestWithParam<ofxhost::HostMode> {
 protected:
  BundleTest() {
    std::string error;
    EXPECT_TRUE(_trace.open(_root.path() / "trace.txt", error)) << error;
  }

  // The bundle whose binary is `binary` (inside Contents/Linux-x86-64/), with its one
  // plug-in; null, with a test failure, when it cannot be loaded.
  static std::unique_ptr<ofxhost::Bundle> openBundle(const std::filesystem::path& binary) {
    std::string error;
    std::unique_ptr<ofxhost::Bundle> bundle =
        ofxhost::Bundle::open(binary.parent_path().parent_path().parent_path(), error);
    EXPECT_NE(bundle, nullptr) << error;
    if (bundle != nullptr) {
      EXPECT_EQ(bundle->plugins().size(), 1u);
    }
    return bundle;
  }

  // A session of `bundle`'s plug-in on `source`, loaded, described and with its instance
  // created; null, with a test failure, when a step fails.
  std::unique_ptr<ofxhost::Session> startSession(ofxhost::Bundle& bundle, ofxhost::SourceFrames source,
                                                 ofxhost::Depth depth) {
    using ofxhost::succeeded;
    auto session = std::make_unique<ofxhost::Session>(_host, *bundle.plugins().front(), bundle.binary().string());
    if (!succeeded(session->load()) || !succeeded(session->describe()) ||
        !succeeded(session->describeInContext()) || !succeeded(session->createInstance(source, depth))) {
      ADD_FAILURE() << "the plug-in did not start";
      return nullptr;
    }
    return session;
  }

  // The frames of `frames` rendered in one sequence render; test failures for the actions
  // that fail.
  static std::vector<png::RgbaImage> renderRange(ofxhost::Session& session, ofxhost::FrameRange frames) {
    using ofxhost::succeeded;
    std::vector<png::RgbaImage> out;
    EXPECT_TRUE(succeeded(session.beginSequenceRender(frames)));
    for (int frame = frames.first; frame <= frames.last; ++frame) {
      png::RgbaImage image;
      EXPECT_TRUE(succeeded(session.render(frame, image))) << "frame " << frame;
      out.push_back(std::move(image));
    }
    EXPECT_TRUE(succeeded(session.endSequenceRender(frames)));
    return out;
  }

  TempFolder _root;
  ScopedEnv _appData{"QV_APPDATA_DIR", (_root.path() / "appdata").string()};
  ScopedEnv _temp{"QV_TEMP_DIR", (_root.path() / "temp").string()};
  ofxhost::Trace _trace;
  ofxhost::Host _host{ofxhost::HostIdentity{}, _trace, GetParam()};
};

}  // namespace qv::test
