// Copyright Quorvane. All rights reserved.
// Captures assertion reports for the lifetime of the object (thread-safe: kernel bodies
// report from worker threads).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/assertion.h"

namespace qv::test {

// Installs a handler that copies each assertion report into a list under a mutex, hands out copies
// of that list, and puts the previous handler back on destruction.
struct CapturedAssertion {
  std::string condition;
  std::string message;
  std::string source;
  int line = 0;
};

class AssertionCapture {
 public:
  AssertionCapture()
      : _previous(util::setAssertionHandler([this](const util::AssertionReport& r) {
          std::lock_guard lock(_mutex);
          _reports.push_back({std::string(r.condition), std::string(r.message),
                              std::string(r.source), r.line});
        })) {}
  // Nested captures must end in reverse order, since each one restores the handler it replaced.
  ~AssertionCapture() { util::setAssertionHandler(std::move(_previous)); }
  AssertionCapture(const AssertionCapture&) = delete;
  AssertionCapture& operator=(const AssertionCapture&) = delete;

  std::vector<CapturedAssertion> reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : reports()) out.push_back(r.message);
    return out;
  }
  void clear() {
    std::lock_guard lock(_mutex);
    _reports.clear();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<CapturedAssertion> _reports;
  // Declared last because its initializer installs the handler: a report may arrive at once and
  // needs _mutex and _reports already built.
  util::AssertionHandler _previous;
};

}  // namespace qv::test
