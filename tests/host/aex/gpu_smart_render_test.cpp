// Copyright Quorvane. All rights reserved.
// The smart render on the host's GPU: an OpenCL host's frames (PoCL's CPU device here) reach
// the binding through a device over the host's own objects, which moves their bytes both
// ways; any other framework gives a CUDA device numbered as the host's device handle says;
// frames without GPU data are refused.
#include <gtest/gtest.h>

#include <CL/opencl.hpp>

#include <cstdint>
#include <vector>

#include "compute/cuda/cuda_device.h"
#include "compute/opencl/cl_device.h"
#include "host/aex/render_fakes.h"
#include "host/aex/shared_context_pool.h"
#include "host/aex/smart_render.h"
#include "support/opencl_host.h"

namespace video::test {
namespace {

using parallelsdk::xImageDesc;

constexpr A_long kWidth = 4;
constexpr A_long kHeight = 3;
constexpr A_long kRowBytes = kWidth * 16 + 16;
constexpr std::size_t kBytes = static_cast<std::size_t>(kRowBytes) * kHeight;

class GpuSmartRenderTest : public ::testing::Test {
 protected:
  // Also the start of each case of a table: a new host, a probe that saw nothing.
  void SetUp() override {
    useRenderProbe();
    host.reset();
    host = std::make_unique<FakeRenderHost>();
    host->renderInput.pre_render_data = &_record;
    host->renderInput.device_index = 1;
    host->input = std::make_unique<HostImage>(kWidth, kHeight, kRowBytes, 0);
    host->output = std::make_unique<HostImage>(kWidth, kHeight, kRowBytes, 0);
    host->worldFormats = {{&host->input->world, PF_PixelFormat_GPU_BGRA128}};
    host->setClip(300, 100, 1000);
  }

  // The host's OpenCL side (support/opencl_host.h) and one memory object for each world.
  void useOpenCl() {
    _cl = qv::test::openClCpuHost();
    ASSERT_NE(_cl.device(), nullptr) << "no OpenCL CPU device (PoCL) installed";
    std::vector<float> source(kBytes / sizeof(float));
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(i) * 0.25f;
    _input = cl::Buffer(_cl.context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, kBytes, source.data());
    _output = cl::Buffer(_cl.context, CL_MEM_READ_WRITE, kBytes);
    host->renderInput.what_gpu = PF_GPU_Framework_OPENCL;
    host->gpuInfo = {PF_GPU_Framework_OPENCL, 1, _cl.platform(), _cl.device(), _cl.context(), _cl.queue(), nullptr,
                     nullptr};
    host->gpuData = {{&host->input->world, _input()}, {&host->output->world, _output()}};
  }

  PF_Err render() { return SmartRender(&host->in, &host->out, &host->renderExtra, true); }

