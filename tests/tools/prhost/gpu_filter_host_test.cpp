// Copyright Quorvane. All rights reserved.
// The simulated Premiere host's GPU filter side, driven with the probe filter module
// (premiere_probe.cpp) on PoCL: module start-up, the frame-dependency protocol, a render
// with frames in OpenCL memory, the node's parameters and properties, the command log.
#include "tools/prhost/gpu_filter_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/aex/sdk/pr_suites.h"

namespace qv::prhost {
namespace {

// At 24 frames a second this makes 254,016,000,000 ticks a second. One frame alone is more than 32
// bits can hold, so times must stay PrTime all through the arithmetic.
constexpr PrTime kTicksPerFrame = 10'584'000'000;  // 24 frames a second
// The id is also spelled out in the expected log lines, such as "GetParam 7 0 ...", so changing it
// here means changing those strings too.
constexpr csSDK_int32 kNode = 7;

// Matches a whole line at any position, so it shows that a call happened but not when. Tests that
// care about order compare the full log instead.
bool logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

std::vector<std::byte> bytesOf(const std::vector<float>& values) {
  std::vector<std::byte> bytes(values.size() * sizeof(float));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// The division drops a tail shorter than one float. The copy goes through memcpy because a byte
// buffer may not be read as floats in place.
std::vector<float> floatsOf(const std::vector<std::byte>& bytes) {
  std::vector<float> values(bytes.size() / sizeof(float));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  return values;
}

// Each test gets a freshly opened device. The hosts are locals of the test bodies, so they are
// gone before the device they were loaded with is released.
class GpuFilterHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    _device = GpuDevice::open(error);
    ASSERT_TRUE(_device) << error;
  }

  // ASSERT_TRUE needs a function returning void, so a failed load is only recorded here and null
  // is returned. Callers must assert the pointer themselves before using it.
  std::unique_ptr<GpuFilterHost> load(GpuHostOptions options = {}) {
    std::string error;
    std::unique_ptr<GpuFilterHost> host = GpuFilterHost::load(QV_PREMIERE_PROBE, *_device, options, error);
    EXPECT_TRUE(host) << error;
    return host;
  }

  std::unique_ptr<GpuDevice> _device;
};

TEST_F(GpuFilterHostTest, StartsTheModuleForItsOneFilter) {
  std::unique_ptr<GpuFilterHost> host = load();
  ASSERT_TRUE(host);
  // The probe refuses any index above 0, and the refusal must not spoil the start-up that follows
  // with index 0.
  EXPECT_EQ(host->startup(1), suiteError_InvalidParms);
  ASSERT_EQ(host->startup(0), suiteError_NoError);
  // The module's structures are packed: their fields are read by value, never bound to a
  // reference.
  const csSDK_uint32 interfaceVersion = host->info().outInterfaceVersion;
  EXPECT_EQ(interfaceVersion, 2u);
  const bool rendersSet = host->filter().Render != nullptr;
  EXPECT_TRUE(rendersSet);
  EXPECT_EQ(host->shutdown(), suiteError_NoError);
  // Comparing the entire log also proves that the refused start-up is recorded and that nothing
  // else reached the entry point in between.
  EXPECT_EQ(host->log(), (std::vector<std::string>{"entry startup 1 -> 0x80000001", "entry startup 0 -> 0x0",
                                                   "entry shutdown -> 0x0"}));
}

TEST_F(GpuFilterHostTest, OnlyOneHostIsLiveAtATime) {
  std::unique_ptr<GpuFilterHost> first = load();
  ASSERT_TRUE(first);
  std::string error;
  EXPECT_FALSE(GpuFilterHost::load(QV_PREMIERE_PROBE, *_device, {}, error));
  EXPECT_FALSE(error.empty());
  // The first host has to be destroyed before the last load, which shows that the limit is on live
  // hosts and not on loads per process.
  first.reset();
  EXPECT_TRUE(load());
}

TEST_F(GpuFilterHostTest, AsksDependenciesUntilTheQueryIndexStaysPut) {
  std::unique_ptr<GpuFilterHost> host = load();
  ASSERT_TRUE(host);
  ASSERT_EQ(host->startup(), suiteError_NoError);
  // Starting from a failure code means a createInstance that never writes its result cannot pass
  // for a success.
  prSuiteError created = suiteError_Fail;
  std::unique_ptr<PrGPUFilterInstance> instance = host->createInstance(0, kNode, created);
  ASSERT_EQ(created, suiteError_NoError);
  // Drops the lines from start-up and instance creation, so that the exact comparison below sees
  // the dependency queries alone.
  host->clearLog();

  const PrTime t = 5 * kTicksPerFrame;
  // With t at 52,920,000,000 ticks, query 0 answers 42,336,000,000 and moves the index to 1. Query
  // 1 answers 63,504,000,000 and leaves the index at 1, which ends the loop.
  const std::vector<PrTime> times = host->frameDependencies(*instance, renderParams(t, kTicksPerFrame, 4, 2));
  // The second answer still counts: a filter ends the queries on its last dependency.
  EXPECT_EQ(times, (std::vector<PrTime>{t - kTicksPerFrame, t + kTicksPerFrame}));
  EXPECT_EQ(host->log(), (std::vector<std::string>{
                             "GetFrameDependencies 0 -> 1 " + std::to_string(t - kTicksPerFrame),
                             "GetFrameDependencies 1 -> 1 " + std::to_string(t + kTicksPerFrame)}));
  EXPECT_EQ(host->disposeInstance(*instance), suiteError_NoError);
}

TEST_F(GpuFilterHostTest, RendersFramesThatLiveInOpenClMemory) {
  std::unique_ptr<GpuFilterHost> host = load();
  ASSERT_TRUE(host);
  ASSERT_EQ(host->startup(), suiteError_NoError);
  PrParam gain{};
  // The probe fails the render unless parameter 0 arrives as a Float64.
  gain.mType = kPrParamType_Float64;
  gain.mFloat64 = 0.5;
  host->setParam(kNode, 0, gain);
  // Properties travel as text: the probe parses this with atof and stores it in the first output
  // float. 4711 is exact in a float, so the check below can use equality.
  host->setProperty(kNode, kVideoSegmentProperty_Effect_RuntimeInstanceID, "4711");
  prSuiteError created = suiteError_Fail;
  std::unique_ptr<PrGPUFilterInstance> instance = host->createInstance(0, kNode, created);
  ASSERT_EQ(created, suiteError_NoError);

  constexpr int kWidth = 3, kHeight = 2, kFloats = kWidth * kHeight * 4;
  std::vector<std::unique_ptr<GpuFrame>> inputs;
  std::vector<std::vector<float>> values;
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<float> pixels(kFloats);
    // The three frames are 1, 2 and 3 times the same ramp, so a missing or repeated input shifts
    // the mean. Float 10 holds 0.1, 0.2 and 0.3: the mean is 0.2, and 0.1 after the gain.
    for (int k = 0; k < kFloats; ++k) pixels[k] = 0.01f * static_cast<float>(k * (frame + 1));
    inputs.push_back(std::make_unique<GpuFrame>(*_device, PrPixelFormat_GPU_BGRA_4444_32f, kWidth, kHeight));
    ASSERT_TRUE(inputs.back()->write(bytesOf(pixels)));
    values.push_back(pixels);
  }
  GpuFrame output(*_device, PrPixelFormat_GPU_BGRA_4444_32f, kWidth, kHeight);
  // Four floats a pixel give 48 bytes a row. The probe refuses frames with padded rows, so a
  // different stride would make the render below fail.
  ASSERT_EQ(output.pix().rowBytes, kWidth * 16);
  host->clearLog();

