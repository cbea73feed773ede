// Copyright Quorvane. All rights reserved.
// Effect instances and the process-wide start-up and shutdown they share: one global
// start and one finish however many instances overlap, a fresh start after the last one
// went, the host each start-up identifies, log pruning, the cache and identity actions,
// and instances made and destroyed on several host threads at once.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <thread>

#include "app/preferences.h"
#include "app/video_application.h"
#include "host/ofx/adapter_session.h"
#include "host/ofx/startup.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using ofxhost::Host;
using ofxhost::HostIdentity;
using ofxhost::Session;

std::size_t countOf(const std::vector<std::string>& events, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& event) {
    return event.find(text) != std::string::npos;
  }));
}

class InstanceTest : public AdapterTest {};

TEST_F(InstanceTest, OverlappingInstancesStartTheSuiteOnceAndFinishItOnce) {
  std::unique_ptr<Session> first = open(_host, {0, 4});
  ASSERT_NE(first, nullptr);
  CVideoApplication* application = app::application();
  ASSERT_NE(application, nullptr);
  std::unique_ptr<Session> second = open(_host, {0, 4});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(PluginStartup::instanceCount(), 2);

  first.reset();
  EXPECT_EQ(app::application(), application);
  EXPECT_TRUE(probeEvents("finish").empty());
  second.reset();
  EXPECT_EQ(app::application(), nullptr);
  EXPECT_EQ(PluginStartup::instanceCount(), 0);

  const std::vector<std::string> starts = probeEvents("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(eventFields(starts[0])["made"], "1");
  EXPECT_EQ(eventFields(starts[1])["made"], "0");
  EXPECT_EQ(probeEvents("finish").size(), 1u);
}

TEST_F(InstanceTest, AnInstanceAfterTheLastOneStartsEverythingAgain) {
  open(_host, {0, 4}).reset();
  const std::unique_ptr<Session> again = open(_host, {0, 4});
  ASSERT_NE(again, nullptr);
  EXPECT_NE(app::application(), nullptr);
  const std::vector<std::string> starts = probeEvents("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(eventFields(starts[1])["made"], "1");
  EXPECT_EQ(probeEvents("finish").size(), 1u);

  // A render finds the binding running again.
  png::RgbaImage output;
  ASSERT_EQ(again->render(1, output), kOfxStatOK);
  EXPECT_EQ(eventFields(probeEvents("render").back())["result"], "processed");
}

TEST_F(InstanceTest, IdentifiesTheHostByItsName) {
  const struct {
    HostIdentity host;
    std::wstring name;
    std::wstring version;
    std::string code;
  } cases[] = {
      {{"DaVinciResolve", "DaVinci Resolve", {19, 0, 2}}, L"DaVinci Resolve", L"19.0.2.0", "DVC"},
      {{"DaVinciResolveLite", "DaVinci Resolve Lite", {18, 5, 1}}, L"DaVinci Resolve Lite", L"18.5.1.1", "DVC"},
      {{"davinci.resolve.lite", "Resolve", {17, 4, 0}}, L"Resolve", L"17.4.0.1", "DVC"},
      {{"DAVINCI", "Bare", {1, 2, 3}}, L"Bare", L"1.2.3.0", "DVC"},
      {{"com.vegascreativesoftware.vegaspro", "VEGAS Pro", {21, 0, 300}}, L"VEGAS Pro", L"21.0.300.0", "VGP"},
      {{"Vegas", "Vegas", {20, 1, 0}}, L"Vegas", L"20.1.0.0", "VGP"},
      {{"Vega", "Vega", {1, 0, 0}}, L"Plugin Host", L"", "UNK"},
      {{"DaVinc", "Almost", {1, 0, 0}}, L"Plugin Host", L"", "UNK"},
      {{"com.quorvane.ofxhost", "Kitesuite test host", {1, 0, 0}}, L"Plugin Host", L"", "UNK"},
  };
  for (const auto& c : cases) {
    probe::reset();
    ofxhost::Trace quiet;
    Host host(c.host, quiet);
    const std::unique_ptr<Session> session = open(host, {0, 1});
    ASSERT_NE(session, nullptr) << c.host.name;
    ASSERT_NE(app::application(), nullptr) << c.host.name;
    const app::HostInfo info = app::application()->copyHostInfo();
    EXPECT_EQ(info.displayName, c.name) << c.host.name;
    EXPECT_EQ(info.versionText, c.version) << c.host.name;
    EXPECT_EQ(info.hostCode, c.code) << c.host.name;
    const std::vector<std::string> starts = probeEvents("start");
    ASSERT_EQ(starts.size(), 1u) << c.host.name;
    EXPECT_TRUE(starts[0].starts_with(fmt::format("start {},", c.code))) << starts[0];
  }
}

TEST_F(InstanceTest, TheApplicationKeepsTheFirstInstancesHost) {
  ofxhost::Trace quiet;
  Host vegas(HostIdentity{"VegasPro", "VEGAS Pro", {21, 0, 0}}, quiet);
  Host resolve(HostIdentity{"DaVinciResolve", "DaVinci Resolve", {19, 0, 0}}, quiet);
  const std::unique_ptr<Session> first = open(vegas, {0, 1});
  const std::unique_ptr<Session> second = open(resolve, {0, 1});
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(app::application()->copyHostInfo().hostCode, "VGP");
  // Every start-up still identifies its own host for the binding.
  const std::vector<std::string> starts = probeEvents("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_TRUE(starts[1].starts_with("start DVC,")) << starts[1];
}

TEST_F(InstanceTest, StartUpKeepsTheFiftyNewestOldLogs) {
  fs::create_directories(logFolder("PRBOFX"));
  for (int i = 0; i < 55; ++i) std::ofstream(logFolder("PRBOFX") / fmt::format("log_0000_{:02}.yaml", i)) << "---\n";
  const std::unique_ptr<Session> session = open(_host, {0, 1});
  ASSERT_NE(session, nullptr);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(logFolder("PRBOFX"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 51u);  // the fifty newest old ones and the new log
  EXPECT_EQ(names.front(), "log_0000_05.yaml");
}

class InstanceActionsTest : public FakeHostTest {};

TEST_F(InstanceActionsTest, PurgeAndClipChangesSetTheCachesUpAsThePreferenceSays) {
  const std::unique_ptr<ofx::FakeEffect> instance = makeInstance();
  ASSERT_EQ(call(kOfxActionCreateInstance, *instance), kOfxStatOK);
  ofx::FakeProps clipChanged;
  clipChanged.set(kOfxPropType, {std::string(kOfxTypeClip)});
  clipChanged.set(kOfxPropName, {std::string("Source")});
  clipChanged.set(kOfxPropChangeReason, {std::string(kOfxChangeTime)});
  clipChanged.set(kOfxPropTime, {0.0});
  for (const int memoryCache : {1, 0}) {
    CPreferences preferences = app::application()->copyPreferences();
    preferences.find(prMc)->map.SetValue(memoryCache);
    app::application()->setPreferences(preferences);
    probe::reset();
    EXPECT_EQ(call(kOfxActionPurgeCaches, *instance), kOfxStatOK);
    EXPECT_EQ(call(kOfxActionInstanceChanged, *instance, &clipChanged), kOfxStatOK);
    const std::string expected = fmt::format("setupCaches memoryCache={}", memoryCache);
    EXPECT_EQ(probe::events(), (std::vector<std::string>{expected, expected}));
  }
  call(kOfxActionDestroyInstance, *instance);
}

TEST_F(InstanceActionsTest, TheEffectNeverAsksTheHostToPassAFrameThrough) {
  const std::unique_ptr<ofx::FakeEffect> instance = makeInstance();
  ASSERT_EQ(call(kOfxActionCreateInstance, *instance), kOfxStatOK);
  ofx::FakeProps in;
  in.set(kOfxPropTime, {2.0});
  ofx::FakeProps out;
  EXPECT_EQ(_fake.call(_plugin, kOfxImageEffectActionIsIdentity, instance->handle(), &in, &out), kOfxStatReplyDefault);
  call(kOfxActionDestroyInstance, *instance);
}

// Hosts create and destroy instances on several threads: every render in between finds the
// suite running, each finish is answered by a fresh start, and the process ends as it
// began. (The start-up lock keeps a start-up out of the last instance's shutdown; that
// interleaving is too narrow to be forced from a host, so this is the sanity check around
// it.)
TEST_F(InstanceActionsTest, InstancesMadeAndDestroyedOnSeveralThreadsLeaveTheProcessAsItBegan) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  std::vector<std::unique_ptr<ofx::FakeEffect>> instances;
  for (int i = 0; i < kThreads * kRounds; ++i) instances.push_back(makeInstance());
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        ofx::FakeEffect& instance = *instances[static_cast<std::size_t>(t * kRounds + round)];
        if (call(kOfxActionCreateInstance, instance) != kOfxStatOK || render(instance, 1) != kOfxStatOK ||
            call(kOfxActionDestroyInstance, instance) != kOfxStatOK) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures, 0);
  const std::vector<std::string> events = probe::events();
  EXPECT_EQ(countOf(events, "result=unstarted"), 0u);
  EXPECT_EQ(countOf(events, "result=processed"), static_cast<std::size_t>(kThreads * kRounds));
  // Every finish is followed by a start that starts the binding again.
  EXPECT_EQ(countOf(events, "made=1"), probeEvents("finish").size());
  EXPECT_EQ(PluginStartup::instanceCount(), 0);
  EXPECT_EQ(app::application(), nullptr);
}

}  // namespace
}  // namespace qv::test
