// Copyright Quorvane. All rights reserved.
// Premiere's GPU filter driven through its module entry and table, in a small fake of
// Premiere's suites, with OpenCL devices and frames on PoCL: the entry's refusals, the
// instance set-up and the shared device slots, the dependency queries, and renders with
// their job fields, source mapping, formats and failures.
#include "host/aex/gpu_filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_premiere.h"
#include "gpu_probe.h"
#include "host/aex/gpu_device_cache.h"
#include "host/aex/shared_context_pool.h"
#include "support/opencl_host.h"
#include "support/run_together.h"
#include "tools/prhost/gpu_filter_host.h"

namespace video {
namespace {

using test::FakePremiere;
using test::probeState;

constexpr PrTime kTick = 10'160'640'000;  // one frame at 25 frames per second, in ticks
// The sequence time and the clip time differ on purpose: a filter that used one in place of the
// other would give times 60 frames off and fail the comparisons.
constexpr PrTime kSequenceTime = 100 * kTick;
constexpr PrTime kClipTime = 40 * kTick;
constexpr std::int32_t kWidth = 4;
constexpr std::int32_t kHeight = 3;
// Four pixels of 16 bytes take 64 bytes, and 16 of padding make a row of 80, so a frame is 240
// bytes. A stride computed from the width alone would not match the image descriptions checked
// below.
constexpr std::int32_t kRowBytes = kWidth * 16 + 16;  // rows padded beyond their pixels
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kRowBytes) * kHeight;

// The instance the filter stored, read by value: Premiere's structs are packed, so their
// pointer members may sit unaligned and must not be bound to references.
void* storedPlugin(const PrGPUFilterInstance& instance) { return instance.ioPrivatePluginData; }

PrParam intParam(std::int32_t value) {
  PrParam p{};
  p.mType = kPrParamType_Int32;
  p.mInt32 = value;
  return p;
}

// The host's OpenCL side on PoCL's CPU device (the simulated Premiere host's GPU), the
// fake's suites and the filter's table.
class GpuFilterTest : public ::testing::Test {
 protected:
  // The probe's state is shared by the whole process, so it is cleared before anything can record
  // into it. The OpenCL side must be open before its handles are put into the fake's device 0, and
  // the fake must be filled before the entry is called, because the entry receives its suites. A
  // frame count of 1 is the default; temporal tests replace it before creating their instance.
  void SetUp() override {
    probeState().reset();
    _cl = qv::test::openClCpuHost();
    ASSERT_NE(_cl.device(), nullptr) << "no OpenCL CPU device (PoCL) is installed";
    _host.devices[0] = test::openClDeviceInfo(_cl.platform(), _cl.device(), _cl.context(), _cl.queue());
    _host.params[1] = intParam(1);
    csSDK_int32 index = 0;
    ASSERT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), &_filter, &_info), suiteError_NoError);
  }

  // Shutting the module down empties the device slots, so the next test does not inherit a device
  // tied to this test's context. Shutdown takes no table or info, hence the two null pointers. The
  // suites are counted last, when the module has had its chance to return them.
  void TearDown() override {
    probeState().reset();
    csSDK_int32 index = 0;
    EXPECT_EQ(gpuFilterEntry(2, &index, kPrFalse, _host.suites(), nullptr, nullptr), suiteError_NoError);
    EXPECT_TRUE(_host.outstandingSuites().empty());
  }

  // A created instance on `deviceIndex`; the test disposes it.
  PrGPUFilterInstance created(csSDK_uint32 deviceIndex = 0) {
    // These checks are non-fatal because the function returns a value. The returned struct carries
    // the pointer to the stored plugin, so it is this copy that the test must pass to
    // DisposeInstance.
    PrGPUFilterInstance instance = _host.instance(deviceIndex);
    EXPECT_EQ(_filter.CreateInstance(&instance), suiteError_NoError);
    EXPECT_NE(storedPlugin(instance), nullptr);
    return instance;
  }

  // Fills the padding as well as the pixels. CL_MEM_COPY_HOST_PTR copies the bytes while the
  // buffer is being created, so the local vector may go out of scope afterwards.
  cl::Buffer buffer(std::uint8_t fill) {
    std::vector<std::uint8_t> bytes(kFrameBytes, fill);
    return cl::Buffer(_cl.context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, kFrameBytes, bytes.data());
  }

  // The read blocks, so the vector is complete when it is returned. It covers the row padding too,
  // which lets a test compare the whole buffer.
  std::vector<std::uint8_t> bytesOf(const cl::Buffer& b) {
    std::vector<std::uint8_t> bytes(kFrameBytes);
    _cl.queue.enqueueReadBuffer(b, CL_TRUE, 0, kFrameBytes, bytes.data());
    return bytes;
  }

  // b() yields the raw cl_mem without adding a reference, so the test keeps the cl::Buffer alive
  // for as long as the frame is in use.
  PPixHand frame(const cl::Buffer& b, PrPixelFormat format = PrPixelFormat_GPU_BGRA_4444_32f) {
    return _host.addFrame(format, kWidth, kHeight, kRowBytes, b());
  }

  // Starts from the simulated host's parameters and replaces the clip time, so that it differs
  // from the sequence time. Both axes get the same downsample factor.
  static PrGPUFilterRenderParams renderParams(float downsample = 1.0f) {
    PrGPUFilterRenderParams p = qv::prhost::renderParams(kSequenceTime, kTick, kWidth, kHeight);
    p.inClipTime = kClipTime;
    p.inDownsampleFactorX = downsample;
    p.inDownsampleFactorY = downsample;
    return p;
  }

  // With no inputs the filter gets a null array and a count of 0, since data() of an empty vector
  // need not be null. The output is passed by address because Render takes a pointer to the frame
  // handle.
  prSuiteError render(PrGPUFilterInstance& instance, std::vector<PPixHand> inputs, PPixHand output,
                      float downsample = 1.0f) {
    const PrGPUFilterRenderParams p = renderParams(downsample);
    return _filter.Render(&instance, &p, inputs.empty() ? nullptr : inputs.data(), inputs.size(), &output);
  }

  // Copies the records while holding the probe's lock, so a test can inspect them afterwards
  // without locking.
  std::vector<test::ProbeRender> renders() {
    std::lock_guard lock(probeState().mutex);
    return probeState().renders;
  }

  // TearDown runs before these members are destroyed, so the shutdown call still finds the suites
  // and the OpenCL context alive.
  FakePremiere _host;
  PrGPUFilter _filter{};
  PrGPUFilterInfo _info{};
  qv::test::OpenClHost _cl;
};

