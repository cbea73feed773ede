// Copyright Quorvane. All rights reserved.
// The OpenFX adapter with the probe binding, linked into the test and driven through the
// test host's library, one Session per effect instance, on small generated frames; and the
// same plug-in in the fake host of the support layer's tests, for host images no real host
// would hand over and for actions the test host does not send.
//
// Every test runs in a fresh temporary root (preferences, logs) with the probe's events
// forgotten; the instances a test makes must be gone when it ends, so that the next one
// starts from a process without a running suite.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/ofx/probe_binding.h"
#include "ofx/fake_host.h"
#include "ofx/plugin_factory.h"
#include "support/temp_folder.h"
#include "tools/frames.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/session.h"

namespace qv::test {

inline constexpr int kFrameWidth = 5;
inline constexpr int kFrameHeight = 3;

// The bytes of the first pixel the host hands over of source frame `frame` (the bottom
// row comes first), as the probe writes them: "hex...".
std::string firstPixelText(int frame, ofxhost::Depth depth);

// The probe's events that begin with `kind` ("render", "start", ...).
std::vector<std::string> probeEvents(const std::string& kind);

// The "key=value" fields of one probe event.
std::map<std::string, std::string> eventFields(const std::string& event);

class AdapterTest : public ::testing::Test {
 protected:
  AdapterTest();

  // A loaded, described plug-in with an instance on frames `range` of the generated
  // sequence, in `host`; null, with a test failure, when a step fails.
  std::unique_ptr<ofxhost::Session> open(ofxhost::Host& host, ofxhost::FrameRange range,
                                         ofxhost::Depth depth = ofxhost::Depth::Byte);
  // Sets one parameter (a value as text) at the first frame.
  void set(ofxhost::Session& session, const std::string& name, const std::string& value);

  // The trace lines so far that begin with `prefix`.
  std::vector<std::string> traceLines(const std::string& prefix) const;

  // The lines of every file of the log folder of `key`, oldest file first.
  std::vector<std::string> logLines(const std::string& key) const;
  std::filesystem::path logFolder(const std::string& key) const;

  TempFolder _root;
  ScopedEnv _appData{"QV_APPDATA_DIR", _root.path().string()};
  std::filesystem::path _tracePath = _root.path() / "trace.txt";
  ofxhost::Trace _trace;
  ofxhost::Host _host{ofxhost::HostIdentity{}, _trace};
};

class FakeHostTest : public AdapterTest {
 protected:
  // Loads and describes the plug-in in the fake host.
  void SetUp() override;
  void TearDown() override;

  // A new instance (not yet created in the plug-in) whose clips give 8-bit RGBA images of
  // the frame size at every time of frames 0 to 10.
  std::unique_ptr<ofx::FakeEffect> makeInstance();
  OfxStatus call(const char* action, ofx::FakeEffect& effect, ofx::FakeProps* in = nullptr,
                 ofx::FakeProps* out = nullptr);
  // A render of the whole frame at `time`, with the host's CUDA switch on when told.
  OfxStatus render(ofx::FakeEffect& instance, double time, bool cuda = false);

  static std::unique_ptr<ofx::FakeImage> image(bool floatDepth, int width = kFrameWidth,
                                               int height = kFrameHeight);

  ofx::FakeHost _fake;
  OfxPlugin* _plugin = OfxGetPlugin(0);
  std::unique_ptr<ofx::FakeEffect> _descriptor;
};

}  // namespace qv::test
