// Copyright Quorvane. All rights reserved.
#include "compute/cpu_device.h"

#include <gtest/gtest.h>

#include <array>

#include "compute/buffer.h"
#include "compute/cpu_kernel.h"

namespace parallelsdk {
namespace {

TEST(CPUDevice, ThreadCountOfEachMode) {
  struct Case {
    std::int32_t mode;
    std::uint32_t hardware;
    std::uint32_t threads;
  };
  // Mode 0 takes one thread fewer than the processors, 16 giving 15, and mode 2 half of them
  // rounded down, 15 giving 7. The other modes here give 1, and no result falls below 1.
  const Case cases[] = {
      {0, 16, 15}, {1, 16, 1}, {2, 16, 8}, {3, 16, 1}, {-1, 16, 1},
      {0, 1, 1},   {2, 1, 1},  {2, 15, 7},
      {0, 0, 1},   {2, 0, 1},  // a system that reports no processor count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xCPUDevice::threadCountFor(c.mode, c.hardware), c.threads)
        << "mode " << c.mode << " on " << c.hardware << " processors";
  }
}

TEST(CPUDevice, Properties) {
  for (const std::int32_t mode : {0, 1, 2, 5}) {
    const xCPUDevice device(mode);
    EXPECT_EQ(device.mode(), mode);
    // Depends on the mode and not on the thread count: mode 5 counts as parallel, and so does mode
    // 0 on a machine where it gets one thread.
    EXPECT_EQ(device.isParallel(), mode != 1) << mode;
    EXPECT_TRUE(device.isHostMemory());
    EXPECT_TRUE(device.isValid());
    EXPECT_GE(device.threads(), 1u);
  }
}

TEST(CPUDevice, KernelRefersToTheDeviceWeakly) {
  auto device = std::make_shared<xCPUDevice>(0);
  const std::unique_ptr<xKernel> kernel = device->createKernel();
  ASSERT_TRUE(dynamic_cast<xCPUKernel*>(kernel.get()));
  EXPECT_EQ(kernel->device().lock(), device);
  // The kernel is still alive here, so the expired reference shows that it does not keep its
  // device alive.
  device.reset();
  EXPECT_TRUE(kernel->device().expired());

  // A device on the stack has no shared owner to refer to, so its kernel is still made but starts
  // with an expired reference.
  xCPUDevice unshared(0);
  EXPECT_TRUE(unshared.createKernel()->device().expired());
}

TEST(CPUDevice, BuffersAndWrappers) {
  xCPUDevice device(0);
  std::array<std::uint8_t, 4> bytes = {1, 2, 3, 4};
  // The device answers a null size or pointer with no buffer at all, unlike the xDataBuffer
  // constructor, which gives an empty one, so callers must check the result.
  EXPECT_FALSE(device.createBuffer(0));
  EXPECT_FALSE(device.createBuffer(nullptr, 4));
  EXPECT_FALSE(device.createBuffer(bytes.data(), 0));
  EXPECT_FALSE(device.wrapBuffer(nullptr, 4));
  EXPECT_FALSE(device.wrapHostBuffer(nullptr, 4, true));

  const auto fresh = device.createBuffer(64);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->size(), 64u);

  const auto copy = device.createBuffer(bytes.data(), 4);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->data(), bytes.data());
  EXPECT_EQ(static_cast<std::uint8_t*>(copy->data())[3], 4);

  // The flag makes no difference on this device: both values wrap the caller's memory, which must
  // therefore outlive the wrapper.
  for (const bool flag : {false, true}) {
    const auto wrapped = device.wrapHostBuffer(bytes.data(), 4, flag);
    ASSERT_TRUE(dynamic_cast<xWrapperBuffer*>(wrapped.get()));
    EXPECT_EQ(wrapped->data(), bytes.data());
  }
  EXPECT_EQ(device.wrapBuffer(bytes.data(), 4)->data(), bytes.data());
}

TEST(CPUDevice, CopyReadAndWriteAllCopyFromSourceToDestination) {
  xCPUDevice device(1);
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    bool (*run)(xCPUDevice&, std::uint8_t* a, std::uint8_t* b);
  };
  // Each moves a's bytes into b.
  const Case cases[] = {
      {"copy (b, a)", [](xCPUDevice& d, std::uint8_t* a, std::uint8_t* b) { return d.copy(b, a, 4); }},
      {"read (a, b)", [](xCPUDevice& d, std::uint8_t* a, std::uint8_t* b) { return d.read(a, b, 4); }},
      {"write (a, b)", [](xCPUDevice& d, std::uint8_t* a, std::uint8_t* b) { return d.write(a, b, 4); }},
  };
  for (const auto& c : cases) {
    std::array<std::uint8_t, 4> a = {1, 2, 3, 4};
    std::array<std::uint8_t, 4> b = {};
    EXPECT_TRUE(c.run(device, a.data(), b.data())) << c.what;
    EXPECT_EQ(b, a) << c.what;
  }
  std::array<std::uint8_t, 4> a = {1, 2, 3, 4};
  // Copying a range onto itself succeeds, while a length of 0 or a null pointer on either side is
  // refused with false.
  EXPECT_TRUE(device.copy(a.data(), a.data(), 4));
  EXPECT_FALSE(device.copy(a.data(), a.data() + 1, 0));
  EXPECT_FALSE(device.copy(nullptr, a.data(), 4));
  EXPECT_FALSE(device.copy(a.data(), nullptr, 4));
}

}  // namespace
}  // namespace parallelsdk