TEST_F(GpuFilterTest, TheEntryHandsOutOneFilterOfInterfaceVersionTwo) {
  EXPECT_NE(_filter.CreateInstance, nullptr);
  EXPECT_NE(_filter.DisposeInstance, nullptr);
  EXPECT_NE(_filter.GetFrameDependencies, nullptr);
  EXPECT_NE(_filter.Precompute, nullptr);
  EXPECT_NE(_filter.Render, nullptr);
  EXPECT_EQ(_info.outInterfaceVersion, 2u);
  const PrSDKString empty{};
  EXPECT_EQ(std::memcmp(&_info.outMatchName, &empty, sizeof empty), 0);

  // The further calls fill their own table and info, which leaves the fixture's table from SetUp
  // untouched whatever those calls do.
  PrGPUFilter filter{};
  PrGPUFilterInfo info{};
  // The index is zero-based: 0 names the one filter and 1 is already past the end. It is set back
  // to 0 below, so that the next refusals come from the null arguments and not from the index.
  csSDK_int32 index = 1;
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), &filter, &info), suiteError_InvalidParms)
      << "the module holds one filter";
  index = 0;
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrTrue, nullptr, &filter, &info), suiteError_InvalidParms);
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), nullptr, &info), suiteError_InvalidParms);
  _host.appCode = kAppHostCode_AfterEffects;
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), &filter, &info), suiteError_InvalidParms)
      << "After Effects never gets the GPU filter";
  _host.appCode = kAppHostCode_MediaEncoder;
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), &filter, &info), suiteError_NoError);
  // The application code is still Media Encoder's here, but without this suite the filter cannot
  // ask for it. Being unable to identify the host is not a reason to refuse.
  _host.missingSuites.insert(kPrSDKAppInfoSuite);
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrTrue, _host.suites(), &filter, &info), suiteError_NoError)
      << "a host that cannot say what it is still gets the filter";
}

