// Copyright Quorvane. All rights reserved.
// The skin kernels' CUDA side: the PTX module this executable carries has one entry per
// key of the skin catalogue with the launcher's parameter layout, every signature of the
// skin kernel table matches what its body reads, and queues of each skin kernel family
// run through the CUDA launcher (on the fake driver, each launch run on the host as its
// entry point runs it) produce what the CPU device produces.
#include <gtest/gtest.h>

#include <string>

#include "kernels/skin/bilateral_grid_args.h"
#include "kernels/skin/preview_mask_args.h"
#include "kernels/skin/skin_combine_levels_args.h"
#include "kernels/skin/skin_compose_args.h"
#include "kernels/skin/skin_edge_args.h"
#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_kernel_table.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/skin/skin_smooth_edges_args.h"
#include "support/cuda_table_checks.h"

namespace vl::kernels {
namespace {

using parallelsdk::kFormatARGB;
using parallelsdk::kFormatARGB15;
using parallelsdk::kFormatBGRAHalf;
using parallelsdk::kFormatRGBA;
using parallelsdk::kFormatVUYA;
using parallelsdk::kFormatYCC;
using parallelsdk::xImageDesc;
using qv::test::QueueRun;
using qv::test::QueueScenario;

TEST(SkinPtxModule, HasOneEntryPerCatalogueKeyInTheLaunchersLayout) {
#if !defined(QV_CARRIES_PTX)
  // GTEST_SKIP returns from the test, so in a build without the module the checks below are
  // compiled but not run.
  GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
  const std::string ptx = qv::test::carriedPtx();
  ASSERT_FALSE(ptx.empty());
  qv::test::expectEntriesOfTable(ptx, kSkinKernels);
}

TEST(SkinKernelSignatures, MatchWhatEachBodyReads) {
  qv::test::expectSignaturesMatchBodies(kSkinKernels);
}

constexpr int kWidth = 19;
constexpr int kHeight = 11;
// Rounded up, so the odd frame of 19 x 11 gets half-size images of 10 x 6.
constexpr int kHalfWidth = (kWidth + 1) / 2;
constexpr int kHalfHeight = (kHeight + 1) / 2;

xImageDesc frame(int width = kWidth, int height = kHeight) {
  return qv::test::laidOutDesc(width, height, 8, kFormatYCC);
}
// The format does not fix the pixel size: kFormatVUYA goes with 4 bytes for VUYA8 and with 16 for
// VUYA32. Callers must pass a size that fits the kernel's suffix, since nothing here compares the
// two.
xImageDesc host(int pixelSize, int format) {
  return qv::test::laidOutDesc(kWidth, kHeight, pixelSize, format);
}
xImageDesc mask16(int width = kHalfWidth, int height = kHalfHeight) {
  return qv::test::laidOutDesc(width, height, 8, 0x20);
}

// The switches and strengths are non-zero so that their stages have something to compute. The
// preview mode is the one value that differs between the compose scenarios.
SkinComposeSettings composeSettings(std::int32_t previewMode) {
  SkinComposeSettings s{};
  s.smoothing = 100;
  s.faceCount = 1;
  s.fillLightOn = 1;
  s.fillLightSpread = 60;
  s.fillLightIntensity = 90;
  s.fillLightHarshness = 40;
  s.faceMaskWeight = 32;
  s.featuresMaskWeight = 128;
  s.skinMaskWeight = 64;
  s.hairMaskWeight = 64;
  s.peopleMaskWeight = 64;
  s.coarseLevel = 1;
  s.reduceShine = 70;
  s.toneColorOn = 1;
  s.toneColorMaskUse = 50;
  s.previewMode = previewMode;
  s.splitOffset = 30;
  return s;
}

// The compose of seeded frames, masks and tables (pattern bytes, so every stage meets
// arbitrary values) into a host frame.
void compose(QueueRun& r, std::string_view suffix, const xImageDesc& output, std::int32_t mode) {
  // Both kinds of lookup buffer take four bytes an entry.
  constexpr std::uint64_t kCurveBytes = kToneCurveEntries * 4;
  constexpr std::uint64_t kTableBytes = kColorTableEntries * 4;
  // Arguments are bound by position: eight images, four buffers, then the settings bytes. The flag
  // is true for an argument the kernel reads and false for one it writes. Each input has its own
  // seed, so inputs of the same shape hold different patterns and exchanging two of them would
  // change the result.
  r.call(std::string(kComposePrefix) + std::string(suffix), kHeight, kWidth)
      .argImage(r.input(frame(), 1), true)
      .argImage(r.input(frame(), 2), true)
      .argImage(r.input(frame(), 3), true)
      .argImage(r.input(frame(kHalfWidth, kHalfHeight), 4), true)
      .argImage(r.output(output), false)
      .argImage(r.input(mask16(), 5), true)
      .argImage(r.input(mask16(), 6), true)
      .argImage(r.input(mask16(), 7), true)
      .argBuffer(r.inputBuffer(kCurveBytes, 8), true)
      .argBuffer(r.inputBuffer(kTableBytes, 9), true)
      .argBuffer(r.inputBuffer(kTableBytes, 10), true)
      .argBuffer(r.inputBuffer(kTableBytes, 11), true)
      .argBytes(composeSettings(mode));
}

void maskView(QueueRun& r, std::string_view suffix, const xImageDesc& output, std::int32_t mode,
              std::int32_t maskMode) {
  // The mask view shares the compose's settings type but sets just three of its fields. Its split
  // offset is negative where the compose uses 30, so both signs are run.
  SkinComposeSettings s{};
  s.maskViewMode = maskMode;
  s.previewMode = mode;
  s.splitOffset = -40;
  r.call(std::string(kMaskViewPrefix) + std::string(suffix), kHeight, kWidth)
      .argImage(r.input(frame(), 12), true)
      .argImage(r.input(qv::test::laidOutDesc(kWidth, kHeight, 1, 0x10), 13), true)
      .argImage(r.output(output), false)
      .argBytes(s);
}

template <int PixelBytes, int TempBytes>
void enlarge(QueueRun& r, std::string_view stage1, std::string_view stage2, int format) {
  constexpr int kW = 9;
  constexpr int kH = 6;
  // The target is one pixel short of twice the source each way, 17 x 11 for 9 x 6, and temp has
  // four rows more, 17 x 15. Stage 1 is launched over 7 rows of 9 columns.
  const auto target = r.output(qv::test::laidOutDesc(2 * kW - 1, 2 * kH - 1, PixelBytes, format));
  const auto temp = r.output(qv::test::laidOutDesc(2 * kW - 1, 2 * kH + 3, TempBytes, format));
  r.call(stage1, kH + 1, kW)
      .argImage(r.input(qv::test::laidOutDesc(kW, kH, PixelBytes, format), 14), true)
      .argImage(target, false)
      .argImage(temp, false);
  // Stage 2 reads the temp that stage 1 filled, so the two calls must stay in this order. It keeps
  // the 7 rows but runs over the target's 17 columns.
  r.call(stage2, kH + 1, 2 * kW - 1).argImage(temp, true).argImage(target, false);
}

// The level kernels on a level of width x height: edges, labels and their majority,
// smoothing and both combines, from pattern levels and tables.
void levelKernels(QueueRun& r, std::int32_t width, std::int32_t height) {
  constexpr std::uint64_t kTableBytes = 8 * kLevelTableBins * sizeof(LevelTableEntry);
  const xImageDesc level = frame(width, height);
  const xImageDesc map = qv::test::laidOutDesc(width, height, 4, 0x80);
  const auto source = r.input(level, 21);
  const auto thresholds = r.inputBuffer(kTableBytes, 22);
  // These three images link the calls: the edge kernel writes magnitudes, which the orientation,
  // smoothing and combine calls read; labels go from the orientation to the majority; smoothed
  // goes from the smoothing to the combines. In another order a call would read an image that has
  // not been written yet.
  const auto magnitudes = r.output(map);
  const auto labels = r.output(map);
  const auto smoothed = r.output(level);
  r.call(kSkinEdgeName, height, width)
      .argImage(source, true)
      .argImage(magnitudes, false)
      .argBuffer(thresholds, true)
      .argBytes(SkinEdgeSettings{3, 1, 1, 1});
  r.call(kSkinOrientationName, height, width)
      .argImage(source, true)
      .argImage(magnitudes, true)
      .argImage(labels, false)
      .argBytes(SkinOrientationSettings{3, 1});
  r.call(kSkinMajorityName, height, width)
      .argImage(labels, true)
      .argImage(r.output(map), false)
      .argBytes(SkinMajoritySettings{2, 1});
  r.call(kSkinSmoothEdgesName, height, width)
      .argImage(source, true)
      .argImage(smoothed, false)
      .argImage(magnitudes, true)
      .argImage(r.input(map, 23), true)  // labels of every value, the invalid ones too
      .argBuffer(thresholds, true)
      .argBytes(SkinSmoothEdgesSettings{3});
  SkinLevelCombineSettings combine{};
  combine.level = 3;
  combine.baseLevel = 2;
  combine.pullFromLevel = 2;
  // smoothed is both an input and the output, so each combine works in place and the second starts
  // from the first one's result, not from the smoothing's.
  for (std::string_view name : {kSkinCombineLevelsName, kSkinCombineLevel1Name}) {
    r.call(name, height, width)
        .argImage(source, true)
        .argImage(r.input(level, 24), true)
        .argImage(smoothed, true)
        .argImage(r.input(level, 25), true)
        .argImage(smoothed, false)
        .argImage(magnitudes, true)
        .argBuffer(r.inputBuffer(kTableBytes, 26), true)
        .argBytes(combine);
  }
}

// The ten launches of the bilateral step on a pattern level, the blurs over the full
// grid size.
void bilateralGrid(QueueRun& r, std::int32_t width, std::int32_t height) {
  // A level of 19 x 11 gives 11 x 8 positions with 22 range cells each, so the grid image is 242
  // cells wide and the clear and normalise launches have 1936 rows of one column.
  const BilateralGridSettings s = bilateralGridSettings(width, height, 900);
  const std::int32_t cells = static_cast<std::int32_t>(gridCellCount(s));
  const xImageDesc gridDesc =
      qv::test::laidOutDesc(s.gridWidth * s.rangeCells, s.gridHeight, 16, 0x40);
  const auto a = r.output(gridDesc);
  const auto b = r.output(gridDesc);
  const auto source = r.input(frame(width, height), 27);
  r.call(kGridClearName, cells, 1).argImage(a, false).argImage(b, false);
  r.call(kGridSplatName, height, width).argImage(source, true).argImage(a, false).argBytes(s);
  // a and b take turns as source and target. Two passes per axis bring the result back to a, where
  // the next axis, the normalising and the slice read it; an odd number of passes would leave it
  // in b.
  for (std::string_view blur : {kGridBlurYName, kGridBlurXName, kGridBlurRangeName}) {
    r.call(blur, s.gridHeight, s.gridWidth).argImage(a, true).argImage(b, false).argBytes(s);
    r.call(blur, s.gridHeight, s.gridWidth).argImage(b, true).argImage(a, false).argBytes(s);
  }
  r.call(kGridNormaliseName, cells, 1).argImage(a, false);
  r.call(kGridSliceName, height, width)
      .argImage(source, true)
      .argImage(r.output(frame(width, height)), false)
      .argImage(a, true)
      .argBytes(s);
}

// Each entry pairs a label for the messages with a function that fills a queue. In the compose and
// mask view entries the kernel suffix, the pixel size and the format have to be changed together.
const QueueScenario kScenarios[] = {
    {"compose into VUYA 8-bit",
     [](QueueRun& r) { compose(r, "VUYA8", host(4, kFormatVUYA), kSkinPreviewNone); }},
    {"compose into VUYA float, split view",
     [](QueueRun& r) { compose(r, "VUYA32", host(16, kFormatVUYA), kSkinPreviewSplit); }},
    {"compose into BGRA half, side by side",
     [](QueueRun& r) { compose(r, "BGRAHalf", host(8, kFormatBGRAHalf), kSkinPreviewSideBySide); }},
    {"compose into RGBA half",
     [](QueueRun& r) { compose(r, "RGBA16", host(8, kFormatRGBA), kSkinPreviewNone); }},
    {"compose into ARGB 16-bit",
     [](QueueRun& r) { compose(r, "ARGB15", host(8, kFormatARGB15), kSkinPreviewSplit); }},
    {"compose into ARGB float",
     [](QueueRun& r) { compose(r, "ARGB32", host(16, kFormatARGB), kSkinPreviewNone); }},
    {"mask view over white into RGBA 8-bit, split",
     [](QueueRun& r) {
       maskView(r, "RGBA8", host(4, kFormatRGBA), kSkinPreviewSplit, kMaskViewWhite);
     }},
    {"mask view over black into BGRA half, side by side",
     [](QueueRun& r) {
       maskView(r, "BGRAHalf", host(8, kFormatBGRAHalf), kSkinPreviewSideBySide, kMaskViewBlack);
     }},
    {"mask view over black into VUYA 8-bit",
     [](QueueRun& r) {
       maskView(r, "VUYA8", host(4, kFormatVUYA), kSkinPreviewNone, kMaskViewBlack);
     }},
    {"preview mask",
     [](QueueRun& r) {
       // Filled by position, so the order of the struct's fields decides what each number means,
       // and a changed order there could still compile here.
       SkinPreviewMaskSettings s{0, 0, 0, 64, 1, 32, 128, 64, 64, 64};
       r.call(kPreviewMaskName, kHalfHeight, kHalfWidth)
           .argImage(r.input(frame(kHalfWidth, kHalfHeight), 15), true)
           .argImage(r.input(mask16(), 16), true)
           .argImage(r.input(mask16(), 17), true)
           .argImage(r.output(qv::test::laidOutDesc(kHalfWidth, kHalfHeight, 1, 0x10)), false)
           .argBytes(s);
     }},
    {"mono mask enlargement",
     [](QueueRun& r) { enlarge<1, 4>(r, kMonoMaskUp2Stage1Name, kMonoMaskUp2Stage2Name, 0x10); }},
    {"multi mask enlargement",
     [](QueueRun& r) {
       // Four 16-bit channels make 8 bytes a pixel; temp widens each channel to 32 bits, hence 16.
       enlarge<8, 16>(r, kMultiMaskUp2Stage1Name, kMultiMaskUp2Stage2Name, 0x20);
     }},
    {"level kernels", [](QueueRun& r) { levelKernels(r, kWidth, kHeight); }},
    {"bilateral grid", [](QueueRun& r) { bilateralGrid(r, kWidth, kHeight); }},
};

using SkinCudaEntriesTest = qv::test::CudaTableTest<kSkinKernels>;

TEST_F(SkinCudaEntriesTest, TheModuleLoadedIsTheCarriedPtx) {
  // The count is asserted before element 0 is read, because indexing an empty list would be
  // undefined. It also shows that the module was loaded once.
  ASSERT_EQ(qv::test::fakeDriver().moduleTexts.size(), 1u);
  EXPECT_EQ(qv::test::fakeDriver().moduleTexts[0], qv::test::carriedPtx());
}

TEST_F(SkinCudaEntriesTest, QueuesComputeWhatTheCpuDeviceComputes) {
  expectBothDevicesAgree(kScenarios);
}

// Rows split among all the CPU threads give the bytes one thread gives, the bilateral
// splat's sums included.
TEST(SkinLevelKernels, OneThreadAndAllThreadsAgree) {
  // One thread gives the reference result; a count of 0 stands for all the CPU threads.
  const auto single = std::make_shared<parallelsdk::xCPUDevice>(1);
  const auto all = std::make_shared<parallelsdk::xCPUDevice>(0);
  parallelsdk::xCPUDevice::buildKernelMap();
  const QueueScenario scenarios[] = {
      {"level kernels", [](QueueRun& r) { levelKernels(r, 203, 117); }},
      {"bilateral grid", [](QueueRun& r) { bilateralGrid(r, 203, 117); }},
  };
  for (const QueueScenario& s : scenarios) {
    // The scenario is queued separately for each device with the same seeds, so a difference in
    // the results comes from the thread count. Float addition depends on its order, so equal bytes
    // require that splitting the rows leaves the sum of each grid cell unchanged.
    QueueRun one(*single);
    QueueRun many(*all);
    s.queue(one);
    s.queue(many);
    EXPECT_TRUE(one.execute()) << s.label;
    EXPECT_TRUE(many.execute()) << s.label;
    EXPECT_EQ(many.results(), one.results()) << s.label;
  }
}

}  // namespace
}  // namespace vl::kernels
