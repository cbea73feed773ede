// Copyright Quorvane. All rights reserved.
// The GPU device cache: one device per slot however many set-ups race for it, devices that
// cannot work are not kept, slots outside the host's range are refused, and a device
// emptied from its slot lives on in the renders that hold it.
#include "host/aex/gpu_device_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "host/fake_gpu_device.h"
#include "support/run_together.h"

namespace video {
namespace {

using pluginroot::test::FakeGpuDevice;

// Checks the cache through setUp(), which takes a slot and a function that makes a device,
// device(), which reads a slot, and clear(). The makers count their calls where it matters whether
// a device was built at all. InvalidDevice stands for a device that was made but cannot work, and
// FakeGpuDevice for a working one.
class InvalidDevice final : public parallelsdk::xDevice {
 public:
  bool isHostMemory() const override { return false; }
  bool isValid() const override { return false; }
  std::unique_ptr<parallelsdk::xKernel> createKernel() override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> wrapBuffer(void*, std::uint64_t) override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> wrapHostBuffer(void*, std::uint64_t, bool) override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(std::uint64_t) override { return {}; }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(const void*, std::uint64_t) override { return {}; }
  bool copy(void*, const void*, std::uint64_t) override { return false; }
  bool read(const void*, void*, std::uint64_t) override { return false; }
  bool write(const void*, void*, std::uint64_t) override { return false; }
};

TEST(GpuDeviceCacheTest, ConcurrentSetUpsOfOneSlotMakeOneDevice) {
  GpuDeviceCache cache;
  constexpr int kThreads = 8;
  std::atomic<int> made{0};
  // Sized up front so that each thread writes only its own element and needs no lock.
  std::vector<std::shared_ptr<parallelsdk::xDevice>> seen(kThreads);
  qv::test::runTogether(kThreads, [&](int t) {
    seen[t] = cache.setUp(3, [&] {
      ++made;
      return std::make_shared<FakeGpuDevice>();
    });
  });
  EXPECT_EQ(made.load(), 1);
  for (const auto& device : seen) EXPECT_EQ(device, seen.front());
  // Needed beside the comparison above, which eight null pointers would pass as well.
  EXPECT_NE(seen.front(), nullptr);
  EXPECT_EQ(cache.device(3), seen.front());
}

// Which thread gets to a slot first is open, so no counts are checked; the test is about the three
// roles overlapping without a crash or a data race.
TEST(GpuDeviceCacheTest, RendersCopyTheSlotWhileSetUpsAndAShutdownRun) {
  GpuDeviceCache cache;
  // One thread sets slots up, one renders from them and one shuts the module down.
  qv::test::runTogether(3, [&](int role) {
    for (std::uint32_t i = 0; i < 200; ++i) {
      const std::uint32_t slot = i % GpuDeviceCache::kSlots;
      if (role == 0) {
        cache.setUp(slot, [] { return std::make_shared<FakeGpuDevice>(); });
      } else if (role == 1) {
        // An empty slot is a normal outcome here. The local pointer keeps the device alive even if
        // clear() empties the slot before isValid() runs.
        if (const auto device = cache.device(slot)) {
          EXPECT_TRUE(device->isValid());
        }
      } else if (i % 10 == 0) {
        cache.clear();
      }
    }
  });
}

TEST(GpuDeviceCacheTest, KeepsOnlyAValidDeviceAndTriesAgainOtherwise) {
  GpuDeviceCache cache;
  // All the attempts use slot 0, so the later success shows that neither an invalid nor a null
  // device blocked the slot.
  EXPECT_EQ(cache.setUp(0, [] { return std::make_shared<InvalidDevice>(); }), nullptr);
  EXPECT_EQ(cache.device(0), nullptr);
  EXPECT_EQ(cache.setUp(0, [] { return nullptr; }), nullptr);
  const auto device = cache.setUp(0, [] { return std::make_shared<FakeGpuDevice>(); });
  ASSERT_NE(device, nullptr);
  int calls = 0;
  EXPECT_EQ(cache.setUp(0, [&] {
    ++calls;
    return std::make_shared<FakeGpuDevice>();
  }), device);
  EXPECT_EQ(calls, 0) << "a filled slot makes no device";
}

TEST(GpuDeviceCacheTest, RefusesIndicesOutsideTheTwelveSlots) {
  GpuDeviceCache cache;
  int calls = 0;
  const auto make = [&] {
    ++calls;
    return std::make_shared<FakeGpuDevice>();
  };
  // Slot 11 is the last one and 12 the first outside; 0xffffffff is what -1 becomes as an unsigned
  // index.
  EXPECT_NE(cache.setUp(11, make), nullptr);
  EXPECT_EQ(cache.setUp(12, make), nullptr);
  EXPECT_EQ(cache.setUp(0xffffffffu, make), nullptr);
  // One call, for slot 11, shows that the refused indices never reached the maker.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cache.device(12), nullptr);
}

TEST(GpuDeviceCacheTest, ClearEmptiesEverySlotButAHeldDeviceLivesOn) {
  GpuDeviceCache cache;
  // A weak pointer watches slot 0 without owning its device, so its expiry after clear() proves
  // that the cache let go of it.
  std::weak_ptr<parallelsdk::xDevice> first;
  for (std::uint32_t i = 0; i < GpuDeviceCache::kSlots; ++i) {
    const auto device = cache.setUp(i, [] { return std::make_shared<FakeGpuDevice>(); });
    if (i == 0) first = device;
  }
  std::shared_ptr<parallelsdk::xDevice> held = cache.device(5);
  cache.clear();
  for (std::uint32_t i = 0; i < GpuDeviceCache::kSlots; ++i) EXPECT_EQ(cache.device(i), nullptr) << i;
  EXPECT_TRUE(first.expired());
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(held->isValid());
  const auto renewed = cache.setUp(5, [] { return std::make_shared<FakeGpuDevice>(); });
  // The old device is still held, so its address cannot have been reused and a different pointer
  // really means a new device.
  EXPECT_NE(renewed, held);
}

}  // namespace
}  // namespace video
