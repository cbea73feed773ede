// Copyright Quorvane. All rights reserved.
#include "host/ofx/adapter_session.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/ofxhost/frame_buffer.h"

namespace qv::test {

namespace fs = std::filesystem;
using ofxhost::Depth;

// Gives the first pixel of the test frame, converted to the depth, as two hex digits per byte in
// memory order. A pixel of 4 bytes becomes 8 characters.
std::string firstPixelText(int frame, Depth depth) {
  const ofxhost::FrameBuffer buffer = ofxhost::toFrameBuffer(makeFrame(kFrameWidth, kFrameHeight, frame), depth);
  std::string text;
  for (int i = 0; i < buffer.pixelBytes(); ++i) text += fmt::format("{:02x}", buffer.bytes[i]);
  return text;
}

std::vector<std::string> probeEvents(const std::string& kind) {
  std::vector<std::string> found;
  for (const std::string& event : probe::events()) {
    // The space after the kind keeps a longer name that merely begins with it from matching.
    if (event == kind || event.starts_with(kind + " ")) found.push_back(event);
  }
  return found;
}

// Splits at white space and then at the first equals sign, so "a=1 b=c=d" gives a: 1 and b: c=d.
// Words without an equals sign are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> eventFields(const std::string& event) {
  std::map<std::string, std::string> fields;
  std::istringstream words(event);
  for (std::string word; words >> word;) {
    if (const std::size_t equals = word.find('='); equals != std::string::npos) {
      fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
  }
  return fields;
}

AdapterTest::AdapterTest() {
  probe::reset();
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT returns from the function, which GoogleTest does not
  // allow in a constructor.
  EXPECT_TRUE(_trace.open(_tracePath, error)) << error;
}

// Takes the plug-in through its start in the order a host does, stopping at the first step that
// fails. The test is then marked as failed and null is returned, which callers must check before
// using the session.
std::unique_ptr<ofxhost::Session> AdapterTest::open(ofxhost::Host& host, ofxhost::FrameRange range, Depth depth) {
  auto session = std::make_unique<ofxhost::Session>(host, *OfxGetPlugin(0), "in-process");
  const ofxhost::SourceFrames frames{
      range, [](int frame, std::string&) { return std::optional(makeFrame(kFrameWidth, kFrameHeight, frame)); }};
  if (!ofxhost::succeeded(session->load()) || !ofxhost::succeeded(session->describe()) ||
      !ofxhost::succeeded(session->describeInContext()) ||
      !ofxhost::succeeded(session->createInstance(frames, depth))) {
    ADD_FAILURE() << "the plug-in did not start";
    return nullptr;
  }
  return session;
}

void AdapterTest::set(ofxhost::Session& session, const std::string& name, const std::string& value) {
  EXPECT_TRUE(ofxhost::succeeded(session.changeParam(name, value, 0))) << name << "=" << value;
}

// Reads the file anew on each call, so it shows what has reached the file so far. A file that
// cannot be opened gives no lines.
std::vector<std::string> AdapterTest::traceLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  std::ifstream in(_tracePath);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

fs::path AdapterTest::logFolder(const std::string& key) const { return _root.path() / "Quorvane" / "Logs" / key; }

std::vector<std::string> AdapterTest::logLines(const std::string& key) const {
  std::vector<fs::path> files;
  // Iterating over a missing folder would throw, so a key that has logged nothing gives an empty
  // list.
  if (fs::is_directory(logFolder(key))) {
    for (const auto& entry : fs::directory_iterator(logFolder(key))) files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting the paths makes the joined lines come out the same
  // way each time.
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

// Each step needs the one before it, and the first failure ends the setup. GoogleTest then skips
// the test body.
void FakeHostTest::SetUp() {
  ASSERT_EQ(_fake.load(_plugin), kOfxStatOK);
  _descriptor = _fake.makeDescriptor();
  ofx::FakeProps in;
  in.set(kOfxImageEffectPropContext, {std::string(kOfxImageEffectContextFilter)});
  ASSERT_EQ(call(kOfxActionDescribe, *_descriptor), kOfxStatOK);
  ASSERT_EQ(call(kOfxImageEffectActionDescribeInContext, *_descriptor, &in), kOfxStatOK);
}

void FakeHostTest::TearDown() { _fake.call(_plugin, kOfxActionUnload, nullptr); }

std::unique_ptr<ofx::FakeEffect> FakeHostTest::makeInstance() {
  std::unique_ptr<ofx::FakeEffect> instance = _fake.makeInstance(*_descriptor);
  // Both clips give a new byte image, not a float one, for whatever time is asked.
  for (const char* clip : {"Source", "Output"}) instance->clip(clip).source = [](double) { return image(false); };
  return instance;
}

OfxStatus FakeHostTest::call(const char* action, ofx::FakeEffect& effect, ofx::FakeProps* in,
                             ofx::FakeProps* out) {
  return _fake.call(_plugin, action, effect.handle(), in, out);
}

OfxStatus FakeHostTest::render(ofx::FakeEffect& instance, double time, bool cuda) {
  ofx::FakeProps in;
  in.set(kOfxPropTime, {time});
  in.set(kOfxImageEffectPropRenderWindow, {0, 0, kFrameWidth, kFrameHeight});
  // Without cuda the property is left out altogether and not set to 0.
  if (cuda) in.set(kOfxImageEffectPropCudaEnabled, {1});
  return call(kOfxImageEffectActionRender, instance, &in);
}

std::unique_ptr<ofx::FakeImage> FakeHostTest::image(bool floatDepth, int width, int height) {
  // Sixteenths are exact in binary floating point, so float images carry no rounding: x 1, y 2, c
  // 3 gives 6 / 16 = 0.375.
  return ofx::makeImage(floatDepth, width, height, [](int x, int y, int c) { return (x + y + c) / 16.0; });
}

}  // namespace qv::test
