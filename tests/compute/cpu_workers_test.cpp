// Copyright Quorvane. All rights reserved.
#include "compute/cpu_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/thread_starts.h"

namespace parallelsdk {
namespace {

TEST(RunTasks, EveryTaskRunsOnceOnAtMostOneWorkerPerTask) {
  struct Case {
    std::uint64_t tasks;
    std::uint32_t workers;
    int threads;  // started
  };
  for (const Case& c : {Case{0, 4, 0}, Case{1, 1, 1}, Case{1, 8, 1}, Case{5, 2, 2},
                        Case{100, 7, 7}, Case{3, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.tasks << " tasks on " << c.workers << " workers");
    const qv::test::LimitedThreadStarts starts(1000);
    std::vector<std::atomic<int>> runs(c.tasks);
    EXPECT_TRUE(runTasks(c.tasks, c.workers, [&](std::uint64_t i) { ++runs[i]; }));
    EXPECT_EQ(starts.started(), c.threads);
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& n) { return n == 1; }));
  }
}

TEST(RunOnWorkers, RunsTheWorkOnThatManyThreadsBesideTheCaller) {
  std::mutex mutex;
  std::multiset<std::thread::id> seen;
  ASSERT_TRUE(runOnWorkers(5, [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    seen.insert(std::this_thread::get_id());
  }));
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(std::set<std::thread::id>(seen.begin(), seen.end()).size(), 5u);
  EXPECT_EQ(seen.count(std::this_thread::get_id()), 0u);
}

// Whether the first, a middle or the last start fails, nothing runs, the call reports
// false instead of throwing, and the workers already started are joined (a thread left
// running would end the process when it is destroyed).
TEST(RunTasks, AWorkerThatCannotStartRunsNothingAndReportsFalse) {
  for (const int allowed : {0, 2, 5}) {
    SCOPED_TRACE(testing::Message() << allowed << " starts succeed");
    const qv::test::LimitedThreadStarts starts(allowed);
    std::atomic<int> runs{0};
    bool result = true;
    EXPECT_NO_THROW(result = runTasks(12, 6, [&](std::uint64_t) { ++runs; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(starts.started(), allowed);
  }
  std::atomic<int> runs{0};
  EXPECT_TRUE(runTasks(12, 6, [&](std::uint64_t) { ++runs; })) << "the stand-in is gone";
  EXPECT_EQ(runs, 12);
}

}  // namespace
}  // namespace parallelsdk
