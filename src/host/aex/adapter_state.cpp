// Copyright Quorvane. All rights reserved.
#include "host/aex/adapter_state.h"

namespace video {

std::atomic<std::uint64_t>& sequenceCounter() {
  // The function-local static is initialized once, even when several threads make the first call
  // together, and every caller shares that one counter.
  static std::atomic<std::uint64_t> counter{0};
  return counter;
}

PF_Handle newHostHandle(const PF_InData* in_data, std::size_t size) {
  if (in_data == nullptr || in_data->utils == nullptr || in_data->utils->host_new_handle == nullptr) {
    return nullptr;
  }
  return in_data->utils->host_new_handle(size);
}

}  // namespace video
