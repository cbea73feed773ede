// Copyright Quorvane. All rights reserved.
#include "host/binding_globals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "compute/cuda/cuda_module.h"
#include "host/probe_binding.h"
#include "support/temp_folder.h"

namespace pluginroot {
namespace {

namespace fs = std::filesystem;
using test::ProbeBinding;
using ::testing::ElementsAre;

// Runs several bindings against one shared BindingGlobals and checks what its start, finish and
// rendering leave behind. The tests make ProbeBinding objects over the fixture's globals and log,
// call start, ProcessData and finish on them, and mostly compare two records: the ordered events
// in the log and the lines of the log files under a temporary root. logLines gathers those lines
// and logShape cuts them down to text that is the same in every run. jobAt builds a one-frame job
// whose time returns in a "processed <time>" event, which tells the renders of a test apart.
ProcessJob jobAt(std::int64_t time) {
  ProcessJob job;
  job.frames = {{time, nullptr}};
  return job;
}

// The lines of every log file under `key`, oldest file first.
std::vector<std::string> logLines(const fs::path& folder) {
  std::vector<fs::path> files;
  // A folder that was never created gives an empty list; directory_iterator would throw on it.
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  }
  // Directory iteration has no defined order, so the paths are sorted. Oldest first then depends
  // on file names that sort by age.
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // The file is opened in binary mode and getline strips only the '\n', so a '\r' from a
      // Windows line end has to go here for the comparisons to hold on every platform.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  return lines;
}

// Each line reduced to what the global start and finish decide: the header's key and the
// event names, without times and machine texts.
std::vector<std::string> logShape(const std::vector<std::string>& lines) {
  std::vector<std::string> shape;
  for (const std::string& line : lines) {
    if (line == "---") continue;
    // "- PRBOFX: [DVC,..." becomes "- PRBOFX". A line without a colon is kept whole, because find
    // then gives npos.
    shape.push_back(line.substr(0, line.find(':')));
  }
  return shape;
}

class BindingGlobalsTest : public ::testing::Test {
 protected:
  fs::path logFolder(const std::string& key) const {
    return _root.path() / "Quorvane" / "Logs" / key;
  }

