// Copyright Quorvane. All rights reserved.
// A stand-in for a GPU device whose "device memory" is host memory a test owns: it does
// not work in host memory, so the code under test treats its addresses as device
// addresses, and its reads and writes copy the bytes. It makes no buffers, so no context
// can be allocated on it. Chosen reads, or every write, can be made to fail; the sizes
// written are noted.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/device.h"
#include "compute/kernel.h"

namespace pluginroot::test {

class FakeGpuDevice final : public parallelsdk::xDevice {
 public:
  bool isHostMemory() const override { return false; }
  bool isValid() const override { return true; }
  std::unique_ptr<parallelsdk::xKernel> createKernel() override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> wrapBuffer(void*, std::uint64_t) override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> wrapHostBuffer(void*, std::uint64_t, bool) override {
    return {};
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(std::uint64_t) override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(const void*, std::uint64_t) override {
    return {};
  }
  bool copy(void*, const void*, std::uint64_t) override { return false; }
  // The `failReadAt`-th read (counted from 1; 0: none) fails without copying.
  bool read(const void* source, void* destination, std::uint64_t size) override {
    if (++reads == failReadAt) return false;
    std::memcpy(destination, source, size);
    return true;
  }
  bool write(const void* source, void* destination, std::uint64_t size) override {
    writeSizes.push_back(size);
    if (failWrites) return false;
    std::memcpy(destination, source, size);
    return true;
  }

  int reads = 0;
  int failReadAt = 0;
  std::vector<std::uint64_t> writeSizes;
  bool failWrites = false;
};

}  // namespace pluginroot::test
