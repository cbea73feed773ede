// Copyright Quorvane. All rights reserved.
#include "host/aex/render_fakes.h"

#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

#include "app/video_application.h"
#include "compute/cpu_device.h"
#include "host/aex/registration.h"
#include "host/aex/shared_context_pool.h"

namespace video::test {
namespace {

constexpr SPErr kSuiteMissing = 1;

PF_Err checkoutParam(PF_ProgPtr, PF_ParamIndex index, A_long time, A_long, A_u_long, PF_ParamDef* param) {
  FakeRenderHost& host = FakeRenderHost::current();
  *param = PF_ParamDef{};
  if (index != 0) return PF_Err_NONE;  // the effect's own parameters keep their zero values
  // The time is logged before the failure lookup, so a check-out that fails still appears in
  // layerCheckouts although no layer is handed over for it.
  host.layerCheckouts.push_back(time);
  if (const auto failure = host.layerCheckoutErrors.find(time); failure != host.layerCheckoutErrors.end()) {
    return failure->second;
  }
  param->param_type = PF_Param_LAYER;
  // Copies the world but not the pixels: the data pointer still leads into the frame the host
  // owns, so a test can tell frames apart by address.
  param->u.ld = host.frameAt(time).world;
  param->uu.id = time;  // tells the check-in which frame comes back
  return PF_Err_NONE;
}

PF_Err checkinParam(PF_ProgPtr, PF_ParamDef* param) {
  if (param->param_type == PF_Param_LAYER) FakeRenderHost::current().layerCheckins.push_back(param->uu.id);
  return PF_Err_NONE;
}

PF_Err checkoutLayerPixels(PF_ProgPtr, A_long, PF_EffectWorld** pixels) {
  FakeRenderHost& host = FakeRenderHost::current();
  // Counted, and the world filled in, even when layerPixelsError is set, so a test sees a failing
  // check-out as well as the check-in that follows it.
  ++host.pixelCheckouts;
  *pixels = host.input ? &host.input->world : nullptr;
  return host.layerPixelsError;
}

PF_Err checkinLayerPixels(PF_ProgPtr, A_long) {
  ++FakeRenderHost::current().pixelCheckins;
  return PF_Err_NONE;
}

PF_Err checkoutOutput(PF_ProgPtr, PF_EffectWorld** output) {
  FakeRenderHost& host = FakeRenderHost::current();
  *output = host.output ? &host.output->world : nullptr;
  return PF_Err_NONE;
}

PF_Err checkoutLayer(PF_ProgPtr, PF_ParamIndex, A_long, const PF_RenderRequest* request, A_long, A_long, A_u_long,
                     PF_CheckoutResult* result) {
  FakeRenderHost& host = FakeRenderHost::current();
  // Keeps the address of the request, not a copy, so a test can check that the host's own request
  // was passed on. The result is written even when layerError is returned.
  host.layerRequests.push_back(request);
  *result = host.layerResult;
  return host.layerError;
}

PF_Err getPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format) {
  const auto& formats = FakeRenderHost::current().worldFormats;
  // Worlds are looked up by address, so a test must enter the format again after replacing an
  // image. A world without an entry gets the invalid format and no error.
  const auto found = formats.find(world);
  *format = found == formats.end() ? PF_PixelFormat{PF_PixelFormat_INVALID} : found->second;
  return PF_Err_NONE;
}

PF_Err getPremiereFormat(PF_EffectWorld* world, PrPixelFormat* format) {
  const auto& formats = FakeRenderHost::current().premiereFormats;
  const auto found = formats.find(world);
  *format = found == formats.end() ? PrPixelFormat_Invalid : found->second;
  return PF_Err_NONE;
}

PF_Err getDeviceInfo(PF_ProgPtr, A_u_long index, PF_GPUDeviceInfo* info) {
  FakeRenderHost& host = FakeRenderHost::current();
  host.gpuInfoIndices.push_back(index);
  *info = host.gpuInfo;
  return PF_Err_NONE;
}

PF_Err getGpuWorldData(PF_ProgPtr, PF_EffectWorld* world, void** data) {
  const auto& known = FakeRenderHost::current().gpuData;
  // A world without an entry gets null data together with PF_Err_NONE, so the caller has to look
  // at the pointer.
  const auto found = known.find(world);
  *data = found == known.end() ? nullptr : found->second;
  return PF_Err_NONE;
}

PF_Err getGpuWorldSize(PF_ProgPtr, PF_EffectWorld* world, std::size_t* size) {
  *size = static_cast<std::size_t>(world->rowbytes) * world->height;
  return PF_Err_NONE;
}

// A handle is a pointer to the block pointer, so this hands out the address of the host's own
// field, good only while that host lives. No block gives a null handle and still no error.
PF_Err getConstSequenceData(PF_ProgPtr, PF_ConstHandle* handle) {
  FakeRenderHost& host = FakeRenderHost::current();
  *handle = host.constSequenceBlock != nullptr ? &host.constSequenceBlock : nullptr;
  return PF_Err_NONE;
}

const PF_WorldSuite2 kWorldSuite = [] {
  PF_WorldSuite2 suite{};
  suite.PF_GetPixelFormat = getPixelFormat;
  return suite;
}();

const PF_PixelFormatSuite1 kPixelFormatSuite = [] {
  PF_PixelFormatSuite1 suite{};
  suite.GetPixelFormat = getPremiereFormat;
  return suite;
}();

const PF_GPUDeviceSuite1 kGpuSuite = [] {
  PF_GPUDeviceSuite1 suite{};
  suite.GetDeviceInfo = getDeviceInfo;
  suite.GetGPUWorldData = getGpuWorldData;
  suite.GetGPUWorldSize = getGpuWorldSize;
  return suite;
}();

const PF_EffectSequenceDataSuite1 kSequenceSuite{getConstSequenceData};

SPErr acquireSuite(const char* name, A_long /*version*/, const void** suite) {
  FakeRenderHost& host = FakeRenderHost::current();
  const std::string key = name;
  // A refused suite leaves the caller's pointer untouched and is not logged in acquired. Names
  // compare by content, and the version asked for is ignored.
  if (host.missingSuites.contains(key)) return kSuiteMissing;
  const std::map<std::string, const void*> suites = {
      {kPFWorldSuite, &kWorldSuite},
      {kPFPixelFormatSuite, &kPixelFormatSuite},
      {kPFGPUDeviceSuite, &kGpuSuite},
      {kPFEffectSequenceDataSuite, &kSequenceSuite},
  };
  const auto found = suites.find(key);
  if (found == suites.end()) return kSuiteMissing;
  host.acquired.push_back(key);
  *suite = found->second;
  return kSPNoError;
}

SPErr releaseSuite(const char*, A_long) {
  ++FakeRenderHost::current().released;
  return kSPNoError;
}

// The test build's binding.
pluginroot::BindingGlobals gGlobals;
pluginroot::test::ProbeLog gLog;

// Instances are made through the factory in kProbeBuild, out of a test's reach, so what they see
// and how they answer is kept in renderProbe().
class RenderProbe : public pluginroot::test::ProbeBinding {
 public:
  explicit RenderProbe(std::weak_ptr<pluginroot::vHost> host) : ProbeBinding(gGlobals, gLog, std::move(host)) {}