  const PrTime t = 2 * kTicksPerFrame;
  ASSERT_EQ(host->render(*instance, renderParams(t, kTicksPerFrame, kWidth, kHeight),
                         {inputs[0].get(), inputs[1].get(), inputs[2].get()}, output),
            suiteError_NoError);

  const std::vector<float> rendered = floatsOf(output.read());
  ASSERT_EQ(rendered.size(), static_cast<std::size_t>(kFloats));
  EXPECT_EQ(rendered[0], 4711.0f);
  // Starts at 1 because the instance id has replaced the result in float 0. The probe sums in
  // float while the mean here is taken in double, hence the small tolerance.
  for (int k = 1; k < kFloats; ++k) {
    const double mean = (double(values[0][k]) + values[1][k] + values[2][k]) / 3.0;
    EXPECT_NEAR(rendered[k], mean * 0.5, 1e-6) << "float " << k;
  }
  const std::vector<std::string> log = host->log();
  EXPECT_TRUE(logged(log, "GetParam 7 0 " + std::to_string(t)));
  EXPECT_TRUE(logged(log, "GetNodeProperty 7 EffectNode::RuntimeInstanceID"));
  EXPECT_TRUE(logged(log, "PrDisposePtr"));
  // The render's own line comes last, after the suite calls the probe made during it.
  EXPECT_EQ(log.back(), "Render 3 -> 0x0");
  // The property text was allocated for the probe, which gives it back through PrDisposePtr. A
  // count above zero here would mean that a render leaks.
  EXPECT_EQ(host->liveAllocations(), 0u);
  EXPECT_EQ(host->disposeInstance(*instance), suiteError_NoError);
}

TEST_F(GpuFilterHostTest, DescribesOnlyItsOwnDevicesAsOpenCl) {
  struct Case {
    GpuHostOptions options;
    csSDK_uint32 deviceIndex;
    prSuiteError created;
  };
  GpuHostOptions cuda;
  cuda.framework = PrGPUDeviceFramework_CUDA;
  GpuHostOptions twoDevices;
  twoDevices.deviceCount = 2;
  // With the default options index 1 is refused, and it becomes valid once two devices are
  // declared. The last row has a valid index but fails on the framework, since the probe accepts
  // OpenCL only.
  const Case cases[] = {
      {{}, 0, suiteError_NoError},
      {{}, 1, suiteError_Fail},
      {twoDevices, 1, suiteError_NoError},
      {cuda, 0, suiteError_Fail},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that each host is destroyed before the next is loaded; two may
    // not be live together.
    std::unique_ptr<GpuFilterHost> host = load(c.options);
    ASSERT_TRUE(host);
    ASSERT_EQ(host->startup(), suiteError_NoError);
    prSuiteError created = suiteError_NoError;
    std::unique_ptr<PrGPUFilterInstance> instance = host->createInstance(c.deviceIndex, kNode, created);
    EXPECT_EQ(created, c.created) << "device " << c.deviceIndex;
    EXPECT_TRUE(logged(host->log(), "GetDeviceInfo 2 " + std::to_string(c.deviceIndex)));
    // Only a successful instance owns private data to dispose of. On failure the probe has already
    // deleted its own.
    if (created == suiteError_NoError) host->disposeInstance(*instance);
  }
}

}  // namespace
}  // namespace qv::prhost
