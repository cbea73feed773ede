// Copyright Quorvane. All rights reserved.
// What every fake host of the adapter's tests shares: the host's callbacks and suites are
// plain C functions without a context of their own, so they reach the fake through a
// process-wide pointer that the fake sets when it is made and clears when it goes. Tests
// make one fake host of a kind at a time.
#pragma once

namespace qv::test {

template <class Fake>
class LiveFake {
 public:
  LiveFake(const LiveFake&) = delete;
  LiveFake& operator=(const LiveFake&) = delete;

  // The fake made last, while it lives.
  static Fake& current() { return static_cast<Fake&>(*_live); }

 protected:
  LiveFake() { _live = this; }
  ~LiveFake() { _live = nullptr; }

 private:
  static inline LiveFake* _live = nullptr;
};

}  // namespace qv::test
