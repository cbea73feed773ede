// Copyright Quorvane. All rights reserved.
// The GPU filter as a loaded module in the simulated Premiere host (tools/prhost), which
// serves its own suites and frames in OpenCL memory on PoCL: the start-up, the dependency
// protocol as Premiere runs it, and renders whose result reaches the host's frame.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tools/prhost/gpu_filter_host.h"

namespace video {
namespace {

using qv::prhost::GpuFilterHost;
using qv::prhost::GpuFrame;

constexpr PrTime kTick = 10'584'000'000;  // 24 frames a second
// Two seconds into the sequence, so even the widest window here, reaching three frames back to 45
// * kTick, asks for positive times.
constexpr PrTime kTime = 48 * kTick;
constexpr csSDK_int32 kNode = 11;
constexpr int kWidth = 5;
constexpr int kHeight = 2;

PrParam intParam(std::int32_t value) {
  PrParam p{};
  p.mType = kPrParamType_Int32;
  p.mInt32 = value;
  return p;
}

// Loads the module afresh for each test and starts it at device index 0. A test then creates an
// instance, queries or renders through the host, and disposes the instance itself, since the
// fixture keeps no list of instances.
class GpuFilterPrhostTest : public ::testing::Test {
 protected:
  // The device is opened first because the host is loaded against it. The fatal assertions stop
  // the set-up at the first failure, so the later steps don't dereference a null pointer.
  void SetUp() override {
    std::string error;
    _device = qv::prhost::GpuDevice::open(error);
    ASSERT_TRUE(_device) << error;
    _host = GpuFilterHost::load(QV_GPU_PROBE_MODULE, *_device, {}, error);
    ASSERT_TRUE(_host) << error;
    ASSERT_EQ(_host->startup(0), suiteError_NoError);
  }

  // Sets the frame count on the node before the instance is made. A function that returns a value
  // cannot use the fatal assertions, so callers check the returned pointer themselves before using
  // it.
  std::unique_ptr<PrGPUFilterInstance> instance(std::int32_t frames) {
    _host->setParam(kNode, 1, intParam(frames));  // the probe's frame count, after the "Settings" button
    prSuiteError result = suiteError_Fail;
    std::unique_ptr<PrGPUFilterInstance> made = _host->createInstance(0, kNode, result);
    EXPECT_EQ(result, suiteError_NoError);
    return made;
  }

  // Declared before _host, so it is destroyed after the host that was loaded against it.
  std::unique_ptr<qv::prhost::GpuDevice> _device;
  std::unique_ptr<GpuFilterHost> _host;
};

TEST_F(GpuFilterPrhostTest, PremiereFetchesTheTemporalWindowsNeighbours) {
  const PrGPUFilterRenderParams params = qv::prhost::renderParams(kTime, kTick, kWidth, kHeight);
  struct Case {
    std::int32_t frames;
    std::vector<PrTime> expected;
  };
  // The lists are compared in order: the nearest neighbours come first, and at equal distance the
  // earlier frame precedes the later one. A single frame needs no neighbours, so its list is
  // empty.
  const Case cases[] = {
      {1, {}},
      {3, {kTime - kTick, kTime + kTick}},
      {7, {kTime - kTick, kTime + kTick, kTime - 2 * kTick, kTime + 2 * kTick, kTime - 3 * kTick, kTime + 3 * kTick}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PrGPUFilterInstance> filter = instance(c.frames);
    ASSERT_TRUE(filter);
    EXPECT_EQ(_host->frameDependencies(*filter, params), c.expected) << c.frames << " frames";
    EXPECT_EQ(_host->disposeInstance(*filter), suiteError_NoError);
  }
}

TEST_F(GpuFilterPrhostTest, ARenderOfEitherFormatReachesTheHostsFrame) {
  for (const PrPixelFormat format : {PrPixelFormat_GPU_BGRA_4444_32f, PrPixelFormat_GPU_BGRA_4444_16f}) {
    std::unique_ptr<PrGPUFilterInstance> filter = instance(1);
    ASSERT_TRUE(filter);
    GpuFrame input(*_device, format, kWidth, kHeight);
    GpuFrame output(*_device, format, kWidth, kHeight);
    std::vector<std::byte> bytes(input.size());
    // The values run from 0 to 250 and then repeat, so adjacent bytes differ and a result written
    // at a shifted offset would not match.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(i % 251);
    ASSERT_TRUE(input.write(bytes));
    const PrGPUFilterRenderParams params = qv::prhost::renderParams(kTime, kTick, kWidth, kHeight);
    // The frame count is 1, so the current frame is the only input and no neighbours have to be
    // supplied.
    ASSERT_EQ(_host->render(*filter, params, {&input}, output), suiteError_NoError);
    // The probe writes each byte of its source inverted.
    const std::vector<std::byte> result = output.read();
    ASSERT_EQ(result.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Byte 3 goes in as 3 and must come out as 252; byte 251 goes in as 0 again and would come
      // out as 255.
      ASSERT_EQ(std::to_integer<int>(result[i]), 255 - static_cast<int>(i % 251)) << "byte " << i;
    }
    EXPECT_EQ(input.read(), bytes) << "the source is left as it was";
    EXPECT_EQ(_host->disposeInstance(*filter), suiteError_NoError);
  }
  // Checked after both instances are disposed, so a text held until disposal would not be counted
  // as a leak.
  EXPECT_EQ(_host->liveAllocations(), 0u) << "every text the host handed over went back";
}

TEST_F(GpuFilterPrhostTest, TheModuleRefusesAfterEffects) {
  // The host from SetUp goes away before the module is loaded a second time, so the two do not
  // overlap. Loading must still succeed under the other application code; the refusal is expected
  // from startup.
  _host.reset();
  qv::prhost::GpuHostOptions options;
  options.appCode = qv::prhost::fourCharCode("FXTC");
  std::string error;
  _host = GpuFilterHost::load(QV_GPU_PROBE_MODULE, *_device, options, error);
  ASSERT_TRUE(_host) << error;
  EXPECT_EQ(_host->startup(0), suiteError_InvalidParms);
}

}  // namespace
}  // namespace video