  std::unique_ptr<FakeRenderHost> host;
  pluginroot::test::ProbeRecord _record{};
  qv::test::OpenClHost _cl;
  cl::Buffer _input;
  cl::Buffer _output;
};

TEST_F(GpuSmartRenderTest, AnOpenClHostsFramesReachTheBindingThroughTheHostsOwnObjects) {
  useOpenCl();
  // The binding's side: the source read from the host's memory, halved, written back.
  renderProbe().whileProcessing = [](const pluginroot::ProcessJob& job) {
    std::vector<float> pixels(kBytes / sizeof(float));
    ASSERT_TRUE(job.device->read(job.frames.at(0).pixels, pixels.data(), kBytes));
    for (float& value : pixels) value *= 0.5f;
    ASSERT_TRUE(job.device->write(pixels.data(), job.outputPixels, kBytes));
  };
  ASSERT_EQ(render(), PF_Err_NONE);
  ASSERT_EQ(renderProbe().jobs.size(), 1u);
  const pluginroot::ProcessJob& job = renderProbe().jobs[0].job;
  const auto* device = dynamic_cast<const parallelsdk::xCLDevice*>(job.device.get());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->platform(), _cl.platform());
  EXPECT_EQ(host->gpuInfoIndices, (std::vector<A_u_long>{1}));
  ASSERT_EQ(job.frames.size(), 1u);
  EXPECT_EQ(job.frames[0].time, 300);
  EXPECT_EQ(job.frames[0].pixels, static_cast<void*>(_input()));
  EXPECT_EQ(job.outputPixels, static_cast<void*>(_output()));
  EXPECT_EQ(job.sourceDesc, (xImageDesc{0, 0, 0, kWidth, kHeight, kRowBytes, 16, 1, 0, 0x3002}));
  EXPECT_EQ(job.outputDesc, job.sourceDesc);
  EXPECT_TRUE(job.usePool);
  EXPECT_EQ(job.pool.lock(), getSharedContextPool(false));
  EXPECT_EQ(job.instanceId, 0u);
  EXPECT_EQ(job.auxValue, 100);
  // The binding runs no kernels on an OpenCL device: it copies the frames to host memory.
  EXPECT_EQ(job.memoryKind, pluginroot::kMemoryDeviceToHost);
  EXPECT_EQ(job.poolKey, pluginroot::kCpuPoolKey);
  EXPECT_TRUE(job.deviceMemory);

  std::vector<float> written(kBytes / sizeof(float));
  ASSERT_EQ(_cl.queue.enqueueReadBuffer(_output, CL_TRUE, 0, kBytes, written.data()), CL_SUCCESS);
  for (std::size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], static_cast<float>(i) * 0.125f) << i;
}

TEST_F(GpuSmartRenderTest, AnyOtherFrameworkGivesACudaDeviceNumberedByTheHostsDeviceHandle) {
  int dummyMemory[2] = {};
  host->gpuData = {{&host->input->world, &dummyMemory[0]}, {&host->output->world, &dummyMemory[1]}};
  const struct {
    PF_GPU_Framework framework;
    bool deviceHandle;
    std::uint64_t poolKey;
  } cases[] = {
      {PF_GPU_Framework_CUDA, true, pluginroot::cudaPoolKey(5, 0)},
      {PF_GPU_Framework_CUDA, false, pluginroot::cudaPoolKey(1, 0)},
      {PF_GPU_Framework_METAL, true, pluginroot::cudaPoolKey(5, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framework << (c.deviceHandle ? " with" : " without") << " a handle");
    useRenderProbe();
    CUdevice number = 5;
    host->renderInput.what_gpu = c.framework;
    host->gpuInfo = PF_GPUDeviceInfo{};
    host->gpuInfo.devicePV = c.deviceHandle ? &number : nullptr;
    ASSERT_EQ(render(), PF_Err_NONE);
    ASSERT_EQ(renderProbe().jobs.size(), 1u);
    const pluginroot::ProcessJob& job = renderProbe().jobs[0].job;
    const auto* device = dynamic_cast<const parallelsdk::xCUDADevice*>(job.device.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(job.poolKey, c.poolKey);
    // Without a CUDA driver here the device cannot run kernels; the job still moves the bytes.
    EXPECT_EQ(job.memoryKind, device->isValid() ? pluginroot::kMemoryDevice : pluginroot::kMemoryDeviceToHost);
  }
}

TEST_F(GpuSmartRenderTest, RefusesFramesWithoutGpuDataAndAMissingSuite) {
  useOpenCl();
  host->gpuData.erase(&host->output->world);
  EXPECT_EQ(render(), PF_Err_UNRECOGNIZED_PARAM_TYPE);
  EXPECT_TRUE(renderProbe().jobs.empty());

  host->missingSuites = {kPFGPUDeviceSuite};
  EXPECT_EQ(render(), A_Err_MISSING_SUITE);
  EXPECT_TRUE(renderProbe().jobs.empty());
  EXPECT_EQ(host->pixelCheckins, host->pixelCheckouts);
}

}  // namespace
}  // namespace video::test
