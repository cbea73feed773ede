// Copyright Quorvane. All rights reserved.
#include "compute/cpu_workers.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <latch>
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

// A task thread runs beside the workers and may hand work to them itself; one that cannot
// be started runs nothing and hands back a thread there is nothing to join.
TEST(StartTaskThread, RunsItsTaskBesideTheWorkersOrNothing) {
  std::atomic<int> rows{0};
  std::thread::id ranOn;
  std::thread task = startTaskThread([&] {
    ranOn = std::this_thread::get_id();
    EXPECT_TRUE(runTasks(8, 4, [&](std::uint64_t) { ++rows; }));
  });
  ASSERT_TRUE(task.joinable());
  task.join();
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(rows, 8);

  const qv::test::LimitedThreadStarts none(0);
  bool ran = false;
  std::thread refused;
  EXPECT_NO_THROW(refused = startTaskThread([&] { ran = true; }));
  EXPECT_FALSE(refused.joinable());
  EXPECT_FALSE(ran);
}

// Workers are started when work first needs them and kept: later work that needs no more
// of them starts none.
TEST(RunTasks, WorkersAreStartedOnceAndKeptForLaterWork) {
  struct Step {
    std::uint32_t workers;
    int started;  // so far
  };
  const qv::test::LimitedThreadStarts starts(1000);
  for (const Step& step : {Step{2, 2}, Step{2, 2}, Step{1, 2}, Step{5, 5}, Step{3, 5}, Step{5, 5}}) {
    SCOPED_TRACE(testing::Message() << step.workers << " workers");
    std::vector<std::atomic<int>> runs(20);
    EXPECT_TRUE(runTasks(runs.size(), step.workers, [&](std::uint64_t i) { ++runs[i]; }));
    EXPECT_EQ(starts.started(), step.started);
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const auto& n) { return n == 1; }));
  }
  EXPECT_TRUE(runOnWorkers(4, [] {}));
  EXPECT_EQ(starts.started(), 5);
}

// Work handed over while other work holds its workers gets workers of its own: here the
// second piece can only run beside the first, which waits until the second has run.
TEST(RunOnWorkers, WorkBesideOtherWorkGetsWorkersOfItsOwn) {
  const qv::test::LimitedThreadStarts starts(1000);
  std::latch firstRunning(3);
  std::latch secondDone(1);
  std::thread first([&] {
    EXPECT_TRUE(runOnWorkers(3, [&] {
      firstRunning.count_down();
      secondDone.wait();
    }));
  });
  firstRunning.wait();
  std::atomic<int> runs{0};
  EXPECT_TRUE(runOnWorkers(2, [&] { ++runs; }));
  secondDone.count_down();
  first.join();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(starts.started(), 5);
}

// Callers on several threads hand work to the pool at the same time, more workers than the
// pool has in all: every task of each of them runs once.
TEST(RunTasks, WorkFromSeveralThreadsAtOnceAllRuns) {
  constexpr int kCallers = 6;
  constexpr int kRounds = 40;
  constexpr std::uint64_t kTasks = 64;
  std::vector<std::vector<std::atomic<int>>> runs;
  for (int c = 0; c < kCallers; ++c) runs.emplace_back(kTasks);
  std::vector<int> failures(kCallers, 0);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (int round = 0; round < kRounds; ++round) {
        if (!runTasks(kTasks, 4 + c % 3, [&](std::uint64_t i) { ++runs[c][i]; })) ++failures[c];
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (int c = 0; c < kCallers; ++c) {
    EXPECT_EQ(failures[c], 0) << "caller " << c;
    EXPECT_TRUE(std::all_of(runs[c].begin(), runs[c].end(), [](const auto& n) { return n == kRounds; }))
        << "caller " << c;
  }
}

std::size_t processThreads() {
  std::size_t threads = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    threads += entry.is_directory();
  }
  return threads;
}

// The threads of this process once `expected` are left: a joined thread is gone for its
// joiner but may stay listed until the system has reaped it, so a few looks may be needed.
std::size_t settledThreads(std::size_t expected) {
  std::size_t threads = processThreads();
  for (int look = 0; look < 10000 && threads != expected; ++look) {
    std::this_thread::yield();
    threads = processThreads();
  }
  return threads;
}

// The threads of this process once the count holds still: a thread just joined may stay
// listed for a moment.
std::size_t stableThreads() {
  std::size_t threads = processThreads();
  for (int same = 0; same < 1000;) {
    std::this_thread::yield();
    const std::size_t now = processThreads();
    same = now == threads ? same + 1 : 0;
    threads = now;
  }
  return threads;
}

// A host unloads a plug-in it is done with: the module's workers are stopped and joined on
// the way out, and the module leaves the process.
TEST(WorkerPool, AModuleUnloadsWithItsWorkers) {
  // A sanitizer's run time starts a thread of its own with the process's first one: start
  // one first, so that only the module's workers come and go below.
  std::thread([] {}).join();
  const std::size_t before = stableThreads();
  void* module = dlopen(QV_POOL_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto run = reinterpret_cast<bool (*)(std::uint32_t, std::uint32_t)>(dlsym(module, "qvRunTasks"));
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run(64, 4));
  EXPECT_TRUE(run(64, 3));
  EXPECT_EQ(settledThreads(before + 4), before + 4) << "the workers stay between pieces of work";
  EXPECT_EQ(dlclose(module), 0);
  EXPECT_EQ(settledThreads(before), before);
  EXPECT_EQ(dlopen(QV_POOL_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still mapped after dlclose";
}

// A host that forks after a render started the workers: the child has only the forking
// thread; its own work must still run instead of waiting for the parent's workers, and it
// must be able to end normally, which stops the pool, without joining threads it lacks.
TEST(WorkerPool, AChildForkedAfterWorkStartedRunsWorkOfItsOwnAndEnds) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer ends a child that starts threads after a multi-threaded fork";
#elif defined(__SANITIZE_ADDRESS__)
  // This libasan's allocator can be copied into the child with one of its locks held by a
  // parent thread, and the child's first allocation then waits forever.
  GTEST_SKIP() << "AddressSanitizer's allocator is not fork-safe with other threads running";
#else
  std::atomic<int> runs{0};
  ASSERT_TRUE(runTasks(64, 4, [&](std::uint64_t) { ++runs; }));
  for (const bool childWorks : {true, false}) {
    SCOPED_TRACE(childWorks ? "the child hands the pool work" : "the child only ends");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      alarm(60);  // a child that hangs ends with SIGALRM instead of stalling the suite
      std::atomic<int> childRuns{0};
      const bool ran = !childWorks || runTasks(64, 4, [&](std::uint64_t) { ++childRuns; });
      std::exit(ran && childRuns == (childWorks ? 64 : 0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child did not end (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
  EXPECT_TRUE(runTasks(64, 4, [&](std::uint64_t) { ++runs; })) << "the parent's pool still works";
  EXPECT_EQ(runs, 128);
#endif
}

}  // namespace
}  // namespace parallelsdk
