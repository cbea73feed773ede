// Copyright Quorvane. All rights reserved.
// The OpenCL device on PoCL's CPU device: the host's objects retained and released, the
// device's texts, transfers in both directions and a read beyond the memory object.
#include "compute/opencl/cl_device.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compute/buffer.h"
#include "compute/kernel.h"
#include "support/opencl_host.h"

namespace parallelsdk {
namespace {

// Works for any query with this common signature, such as clGetContextInfo and
// clGetCommandQueueInfo. Handle is deduced from both the object and the function, so pairing an
// object with the wrong query does not compile.
template <class Handle, class Info>
cl_uint referenceCount(Handle handle, Info (*query)(Handle, cl_uint, size_t, void*, size_t*),
                       cl_uint name) {
  // Stays 0 if the query fails, since its error code is not looked at.
  cl_uint count = 0;
  query(handle, name, sizeof count, &count, nullptr);
  return count;
}

// The host's side: a CPU device of the first platform that has one, its context and queue,
// and a memory object of 64 bytes.
class ClDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const qv::test::OpenClHost host = qv::test::openClCpuHost();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so without a CPU device the
    // tests fail here with this message instead of using null handles.
    ASSERT_NE(host.device(), nullptr) << "no OpenCL CPU device (PoCL) installed";
    _platform = host.platform;
    _device = host.device;
    // The cl wrappers count references, so these copies keep the context and queue alive after the
    // local host object is destroyed.
    _context = host.context;
    _queue = host.queue;
    _memory = cl::Buffer(_context, CL_MEM_READ_WRITE, 64);
    ASSERT_NE(_memory(), nullptr);
  }

  std::unique_ptr<xCLDevice> wrap(bool withQueue = true) {
    // The call operator of a wrapper gives the raw handle without adding a reference. The device
    // under test therefore has to retain what it is given.
    return std::make_unique<xCLDevice>(_platform(), _device(), _context(),
                                       withQueue ? _queue() : nullptr);
  }

  cl::Platform _platform;
  cl::Device _device;
  cl::Context _context;
  cl::CommandQueue _queue;
  cl::Buffer _memory;
};

// The counts are compared with a starting value instead of fixed numbers, because the fixture's
// wrappers hold references too. Construction must add exactly one to each object and destruction
// must take it back; a lost release would leak the host's context, and an extra one would free it
// early.
TEST_F(ClDeviceTest, HoldsAReferenceToEachHostObjectWhileItLives) {
  const cl_uint context = referenceCount(_context(), clGetContextInfo, CL_CONTEXT_REFERENCE_COUNT);
  const cl_uint queue = referenceCount(_queue(), clGetCommandQueueInfo, CL_QUEUE_REFERENCE_COUNT);
  std::unique_ptr<xCLDevice> device = wrap();
  EXPECT_EQ(referenceCount(_context(), clGetContextInfo, CL_CONTEXT_REFERENCE_COUNT), context + 1);
  EXPECT_EQ(referenceCount(_queue(), clGetCommandQueueInfo, CL_QUEUE_REFERENCE_COUNT), queue + 1);
  device.reset();
  EXPECT_EQ(referenceCount(_context(), clGetContextInfo, CL_CONTEXT_REFERENCE_COUNT), context);
  EXPECT_EQ(referenceCount(_queue(), clGetCommandQueueInfo, CL_QUEUE_REFERENCE_COUNT), queue);
}

TEST_F(ClDeviceTest, ReadsTheDevicesTexts) {
  const std::unique_ptr<xCLDevice> device = wrap();
  EXPECT_EQ(device->platform(), _platform());
  EXPECT_EQ(device->deviceName(), _device.getInfo<CL_DEVICE_NAME>());
  EXPECT_FALSE(device->deviceName().empty());
  EXPECT_FALSE(device->driverVersion().empty());
  // OpenCL reports a text's size with its terminating null included. Taking that size as the
  // length would leave the null inside the string and break comparisons.
  EXPECT_EQ(device->deviceName().find('\0'), std::string::npos);
}

TEST_F(ClDeviceTest, WritesAndReadsAMemoryObject) {
  const std::unique_ptr<xCLDevice> device = wrap();
  ASSERT_TRUE(device->isValid());
  std::vector<std::uint8_t> bytes(64);
  // Gives 64 different values, from 1 up to 3 * 63 + 1 = 190, so shifted or repeated bytes cannot
  // go unnoticed and nothing wraps at 256.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(3 * i + 1);
  ASSERT_TRUE(device->write(bytes.data(), _memory(), bytes.size()));
  std::vector<std::uint8_t> back(64, 0);
  ASSERT_TRUE(device->read(_memory(), back.data(), back.size()));
  EXPECT_EQ(back, bytes);
}

// The read asks for 128 bytes of a 64-byte object. The host buffer is filled with 0xAB beforehand,
// so a transfer cut to the first 64 bytes would show as a change; the read has to fail as a whole.
TEST_F(ClDeviceTest, AReadBeyondTheMemoryObjectFailsAndTouchesNothing) {
  const std::unique_ptr<xCLDevice> device = wrap();
  std::vector<std::uint8_t> back(128, 0xAB);
  EXPECT_FALSE(device->read(_memory(), back.data(), back.size()));
  EXPECT_EQ(back, std::vector<std::uint8_t>(128, 0xAB));
}

// Construction with a null queue must succeed and leave an object that reports itself invalid, so
// callers have to ask isValid() before a transfer.
TEST_F(ClDeviceTest, WithoutAQueueIsInvalid) { EXPECT_FALSE(wrap(false)->isValid()); }

// This device only moves bytes between host memory and existing memory objects. Each creating call
// returns an empty result, and a host-to-host copy returns false, even for valid, non-overlapping
// ranges like these.
TEST_F(ClDeviceTest, MakesNoKernelsNorBuffers) {
  const std::unique_ptr<xCLDevice> device = wrap();
  std::uint8_t bytes[8] = {};
  EXPECT_FALSE(device->createKernel());
  EXPECT_FALSE(device->createBuffer(16));
  EXPECT_FALSE(device->createBuffer(bytes, 8));
  EXPECT_FALSE(device->wrapBuffer(bytes, 8));
  EXPECT_FALSE(device->wrapHostBuffer(bytes, 8, false));
  EXPECT_FALSE(device->copy(bytes, bytes + 4, 4));
}

}  // namespace
}  // namespace parallelsdk
