// Copyright Quorvane. All rights reserved.
// Runs one body on several threads that all start at the same moment, for tests of code
// that must hold up when calls race (ThreadSanitizer runs them too).
#pragma once

#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace qv::test {

// Calls body(0) .. body(count - 1), each on its own thread, released together; returns
// when every one has finished.
inline void runTogether(int count, const std::function<void(int)>& body) {
  std::barrier start(count);
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (int t = 0; t < count; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      body(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace qv::test
