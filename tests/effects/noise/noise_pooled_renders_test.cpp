// Copyright Quorvane. All rights reserved.
// Renders of one effect instance, each drawing its contexts from the instance's pool as the
// binding does: two clips with the same frame times and other pixels are rendered in order,
// taking turns on one thread or at once on two, so contexts, and what they kept, pass from
// one clip's renders to the other's. Every frame must come out as it does rendered alone on
// contexts of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "compute/cpu_device.h"
#include "effects/noise/noise_processing.h"
#include "host/context_pool.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_run.h"
#include "support/noise_frame_pixels.h"
#include "support/noise_run_frames.h"

namespace mz {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 40;
constexpr std::int64_t kFirst = 2;
constexpr std::int64_t kLast = 9;
constexpr std::int64_t kFetchOffsets[] = {0, -1, 1, -2, 2};
constexpr std::size_t kSources = std::size(kFetchOffsets);

struct Clip {
  std::vector<Bytes> frames;  // by time
};

Clip makeClip(const xImageDesc& desc, std::uint32_t seed) {
  Clip clip;
  for (std::int64_t t = 0; t <= kLast + 2; ++t) {
    clip.frames.push_back(test::noisyRamp(desc, seed + std::uint32_t(t)));
  }
  return clip;
}

class NoisePooledRenders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xCPUDevice::buildKernelMap(); }

  // Frame `t` of `clip` on `contexts`, one per source in fetch order.
  Bytes render(Clip& clip, std::int64_t t, const std::shared_ptr<xCPUDevice>& device,
               const pluginroot::ContextList& contexts) const {
    std::vector<filter::FrameSource> sources;
    for (std::size_t i = 0; i < kSources; ++i) {
      filter::FrameSource source;
      source.index = {kWidth, kHeight, 1, t + kFetchOffsets[i]};
      source.valid = 1;
      source.desc = desc;
      source.pixels = clip.frames[std::size_t(t + kFetchOffsets[i])].data();
      source.deviceMemory = 1;
      source.context = contexts[i];
      sources.push_back(source);
    }
    Bytes out(std::size_t(desc.pitch) * kHeight, 0x11);
    filter::FrameSource output;
    output.desc = desc;
    output.pixels = out.data();
    output.deviceMemory = 1;
    MZFilterRunnerVideo runner;
    MZFilterRunner::Result result;
    runner.run(result, device, input, std::nullopt, sources, output, nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
    return out;
  }

  pluginroot::ContextList draw(pluginroot::ContextPool& pool,
                               const std::shared_ptr<xCPUDevice>& device) const {
    return pluginroot::acquireNoiseContexts(pool, pluginroot::kCpuPoolKey, device,
                                            std::vector<xImageDesc>(kSources, desc), desc, true);
  }

  // Every frame of the clip rendered alone, on contexts of its own.
  std::vector<Bytes> alone(Clip& clip) const {
    const auto device = std::make_shared<xCPUDevice>(2);
    std::vector<Bytes> outputs;
    for (std::int64_t t = kFirst; t <= kLast; ++t) {
      pluginroot::ContextPool own(pluginroot::ContextPool::kInstanceCapacity);
      outputs.push_back(render(clip, t, device, draw(own, device)));
    }
    return outputs;
  }

  xImageDesc desc = test::bottomUpRgba8(kWidth, kHeight);
  InputData input = [] {
    InputData in = test::defaultNoiseInput(kHeight);
    in.record.temporalMode = 2;
    in.record.temporalStrength = 48;
    return in;
  }();
};

TEST_F(NoisePooledRenders, ClipsRenderedInTurnsOrAtOnceMatchRendersAlone) {
  Clip clips[2] = {makeClip(desc, 100), makeClip(desc, 200)};
  const std::vector<Bytes> expected[2] = {alone(clips[0]), alone(clips[1])};

  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce ? "at once on two threads" : "in turns on one thread");
    pluginroot::ContextPool pool(pluginroot::ContextPool::kInstanceCapacity);
    std::vector<Bytes> rendered[2];
    const auto renderFrame = [&](int c, std::int64_t t,
                                 const std::shared_ptr<xCPUDevice>& device) {
      rendered[c].push_back(render(clips[c], t, device, draw(pool, device)));
    };
    const auto device = std::make_shared<xCPUDevice>(2);
    if (atOnce) {
      std::thread other([&] {
        const auto own = std::make_shared<xCPUDevice>(2);
        for (std::int64_t t = kFirst; t <= kLast; ++t) renderFrame(1, t, own);
      });
      for (std::int64_t t = kFirst; t <= kLast; ++t) renderFrame(0, t, device);
      other.join();
    } else {
      for (std::int64_t t = kFirst; t <= kLast; ++t) {
        for (int c = 0; c < 2; ++c) renderFrame(c, t, device);
      }
    }
    for (int c = 0; c < 2; ++c) {
      ASSERT_EQ(rendered[c].size(), expected[c].size());
      for (std::size_t k = 0; k < expected[c].size(); ++k) {
        EXPECT_TRUE(rendered[c][k] == expected[c][k]) << "clip " << c << ", frame " << kFirst + k;
      }
    }
  }
}

}  // namespace
}  // namespace mz
