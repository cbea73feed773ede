// Copyright Quorvane. All rights reserved.
// Limits the size of every file this process writes, for a scope, so that a write fails
// half-way as it would on a full disk (root ignores permissions, so a read-only folder
// can't make a test's write fail). The signal that such a write raises is ignored
// meanwhile: the write itself reports the failure.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <stdexcept>

namespace qv::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &_previous) != 0) throw std::runtime_error("getrlimit failed");
    _previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = _previous;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_previous);
    signal(SIGXFSZ, _previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit _previous{};
  sighandler_t _previousHandler = SIG_DFL;
};

}  // namespace qv::test