// Each failure must leave no trace: no stored plugin, no device in the slot and no suite still
// held. This matters because the host has no instance to dispose after a refusal, so nothing would
// clean up later.
TEST_F(GpuFilterTest, AnInstanceThatCannotBeSetUpIsRefusedAndKeepsNothing) {
  PrGPUDeviceInfo unknownFramework = _host.devices[0];
  unknownFramework.outDeviceFramework = 7;
  std::int32_t ordinal = 0;  // the CUDA device number the handle points at
  PrGPUDeviceInfo cudaWithoutDriver{};
  cudaWithoutDriver.outDeviceFramework = PrGPUDeviceFramework_CUDA;
  cudaWithoutDriver.outDeviceHandle = &ordinal;
  // A non-null value that points at no real context. It separates this case from the next one,
  // whose context handle stays null.
  cudaWithoutDriver.outContextHandle = reinterpret_cast<void*>(0x1000);
  PrGPUDeviceInfo cudaWithoutContext{};
  cudaWithoutContext.outDeviceFramework = PrGPUDeviceFramework_CUDA;
  cudaWithoutContext.outDeviceHandle = &ordinal;
  PrGPUDeviceInfo openClWithoutQueue = _host.devices[0];
  openClWithoutQueue.outCommandQueueHandle = nullptr;
  struct Case {
    const char* what;
    csSDK_uint32 deviceIndex;
    // No value means that the device index stays absent from the fake, so the host's own device
    // query fails.
    std::optional<PrGPUDeviceInfo> device;
    const char* missingSuite;
  };
  // The device cases leave index 0 alone, so the valid device from SetUp plays no part in them.
  // The suite cases use index 0 with that valid device, so the missing suite is the only thing
  // wrong.
  const Case cases[] = {
      {"an unknown framework", 1, unknownFramework, nullptr},
      {"CUDA without a driver", 1, cudaWithoutDriver, nullptr},
      {"CUDA without a context", 1, cudaWithoutContext, nullptr},
      {"an OpenCL device without a queue", 1, openClWithoutQueue, nullptr},
      {"device index 12", 12, _host.devices[0], nullptr},
      {"a device the host cannot describe", 1, std::nullopt, nullptr},
      {"no PPix suite", 0, _host.devices[0], kPrSDKPPixSuite},
      {"no GPU device suite", 0, _host.devices[0], kPrSDKGPUDeviceSuite},
      {"no video segment suite", 0, _host.devices[0], kPrSDKVideoSegmentSuite},
      {"no memory manager suite", 0, _host.devices[0], kPrSDKMemoryManagerSuite},
  };
  for (const Case& c : cases) {
    // Removes what an earlier case put at this index. The cases hold copies of the device
    // descriptions, so erasing index 0 does not lose the one that is put back on the next line.
    _host.devices.erase(c.deviceIndex);
    if (c.device) _host.devices[c.deviceIndex] = *c.device;
    // Without this, a suite withheld by the previous case would stay missing and the failure could
    // have the wrong cause.
    _host.missingSuites.clear();
    if (c.missingSuite) _host.missingSuites.insert(c.missingSuite);
    PrGPUFilterInstance instance = _host.instance(c.deviceIndex);
    EXPECT_EQ(_filter.CreateInstance(&instance), suiteError_Fail) << c.what;
    EXPECT_EQ(storedPlugin(instance), nullptr) << c.what;
    // A device must not be left in the slot by a failed set-up, or a later instance could pick it
    // up from there.
    EXPECT_EQ(gpuDeviceCache().device(c.deviceIndex), nullptr) << c.what;
    EXPECT_TRUE(_host.outstandingSuites().empty()) << c.what;
  }
}

