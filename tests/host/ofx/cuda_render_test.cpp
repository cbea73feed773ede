// Copyright Quorvane. All rights reserved.
// Renders a host makes with CUDA enabled, on the fake CUDA driver with a host context
// current: the job runs on the instance's CUDA device of that context's ordinal over the
// host's own images, the device made once and reused; a device that cannot load the PTX
// module is made again for the render alone and the job asks the binding for the CPU
// fallback; a driver that cannot name the current context fails the render untouched;
// without a driver the render takes the CPU path. This module carries a PTX module
// (probe_module.ptx), so the devices the renders make are valid; the fake driver's device
// memory is host memory, so the probe reads and writes the host's images directly.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "compute/cpu_cores.h"
#include "compute/cpu_device.h"
#include "compute/cuda/fake_driver/fake_binding.h"
#include "compute/registry.h"
#include "host/ofx/adapter_session.h"
#include "host/process_job.h"
#include "platform/module/module_base.h"
#include "util/fnv1a.h"
#include "util/resources.h"

namespace qv::test {
namespace {

const auto kHostContext = reinterpret_cast<CUcontext>(0x1000);
constexpr CUdevice kHostOrdinal = 1;

// The PTX module this executable carries.
std::string carriedPtx() {
  platform::initModuleBase(nullptr);
  const util::Bytes bytes = util::LoadModuleResource({136, "", L"DIALOGEXT"});
  return std::string(bytes.begin(), bytes.end());
}

// One instance on the driver library given, with the host's context current on the render
// thread; the output images the host hands over are kept for the checks.
class CudaRenderTest : public FakeHostTest {
 protected:
  explicit CudaRenderTest(const char* library = QV_FAKE_CUDA_DRIVER) : _library(library) {}

  void SetUp() override {
    FakeHostTest::SetUp();
    fakeDriver().current = kHostContext;
    fakeDriver().contextDevice = kHostOrdinal;
    _instance = makeInstance();
    _instance->clip("Output").source = [this](double) {
      std::unique_ptr<ofx::FakeImage> output = image(false);
      _output = output.get();
      return output;
    };
    ASSERT_EQ(call(kOfxActionCreateInstance, *_instance), kOfxStatOK);
  }
  void TearDown() override {
    call(kOfxActionDestroyInstance, *_instance);
    FakeHostTest::TearDown();
  }

  // A CUDA-enabled render at frame 5 that succeeds; the probe's job, empty when the probe
  // was not called.
  std::map<std::string, std::string> renderJob() {
    const std::size_t before = probeEvents("render").size();
    EXPECT_EQ(render(*_instance, 5, true), kOfxStatOK);
    const std::vector<std::string> renders = probeEvents("render");
    if (renders.size() == before) return {};
    return eventFields(renders.back());
  }

  // The host's frame at 5 with red, green and blue inverted, as the probe writes it.
  static std::vector<unsigned char> invertedFrame() {
    std::vector<unsigned char> pixels = image(false)->pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (i % 4 != 3) pixels[i] = static_cast<unsigned char>(255 - pixels[i]);
    }
    return pixels;
  }