  qv::test::TempFolder _root;
  // Has to stay below _root, whose path its initializer reads. Members are destroyed in reverse,
  // so this one also goes before the folder does.
  qv::test::ScopedEnv _appData{"QV_APPDATA_DIR", _root.path().string()};
  std::shared_ptr<vHost> host = std::make_shared<test::ProbeHost>();
  BindingGlobals globals;
  test::ProbeLog log;
};

// The second start adds no event and no log line, and the finish comes from a third binding that
// has no host. The started state therefore belongs to the globals and not to the binding that
// started them.
TEST_F(BindingGlobalsTest, TwoInstancesInTurnStartOnceAndFinishOnce) {
  ProbeBinding(globals, log, host).start({"DVC", "5071.V153"});
  ProbeBinding(globals, log, host).start({"DVC", "5071.V153"});
  ProbeBinding(globals, log).finish({});

  EXPECT_THAT(log.events(),
              ElementsAre("make manager", "start manager Probe Host", "stop manager"));
  const std::vector<std::string> lines = logLines(logFolder("PRBOFX"));
  EXPECT_THAT(logShape(lines), ElementsAre("- PRBOFX", "- start", "- down", "- done"));
  ASSERT_FALSE(lines.empty());
  // The key line comes second, after a "---" line that logShape drops. The start arguments open
  // its bracketed list, joined by commas, with further text behind them.
  EXPECT_TRUE(lines[1].starts_with("- PRBOFX: [DVC,5071.V153,")) << lines[1];
}

TEST_F(BindingGlobalsTest, AStartAfterFinishStartsAgain) {
  ProbeBinding(globals, log, host).start({"DVC"});
  ProbeBinding(globals, log).finish({});
  ProbeBinding(globals, log, host).start({"DVC"});

  EXPECT_THAT(log.events(), ElementsAre("make manager", "start manager Probe Host", "stop manager",
                                        "make manager", "start manager Probe Host"));
  // logLines joins all files of the folder, so the two runs may share a file or have one each.
  EXPECT_THAT(logShape(logLines(logFolder("PRBOFX"))),
              ElementsAre("- PRBOFX", "- start", "- down", "- done", "- PRBOFX", "- start"));
}

// With a host the log key is PRBOFX, without one it is PRB. The manager then gets an empty host
// name, which leaves the start event with a trailing space.
TEST_F(BindingGlobalsTest, ABindingWithoutHostLogsUnderItsProductCodeAlone) {
  ProbeBinding(globals, log).start({"UNK"});

  EXPECT_THAT(log.events(), ElementsAre("make manager", "start manager "));
  EXPECT_THAT(logShape(logLines(logFolder("PRB"))), ElementsAre("- PRB", "- start"));
}

// A manager that cannot start (its thread refused) is rolled back: renders find no manager,
// no log is opened, and the next start makes a new manager.
TEST_F(BindingGlobalsTest, AManagerWhoseStartFailsIsDroppedAndTheNextStartTriesAgain) {
  const ProbeBinding binding(globals, log, host);
  // Calls the globals directly, since this overload of the work takes the manager's maker and so
  // lets the test pass in a manager whose start fails.
  EXPECT_FALSE(globals.start(binding, {"DVC"}, [this] { return std::make_shared<test::ProbeManager>(log, true); }));
  // The hold is a temporary and ends with this statement, so it is gone before the next start.
  EXPECT_EQ(globals.holdShared().manager, nullptr);
  EXPECT_FALSE(fs::exists(logFolder("PRBOFX")));

  EXPECT_TRUE(globals.start(binding, {"DVC"}, [this] { return std::make_shared<test::ProbeManager>(log); }));
  EXPECT_NE(globals.holdShared().manager, nullptr);
  // The stop event belongs to the failed manager: rolling back stops it too, even though its start
  // did not succeed. The second manager is still running here.
  EXPECT_THAT(log.events(), ElementsAre("make manager", "start manager Probe Host", "stop manager",
                                        "make manager", "start manager Probe Host"));
}

TEST_F(BindingGlobalsTest, TheFinishReleasesTheCudaDriverBinding) {
  // The driver path names no real file, so the test gives the same result with or without a CUDA
  // driver on the machine. What it follows is the binding object, which exists after acquire even
  // when no library could be loaded.
  const qv::test::ScopedEnv noDriver{parallelsdk::xCUDAModule::kDriverVariable,
                                     "/nonexistent/libcuda.so.1"};
  ProbeBinding(globals, log, host).start({"DVC"});
  parallelsdk::xCUDAModule::acquire();
  // Without this check the last expectation could pass simply because nothing had been acquired.
  ASSERT_TRUE(parallelsdk::xCUDAModule::current());
  ProbeBinding(globals, log).finish({});
  EXPECT_FALSE(parallelsdk::xCUDAModule::current());
}

TEST_F(BindingGlobalsTest, AFinishWithoutStartStopsNothingAndStillRunsUnderLock) {
  int underLockCalls = 0;
  ProbeBinding(globals, log).finish([&] { ++underLockCalls; });

  EXPECT_EQ(underLockCalls, 1);
  EXPECT_THAT(log.events(), ::testing::IsEmpty());
}

TEST_F(BindingGlobalsTest, ConcurrentStartsOnSeveralThreadsStartOnce) {
  constexpr int kThreads = 8;
  // Each thread builds its binding first and then waits here, so the starts fall as close together
  // as possible. The barrier's count must equal the number of threads, or arrive_and_wait blocks
  // forever.
  std::barrier ready(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      ProbeBinding binding(globals, log, host);
      ready.arrive_and_wait();
      binding.start({"DVC"});
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_THAT(log.events(), ElementsAre("make manager", "start manager Probe Host"));
  EXPECT_THAT(logShape(logLines(logFolder("PRBOFX"))), ElementsAre("- PRBOFX", "- start"));
}

// Times 1 and 3 are refused and leave no event; only the job between start and finish is
// processed.
TEST_F(BindingGlobalsTest, ProcessingNeedsARunningManager) {
  ProbeBinding binding(globals, log, host);
  EXPECT_FALSE(binding.ProcessData(jobAt(1), {}, nullptr));
  binding.start({"DVC"});
  EXPECT_TRUE(binding.ProcessData(jobAt(2), {}, nullptr));
  binding.finish({});
  EXPECT_FALSE(binding.ProcessData(jobAt(3), {}, nullptr));

  EXPECT_THAT(log.events(), ElementsAre("make manager", "start manager Probe Host", "processed 2",
                                        "stop manager"));
}

TEST_F(BindingGlobalsTest, FinishWaitsForARunningRenderBeforeTheManagerStops) {
  ProbeBinding renderer(globals, log, host);
  renderer.start({"DVC"});
  std::promise<void> inside;
  std::promise<void> release;
  // Runs inside the render and parks it there until the test releases it. A promise can be set
  // only once and its future taken only once, so this renderer may process just one job.
  renderer.whileHeld = [&] {
    inside.set_value();
    release.get_future().wait();
  };
  std::thread render([&] { renderer.ProcessData(jobAt(7), {}, nullptr); });
  // The finisher must not be launched before the render is inside; a finish that came first would
  // leave the render without a manager and "processed 7" would be absent.
  inside.get_future().wait();

  std::thread finisher([&] { ProbeBinding(globals, log).finish([&] { log.add("under lock"); }); });
  release.set_value();
  render.join();
  finisher.join();

  // The callback's event stands before the stop, so code passed to finish runs while the manager
  // has not yet been stopped.
  EXPECT_THAT(log.events(), ElementsAre("make manager", "start manager Probe Host", "processed 7",
                                        "under lock", "stop manager"));
}

TEST_F(BindingGlobalsTest, ARenderArrivingDuringFinishFindsNoManager) {
  ProbeBinding binding(globals, log, host);
  binding.start({"DVC"});
  // Declared outside the callback on purpose. The destructor of a future from std::async waits for
  // its task, so a local one would make finish wait for a render that may itself be waiting for
  // finish.
  std::future<bool> lateRender;

  binding.finish([&] {
    lateRender = std::async(std::launch::async, [&] {
      ProbeBinding renderer(globals, log);
      return renderer.ProcessData(jobAt(9), {}, nullptr);
    });
  });

  EXPECT_FALSE(lateRender.get());
}

}  // namespace
}  // namespace pluginroot
