// Copyright Quorvane. All rights reserved.
// Reading what a step queued: a queue that only collects calls, the declaration of the
// names a test queues, host frame descriptors and the arguments of a queued call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "compute/registry.h"
#include "util/fnv1a.h"

namespace filter::test {

// A queue that takes every call by a name the test module's catalogue declares and never
// runs one, so a test can read what was queued; it notes how many calls were queued at
// each execution it was asked for.
class QueueOnlyKernel final : public parallelsdk::xKernel {
 public:
  explicit QueueOnlyKernel(std::weak_ptr<parallelsdk::xDevice> device)
      : xKernel(std::move(device)) {
    parallelsdk::xCPUDevice::buildKernelMap();
  }
  bool verify(std::string_view /*internalName*/) const override { return true; }
  bool execute() override {
    queuedAtExecutions.push_back(calls().size());
    return false;
  }

  std::vector<std::size_t> queuedAtExecutions;
};

// Declares the public names the tests queue for as long as it lives; names the module
// already declares are left as they are. The module's own names are declared first, so a
// later CPU device finds them and never declares one of them a second time.
class DeclaredNames {
 public:
  explicit DeclaredNames(std::initializer_list<std::string_view> names) {
    parallelsdk::xCPUDevice::buildKernelMap();
    for (const std::string_view name : names) {
      const std::uint64_t hash = qv::util::fnv1a64(name);
      if (parallelsdk::_names.count(hash) != 0) continue;
      parallelsdk::declareFunction(hash, "func_" + std::to_string(9000 + _declared.size()));
      _declared.push_back(hash);
    }
  }
  ~DeclaredNames() {
    for (const std::uint64_t hash : _declared) parallelsdk::_names.erase(hash);
  }
  DeclaredNames(const DeclaredNames&) = delete;
  DeclaredNames& operator=(const DeclaredNames&) = delete;

 private:
  std::vector<std::uint64_t> _declared;
};

inline parallelsdk::xImageDesc hostDesc(std::int32_t width, std::int32_t height,
                                        std::int32_t pixelSize, std::int32_t format) {
  parallelsdk::xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * pixelSize;
  desc.pixelSize = pixelSize;
  desc.storageRows = height;
  desc.format = format;
  return desc;
}

// The image argument `index` of `call`, checking that it is one and its input flag.
inline parallelsdk::xImageArg viewArg(const parallelsdk::xKernelCall& call, std::size_t index,
                                      std::uint8_t input) {
  EXPECT_LT(index, call.args.size()) << call.publicName;
  if (index >= call.args.size()) return {};
  const parallelsdk::xKernelArg& arg = call.args[index];
  EXPECT_EQ(arg.input, input) << call.publicName << " argument " << index;
  const auto* view = std::get_if<parallelsdk::kArgImage>(&arg.value);
  EXPECT_NE(view, nullptr) << call.publicName << " argument " << index << " is no image";
  return view ? *view : parallelsdk::xImageArg{};
}

inline std::shared_ptr<parallelsdk::xImage> imageArg(const parallelsdk::xKernelCall& call,
                                                     std::size_t index, std::uint8_t input) {
  return viewArg(call, index, input).image.lock();
}

inline std::shared_ptr<parallelsdk::xBuffer> bufferArg(const parallelsdk::xKernelCall& call,
                                                       std::size_t index, std::uint8_t input) {
  EXPECT_LT(index, call.args.size()) << call.publicName;
  if (index >= call.args.size()) return {};
  const parallelsdk::xKernelArg& arg = call.args[index];
  EXPECT_EQ(arg.input, input) << call.publicName << " argument " << index;
  const auto* buffer = std::get_if<parallelsdk::kArgBuffer>(&arg.value);
  EXPECT_NE(buffer, nullptr) << call.publicName << " argument " << index << " is no buffer";
  return buffer ? buffer->lock() : nullptr;
}

// The settings block `index` of `call` read as a T; all zeros when it is no block of
// T's size.
template <class T>
T settingsArg(const parallelsdk::xKernelCall& call, std::size_t index) {
  T out;
  std::memset(&out, 0, sizeof out);
  EXPECT_LT(index, call.args.size()) << call.publicName;
  if (index >= call.args.size()) return out;
  const auto* bytes = std::get_if<parallelsdk::kArgBytes>(&call.args[index].value);
  EXPECT_NE(bytes, nullptr) << call.publicName << " argument " << index << " is no block";
  if (bytes == nullptr) return out;
  EXPECT_EQ(bytes->size(), sizeof(T)) << call.publicName << " argument " << index;
  if (bytes->size() == sizeof(T)) std::memcpy(&out, bytes->data(), sizeof out);
  return out;
}

}  // namespace filter::test
