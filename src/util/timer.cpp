// Copyright Quorvane. All rights reserved.
#include "util/timer.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window/message_loop.h"
#include "base/assertion.h"

namespace qv::util {
namespace {

// Ties each CTimer object to a window-system timer through one shared registry. Construction
// enters the object, Start keeps the id that the window system returns, and TimerProc uses that id
// to find the object and call its OnTimer. CRepeatTimer runs on the same mechanism, trading a long
// first delay for a shorter period at its first tick.
constexpr std::uint32_t kFirstRepeatDelay = 500;
constexpr std::uint32_t kRepeatInterval = 100;

struct Registry {
  std::recursive_mutex mutex;
  std::vector<CTimer*> timers;  // in order of construction
};

// Built on first use, inside the first CTimer constructor, so it outlives timers that are
// themselves static objects.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

CTimer::CTimer() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.timers.push_back(this);
}

CTimer::~CTimer() {
  if (_id != 0) platform::killTimer(_id);
  _id = 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The search finds an entry because the constructor registered this address and copying is
  // deleted.
  r.timers.erase(std::find(r.timers.begin(), r.timers.end(), this));
}

void CTimer::Start(std::uint32_t elapse) {
  if (GetId() != 0) return;
  SetId(platform::setTimer(elapse, &TimerProc));
}

void CTimer::Stop() {
  if (GetId() != 0) platform::killTimer(GetId());
  SetId(0);
}

void CTimer::OnTimer() {
  if (_callback) _callback();
}

std::uintptr_t CTimer::GetId() const { return _id; }

std::uintptr_t* CTimer::GetIdAddress() { return &_id; }

void CTimer::SetId(std::uintptr_t id) { _id = id; }

void CTimer::SetCallback(std::function<void()> callback) { _callback = std::move(callback); }

void TimerProc(platform::WindowHandle, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  CTimer* firing = nullptr;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = std::find_if(r.timers.begin(), r.timers.end(),
                                    [id](const CTimer* t) { return t->GetId() == id; });
    if (found == r.timers.end()) return;
    firing = *found;
  }
  firing->OnTimer();
}

CRepeatTimer::CRepeatTimer(CTimerRepeatable* target) : _target(target) {}

void CRepeatTimer::StartRepeat() {
  if (GetId() != 0) return;
  _firstDelayPending = true;
  Start(kFirstRepeatDelay);
}

void CRepeatTimer::StopRepeat() { Stop(); }

void CRepeatTimer::OnTimer() {
  if (std::exchange(_firstDelayPending, false)) {
    // Start ignores a running timer, so the first one must be stopped before the period can
    // change: ticks come at about 500, 600, 700 ms. This precedes OnRepeat so that a StopRepeat
    // called from there lasts.
    Stop();
    Start(kRepeatInterval);
  }
  if (QV_ASSERT(_target != nullptr, "repeat timer without a target")) _target->OnRepeat();
}

}  // namespace qv::util
