// Copyright Quorvane. All rights reserved.
// The CUDA device's set-up against the fake driver: host and own contexts, each failing
// set-up call, the module kept per context, the primary context's release, and the
// device-level copies.
#include "compute/cuda/cuda_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/cuda/cuda_buffer.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/cuda/fake_driver/fake_driver.h"
#include "compute/cuda/test_ptx.h"
#include "support/assertion_capture.h"

namespace parallelsdk {
namespace {

using qv::test::DriverLibrary;
using qv::test::fakeDriver;
using qv::test::fakePrimaryContext;

// Follows a CUDA device from set-up to destruction and checks what it asks of the driver at each
// point. The driver binding has to be acquired first; a device then takes the host's context or
// retains a primary context of its own, and loads the PTX module unless that context already has
// it. The fake driver holds the state shared by the tests: they change its properties or make an
// entry fail before creating a device, then compare the device's state with the recorded calls.
const auto kHostContext = reinterpret_cast<CUcontext>(0x1000);
// A second handle, different from the first, to show that modules are kept per context.
const auto kOtherContext = reinterpret_cast<CUcontext>(0x2000);

class CudaDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(xCUDAModule::acquire()); }

  // Constructed before SetUp() runs, so the driver library is in place when the module is
  // acquired.
  DriverLibrary _library{QV_FAKE_CUDA_DRIVER};
};

struct InitCase {
  const char* label;
  std::int32_t ordinal;   // as the host hands it over; -1 with no context: the device's own
  bool hostContext;
  bool ptx;
  std::function<void(qv::test::FakeDriver&)> arrange;
  // A negative value tells how far the set-up got: -1 stays when the driver fails before a device
  // is chosen, -2 means that there is no device, and -3 that the compute version is too low.
  std::int32_t expectedOrdinal;
  bool valid;
  // The driver's code for a failed call, but not for every failure: a refused primary context or a
  // context that cannot be made current leaves 0 here, so valid has to be checked as well.
  CUresult lastResult;
  bool retained;
  // Counts attempts, so a rejected module still counts as 1, while a set-up that fails earlier
  // never gets to the load.
  int moduleLoads;
};

void nothing(qv::test::FakeDriver&) {}
std::function<void(qv::test::FakeDriver&)> failing(const char* entry, CUresult result) {
  // Captures by value, since the returned function runs long after this call has ended.
  return [=](qv::test::FakeDriver& d) { d.failing[entry] = result; };
}

const InitCase kInitCases[] = {
    {"host context", 2, true, true, nothing, 2, true, 0, false, 1},
    {"own primary context", -1, false, true, nothing, 0, true, 0, true, 1},
    {"no CUDA device", -1, false, true, [](auto& d) { d.deviceCount = 0; }, -2, false, 0, false, 0},
    {"cuInit fails", -1, false, true, failing("cuInit", 100), -1, false, 100, false, 0},
    {"device count fails", -1, false, true, failing("cuDeviceGetCount", 3), -1, false, 3, false,
     0},
    {"attribute fails", 2, true, true, failing("cuDeviceGetAttribute", 101), 2, false, 101, false,
     0},
    {"name fails", 2, true, true, failing("cuDeviceGetName", 101), 2, false, 101, false, 0},
    {"driver version fails", 2, true, true, failing("cuDriverGetVersion", 4), 2, false, 4, false,
     0},
    {"major below 5", 2, true, true, [](auto& d) { d.computeMajor = 4; }, -3, false, 0, false, 0},
    {"PTX rejected", 2, true, true, failing("cuModuleLoadDataEx", 218), 2, false, 218, false, 1},
    // No PTX: the set-up succeeds, but without a module the device is not usable.
    {"no PTX text", 0, true, false, nothing, 0, false, 0, false, 0},
    {"primary context refused", -1, false, true, failing("cuDevicePrimaryCtxRetain", 2), 0, false,
     0, false, 0},
    {"context not made current", 2, true, true, failing("cuCtxSetCurrent", 201), 2, false, 0,
     false, 0},
};

TEST_F(CudaDeviceTest, InitialisationOutcomes) {
  for (const InitCase& c : kInitCases) {
    // A fresh binding per case, so no module is left over from the one before.
    xCUDAModule::release();
    fakeDriver().reset();
    ASSERT_TRUE(xCUDAModule::acquire());
    // Comes after the reset, which would wipe it, and after acquire(), so the arranged failure
    // meets only the device's set-up.
    c.arrange(fakeDriver());
    const auto device = std::make_shared<xCUDADevice>(
        c.ordinal, c.hostContext ? kHostContext : nullptr, c.ptx ? test::kTestPtx : "");
    EXPECT_EQ(device->ordinal(), c.expectedOrdinal) << c.label;
    EXPECT_EQ(device->isValid(), c.valid) << c.label;
    EXPECT_EQ(device->lastResult(), c.lastResult) << c.label;
    EXPECT_EQ(device->retained(), c.retained) << c.label;
    EXPECT_EQ(fakeDriver().count("cuModuleLoadDataEx"), c.moduleLoads) << c.label;
  }
}

TEST_F(CudaDeviceTest, ReadsTheDevicesProperties) {
  fakeDriver().computeMajor = 8;
  fakeDriver().computeMinor = 6;
  // Longer than the device keeps: of the 300 characters, 255 must remain.
  fakeDriver().deviceName = std::string(300, 'n');
  // The driver packs its version as major * 1000 + minor * 10, so 12040 reads as 12 and 40 / 10 =
  // 4.
  fakeDriver().driverVersion = 12040;
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  EXPECT_EQ(device->computeMajor(), 8);
  EXPECT_EQ(device->computeMinor(), 6);
  EXPECT_EQ(device->name(), std::string(255, 'n'));
  EXPECT_EQ(device->driverVersion(), "12.4");
}

