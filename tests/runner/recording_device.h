// Copyright Quorvane. All rights reserved.
// A stand-in for a GPU device: it does not work in host memory, so the runner code takes
// its GPU paths, yet its "device memory" is host memory a test can read. It counts the
// wraps and copies it is asked for and cannot allocate anything.
#pragma once

#include <cstring>
#include <memory>

#include "compute/buffer.h"
#include "compute/device.h"
#include "compute/kernel.h"

namespace filter::test {

class RecordingGpuDevice final : public parallelsdk::xDevice {
 public:
  bool isHostMemory() const override { return false; }
  bool isValid() const override { return true; }
  std::unique_ptr<parallelsdk::xKernel> createKernel() override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> wrapBuffer(void* pointer, std::uint64_t size) override {
    ++deviceWraps;
    return std::make_unique<parallelsdk::xWrapperBuffer>(pointer, size);
  }
  std::unique_ptr<parallelsdk::xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                                       bool /*flag*/) override {
    ++hostWraps;
    return std::make_unique<parallelsdk::xWrapperBuffer>(pointer, size);
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(std::uint64_t /*size*/) override {
    return {};
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(const void* /*source*/,
                                                     std::uint64_t /*size*/) override {
    return {};
  }
  bool copy(void* destination, const void* source, std::uint64_t size) override {
    ++copies;
    std::memmove(destination, source, size);
    return true;
  }
  bool read(const void* /*source*/, void* /*destination*/, std::uint64_t /*size*/) override {
    return false;
  }
  bool write(const void* /*source*/, void* /*destination*/, std::uint64_t /*size*/) override {
    return false;
  }

  int deviceWraps = 0;
  int hostWraps = 0;
  int copies = 0;
};

}  // namespace filter::test
