// Copyright Quorvane. All rights reserved.
// CUDA buffers against the fake driver: allocation and upload, ownership of wrapped
// memory, copies to the host and to other devices, and the operations device memory
// does not support.
#include "compute/cuda/cuda_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/cuda/cuda_device.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/cuda/fake_driver/fake_driver.h"
#include "compute/cuda/test_ptx.h"
#include "support/assertion_capture.h"

namespace parallelsdk {
namespace {

using qv::test::DriverLibrary;
using qv::test::fakeDriver;

// Checks what buffers on a CUDA device do with their memory, using a driver that records calls,
// allocations and frees and can be told to fail a chosen entry. The fixture acquires the driver
// binding before it creates a device on this made-up context handle. Device memory has no host
// pointer, so the contents are read back through keep(), which gives a host copy.
const auto kHostContext = reinterpret_cast<CUcontext>(0x1000);

class CudaBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xCUDAModule::acquire());
    _device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
    ASSERT_TRUE(_device->isValid());
  }

  static std::vector<std::uint8_t> hostBytes(const xBuffer& buffer) {
    const std::unique_ptr<xBuffer> host = buffer.keep();
    // A failed keep() becomes an empty vector, so a comparison with expected bytes fails instead
    // of reading through null.
    if (!host) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(host->data());
    return std::vector<std::uint8_t>(bytes, bytes + host->size());
  }

  // Declared before the device, so it is destroyed after it and the driver is still loaded while
  // the device cleans up.
  DriverLibrary _library{QV_FAKE_CUDA_DRIVER};
  std::shared_ptr<xCUDADevice> _device;
};

TEST_F(CudaBufferTest, CreatedWithBytesHoldsThemAndFreesItsMemoryOnce) {
  const std::vector<std::uint8_t> bytes = {9, 8, 7, 6, 5};
  std::unique_ptr<xBuffer> buffer = _device->createBuffer(bytes.data(), bytes.size());
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->size(), 5u);
  EXPECT_EQ(buffer->data(), nullptr);
  EXPECT_EQ(hostBytes(*buffer), bytes);
  // Taken before the reset, as the buffer is needed to ask for it. The list of freed pointers must
  // then hold exactly this one, so a second free would fail the test too.
  const CUdeviceptr pointer = static_cast<xCUDABuffer&>(*buffer).devicePointer();
  buffer.reset();
  EXPECT_EQ(fakeDriver().freed, std::vector<CUdeviceptr>{pointer});
}

TEST_F(CudaBufferTest, AFailedUploadFreesTheAllocationAndGivesNothing) {
  // Only the upload fails; the allocation before it succeeds and has to be given back.
  fakeDriver().failing["cuMemcpyHtoD_v2"] = 700;
  const std::uint8_t bytes[4] = {};
  EXPECT_FALSE(_device->createBuffer(bytes, 4));
  EXPECT_EQ(fakeDriver().count("cuMemFree_v2"), 1);
  EXPECT_TRUE(fakeDriver().allocations.empty());
}

TEST_F(CudaBufferTest, AFailedAllocationGivesNothing) {
  fakeDriver().failing["cuMemAlloc_v2"] = 2;
  EXPECT_FALSE(_device->createBuffer(64));
}

TEST_F(CudaBufferTest, WrappedMemoryIsNeverFreed) {
  std::uint8_t hostFrame[16] = {};
  // The wrapper is destroyed at once, while the memory still belongs to the caller.
  _device->wrapBuffer(hostFrame, sizeof hostFrame).reset();
  EXPECT_EQ(fakeDriver().count("cuMemFree_v2"), 0);
}

TEST_F(CudaBufferTest, WriteCopiesAtMostTheBuffersSizeAndZeroClearsIt) {
  const std::shared_ptr<xBuffer> buffer = _device->createBuffer(4);
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  // Six bytes are offered to a buffer of four, so 5 and 6 must be dropped.
  buffer->write(bytes, sizeof bytes);
  EXPECT_EQ(hostBytes(*buffer), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  buffer->zero();
  EXPECT_EQ(hostBytes(*buffer), (std::vector<std::uint8_t>(4, 0)));
}

TEST_F(CudaBufferTest, KeepOfABufferWhoseDeviceIsGoneGivesNothing) {
  const std::shared_ptr<xBuffer> buffer = _device->createBuffer(4);
  buffer->zero();
  // Shows that cloning works while the device lives, so the failures below come from its absence.
  // The buffer does not keep its device alive.
  EXPECT_TRUE(buffer->clone());
  _device.reset();
  EXPECT_FALSE(buffer->keep());
  EXPECT_FALSE(buffer->clone());
}

TEST_F(CudaBufferTest, HasNoHostView) {
  const std::shared_ptr<xBuffer> buffer = _device->createBuffer(4);
  qv::test::AssertionCapture capture;
  EXPECT_FALSE(buffer->view());
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].line, 482);
}

// The bytes reach the other device through a host copy, whichever device it is.
TEST_F(CudaBufferTest, CopiesToAnotherDeviceCarryTheBytes) {
  const std::vector<std::uint8_t> bytes = {3, 1, 4, 1, 5, 9};
  const std::shared_ptr<xBuffer> buffer = _device->createBuffer(bytes.data(), bytes.size());
  const auto cpu = std::make_shared<xCPUDevice>(1);
  const std::unique_ptr<xBuffer> onCpu = buffer->copyTo(cpu);
  ASSERT_TRUE(onCpu);
  const auto* host = static_cast<const std::uint8_t*>(onCpu->data());
  EXPECT_EQ(std::vector<std::uint8_t>(host, host + onCpu->size()), bytes);
  // The target may also be the buffer's own device, which gives a second buffer with the same
  // bytes.
  const std::unique_ptr<xBuffer> onCuda = buffer->copyTo(_device);
  ASSERT_TRUE(onCuda);
  EXPECT_EQ(hostBytes(*onCuda), bytes);
}

}  // namespace
}  // namespace parallelsdk