TEST_F(CudaDeviceTest, TheModuleIsLoadedOncePerContextUnderThatContext) {
  const auto first = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  const auto sameContext = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  const auto otherContext = std::make_shared<xCUDADevice>(1, kOtherContext, test::kTestPtx);
  EXPECT_TRUE(first->isValid() && sameContext->isValid() && otherContext->isValid());
  // Three devices but two loads: the second device finds the module its context already has. The
  // list also shows which context was current at each load.
  EXPECT_EQ(fakeDriver().moduleContexts, (std::vector<CUcontext>{kHostContext, kOtherContext}));
  EXPECT_EQ(fakeDriver().moduleTexts.front(), test::kTestPtx);
}

TEST_F(CudaDeviceTest, AfterARejectedModuleTheNextDeviceLoadsAgain) {
  fakeDriver().failing["cuModuleLoadDataEx"] = 218;
  const auto rejected = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  // From here on loading works again. The rejected device is still alive, and its failure must not
  // be remembered for the context: the second device makes a load attempt of its own, two in all.
  fakeDriver().failing.clear();
  const auto next = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  EXPECT_FALSE(rejected->isValid());
  EXPECT_TRUE(next->isValid());
  EXPECT_EQ(fakeDriver().count("cuModuleLoadDataEx"), 2);
}

TEST_F(CudaDeviceTest, ReleasesOnlyAPrimaryContextItRetained) {
  // The host's context was only lent to the device, so destroying the device must not release
  // anything.
  std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx).reset();
  EXPECT_EQ(fakeDriver().count("cuDevicePrimaryCtxRelease_v2"), 0);
  // Without a context from the host the device retains the primary context of device 0, loads its
  // module there, and must release it exactly once.
  auto own = std::make_shared<xCUDADevice>(-1, nullptr, test::kTestPtx);
  EXPECT_EQ(own->context(), fakePrimaryContext(0));
  EXPECT_EQ(fakeDriver().moduleContexts.back(), fakePrimaryContext(0));
  EXPECT_TRUE(own->isValid());
  own.reset();
  EXPECT_EQ(fakeDriver().count("cuDevicePrimaryCtxRelease_v2"), 1);
}

TEST_F(CudaDeviceTest, MakesItsContextCurrentOnlyWhenItHasOne) {
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  // Cleared by hand because the set-up has already made the context current; otherwise the check
  // below would pass even if makeCurrent() did nothing.
  fakeDriver().current = nullptr;
  EXPECT_TRUE(device->makeCurrent());
  EXPECT_EQ(fakeDriver().current, kHostContext);
  // With no device to choose, the next one ends up without a context.
  fakeDriver().deviceCount = 0;
  const auto none = std::make_shared<xCUDADevice>(-1, nullptr, test::kTestPtx);
  EXPECT_FALSE(none->makeCurrent());
}

TEST_F(CudaDeviceTest, CopiesBetweenHostAndDeviceMemory) {
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  const std::shared_ptr<xBuffer> a = device->createBuffer(8);
  const std::shared_ptr<xBuffer> b = device->createBuffer(8);
  ASSERT_TRUE(a && b);
  // The device-level copies take void pointers, so the driver's integer handle is cast. It is an
  // address in device memory and must not be read from the host.
  auto* pa = reinterpret_cast<void*>(static_cast<xCUDABuffer&>(*a).devicePointer());
  auto* pb = reinterpret_cast<void*>(static_cast<xCUDABuffer&>(*b).devicePointer());
  const std::uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::uint8_t back[8] = {};
  EXPECT_TRUE(device->write(source, pa, 8));
  // The destination comes first here, while write() and read() take the source first. The bytes
  // travel from source to a, on to b and then to back, so the comparison covers all three
  // directions.
  EXPECT_TRUE(device->copy(pb, pa, 8));
  EXPECT_TRUE(device->read(pb, back, 8));
  EXPECT_EQ(std::memcmp(back, source, 8), 0);
  // An empty copy and a null device pointer count as failures, not as work that is trivially done.
  EXPECT_FALSE(device->copy(pb, pa, 0));
  EXPECT_FALSE(device->read(nullptr, back, 8));
  EXPECT_FALSE(device->write(source, nullptr, 8));
  fakeDriver().failing["cuMemcpyDtoH_v2"] = 700;
  EXPECT_FALSE(device->read(pb, back, 8));
}

TEST_F(CudaDeviceTest, HostMemoryCannotBeWrapped) {
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  qv::test::AssertionCapture capture;
  std::uint8_t bytes[4];
  // Wrapping fails with exactly one assertion report and gives no buffer.
  EXPECT_FALSE(device->wrapHostBuffer(bytes, 4, false));
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].message, "false");
  EXPECT_EQ(capture.reports()[0].line, 226);
}

// Does not use the fixture, whose set-up insists that a driver can be acquired. Here the library
// path leads nowhere, and the device must still be constructed without crashing.
TEST(CudaDeviceWithoutDriver, StaysInvalidAndFailsEveryOperation) {
  const DriverLibrary library("/nonexistent/libcuda.so.1");
  xCUDAModule::acquire();
  const auto device = std::make_shared<xCUDADevice>(0, kHostContext, test::kTestPtx);
  std::uint8_t bytes[4] = {};
  EXPECT_FALSE(device->isValid());
  EXPECT_FALSE(device->makeCurrent());
  EXPECT_FALSE(device->createBuffer(16));
  // The pointers and the size are valid, so it is the missing driver that makes this fail and not
  // the argument checks.
  EXPECT_FALSE(device->read(bytes, bytes, 4));
}

}  // namespace
}  // namespace parallelsdk