TEST_F(GpuFilterTest, InstancesOnOneDeviceShareItsDeviceUntilTheModuleShutsDown) {
  PrGPUFilterInstance first = created();
  // This reference also keeps the first device alive across the shutdown below. The renewed device
  // therefore cannot be allocated at the same address, and comparing the two pointers is a sound
  // test for a new object.
  const std::shared_ptr<parallelsdk::xDevice> device = gpuDeviceCache().device(0);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->isValid());
  PrGPUFilterInstance second = created();
  EXPECT_EQ(gpuDeviceCache().device(0), device);
  EXPECT_EQ(_filter.DisposeInstance(&first), suiteError_NoError);
  EXPECT_EQ(storedPlugin(first), nullptr);
  EXPECT_EQ(_filter.DisposeInstance(&second), suiteError_NoError);
  EXPECT_EQ(gpuDeviceCache().device(0), device) << "the slot outlives its instances";

  csSDK_int32 index = 0;
  // Shutdown clears the slot even though the test still holds a reference to the device. The
  // module can be used again afterwards: the same table creates a third instance, which fills the
  // slot anew, and TearDown's second shutdown must succeed as well.
  EXPECT_EQ(gpuFilterEntry(2, &index, kPrFalse, _host.suites(), nullptr, nullptr), suiteError_NoError);
  EXPECT_EQ(gpuDeviceCache().device(0), nullptr);
  PrGPUFilterInstance third = created();
  const std::shared_ptr<parallelsdk::xDevice> renewed = gpuDeviceCache().device(0);
  ASSERT_NE(renewed, nullptr);
  EXPECT_NE(renewed, device);
  EXPECT_EQ(_filter.DisposeInstance(&third), suiteError_NoError);
}

// Checks that simultaneous first uses of a slot agree on one device. If two threads each made
// their own, some of the pointers read back could differ.
TEST_F(GpuFilterTest, ConcurrentSetUpsOnOneDeviceMakeOneDevice) {
  constexpr int kThreads = 8;
  std::vector<PrGPUFilterInstance> instances(kThreads, _host.instance(0));
  // The vectors get their full size up front and each thread writes only its own elements, so no
  // lock is needed. Starting from suiteError_Fail makes an element that was not written show up as
  // a failure.
  std::vector<prSuiteError> results(kThreads, suiteError_Fail);
  std::vector<std::shared_ptr<parallelsdk::xDevice>> seen(kThreads);
  qv::test::runTogether(kThreads, [&](int t) {
    results[t] = _filter.CreateInstance(&instances[t]);
    seen[t] = gpuDeviceCache().device(0);
  });
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(results[t], suiteError_NoError) << t;
    EXPECT_EQ(seen[t], seen.front()) << t;
    EXPECT_EQ(_filter.DisposeInstance(&instances[t]), suiteError_NoError);
  }
  // The loop only proves that the pointers are equal, which eight null pointers would be too.
  EXPECT_NE(seen.front(), nullptr);
}

struct DependencyCase {
  std::int32_t frames;
  std::vector<PrTime> expected;  // the dependency times in query order
};

// Adds the window parameter to the full fixture, so these queries go through the filter's table
// and a real instance and not straight to the frame plan.
class GpuFilterDependencyTest : public GpuFilterTest, public ::testing::WithParamInterface<DependencyCase> {};

