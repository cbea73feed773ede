// Copyright Quorvane. All rights reserved.
// Writing a whole byte range to an open file descriptor.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

namespace qv::platform {

// Writes every byte, going on after short writes and interrupted calls; false on the first
// failing write, with an unknown part of the bytes written.
inline bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

inline bool writeAll(int fd, std::string_view text) {
  return writeAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace qv::platform
