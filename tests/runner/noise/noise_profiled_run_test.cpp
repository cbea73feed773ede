// Copyright Quorvane. All rights reserved.
// The profiled single-frame run on the CPU device, end to end: frames with seeded Gaussian
// noise of two strengths over a smooth gradient. The estimate must rank the two noises,
// and on the stronger one the run on the frame's own profile must leave less noise than
// the video run on the built-in profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_profile_estimate.h"
#include "runner/noise/noise_run.h"

namespace mz {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;

constexpr std::int32_t kWidth = 256;
constexpr std::int32_t kHeight = 192;

xImageDesc rgba8() {
  xImageDesc desc;
  desc.width = kWidth;
  desc.height = kHeight;
  desc.pitch = 4 * kWidth;
  desc.pixelSize = 4;
  desc.storageRows = kHeight;
  desc.format = parallelsdk::kFormatRGBA;
  return desc;
}

using Pixels = std::vector<std::uint8_t>;

// A slow diagonal ramp of slightly tinted greys.
Pixels cleanFrame() {
  Pixels p(std::size_t{4} * kWidth * kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const double grey = 60.0 + 120.0 * (x + y) / (kWidth + kHeight);
      std::uint8_t* px = &p[std::size_t{4} * (std::size_t(y) * kWidth + x)];
      px[0] = static_cast<std::uint8_t>(grey + 6);
      px[1] = static_cast<std::uint8_t>(grey);
      px[2] = static_cast<std::uint8_t>(grey - 6);
      px[3] = 255;
    }
  }
  return p;
}

Pixels withNoise(const Pixels& clean, double sigma, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, sigma);
  Pixels p = clean;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i % 4 == 3) continue;
    p[i] = static_cast<std::uint8_t>(std::clamp(std::lround(p[i] + noise(random)), 0L, 255L));
  }
  return p;
}

// Root mean square difference of the colour channels.
double rms(const Pixels& a, const Pixels& b) {
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
    ++n;
  }
  return std::sqrt(sum / double(n));
}

class NoiseProfiledRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xCPUDevice::buildKernelMap(); }

  filter::FrameSource frame(Pixels& pixels, bool withContext) const {
    filter::FrameSource source;
    source.index = {kWidth, kHeight, 1, 0};
    source.valid = 1;
    source.desc = rgba8();
    source.pixels = pixels.data();
    source.deviceMemory = 1;
    if (withContext) {
      auto context = std::make_shared<MZFilterRunner::Context>();
      EXPECT_TRUE(context->allocate(device, rgba8(), rgba8()));
      source.context = context;
    }
    return source;
  }

  static InputData input() {
    InputData in;
    in.record.lumaFilter = 80;
    in.record.colorFilter = 80;
    in.renderScale = {kHeight, kHeight};
    return in;
  }

  // The output of one run and the result it keeps.
  struct Run {
    Pixels out;
    MZFilterRunner::Result result;
  };

  Run profiled(Pixels noisy, const MZFilterRunner::Result& previous = std::nullopt) {
    Run run{Pixels(noisy.size()), std::nullopt};
    MZFilterRunnerVideo runner;
    runner.runProfiled(run.result, device, input(), previous, frame(noisy, true),
                       frame(run.out, false), nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
    return run;
  }

  Pixels builtIn(Pixels noisy) {
    Pixels out(noisy.size());
    MZFilterRunnerVideo runner;
    MZFilterRunner::Result result;
    runner.run(result, device, input(), std::nullopt, {frame(noisy, true)}, frame(out, false),
               nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
    return out;
  }

  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
};

// Mean luma value of level 0 over the bands the ramp covers.
double meanLumaNoise(const NoiseProfile& p) {
  double sum = 0.0;
  for (std::int32_t b = 3; b <= 7; ++b) sum += p.levels[0].value[b][0];
  return sum / 5.0;
}

TEST_F(NoiseProfiledRun, RanksNoiseAndRemovesMoreOfTheStrongerThanTheBuiltInProfile) {
  const Pixels clean = cleanFrame();
  const Pixels weak = withNoise(clean, 2.0, 11);
  const Pixels strong = withNoise(clean, 8.0, 12);

  const Run weakRun = profiled(weak);
  const Run strongRun = profiled(strong);
  ASSERT_TRUE(weakRun.result && weakRun.result->profile);
  ASSERT_TRUE(strongRun.result && strongRun.result->profile);
  const NoiseProfile& weakProfile = *weakRun.result->profile;
  const NoiseProfile& strongProfile = *strongRun.result->profile;
  EXPECT_EQ(strongProfile.levelCount, 8);
  EXPECT_GT(meanLumaNoise(strongProfile), meanLumaNoise(weakProfile));

  const double strongBefore = rms(strong, clean);
  const double strongProfiled = rms(strongRun.out, clean);
  const double strongBuiltIn = rms(builtIn(strong), clean);
  // Measured: luma noise 16.2 (weak) and 70.0 (strong); on the strong frame an rms error
  // of 8.01 before, 5.10 after the profiled run, 5.15 after the built-in profile.
  RecordProperty("weakLumaNoise", std::to_string(meanLumaNoise(weakProfile)));
  RecordProperty("strongLumaNoise", std::to_string(meanLumaNoise(strongProfile)));
  RecordProperty("strongRmsNoisy", std::to_string(strongBefore));
  RecordProperty("strongRmsProfiled", std::to_string(strongProfiled));
  RecordProperty("strongRmsBuiltIn", std::to_string(strongBuiltIn));
  EXPECT_LT(strongProfiled, strongBefore);
  EXPECT_LT(strongProfiled, strongBuiltIn);
}

// A profile kept in the previous result is used again rather than estimated anew: the
// weak frame filtered with the strong frame's profile keeps that profile.
TEST_F(NoiseProfiledRun, ReusesThePreviousResultsProfile) {
  const Pixels clean = cleanFrame();
  const Run strongRun = profiled(withNoise(clean, 8.0, 12));
  const Run reused = profiled(withNoise(clean, 2.0, 11), strongRun.result);
  ASSERT_TRUE(reused.result && reused.result->profile);
  EXPECT_EQ(formatNoiseProfile(*reused.result->profile),
            formatNoiseProfile(*strongRun.result->profile));
}

TEST_F(NoiseProfiledRun, HostFlagSkipsTheRun) {
  Pixels noisy = cleanFrame();
  Pixels out(noisy.size());
  const std::uint8_t flags[1] = {1};
  MZFilterRunnerVideo runner;
  MZFilterRunner::Result result;
  runner.runProfiled(result, device, input(), std::nullopt, frame(noisy, true), frame(out, false),
                     flags);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->profile);
  EXPECT_EQ(out, Pixels(noisy.size()));
}

}  // namespace
}  // namespace mz
