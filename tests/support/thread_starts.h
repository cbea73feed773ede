// Copyright Quorvane. All rights reserved.
// Stand-ins for the way the CPU launcher starts its workers (cpu_workers.h), each installed
// for its own lifetime, with a pool of workers started anew: starts that run out as they do
// when the system has no threads left, and starts whose workers run one after another.
#pragma once

#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "compute/cpu_workers.h"

namespace qv::test {

// The first `allowed` starts start a thread; every later one throws what std::thread's
// constructor throws when the system cannot start another thread.
class LimitedThreadStarts {
 public:
  explicit LimitedThreadStarts(int allowed) {
    _allowed = allowed;
    _started = 0;
    _previous = parallelsdk::exchangeThreadStart(start);
  }
  ~LimitedThreadStarts() { parallelsdk::exchangeThreadStart(_previous); }
  LimitedThreadStarts(const LimitedThreadStarts&) = delete;
  LimitedThreadStarts& operator=(const LimitedThreadStarts&) = delete;

  // Threads started so far.
  int started() const { return _started; }

 private:
  // Called on the thread that starts the workers only, so plain counters do.
  static std::thread start(std::function<void()> body) {
    if (_started == _allowed) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    ++_started;
    return std::thread(std::move(body));
  }

  static inline int _allowed = 0;
  static inline int _started = 0;
  parallelsdk::ThreadStart _previous = nullptr;
};

// Every worker runs its whole life while holding one lock, so the first to take it does all
// the work handed to the pool and the others never run: the work runs as on a single
// worker. Work that waited for its fellow workers would wait forever.
class OneWorkerAtATime {
 public:
  OneWorkerAtATime() : _previous(parallelsdk::exchangeThreadStart(start)) {}
  ~OneWorkerAtATime() { parallelsdk::exchangeThreadStart(_previous); }
  OneWorkerAtATime(const OneWorkerAtATime&) = delete;
  OneWorkerAtATime& operator=(const OneWorkerAtATime&) = delete;

 private:
  static std::thread start(std::function<void()> body) {
    return std::thread([body = std::move(body)] {
      const std::lock_guard<std::mutex> one(_running);
      body();
    });
  }

  static inline std::mutex _running;
  parallelsdk::ThreadStart _previous;
};

}  // namespace qv::test
