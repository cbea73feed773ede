// Copyright Quorvane. All rights reserved.
#include <algorithm>

#include "compute/cuda/fake_driver/fake_driver.h"

namespace qv::test {

int FakeDriver::count(std::string_view entry) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
}

void FakeDriver::reset() {
  for (const auto& [pointer, size] : allocations) {
    delete[] reinterpret_cast<std::uint8_t*>(pointer);
  }
  const int loaded = loads;
  const int unloaded = unloads;
  *this = FakeDriver{};
  loads = loaded;
  unloads = unloaded;
}

FakeDriver& fakeDriver() {
  static FakeDriver driver;
  return driver;
}

CUcontext fakePrimaryContext(CUdevice device) {
  // Distinct, never dereferenced, and unlike any address a test makes up.
  return reinterpret_cast<CUcontext>(static_cast<std::uintptr_t>(0xC0DE0000u + device));
}

}  // namespace qv::test
