// Copyright Quorvane. All rights reserved.
// What the skin binding's tests share: the binding's log in a temporary folder, the model
// runtime in a temporary suite common folder (or none), the digests of the synthetic models
// the test program embeds, and CPU jobs of 320 x 240 RGBA frames drawing from one
// instance's pool.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image_desc.h"
#include "host/context_pool.h"
#include "host/process_job.h"
#include "runner/skin/model_loading.h"
#include "runner/skin/model_test_support.h"
#include "skin_model_digests.h"
#include "support/binding_log.h"
#include "support/noise_frame_pixels.h"

namespace pluginroot::test {

inline constexpr model::ModelDigests kFixtureDigests{
    model::fixtures::kFaceModelDigest, model::fixtures::kFeaturesModelDigest,
    model::fixtures::kPersonModelDigest};

inline constexpr std::int32_t kWidth = 320;
inline constexpr std::int32_t kHeight = 240;
inline constexpr std::uint8_t kUntouched = 0x11;

inline parallelsdk::xImageDesc frameDesc(std::int32_t width = kWidth, std::int32_t height = kHeight) {
  return mz::test::bottomUpRgba8(width, height);
}

// Frames at times 10, 9, 11, 8, 12 (the current frame first), each of its own pattern.
class SkinJobs {
 public:
  SkinJobs() {
    for (std::size_t f = 0; f < std::size(sources); ++f) {
      sources[f].resize(std::size_t(kWidth) * kHeight * 4);
      for (std::size_t i = 0; i < sources[f].size(); ++i) {
        sources[f][i] = std::uint8_t((i * 7 + i / 1279 + f * 31) % 200 + 20);
      }
    }
  }

  // A CPU job of `frames` frames into `output`, which is reset to kUntouched.
  ProcessJob job(std::vector<std::uint8_t>& output, std::size_t frames = 1,
                 parallelsdk::xImageDesc outputDesc = frameDesc()) {
    ProcessJob j;
    j.usePool = true;
    j.pool = pool;
    j.poolKey = kCpuPoolKey;
    j.device = cpu;
    const std::int64_t times[] = {10, 9, 11, 8, 12};
    for (std::size_t i = 0; i < frames; ++i) j.frames.push_back({times[i], sources[i].data()});
    output.assign(std::size_t(outputDesc.pitch) * outputDesc.storageRows, kUntouched);
    j.outputPixels = output.data();
    j.sourceDesc = frameDesc();
    j.outputDesc = outputDesc;
    j.instanceId = 77;
    j.auxValue = 1;
    j.memoryKind = kMemoryHost;
    j.deviceMemory = true;
    return j;
  }

  std::shared_ptr<ContextPool> pool = std::make_shared<ContextPool>(ContextPool::kInstanceCapacity);
  std::shared_ptr<parallelsdk::xDevice> cpu = std::make_shared<parallelsdk::xCPUDevice>(2);
  std::vector<std::uint8_t> sources[5];
};

inline bool untouched(const std::vector<std::uint8_t>& output) {
  return std::all_of(output.begin(), output.end(), [](std::uint8_t b) { return b == kUntouched; });
}

// Lines of `lines` that start with `prefix`.
inline std::vector<std::string> linesStarting(const std::vector<std::string>& lines,
                                              const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) found.push_back(line);
  }
  return found;
}

// How many lines of `lines` contain `text`.
inline std::size_t linesContaining(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

class SkinBindingTest : public qv::test::BindingLogTest {
 protected:
  explicit SkinBindingTest(bool withRuntime = true) : BindingLogTest("VVL"), _runtime(withRuntime) {}

  model::test::RuntimeRoot _runtime;
};

}  // namespace pluginroot::test
