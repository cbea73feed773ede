// Copyright Quorvane. All rights reserved.
#include "compute/cpu_workers.h"

#include <algorithm>
#include <atomic>
#include <latch>
#include <system_error>
#include <utility>
#include <vector>

namespace parallelsdk {
namespace {

std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

std::atomic<ThreadStart> threadStart{startThread};

}  // namespace

bool runOnWorkers(std::uint32_t count, const std::function<void()>& work) {
  const std::uint32_t wanted = std::max(count, 1u);
  const ThreadStart start = threadStart.load();
  // Set before the workers are released, read by them after: whether they may work.
  bool allStarted = true;
  std::latch released(1);
  const std::function<void()> body = [&] {
    released.wait();
    if (allStarted) work();
  };
  std::vector<std::thread> workers;
  workers.reserve(wanted);
  for (std::uint32_t i = 0; i < wanted; ++i) {
    try {
      workers.push_back(start(body));
    } catch (const std::system_error&) {
      allStarted = false;
      break;
    }
  }
  released.count_down();
  for (std::thread& worker : workers) worker.join();
  return allStarted;
}

bool runTasks(std::uint64_t count, std::uint32_t workers,
              const std::function<void(std::uint64_t)>& task) {
  if (count == 0) return true;
  std::atomic<std::uint64_t> next{0};
  const auto claimTasks = [&] {
    for (std::uint64_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) task(i);
  };
  const auto threads = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(workers, 1, count));
  return runOnWorkers(threads, claimTasks);
}

ThreadStart exchangeThreadStart(ThreadStart start) { return threadStart.exchange(start); }

}  // namespace parallelsdk
