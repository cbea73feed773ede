// Copyright Quorvane. All rights reserved.
// A module with its own copy of the launcher's workers, as each plug-in has, for the test
// that loads it, has it run work on its workers and unloads it.
#include <atomic>
#include <cstdint>

#include "compute/cpu_workers.h"

// True when each of `tasks` tasks ran once on `workers` of the module's workers.
extern "C" __attribute__((visibility("default"))) bool qvRunTasks(std::uint32_t tasks,
                                                                 std::uint32_t workers) {
  std::atomic<std::uint32_t> ran{0};
  return parallelsdk::runTasks(tasks, workers, [&](std::uint64_t) { ++ran; }) && ran == tasks;
}