  bool ProcessData(const pluginroot::ProcessJob& job, const pluginroot::RenderExtents& extents,
                   const void* record) override {
    RenderProbeState& state = renderProbe();
    // The job is copied before the answer is given, so a refused job counts too, and the copy
    // keeps the device alive for later checks. The record stays a bare pointer, good for comparing
    // addresses.
    state.jobs.push_back({job, extents, record, renderEngineHost, previewOffOnExport, memoryCache, collectStatistics});
    if (state.whileProcessing) state.whileProcessing(job);
    return state.processes;
  }
  std::int32_t temporalFrameCount(const void* /*record*/) const override { return renderProbe().frameCount; }
  bool releaseRecord(void* record) override {
    ++renderProbe().releasedRecords;
    return ProbeBinding::releaseRecord(record);
  }
};

std::unique_ptr<pluginroot::vBase> makeRenderProbe(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<RenderProbe>(std::move(host));
}

const qv::AexPluginBuild kProbeBuild{
    {"Probe", "QV_PROBE", "Quorvane", 0, ""}, qv::app::kNoiseProduct, {}, makeRenderProbe};

}  // namespace

FakeRenderHost::FakeRenderHost() {
  _basic.AcquireSuite = acquireSuite;
  _basic.ReleaseSuite = releaseSuite;
  in.pica_basicP = &_basic;
  in.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
  in.inter.checkout_param = checkoutParam;
  in.inter.checkin_param = checkinParam;
  in.appl_id = PF_APPL_ID_AFTER_EFFECTS;
  in.downsample_x = in.downsample_y = {1, 1};
  in.time_scale = 2400;
  renderCallbacks.checkout_layer_pixels = checkoutLayerPixels;
  renderCallbacks.checkin_layer_pixels = checkinLayerPixels;
  renderCallbacks.checkout_output = checkoutOutput;
  preCallbacks.checkout_layer = checkoutLayer;
  setClip(0, 100, 1000);
}

void FakeRenderHost::setClip(A_long time, A_long step, A_long total, A_long width, A_long height) {
  in.current_time = time;
  in.time_step = step;
  in.total_time = total;
  _width = width;
  _height = height;
  // Frames made so far have the old geometry. Dropping them ends the references got from frameAt,
  // so set the clip before touching a frame.
  _frames.clear();
}

HostImage& FakeRenderHost::frameAt(A_long time) {
  std::unique_ptr<HostImage>& frame = _frames[time];
  // Four bytes a pixel, filled with time / 100: the frame at 300 holds bytes of 3. Times less than
  // 100 apart can share a fill, as 200 and 250 do.
  if (!frame) frame = std::make_unique<HostImage>(_width, _height, _width * 4, static_cast<std::uint8_t>(time / 100));
  return *frame;
}

RenderProbeState& renderProbe() {
  static RenderProbeState state;
  return state;
}

void expectCpuJob(const pluginroot::ProcessJob& job) {
  EXPECT_TRUE(job.usePool);
  EXPECT_EQ(job.pool.lock(), getSharedContextPool(false));
  EXPECT_EQ(job.poolKey, pluginroot::kCpuPoolKey);
  const auto* cpu = dynamic_cast<const parallelsdk::xCPUDevice*>(job.device.get());
  // A failure here leaves only this helper, not the calling test; mode() below needs the pointer.
  ASSERT_NE(cpu, nullptr);
  EXPECT_EQ(cpu->mode(), 2);
  EXPECT_EQ(job.memoryKind, pluginroot::kMemoryHost);
  EXPECT_TRUE(job.deviceMemory);
}

void useRenderProbe() {
  qv::registerAexPlugin(kProbeBuild);
  // The state outlives a test, so everything is put back: no jobs, no hook, processing allowed,
  // frame count 0. References to jobs recorded earlier end here.
  renderProbe() = RenderProbeState{};
}

}  // namespace video::test
