// Copyright Quorvane. All rights reserved.
// The GPU filter on a CUDA device of Premiere's, on the fake CUDA driver, in an executable
// that carries a PTX module so that the devices it makes are valid: the slot's device is
// made for the host's context with the device number its handle points at (or, without a
// handle, that of the current context), and a render runs on it over the host's own
// memory. The fake driver's device memory is host memory, so the probe's reads and writes
// through the device reach the test's buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "compute/cuda/cuda_device.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "fake_premiere.h"
#include "gpu_probe.h"
#include "host/aex/gpu_device_cache.h"
#include "host/aex/gpu_filter.h"
#include "platform/module/module_base.h"

namespace video {
namespace {

using qv::test::fakeDriver;

const auto kHostContext = reinterpret_cast<CUcontext>(0x1000);
constexpr PrTime kTick = 1000;
constexpr std::int32_t kWidth = 3;
constexpr std::int32_t kHeight = 2;
constexpr std::int32_t kRowBytes = kWidth * 16;

class GpuFilterCudaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::probeState().reset();
    qv::platform::initModuleBase(nullptr);
    parallelsdk::xCUDAModule::acquire();
    fakeDriver().current = kHostContext;
    csSDK_int32 index = 0;
    ASSERT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), &_filter, &_info), suiteError_NoError);
    PrParam frames{};
    frames.mType = kPrParamType_Int32;
    frames.mInt32 = 1;
    _host.params[1] = frames;
  }
  // The devices go before the driver: the probe's copies of the jobs hold them too.
  void TearDown() override {
    test::probeState().reset();
    csSDK_int32 index = 0;
    EXPECT_EQ(gpuFilterEntry(2, &index, kPrFalse, _host.suites(), nullptr, nullptr), suiteError_NoError);
  }

  static PrGPUDeviceInfo cudaInfo(CUdevice* ordinal) {
    PrGPUDeviceInfo info{};
    info.outDeviceFramework = PrGPUDeviceFramework_CUDA;
    info.outDeviceHandle = ordinal;
    info.outContextHandle = kHostContext;
    return info;
  }

  qv::test::DriverLibrary _library{QV_FAKE_CUDA_DRIVER};
  test::FakePremiere _host;
  PrGPUFilter _filter{};
  PrGPUFilterInfo _info{};
};

TEST_F(GpuFilterCudaTest, TheSlotsDeviceWorksInTheHostsContextOnTheDeviceItsHandleNames) {
  CUdevice three = 3;
  fakeDriver().contextDevice = 5;
  struct Case {
    const char* what;
    CUdevice* handle;
    CUdevice ordinal;
  };
  const Case cases[] = {{"the handle's device", &three, 3}, {"no handle: the current context's device", nullptr, 5}};
  for (const Case& c : cases) {
    _host.devices[0] = cudaInfo(c.handle);
    PrGPUFilterInstance instance = _host.instance(0);
    ASSERT_EQ(_filter.CreateInstance(&instance), suiteError_NoError) << c.what;
    const auto* device = dynamic_cast<const parallelsdk::xCUDADevice*>(gpuDeviceCache().device(0).get());
    ASSERT_NE(device, nullptr) << c.what;
    EXPECT_EQ(device->ordinal(), c.ordinal) << c.what;
    EXPECT_EQ(device->context(), kHostContext) << c.what;
    EXPECT_EQ(fakeDriver().moduleContexts.back(), kHostContext) << c.what;
    EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
    gpuDeviceCache().clear();
  }
}

TEST_F(GpuFilterCudaTest, ARenderRunsOnTheCachedDeviceOverTheHostsMemory) {
  CUdevice ordinal = 2;
  _host.devices[0] = cudaInfo(&ordinal);
  PrGPUFilterInstance instance = _host.instance(0);
  ASSERT_EQ(_filter.CreateInstance(&instance), suiteError_NoError);
  std::vector<std::uint8_t> input(static_cast<std::size_t>(kRowBytes) * kHeight, 40);
  std::vector<std::uint8_t> output(input.size(), 0);
  PPixHand in = _host.addFrame(PrPixelFormat_GPU_BGRA_4444_32f, kWidth, kHeight, kRowBytes, input.data());
  PPixHand out = _host.addFrame(PrPixelFormat_GPU_BGRA_4444_32f, kWidth, kHeight, kRowBytes, output.data());
  PrGPUFilterRenderParams params{};
  params.inSequenceTime = 50 * kTick;
  params.inRenderTicksPerFrame = kTick;
  params.inDownsampleFactorY = 1.0f;
  ASSERT_EQ(_filter.Render(&instance, &params, &in, 1, &out), suiteError_NoError);
  EXPECT_EQ(output, std::vector<std::uint8_t>(input.size(), 215));
  std::lock_guard lock(test::probeState().mutex);
  ASSERT_EQ(test::probeState().renders.size(), 1u);
  const pluginroot::ProcessJob& job = test::probeState().renders[0].job;
  EXPECT_EQ(job.device, gpuDeviceCache().device(0));
  EXPECT_EQ(job.memoryKind, pluginroot::kMemoryDevice);
  EXPECT_EQ(job.poolKey, pluginroot::cudaPoolKey(2, 0));
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

}  // namespace
}  // namespace video
