// Copyright Quorvane. All rights reserved.
// The noise kernels' CUDA side: the PTX module this executable carries has one entry per
// key of the noise catalogue with the launcher's parameter layout, every signature of the
// noise kernel table matches what its body reads, and queues of each noise kernel family
// run through the CUDA launcher (on the fake driver, each launch run on the host as its
// entry point runs it) produce what the CPU device produces.
#include <gtest/gtest.h>

#include "kernels/noise/compose_args.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "kernels/noise/noise_kernel_table.h"
#include "kernels/noise/temporal_args.h"
#include "runner/noise/noise_run_data.h"
#include "support/cuda_table_checks.h"

namespace mz::kernels {
namespace {

using parallelsdk::kFormatRGBA;
using parallelsdk::kFormatYCC;
using parallelsdk::xImageDesc;
using qv::test::QueueRun;
using qv::test::QueueScenario;

TEST(NoisePtxModule, HasOneEntryPerCatalogueKeyInTheLaunchersLayout) {
#if !defined(QV_CARRIES_PTX)
  GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
  const std::string ptx = qv::test::carriedPtx();
  ASSERT_FALSE(ptx.empty());
  qv::test::expectEntriesOfTable(ptx, kNoiseKernels);
}

TEST(NoiseKernelSignatures, MatchWhatEachBodyReads) {
  qv::test::expectSignaturesMatchBodies(kNoiseKernels);
}

// Every image of a scenario has this size: wider and taller than twice the smoothing's
// reach, so the smoothing has interior columns and rows.
constexpr int kWidth = 23;
constexpr int kHeight = 13;

xImageDesc ycc() { return qv::test::laidOutDesc(kWidth, kHeight, 8, kFormatYCC); }
xImageDesc map() { return qv::test::laidOutDesc(kWidth, kHeight, 4, 0); }
xImageDesc rgba8() { return qv::test::laidOutDesc(kWidth, kHeight, 4, kFormatRGBA); }

// A map's pixels as one flat launch: one row of one column per pixel of its storage.
int mapElements() { return kHeight * parallelsdk::laidOutPitch(kWidth, 4) / 4; }

NoiseComposeSettings composeSettings(std::int32_t level, std::int32_t previewMode) {
  NoiseComposeSettings s{};
  s.level = level;
  s.baseLevel = 0;
  s.lumaFilter = 100;
  s.colorFilter = 90;
  s.light = 40;
  s.whiteBalance = 12;
  s.redGain = 1.08f;
  s.blueGain = 0.93f;
  s.previewMode = previewMode;
  s.splitOffset = 20;
  return s;
}

// The level combine's inputs S, U, E, Q, the written image, K and its two buffers.
void combineLevels(QueueRun& r, std::string_view name, const xImageDesc& target,
                   const NoiseComposeSettings& settings) {
  parallelsdk::xKernelCall& call = r.call(name, kHeight, kWidth);
  for (int k = 0; k < 4; ++k) call.argImage(r.input(ycc(), 20 + k), true);
  call.argImage(r.output(target), false)
      .argImage(r.input(map(), 24), true)
      .argBuffer(r.inputBuffer(kNoiseTableBytes, 25), true)
      .argBuffer(r.inputBuffer(sizeof(LightCurveTable), 26), true)
      .argBytes(settings);
}

// The temporal map combine of `frames` maps.
void combineMaps(QueueRun& r, std::string_view name, int frames) {
  parallelsdk::xKernelCall& call = r.call(name, mapElements(), 1);
  for (int k = 0; k < frames; ++k) call.argImage(r.input(map(), 40 + k), true);
  call.argImage(r.output(map()), false);
}

const QueueScenario kScenarios[] = {
    {"edge detector, per pixel",
     [](QueueRun& r) {
       r.call(kEdgeDetectorName, kHeight, kWidth)
           .argImage(r.input(ycc(), 1), true)
           .argImage(r.output(map()), false)
           .argImage(r.output(map()), false)
           .argBuffer(r.inputBuffer(kNoiseTableBytes, 2), true)
           .argBytes(EdgeDetectorSettings{2, 1, 1, 1});
     }},
    {"edge strength, one row per call",
     [](QueueRun& r) {
       r.call(kEdgeStrengthName, kHeight, kWidth)
           .argImage(r.input(map(), 3), true)
           .argImage(r.output(map()), false)
           .argBytes(EdgeAttenuateSettings{3, 0, 1});
     }},
    {"gradient, per pixel",
     [](QueueRun& r) {
       r.call(kGradientName, kHeight, kWidth)
           .argImage(r.input(ycc(), 4), true)
           .argImage(r.input(map(), 5), true)
           .argImage(r.output(map()), false)
           .argBytes(GradientSettings{2, 1});
     }},
    {"gradient correction, per pixel",
     [](QueueRun& r) {
       r.call(kGradientCorrectionName, kHeight, kWidth)
           .argImage(r.input(map(), 6), true)
           .argImage(r.output(map()), false)
           .argBytes(GradientSettings{2, 1});
     }},
    {"directional smoothing, per pixel",
     [](QueueRun& r) {
       r.call(kSmoothEdgesName, kHeight, kWidth)
           .argImage(r.input(ycc(), 7), true)
           .argImage(r.output(ycc()), false)
           .argImage(r.input(map(), 8), true)
           .argBuffer(r.inputBuffer(kNoiseTableBytes, 9), true)
           .argBytes(SmoothEdgesSettings{0, 1, 1});
     }},
    {"level combine at the base level into RGBA 8-bit, split view",
     [](QueueRun& r) {
       combineLevels(r, std::string(kCombineLevelsPrefix) + "RGBA8", rgba8(),
                     composeSettings(0, NoiseComposeSettings::kSplitView));
     }},
    {"level combine above the base level into YCC",
     [](QueueRun& r) {
       combineLevels(r, std::string(kCombineLevelsPrefix) + "YCC", ycc(),
                     composeSettings(2, NoiseComposeSettings::kProcessed));
     }},
    {"light-only output into RGBA 8-bit",
     [](QueueRun& r) {
       r.call(std::string(kApplyLightOnlyPrefix) + "RGBA8", kHeight, kWidth)
           .argImage(r.input(ycc(), 30), true)
           .argImage(r.output(rgba8()), false)
           .argBuffer(r.inputBuffer(sizeof(LightCurveTable), 31), true)
           .argBytes(composeSettings(0, NoiseComposeSettings::kProcessed));
     }},
    {"map median of five frames, per element",
     [](QueueRun& r) { combineMaps(r, kCombineEdgesMean5Name, 5); }},
    {"orientation vote of seven frames in every channel, per element",
     [](QueueRun& r) { combineMaps(r, kCombineEdgesMedian7ColorName, 7); }},
    {"temporal pixel combine, per pixel",
     [](QueueRun& r) {
       parallelsdk::xKernelCall& call = r.call(kCombineSources7Name, kHeight, kWidth);
       for (int k = 0; k < 7; ++k) call.argImage(r.input(ycc(), 50 + k), true);
       call.argImage(r.input(map(), 57), true)
           .argImage(r.output(ycc()), false)
           .argBytes(CombineSourcesSettings{2, 0, 32, 0, {0.5f, 0.3f, 0.2f}, 0});
     }},
    {"edge blur, per pixel",
     [](QueueRun& r) {
       r.call(kBlurEdgesName, kHeight, kWidth)
           .argImage(r.input(map(), 60), true)
           .argImage(r.output(map()), false);
     }},
};

using NoiseCudaEntriesTest = qv::test::CudaTableTest<kNoiseKernels>;

TEST_F(NoiseCudaEntriesTest, TheModuleLoadedIsTheCarriedPtx) {
  ASSERT_EQ(qv::test::fakeDriver().moduleTexts.size(), 1u);
  EXPECT_EQ(qv::test::fakeDriver().moduleTexts[0], qv::test::carriedPtx());
}

TEST_F(NoiseCudaEntriesTest, QueuesComputeWhatTheCpuDeviceComputes) {
  expectBothDevicesAgree(kScenarios);
}

}  // namespace
}  // namespace mz::kernels