// Plays the host's side of the protocol: ask, take the answer, and stop once the index has not
// moved. With 3 frames, query 0 gives T - D and moves the index to 1; query 1 gives T + D and
// leaves it at 1, which ends the loop with two times collected.
TEST_P(GpuFilterDependencyTest, AsksForTheWindowsNeighboursUntilTheIndexStaysPut) {
  _host.params[1] = intParam(GetParam().frames);
  PrGPUFilterInstance instance = created();
  const PrGPUFilterRenderParams p = renderParams();
  std::vector<PrTime> times;
  csSDK_int32 index = 0;
  // The limit keeps a filter that goes on advancing from hanging the test. Ten is enough, as the
  // longest window takes seven queries.
  for (int asked = 0; asked < 10; ++asked) {
    PrGPUFilterFrameDependency dependency{};
    // The filter leaves the struct alone when it has nothing to ask for, so a marker set
    // beforehand tells that apart from an answer.
    dependency.outDependencyType = -1;
    const csSDK_int32 before = index;
    ASSERT_EQ(_filter.GetFrameDependencies(&instance, &p, &index, &dependency), suiteError_NoError);
    if (dependency.outDependencyType == PrGPUDependency_InputFrame) {
      EXPECT_EQ(dependency.outTrackID, 0);
      times.push_back(dependency.outSequenceTime);
    } else {
      EXPECT_EQ(dependency.outDependencyType, -1) << "a query that sets nothing leaves the answer as it was";
    }
    // Tested after the answer is stored, because for 3 and 5 frames the query that leaves the
    // index in place still carries the last neighbour.
    if (index == before) break;
  }
  EXPECT_EQ(times, GetParam().expected);
  for (const PrTime t : _host.paramTimes()) EXPECT_EQ(t, kClipTime) << "parameters are read at the clip time";
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

// Dependencies are expressed in sequence time, so the expected values start from kSequenceTime and
// not from the clip time at which the parameters are read.
constexpr PrTime T = kSequenceTime;
constexpr PrTime D = kTick;
INSTANTIATE_TEST_SUITE_P(Windows, GpuFilterDependencyTest,
                         ::testing::Values(DependencyCase{1, {}}, DependencyCase{3, {T - D, T + D}},
                                           DependencyCase{5, {T - D, T + D, T - 2 * D, T + 2 * D}},
                                           DependencyCase{7, {T - D, T + D, T - 2 * D, T + 2 * D, T - 3 * D, T + 3 * D}}));

// Unlike the shorter windows, 7 frames advance past the last neighbour: index 5 gives T + 3D and
// moves to 6, and only the empty query at 6 ends the sequence. The test can begin at 5 because the
// answer depends on the index passed in, not on earlier queries.
TEST_F(GpuFilterTest, TheSevenWindowsLastQuerySetsNothingAndEndsTheQueries) {
  _host.params[1] = intParam(7);
  PrGPUFilterInstance instance = created();
  const PrGPUFilterRenderParams p = renderParams();
  PrGPUFilterFrameDependency dependency{};
  csSDK_int32 index = 5;
  ASSERT_EQ(_filter.GetFrameDependencies(&instance, &p, &index, &dependency), suiteError_NoError);
  EXPECT_EQ(dependency.outSequenceTime, T + 3 * D);
  EXPECT_EQ(index, 6);
  // Cleared so that the zeros checked below show that the query wrote nothing, and are not left
  // over from the previous answer.
  dependency = {};
  ASSERT_EQ(_filter.GetFrameDependencies(&instance, &p, &index, &dependency), suiteError_NoError);
  EXPECT_EQ(dependency.outDependencyType, 0);
  EXPECT_EQ(dependency.outSequenceTime, 0);
  EXPECT_EQ(index, 6);
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

TEST_F(GpuFilterTest, ASingleSeparateInputFrameIsTheSourceAndTheResultReachesTheOutput) {
  PrGPUFilterInstance instance = created();
  const cl::Buffer input = buffer(10);
  const cl::Buffer output = buffer(200);
  ASSERT_EQ(render(instance, {frame(input)}, frame(output), 0.5f), suiteError_NoError);
  // The probe inverts each byte, so 10 becomes 245. An in-place render on the output would have
  // given 255 - 200 = 55, so the value also shows which buffer was read.
  EXPECT_EQ(bytesOf(output), std::vector<std::uint8_t>(kFrameBytes, 245));
  EXPECT_EQ(bytesOf(input), std::vector<std::uint8_t>(kFrameBytes, 10)) << "the source is left as it was";

  const std::vector<test::ProbeRender> seen = renders();
  ASSERT_EQ(seen.size(), 1u);
  const pluginroot::ProcessJob& job = seen[0].job;
  EXPECT_TRUE(job.usePool);
  // The job holds its pool weakly, so it is locked for the comparison; an expired pool would give
  // null.
  EXPECT_EQ(job.pool.lock(), getSharedContextPool(false));
  EXPECT_EQ(job.device, gpuDeviceCache().device(0));
  ASSERT_EQ(job.frames.size(), 1u);
  EXPECT_EQ(job.frames[0].time, kSequenceTime);
  // The raw OpenCL handles are compared: the job works on the host's own buffers, without a copy
  // in between.
  EXPECT_EQ(job.frames[0].pixels, input());
  EXPECT_EQ(job.outputPixels, output());
  // The description carries the padded stride of 80 bytes, not the 64 that the width alone would
  // give, together with 16 bytes per pixel.
  const parallelsdk::xImageDesc expected{0, 0, 0, kWidth, kHeight, kRowBytes, 16, 1, 0, parallelsdk::kFormatBGRA};
  EXPECT_EQ(job.sourceDesc, expected);
  EXPECT_EQ(job.outputDesc, expected);
  EXPECT_EQ(job.instanceId, 4242u);
  EXPECT_EQ(job.auxValue, kTick);
  EXPECT_EQ(job.memoryKind, pluginroot::kMemoryDeviceToHost);
  EXPECT_TRUE(job.deviceMemory);
  // The factor of 0.5 passed to render becomes the fraction 1/2.
  EXPECT_EQ(seen[0].extents.renderExtent, 1);
  EXPECT_EQ(seen[0].extents.sourceExtent, 2);
  EXPECT_EQ(_host.disposedTexts.load(), 1) << "the instance id's text goes back to the host";
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

// Both cases run on the same buffer without refilling it, so the expected value alternates: the
// first render turns 200 into 55, and the second turns 55 back into 200.
TEST_F(GpuFilterTest, WithoutASeparateInputTheRenderWorksInPlaceOnTheOutput) {
  PrGPUFilterInstance instance = created();
  const cl::Buffer output = buffer(200);
  const PPixHand out = frame(output);
  struct Case {
    const char* what;
    std::vector<PPixHand> inputs;
  };
  const Case cases[] = {{"no input frame", {}}, {"the input frame is the output", {out}}};
  std::uint8_t expected = 200;
  for (const Case& c : cases) {
    // Drops the previous case's record, so that exactly one render is counted for this case.
    probeState().reset();
    ASSERT_EQ(render(instance, c.inputs, out), suiteError_NoError) << c.what;
    expected = static_cast<std::uint8_t>(255 - expected);
    EXPECT_EQ(bytesOf(output), std::vector<std::uint8_t>(kFrameBytes, expected)) << c.what;
    const std::vector<test::ProbeRender> seen = renders();
    ASSERT_EQ(seen.size(), 1u) << c.what;
    ASSERT_EQ(seen[0].job.frames.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].job.frames[0].pixels, output()) << c.what;
    EXPECT_EQ(seen[0].extents.renderExtent, 1) << c.what;
    EXPECT_EQ(seen[0].extents.sourceExtent, 1) << c.what;
  }
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

// A neighbour's time follows from its place in the input list, so skipped entries must not shift
// the ones after them. The second input (T - D) shares the output and the fourth (T - 2D) has no
// buffer; the third and fifth keep T + D and T + 2D. The buffer called before therefore belongs to
// a later time.
TEST_F(GpuFilterTest, NeighboursThatShareTheOutputOrHaveNoBufferAreNotSources) {
  _host.params[1] = intParam(5);
  PrGPUFilterInstance instance = created();
  const cl::Buffer current = buffer(1), before = buffer(2), later = buffer(4), output = buffer(0);
  const PPixHand out = frame(output);
  const PPixHand noBuffer = _host.addFrame(PrPixelFormat_GPU_BGRA_4444_32f, kWidth, kHeight, kRowBytes, nullptr);
  ASSERT_EQ(render(instance, {frame(current), out, frame(before), noBuffer, frame(later)}, out),
            suiteError_NoError);
  const std::vector<test::ProbeRender> seen = renders();
  ASSERT_EQ(seen.size(), 1u);
  const std::vector<pluginroot::JobFrame>& frames = seen[0].job.frames;
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].time, T);
  EXPECT_EQ(frames[0].pixels, current());
  EXPECT_EQ(frames[1].time, T + D);
  EXPECT_EQ(frames[1].pixels, before());
  EXPECT_EQ(frames[2].time, T + 2 * D);
  EXPECT_EQ(frames[2].pixels, later());
  // The probe still sees the window's frame count of 5, although only three frames reached the
  // job.
  EXPECT_EQ(seen[0].frames, 5);
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

// Only the bytes per pixel and the format change: four half-float channels take 8 bytes, while the
// stride stays at the 80 bytes the host reported and is not recomputed from the pixel size.
TEST_F(GpuFilterTest, TheHalfFloatFormatIsDescribedWithEightBytesPerPixel) {
  PrGPUFilterInstance instance = created();
  const cl::Buffer input = buffer(3), output = buffer(0);
  ASSERT_EQ(render(instance, {frame(input, PrPixelFormat_GPU_BGRA_4444_16f)},
                   frame(output, PrPixelFormat_GPU_BGRA_4444_16f)),
            suiteError_NoError);
  const std::vector<test::ProbeRender> seen = renders();
  ASSERT_EQ(seen.size(), 1u);
  const parallelsdk::xImageDesc expected{0, 0, 0, kWidth, kHeight, kRowBytes, 8, 1, 0, parallelsdk::kFormatBGRAHalf};
  EXPECT_EQ(seen[0].job.sourceDesc, expected);
  EXPECT_EQ(seen[0].job.outputDesc, expected);
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

// The failures fall into two groups. The first three cases are turned down before a job reaches
// the probe; the last two get there and fail inside it, and an exception must come back to the
// host as an error code.
TEST_F(GpuFilterTest, ARenderThatCannotBeDoneFailsAndLeavesTheOutputAsItWas) {
  PrGPUFilterInstance instance = created();
  const cl::Buffer input = buffer(10);
  const cl::Buffer output = buffer(200);
  struct Case {
    const char* what;
    PrPixelFormat format;
    bool outputBuffer;
    std::function<bool(const pluginroot::ProcessJob&)> process;
    bool throws;
    bool reachesBinding;
  };
  const Case cases[] = {
      {"a host-memory format", PrPixelFormat_BGRA_4444_32f, true, nullptr, false, false},
      {"an unknown format", PrPixelFormat_Invalid, true, nullptr, false, false},
      {"no output buffer", PrPixelFormat_GPU_BGRA_4444_32f, false, nullptr, false, false},
      {"a binding that cannot process", PrPixelFormat_GPU_BGRA_4444_32f, true,
       [](const pluginroot::ProcessJob&) { return false; }, false, true},
      {"a binding that throws", PrPixelFormat_GPU_BGRA_4444_32f, true, nullptr, true, true},
  };
  for (const Case& c : cases) {
    probeState().reset();
    // Set after the reset, which would otherwise clear them. A null function leaves the probe with
    // its usual processing.
    probeState().process = c.process;
    probeState().throws = c.throws;
    // Made directly and not through frame(), because both the format and the presence of a buffer
    // vary. Without a buffer, the check on output below shows only that nothing else wrote to it.
    const PPixHand out = _host.addFrame(c.format, kWidth, kHeight, kRowBytes, c.outputBuffer ? output() : nullptr);
    EXPECT_EQ(render(instance, {frame(input)}, out), suiteError_Fail) << c.what;
    EXPECT_EQ(bytesOf(output), std::vector<std::uint8_t>(kFrameBytes, 200)) << c.what;
    EXPECT_EQ(renders().size(), c.reachesBinding ? 1u : 0u) << c.what;
  }
  // Missing parameters on a valid instance give suiteError_Fail, whereas an instance that was
  // never created gives suiteError_InvalidParms below.
  EXPECT_EQ(_filter.Render(&instance, nullptr, nullptr, 0, nullptr), suiteError_Fail);
  PrGPUFilterInstance empty = _host.instance(0);
  const PrGPUFilterRenderParams p = renderParams();
  PPixHand out = frame(output);
  EXPECT_EQ(_filter.Render(&empty, &p, nullptr, 0, &out), suiteError_InvalidParms) << "no instance was stored";
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

// An unusable id does not fail the render; the job simply gets 0. A text that cannot be parsed
// must still be returned to the host, while a host that supplied none is owed nothing. The largest
// case is 2^64 - 1, which a signed 64-bit parse could not hold.
TEST_F(GpuFilterTest, TheFrameSourceIdIsZeroWhenTheHostCannotNameTheInstance) {
  PrGPUFilterInstance instance = created();
  const cl::Buffer input = buffer(1), output = buffer(0);
  struct Case {
    std::optional<std::string> text;
    std::uint64_t id;
    int disposed;
  };
  const Case cases[] = {{std::nullopt, 0, 0}, {"not a number", 0, 1}, {"18446744073709551615", 18446744073709551615u, 1}};
  for (const Case& c : cases) {
    probeState().reset();
    _host.runtimeInstanceId = c.text;
    // The count runs on across renders, so it is set to zero for each case.
    _host.disposedTexts = 0;
    ASSERT_EQ(render(instance, {frame(input)}, frame(output)), suiteError_NoError);
    const std::vector<test::ProbeRender> seen = renders();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].job.instanceId, c.id) << c.text.value_or("(none)");
    EXPECT_EQ(_host.disposedTexts.load(), c.disposed) << c.text.value_or("(none)");
  }
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

TEST_F(GpuFilterTest, PrecomputeIsNotImplemented) {
  PrGPUFilterInstance instance = created();
  const PrGPUFilterRenderParams p = renderParams();
  EXPECT_EQ(_filter.Precompute(&instance, &p, 0, nullptr), suiteError_NotImplemented);
  EXPECT_EQ(_filter.DisposeInstance(&instance), suiteError_NoError);
}

}  // namespace
}  // namespace video