  DriverLibrary _library;
  std::unique_ptr<ofx::FakeEffect> _instance;
  ofx::FakeImage* _output = nullptr;
};

TEST_F(CudaRenderTest, TheJobRunsOnTheCudaDeviceOfTheHostsContextOverTheHostsImages) {
  std::map<std::string, std::string> job = renderJob();
  EXPECT_EQ(job["device"], fmt::format("cuda:{}", kHostOrdinal));
  EXPECT_EQ(job["pool"], std::to_string(kHostOrdinal));
  EXPECT_EQ(job["usePool"], "1");
  EXPECT_EQ(job["memory"], "2");
  EXPECT_EQ(job["deviceMemory"], "1");
  EXPECT_EQ(job["result"], "processed");
  ASSERT_NE(_output, nullptr);
  EXPECT_EQ(_output->pixels, invertedFrame());
  // The binding's PTX module went into the host's context, and no pixel was copied.
  EXPECT_EQ(fakeDriver().moduleTexts, std::vector<std::string>{carriedPtx()});
  EXPECT_EQ(fakeDriver().moduleContexts, std::vector<CUcontext>{kHostContext});
  EXPECT_TRUE(fakeDriver().allocations.empty());
  EXPECT_EQ(fakeDriver().count("cuMemcpyDtoH_v2") + fakeDriver().count("cuMemcpyHtoD_v2"), 0);
}

TEST_F(CudaRenderTest, ALaterRenderOnTheSameGpuReusesTheDevice) {
  renderJob();
  std::map<std::string, std::string> job = renderJob();
  EXPECT_EQ(job["device"], fmt::format("cuda:{}", kHostOrdinal));
  EXPECT_EQ(job["usePool"], "1");
  // Each new device reads its device's name once.
  EXPECT_EQ(fakeDriver().count("cuDeviceGetName"), 1);
  EXPECT_EQ(fakeDriver().moduleTexts.size(), 1u);
}

// The host moves to a new context on the same GPU: the render gets a new device with a pool
// key of its own, whose module goes into the new context; back in the first context, the
// first device serves again.
TEST_F(CudaRenderTest, ANewContextOfTheHostGetsANewDeviceAndPoolKey) {
  const auto otherContext = reinterpret_cast<CUcontext>(0x2000);
  renderJob();
  fakeDriver().current = otherContext;
  std::map<std::string, std::string> job = renderJob();
  EXPECT_EQ(job["device"], fmt::format("cuda:{}", kHostOrdinal));
  EXPECT_EQ(job["usePool"], "1");
  EXPECT_EQ(job["pool"], std::to_string((std::uint64_t{1} << 32) | kHostOrdinal));
  EXPECT_EQ(fakeDriver().count("cuDeviceGetName"), 2);
  fakeDriver().current = kHostContext;
  job = renderJob();
  EXPECT_EQ(job["pool"], std::to_string(kHostOrdinal));
  EXPECT_EQ(fakeDriver().count("cuDeviceGetName"), 2);
  EXPECT_EQ(job["result"], "processed");
}

// The driver refuses the PTX module: the instance keeps no device, each render makes a
// second one for itself, and neither can run kernels, so the job asks for the CPU fallback
// (the binding copies the frames to host memory through the device).
TEST_F(CudaRenderTest, ADeviceThatCannotRunKernelsIsNotKeptAndTheJobAsksForTheCpuFallback) {
  fakeDriver().failing["cuModuleLoadDataEx"] = 218;
  for (int render = 1; render <= 2; ++render) {
    std::map<std::string, std::string> job = renderJob();
    EXPECT_EQ(job["device"], fmt::format("cuda:{}", kHostOrdinal)) << render;
    EXPECT_EQ(job["pool"], std::to_string(kHostOrdinal)) << render;
    EXPECT_EQ(job["usePool"], "0") << render;
    EXPECT_EQ(job["memory"], "3") << render;
    EXPECT_EQ(fakeDriver().count("cuModuleLoadDataEx"), 2 * render) << render;
  }
}

// A driver that cannot say which context is current: nothing can reach the host's device
// memory, so nothing is processed, the output stays as the host delivered it and the render
// fails, in the log as well.
TEST_F(CudaRenderTest, FailingContextQueriesFailTheRenderWithTheOutputUntouched) {
  for (const char* query : {"cuCtxGetDevice", "cuCtxGetCurrent"}) {
    fakeDriver().failing = {{query, 201}};
    probe::reset();
    EXPECT_EQ(render(*_instance, 5, true), kOfxStatFailed) << query;
    EXPECT_TRUE(probeEvents("render").empty()) << query;
    ASSERT_NE(_output, nullptr) << query;
    EXPECT_EQ(_output->pixels, image(false)->pixels) << query;
  }
  const std::vector<std::string> log = logLines("PRBOFX");
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) {
                            return line.find("render failed: the CUDA driver cannot name the current context") !=
                                   std::string::npos;
                          }),
            2);
}

// No context current: the job carries no device, so a binding has nothing to run on.
TEST_F(CudaRenderTest, WithoutACurrentContextTheJobHasNoDevice) {
  fakeDriver().current = nullptr;
  std::map<std::string, std::string> job = renderJob();
  EXPECT_EQ(job["device"], "none");
  EXPECT_EQ(job["usePool"], "1");
  EXPECT_EQ(job["memory"], "2");
  EXPECT_EQ(fakeDriver().moduleTexts.size(), 0u);
}

// A process that renders only on CUDA makes no CPU device, which would otherwise fill the
// registry: the binding's global start has declared the catalogue's names already.
TEST_F(CudaRenderTest, TheInstancesStartDeclaredTheCatalogueNames) {
  const auto found = parallelsdk::_names.find(util::fnv1a64("process_probe"));
  ASSERT_NE(found, parallelsdk::_names.end());
  EXPECT_EQ(found->second, "func_0");
}

class NoCudaDriverRenderTest : public CudaRenderTest {
 protected:
  NoCudaDriverRenderTest() : CudaRenderTest("/nonexistent/libcuda.so.1") {}
};

TEST_F(NoCudaDriverRenderTest, ARenderWithCudaEnabledTakesTheCpuPath) {
  std::map<std::string, std::string> job = renderJob();
  EXPECT_EQ(job["device"], fmt::format("cpu:{}", parallelsdk::xCPUDevice::threadCountFor(
                                                     2, parallelsdk::usableProcessors())));
  EXPECT_EQ(job["pool"], std::to_string(pluginroot::kCpuPoolKey));
  EXPECT_EQ(job["memory"], "0");
  EXPECT_EQ(job["result"], "processed");
}

}  // namespace
}  // namespace qv::test
