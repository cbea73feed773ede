// Copyright Quorvane. All rights reserved.
// Timers with a callback, and the auto-repeat of held buttons and scroll bars.
//
// A CTimer is a timer of the window system without a window: it fires through the
// message loop of the thread that started it (the user-interface thread), never on a
// thread of its own. Every timer of the process lives in one registry from construction
// to destruction; the window system's tick carries only a timer id, and TimerProc finds
// the timer by it. The registry's mutex is held only while the registry is searched or
// changed, never while a timer fires, so OnTimer may create, start, stop or destroy
// timers, itself included.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/window/window_handle.h"

namespace qv::util {

class CTimer {
 public:
  CTimer();
  virtual ~CTimer();
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  // Starts ticking every `elapse` milliseconds. A running timer is left as it is, neither
  // restarted nor re-timed: a new period takes Stop() first.
  virtual void Start(std::uint32_t elapse);
  virtual void Stop();
  // Called on every tick; calls the callback when there is one.
  virtual void OnTimer();
  // The window system's timer id; 0 while stopped.
  virtual std::uintptr_t GetId() const;
  virtual std::uintptr_t* GetIdAddress();
  virtual void SetId(std::uintptr_t id);

  void SetCallback(std::function<void()> callback);

 private:
  std::function<void()> _callback;
  std::uintptr_t _id = 0;
};

// The one callback of every timer the process starts: finds the timer whose id is `id`
// and calls its OnTimer. A tick of a timer that no longer exists is ignored.
void TimerProc(platform::WindowHandle window, std::uint32_t message, std::uintptr_t id,
               std::uint32_t time);

// The repeat step of a held control.
class CTimerRepeatable {
 public:
  virtual ~CTimerRepeatable() = default;
  virtual void OnRepeat() = 0;
};

// Repeats its target's step first 500 ms after StartRepeat, then every 100 ms, until
// StopRepeat.
class CRepeatTimer : public CTimer {
 public:
  explicit CRepeatTimer(CTimerRepeatable* target);

  void StartRepeat();
  void StopRepeat();
  void OnTimer() override;

 private:
  CTimerRepeatable* _target;  // not owned
  bool _firstDelayPending = false;
};

}  // namespace qv::util
