// Copyright Quorvane. All rights reserved.
#include "ofx/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace OFX::Log {

// Appends one line to the log file, holding one process-wide mutex from the variable lookup until
// the file is closed.
void print(const std::string& line) noexcept {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const char* path = std::getenv(kFileVariable);
  if (!path || !*path) return;
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

}  // namespace OFX::Log
