// Copyright Quorvane. All rights reserved.
// The process-wide assertion handler.
#include "base/assertion.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace qv::util {
namespace {

void writeToStderr(const AssertionReport& r) {
  std::string text = "Assertion failed: ";
  text.append(r.condition).append(" (").append(r.message).append(") at ");
  text.append(r.source).append(", line ").append(std::to_string(r.line)).append("\n");
  // One call writes the whole line, so reports from several threads do not mix within it.
  std::fputs(text.c_str(), stderr);
}

// A static inside a function is built on first use, so assertions work even during static
// initialisation.
std::mutex& handlerMutex() {
  static std::mutex m;
  return m;
}

AssertionHandler& installedHandler() {
  static AssertionHandler h;
  return h;
}

}  // namespace

AssertionHandler setAssertionHandler(AssertionHandler handler) {
  std::lock_guard lock(handlerMutex());
  return std::exchange(installedHandler(), std::move(handler));
}

void reportAssertion(const AssertionReport& report) {
  AssertionHandler handler;
  {
    std::lock_guard lock(handlerMutex());
    // The copy is called after the lock is released, so a handler may itself assert or install
    // another handler without deadlock.
    handler = installedHandler();
  }
  if (handler) {
    handler(report);
  } else {
    writeToStderr(report);
  }
}

}  // namespace qv::util
