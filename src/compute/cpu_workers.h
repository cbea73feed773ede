// Copyright Quorvane. All rights reserved.
// The CPU launcher's workers: the one way the suite spreads work over threads.
//
// runOnWorkers starts a number of threads for one piece of work and joins them all before
// it returns; nothing is pooled. The kernel queue runs its row chunks on them (see
// cpu_kernel.h); steps that cut their own work into independent tasks use runTasks.
//
// Workers start all or none: each one waits until every worker has been started. When the
// system cannot start one (std::thread's start throws std::system_error), the workers
// already started leave without running anything and are joined, and the call reports
// false. Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace parallelsdk {

// Runs `work` on `count` threads at once (at least one). True when it ran on every one of
// them; false, with `work` not run at all, when one of them could not be started.
bool runOnWorkers(std::uint32_t count, const std::function<void()>& work);

// Runs task(0) ... task(count - 1), each exactly once, on `workers` threads (at least one,
// at most one per task) that claim the next task from a shared counter. Tasks run in any
// order and at the same time, so each writes only what it alone owns. True when every task
// ran, or there was none; false, with no task run, when a worker could not be started.
bool runTasks(std::uint64_t count, std::uint32_t workers,
              const std::function<void(std::uint64_t)>& task);

// How a worker thread is started: the running thread, or std::system_error when it cannot
// be started. std::thread's constructor, unless a test stands in a start that fails.
using ThreadStart = std::thread (*)(std::function<void()> body);

// Makes `start` the way every later worker is started and returns the one it replaces.
// Not to be called while work runs on workers.
ThreadStart exchangeThreadStart(ThreadStart start);

}  // namespace parallelsdk
