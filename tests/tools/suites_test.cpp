// Copyright Quorvane. All rights reserved.
// Suite lookup and the multi-thread suite.
#include "tools/ofxhost/suites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "ofx/api/ofx.h"
#include "tools/ofxhost/host.h"

namespace qv::ofxhost {
namespace {

// Checks which suites a host hands out by name and version, then runs the multi-thread suite for
// real. The fan-out tests pass a FanOut as the opaque argument; the callbacks fill it under its
// mutex, and the test reads it without the lock once multiThread has returned, which relies on
// that call waiting for its threads. The nested test starts a second fan-out from inside a
// callback, and the last test follows a mutex through locks on two threads.
TEST(FetchSuite, OffersTheSuitesAndVersionsTheHostImplements) {
  const struct {
    const char* name;
    int version;
    bool offered;
  } cases[] = {
      {kOfxPropertySuite, 1, true},   {kOfxImageEffectSuite, 1, true}, {kOfxParameterSuite, 1, true},
      {kOfxMultiThreadSuite, 1, true}, {kOfxMemorySuite, 1, true},    {kOfxMessageSuite, 1, true},
      {kOfxMessageSuite, 2, true},    {kOfxPropertySuite, 2, false},   {kOfxMessageSuite, 3, false},
      {"OfxInteractSuite", 1, false}, {"OfxProgressSuite", 1, false},  {nullptr, 1, false},
  };
  // The trace is declared before the host that is given it, so it is destroyed after the host.
  Trace trace;
  Host host(HostIdentity{}, trace);
  for (const auto& c : cases) {
    const void* suite = host.ofxHost()->fetchSuite(host.ofxHost()->host, c.name, c.version);
    EXPECT_EQ(suite != nullptr, c.offered) << (c.name ? c.name : "null") << " " << c.version;
  }
}

struct FanOut {
  std::mutex mutex;
  // A multiset keeps duplicates, so an index that ran twice would show up instead of merging with
  // the first.
  std::multiset<unsigned int> indices;
  std::set<std::thread::id> threads;
  std::atomic<int> spawned = 0;
  std::atomic<int> wrongMax = 0;
  // Set before the fan-out starts and only read by the callbacks, so it needs no lock.
  unsigned int expectedMax = 0;
};

void record(unsigned int index, unsigned int max, void* arg) {
  auto& f = *static_cast<FanOut*>(arg);
  // 99 is no index in these runs, so a call that leaves the variable unwritten cannot pass for a
  // match.
  unsigned int reported = 99;
  multiThreadSuite().multiThreadIndex(&reported);
  std::lock_guard lock(f.mutex);
  f.indices.insert(index);
  f.threads.insert(std::this_thread::get_id());
  if (multiThreadSuite().multiThreadIsSpawnedThread() == 1 && reported == index) ++f.spawned;
  if (max != f.expectedMax) ++f.wrongMax;
}

TEST(MultiThreadSuite, RunsEveryIndexOnceOnSpawnedThreads) {
  FanOut f;
  f.expectedMax = 4;
  ASSERT_EQ(multiThreadSuite().multiThread(record, 4, &f), kOfxStatOK);
  EXPECT_EQ(f.indices, (std::multiset<unsigned int>{0, 1, 2, 3}));
  // Four different ids also mean the threads overlap in lifetime: an id may be used again once its
  // thread has been joined.
  EXPECT_EQ(f.threads.size(), 4u);
  EXPECT_EQ(f.spawned, 4);
  EXPECT_EQ(f.wrongMax, 0);
  EXPECT_EQ(multiThreadSuite().multiThreadIsSpawnedThread(), 0);
}

// Runs three inner calls and then asks for its own index again. For outer index 1 the inner calls
// see 0, 1 and 2, and the answer afterwards must be 1, not the 2 left by the last of them. The
// outer index is recorded only if all of this held, so a failure shows as a missing entry in the
// test's final comparison.
void nested(unsigned int index, unsigned int, void* arg) {
  auto& outer = *static_cast<FanOut*>(arg);
  FanOut inner;
  inner.expectedMax = 3;
  multiThreadSuite().multiThread(record, 3, &inner);
  unsigned int after = 99;
  multiThreadSuite().multiThreadIndex(&after);
  std::lock_guard lock(outer.mutex);
  // The nested fan-out ran on this very thread, and this thread's index came back.
  if (inner.threads == std::set<std::thread::id>{std::this_thread::get_id()} && inner.indices.size() == 3 &&
      after == index) {
    outer.indices.insert(index);
  }
}

TEST(MultiThreadSuite, AFanOutFromASpawnedThreadRunsOnThatThread) {
  FanOut outer;
  ASSERT_EQ(multiThreadSuite().multiThread(nested, 2, &outer), kOfxStatOK);
  EXPECT_EQ(outer.indices, (std::multiset<unsigned int>{0, 1}));
}

TEST(MultiThreadSuite, MutexesAreRecursiveAndCheckTheirHandle) {
  OfxMutexHandle m = nullptr;
  // The count of 1 given at creation and the two locks below add up to three holds, which the loop
  // of three unlocks releases.
  ASSERT_EQ(multiThreadSuite().mutexCreate(&m, 1), kOfxStatOK);
  EXPECT_EQ(multiThreadSuite().mutexLock(m), kOfxStatOK);
  EXPECT_EQ(multiThreadSuite().mutexTryLock(m), kOfxStatOK);
  std::atomic<OfxStatus> other = kOfxStatOK;
  // The attempt has to come from another thread, because the owner of a recursive mutex would get
  // it again. Joining at once means the result is there before it is read.
  std::thread([&] { other = multiThreadSuite().mutexTryLock(m); }).join();
  EXPECT_EQ(other, kOfxStatFailed);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(multiThreadSuite().mutexUnLock(m), kOfxStatOK);
  // Lock and unlock stay in the same thread, since a mutex is released by the thread that holds
  // it. This leaves it free before mutexDestroy.
  std::thread([&] {
    other = multiThreadSuite().mutexTryLock(m);
    multiThreadSuite().mutexUnLock(m);
  }).join();
  EXPECT_EQ(other, kOfxStatOK);
  EXPECT_EQ(multiThreadSuite().mutexDestroy(m), kOfxStatOK);
  EXPECT_EQ(multiThreadSuite().mutexLock(nullptr), kOfxStatErrBadHandle);
}

}  // namespace
}  // namespace qv::ofxhost
