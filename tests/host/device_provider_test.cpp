// Copyright Quorvane. All rights reserved.
#include "host/device_provider.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/cuda/cuda_device.h"
#include "compute/kernel.h"
#include "host/process_job.h"

namespace {

using parallelsdk::xBuffer;
using parallelsdk::xDevice;
using parallelsdk::xKernel;

// A device that only answers whether it is valid.
class FakeDevice : public xDevice {
 public:
  explicit FakeDevice(bool valid) : _valid(valid) {}
  bool isHostMemory() const override { return false; }
  bool isValid() const override { return _valid; }
  std::unique_ptr<xKernel> createKernel() override { return nullptr; }
  std::unique_ptr<xBuffer> wrapBuffer(void*, std::uint64_t) override { return nullptr; }
  std::unique_ptr<xBuffer> wrapHostBuffer(void*, std::uint64_t, bool) override { return nullptr; }
  std::unique_ptr<xBuffer> createBuffer(std::uint64_t) override { return nullptr; }
  std::unique_ptr<xBuffer> createBuffer(const void*, std::uint64_t) override { return nullptr; }
  bool copy(void*, const void*, std::uint64_t) override { return false; }
  bool read(const void*, void*, std::uint64_t) override { return false; }
  bool write(const void*, void*, std::uint64_t) override { return false; }

 private:
  bool _valid;
};

// Makes valid devices except for the ordinals listed as invalid or absent; records what it
// was asked for.
struct RecordingMaker {
  std::map<std::int32_t, bool> validity;  // absent ordinal: valid; listed false: invalid
  std::vector<std::int32_t> absent;
  std::vector<std::pair<std::int32_t, void*>> calls;

  DeviceProvider::DeviceMaker maker() {
    return [this](std::int32_t ordinal, void* context) -> std::shared_ptr<xDevice> {
      calls.emplace_back(ordinal, context);
      for (std::int32_t a : absent) {
        if (a == ordinal) return nullptr;
      }
      const auto found = validity.find(ordinal);
      return std::make_shared<FakeDevice>(found == validity.end() || found->second);
    };
  }
};

int contextA = 0;
int contextB = 0;

// The pool keys by hand: the ordinal in the low 32 bits, the number of the ordinal's
// context above them.
TEST(DeviceProviderTest, KeepsOneDevicePerOrdinalAndContextEachWithAPoolKeyOfItsOwn) {
  RecordingMaker recording;
  DeviceProvider provider(recording.maker());

  const DeviceProvider::Provided first = provider.getDevice(0, &contextA);
  const DeviceProvider::Provided otherContext = provider.getDevice(0, &contextB);
  const DeviceProvider::Provided otherGpu = provider.getDevice(1, &contextB);
  EXPECT_EQ(provider.getDevice(0, &contextA).device, first.device);
  EXPECT_EQ(provider.getDevice(0, &contextB).device, otherContext.device);

  EXPECT_NE(otherContext.device, first.device);
  EXPECT_NE(otherGpu.device, otherContext.device);
  EXPECT_EQ(first.poolKey, 0x0'00000000u);
  EXPECT_EQ(otherContext.poolKey, 0x1'00000000u);
  EXPECT_EQ(otherGpu.poolKey, 0x0'00000001u);
  EXPECT_EQ(provider.getDevice(0, &contextB).poolKey, otherContext.poolKey);
  EXPECT_EQ(recording.calls,
            (std::vector<std::pair<std::int32_t, void*>>{{0, &contextA}, {0, &contextB}, {1, &contextB}}));
}

// No CUDA device's key, whatever its ordinal and context, is the CPU path's.
TEST(DeviceProviderTest, NoCudaPoolKeyIsTheCpuPathsKey) {
  for (const std::int32_t ordinal : {0, 1, 13, 255, std::numeric_limits<std::int32_t>::max(), -1}) {
    for (const std::uint32_t context : {0u, 1u, 13u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
      EXPECT_NE(pluginroot::cudaPoolKey(ordinal, context), pluginroot::kCpuPoolKey) << ordinal << " " << context;
    }
  }
}

TEST(DeviceProviderTest, InvalidOrMissingDevicesAreReturnedButNotKept) {
  struct Case {
    const char* name;
    bool absent;
  };
  for (const Case c : {Case{"invalid device", false}, Case{"no device", true}}) {
    SCOPED_TRACE(c.name);
    RecordingMaker recording;
    recording.validity[-1] = false;
    if (c.absent) recording.absent = {-1};
    DeviceProvider provider(recording.maker());

    const auto first = provider.getDevice(-1, &contextA).device;
    const auto second = provider.getDevice(-1, &contextA).device;

    EXPECT_EQ(first == nullptr, c.absent);
    EXPECT_EQ(recording.calls.size(), 2u);
    if (!c.absent) {
      EXPECT_NE(first, second);
    }
  }
}

// Without the CUDA driver binding the default maker's devices are CUDA devices that
// report themselves invalid, so none is kept. With the fake driver: cuda_render_test.cpp.
TEST(DeviceProviderTest, DefaultDevicesNeedTheCudaDriver) {
  DeviceProvider provider;
  const auto first = provider.getDevice(0, &contextA).device;
  ASSERT_NE(dynamic_cast<parallelsdk::xCUDADevice*>(first.get()), nullptr);
  EXPECT_FALSE(first->isValid());
  EXPECT_NE(provider.getDevice(0, &contextA).device, first);
}

}  // namespace
