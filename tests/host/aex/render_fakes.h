// Copyright Quorvane. All rights reserved.
// Small stand-ins for the render tests of the After Effects adapter: a host that serves the
// callbacks and suites the render paths use and records what they ask for, and a binding
// that records the jobs it receives.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/aex/live_fake.h"
#include "host/aex/sdk/ae_effect.h"
#include "host/aex/sdk/ae_smart_render.h"
#include "host/aex/sdk/ae_suites.h"
#include "host/aex/sdk/pr_types.h"
#include "host/binding.h"
#include "host/binding_globals.h"
#include "host/probe_binding.h"

namespace video::test {

// One image the fake host owns: `rows` of `rowBytes` bytes, with a world describing it.
struct HostImage {
  HostImage(A_long width, A_long height, A_long rowBytes, std::uint8_t fill)
      : bytes(static_cast<std::size_t>(std::abs(rowBytes)) * height, fill) {
    world.width = width;
    world.height = height;
    world.rowbytes = rowBytes;
    world.data = reinterpret_cast<PF_PixelPtr>(bytes.data());
  }
  std::vector<std::uint8_t> bytes;
  PF_EffectWorld world{};
};

class FakeRenderHost : public qv::test::LiveFake<FakeRenderHost> {
 public:
  FakeRenderHost();

  // The clip: frames of `width` x `height` at every multiple of `step` in 0 .. total - step.
  void setClip(A_long time, A_long step, A_long total, A_long width = 4, A_long height = 3);
  // The layer the host hands for a check-out at `time` (made on first use with the clip's
  // geometry); its first byte tells the frame.
  HostImage& frameAt(A_long time);

  PF_InData in{};
  PF_OutData out{};

  // Smart render.
  PF_SmartRenderInput renderInput{};
  PF_SmartRenderCallbacks renderCallbacks{};
  PF_SmartRenderExtra renderExtra{&renderInput, &renderCallbacks};
  std::unique_ptr<HostImage> input;   // what checkout_layer_pixels hands
  std::unique_ptr<HostImage> output;  // what checkout_output hands; none when null
  PF_Err layerPixelsError = PF_Err_NONE;
  std::map<const PF_EffectWorld*, PF_PixelFormat> worldFormats;
  std::map<const PF_EffectWorld*, PrPixelFormat> premiereFormats;

  // Pre-render.
  PF_PreRenderInput preInput{};
  PF_PreRenderOutput preOutput{};
  PF_PreRenderCallbacks preCallbacks{};
  PF_PreRenderExtra preExtra{&preInput, &preOutput, &preCallbacks};
  PF_CheckoutResult layerResult{};
  PF_Err layerError = PF_Err_NONE;
  std::vector<const PF_RenderRequest*> layerRequests;

  // GPU.
  PF_GPUDeviceInfo gpuInfo{};
  std::map<const PF_EffectWorld*, void*> gpuData;
  std::vector<A_u_long> gpuInfoIndices;

  // Sequence data through the read-only suite.
  const void* constSequenceBlock = nullptr;

  // What the render paths asked for.
  std::vector<A_long> layerCheckouts;          // times of the input layer's check-outs
  std::map<A_long, PF_Err> layerCheckoutErrors;  // a time whose check-out fails
  std::vector<A_long> layerCheckins;           // times of the layers checked in again
  int pixelCheckouts = 0;
  int pixelCheckins = 0;
  std::set<std::string> missingSuites;
  std::vector<std::string> acquired;
  int released = 0;

 private:
  std::map<A_long, std::unique_ptr<HostImage>> _frames;
  A_long _width = 4;
  A_long _height = 3;
  SPBasicSuite _basic{};
};

// What one ProcessData call received.
struct ReceivedJob {
  pluginroot::ProcessJob job;
  pluginroot::RenderExtents extents;
  const void* record = nullptr;
  bool renderEngineHost = false;
  bool previewOffOnExport = false;
  bool memoryCache = false;
  bool collectStatistics = false;
};

// The binding of the test build: the probe binding with a temporal frame count and a
// ProcessData answer set by the test, recording every job.
struct RenderProbeState {
  std::int32_t frameCount = 0;
  bool processes = true;
  std::vector<ReceivedJob> jobs;
  int releasedRecords = 0;
  // Runs inside ProcessData, after the job is recorded.
  std::function<void(const pluginroot::ProcessJob&)> whileProcessing;
};

RenderProbeState& renderProbe();

// Registers the test build (once per process) and resets the probe's state.
void useRenderProbe();

// Expects the fields every CPU job of the adapter shares: the shared pool, drawn from, under
// the CPU key, a new CPU device on half the hardware threads, and host memory that the
// device addresses directly.
void expectCpuJob(const pluginroot::ProcessJob& job);

}  // namespace video::test
