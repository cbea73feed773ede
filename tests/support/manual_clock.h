// Copyright Quorvane. All rights reserved.
// A clock for the calling thread's message loop that moves only when told to, or when
// the loop waits for its next timer: then it jumps to the timer's due time at once.
// Installed for the object's lifetime; create it before arming any timer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/window/message_loop.h"

namespace qv::test {

class ManualClock final : public platform::LoopClock {
 public:
  ManualClock() { platform::setThreadClock(this); }
  ~ManualClock() override { platform::setThreadClock(nullptr); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::uint64_t now() override { return _now; }
  void sleepUntil(std::uint64_t time) override { _now = std::max(_now, time); }
  void advance(std::uint64_t milliseconds) { _now += milliseconds; }

 private:
  std::uint64_t _now = 0;
};

}  // namespace qv::test
