// Copyright Quorvane. All rights reserved.
// The grain kernels' CUDA side: the PTX module this executable carries has one entry per
// key of the grain catalogue with the launcher's parameter layout, every signature of the
// grain kernel table matches what its body reads, and queues of each grain kernel family
// run through the CUDA launcher (on the fake driver, each launch run on the host as its
// entry point runs it) produce what the CPU device produces.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "kernels/grain/grain_apply_args.h"
#include "kernels/grain/grain_kernel_names.h"
#include "kernels/grain/grain_kernel_table.h"
#include "kernels/grain/grain_synthesis_args.h"
#include "kernels/grain/halation_args.h"
#include "kernels/grain/lut_args.h"
#include "kernels/grain/threshold_args.h"
#include "kernels/iir_gauss_pixels.h"
#include "support/cuda_table_checks.h"

namespace hx::kernels {
namespace {

using parallelsdk::kFormatARGB;
using parallelsdk::kFormatARGB15;
using parallelsdk::kFormatRGBA;
using parallelsdk::kFormatVUYA;
using parallelsdk::xImageDesc;
using qv::test::QueueRun;
using qv::test::QueueScenario;

TEST(GrainPtxModule, HasOneEntryPerCatalogueKeyInTheLaunchersLayout) {
#if !defined(QV_CARRIES_PTX)
  // GTEST_SKIP returns from the test body, so in a build without QV_CARRIES_PTX the lines below
  // still compile but do not run.
  GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
  const std::string ptx = qv::test::carriedPtx();
  // Stops on an empty module text, so that a PTX that was not carried is reported as such and not
  // as a list of missing entries.
  ASSERT_FALSE(ptx.empty());
  qv::test::expectEntriesOfTable(ptx, kGrainKernels);
}

// This check takes the table alone and no PTX text, so it needs no skip and also runs in builds
// without nvcc.
TEST(GrainKernelSignatures, MatchWhatEachBodyReads) {
  qv::test::expectSignaturesMatchBodies(kGrainKernels);
}

// The two sizes differ, so width and height exchanged in a call change the result. Both are odd,
// so halving drops a column and a row (19 to 9, 11 to 5), and 19 is no multiple of the blur's band
// width of 5, which leaves a narrower last band.
constexpr int kWidth = 19;
constexpr int kHeight = 11;

// pixelSize is in bytes and has to fit the format: 4 for the 8-bit formats, 8 for the 16-bit and
// half ones, 16 for float. Format 0 stands with the 16-bit RGB working images.
xImageDesc image(int pixelSize, int format = 0) {
  return qv::test::laidOutDesc(kWidth, kHeight, pixelSize, format);
}
xImageDesc rgb16() { return image(8); }
xImageDesc floatRgba() { return image(16, kFormatRGBA); }

// The source frame to the graded and the plain image through a cube of n points whose
// entries are the pattern's bytes read as floats (NaN and huge values among them).
void applyLut(QueueRun& r, std::string_view suffix, const xImageDesc& source, std::int32_t n) {
  // Without a cube the buffer is a single word, as the pipeline passes it.
  const std::uint64_t cubeBytes =
      n > 0 ? static_cast<std::uint64_t>(n) * n * n * sizeof(LutRgb) : 4;
  // The arguments go in the order of the kernel's parameters. The flag after an image is true for
  // a source that is only read and false for a destination or an image worked on in place. For n =
  // 9 the buffer holds 729 entries; the product is taken in 64 bits because the cast applies to
  // the first factor.
  r.call(std::string(kApply3DLutPrefix) + std::string(suffix), kHeight, kWidth)
      .argImage(r.input(source, 1), true)
      .argImage(r.output(rgb16()), false)
      .argImage(r.output(rgb16()), false)
      .argBytes(n)
      .argBuffer(r.inputBuffer(cubeBytes, 2), true);
}

// Grain planes: 4-byte pixels at half the frame's size.
constexpr int kPlaneWidth = kWidth / 2;
constexpr int kPlaneHeight = kHeight / 2;
xImageDesc planeDesc() { return qv::test::laidOutDesc(kPlaneWidth, kPlaneHeight, 4, 0); }

using Planes = std::array<std::shared_ptr<parallelsdk::xImage>, 3>;

// Each call makes three new images, so passes that are to share planes must be handed the same
// Planes value.
Planes outputPlanes(QueueRun& r) {
  return {r.output(planeDesc()), r.output(planeDesc()), r.output(planeDesc())};
}
// The planes take the seeds seed, seed + 1 and seed + 2, so that a kernel reading them in the
// wrong order gives another result. Callers keep the two seeds after theirs free: grainApply
// passes 11 and so uses 11 to 13.
Planes inputPlanes(QueueRun& r, int seed) {
  return {r.input(planeDesc(), seed), r.input(planeDesc(), seed + 1),
          r.input(planeDesc(), seed + 2)};
}

// Serves kernels whose parameters are three source planes, three destination planes and then one
// settings block. The block goes in as raw bytes, so Settings has to be the very type the named
// kernel reads.
template <class Settings>
void planePass(QueueRun& r, std::string_view name, const Planes& from, const Planes& to,
               const Settings& settings) {
  // Held by reference because the arguments are appended to this one recorded call over the loops
  // below.
  auto& call = r.call(name, kPlaneHeight, kPlaneWidth);
  for (const auto& p : from) call.argImage(p, true);
  for (const auto& p : to) call.argImage(p, false);
  call.argBytes(settings);
}

FineGrainSettings fineGrain() {
  FineGrainSettings s{};
  s.amplitudes[0] = {60, 40, 40, 0};
  s.layerCount = 7;
  // Sixteen different fixed seeds, 424242 to 424257, so that a seed read from the wrong place
  // shows and both devices start from the same numbers.
  for (int k = 0; k < 16; ++k) s.seeds[k] = 424242 + k;
  return s;
}

// The grain synthesis on the work planes, with the seam blends and the row copy.
void synthesis(QueueRun& r) {
  // The passes go back and forth between two plane sets: the fine grain fills work, smoothing
  // writes grain, scaling writes work again and the second smoothing ends in grain. The order
  // matters, since each pass reads what the one before it left.
  const Planes work = outputPlanes(r);
  const Planes grain = outputPlanes(r);
  auto& fine = r.call(kFineGrainName, kPlaneHeight, kPlaneWidth);
  // This kernel has no source planes, so planePass, which passes both sets, does not fit it.
  for (const auto& p : work) fine.argImage(p, false);
  fine.argBytes(fineGrain());
  planePass(r, kSmoothGrainName, work, grain, GrainSmoothSettings{90, 0});
  planePass(r, kScaleGrainName, grain, work, GrainScaleSettings{1800, 2700, 0, 0});
  planePass(r, kSmoothGrainName, work, grain, GrainSmoothSettings{256, 0});
  // The seam blends change their plane in place, so they come after the last smoothing, which
  // would overwrite them. Rows are launched over the plane's width (9 by 1) and columns over its
  // height (5 by 1). Each blend gets its own plane, so the result of one does not hide the
  // other's.
  r.call(kWrapGrainRowsName, kPlaneWidth, 1).argImage(grain[0], false);
  r.call(kWrapGrainColumnsName, kPlaneHeight, 1).argImage(grain[1], false);
  // Copies the plane that neither blend touched, so its output is that of the second smoothing.
  r.call(kImageCopy32Name, kPlaneHeight, kPlaneWidth)
      .argImage(grain[2], true)
      .argImage(r.output(planeDesc()), false);
}

// The grain apply of pattern images and planes into a host frame.
void grainApply(QueueRun& r, std::string_view suffix, const xImageDesc& output,
                std::int32_t mode) {
  GrainApplySettings s{};
  // Falls from 160 at k = 0 through 0 at k = 8 to -40 at k = 10, so the response has entries of
  // both signs.
  for (int k = 0; k < 11; ++k) s.response[k] = 160 - 20 * k;
  s.blend = 100;
  s.previewMode = mode;
  s.splitOffset = 40;
  auto& call = r.call(std::string(kApplyGrainPrefix) + std::string(suffix), kHeight, kWidth)
                   .argImage(r.input(rgb16(), 9), true)
                   .argImage(r.input(rgb16(), 10), true)
                   .argImage(r.output(output), false);
  // The three grain planes follow the output image in the parameter list, and the settings come
  // last.
  for (const auto& p : inputPlanes(r, 11)) call.argImage(p, true);
  call.argBytes(s);
}

// The four lanes share one set of coefficients, and gain and feedbacks add up to 1 (0.45 + 0.6 -
// 0.1 + 0.05), the condition for a recursive filter that adds its weighted past outputs to keep a
// flat area at its level.
parallelsdk::kernels::IirGaussQuadSettings rgb16Blur() {
  parallelsdk::kernels::IirGaussQuadSettings s{};
  for (int k = 0; k < 4; ++k) {
    s.feedback1[k] = 0.6f;
    s.feedback2[k] = -0.1f;
    s.feedback3[k] = 0.05f;
    s.gain[k] = 0.45f;
  }
  // The vertical passes are launched once per band, so this value has to agree with the 5 in their
  // launch size (kWidth + 4) / 5.
  s.bandWidth = 5;
  return s;
}

constexpr int kHalfWidth = kWidth / 2;
constexpr int kHalfHeight = kHeight / 2;
xImageDesc halfRgb16() { return qv::test::laidOutDesc(kHalfWidth, kHalfHeight, 8, 0); }

// The light kernels from a seeded half-resolution base and blur.
template <class Settings>
void light(QueueRun& r, std::string_view name, const Settings& s) {
  // Both sources and the output have the half size the kernel is launched over. The base (seed 20)
  // comes before the blur (seed 21), and the different seeds make an exchange of the two visible.
  r.call(name, kHalfHeight, kHalfWidth)
      .argImage(r.input(halfRgb16(), 20), true)
      .argImage(r.input(halfRgb16(), 21), true)
      .argImage(r.output(halfRgb16()), false)
      .argBytes(s);
}

// The apply or a mask view over a seeded frame and three seeded layers.
void addLight(QueueRun& r, std::string_view name, const xImageDesc& output,
              const HalationBloomSettings& s) {
  // The launch covers the full frame of 19 by 11 while the three layers are 9 by 5, so the last
  // column and row of the frame have no layer pixel of their own at half their coordinates.
  r.call(name, kHeight, kWidth)
      .argImage(r.input(rgb16(), 22), true)
      .argImage(r.input(halfRgb16(), 23), true)
      .argImage(r.input(halfRgb16(), 24), true)
      .argImage(r.input(halfRgb16(), 25), true)
      .argImage(r.output(output), false)
      .argBytes(s);
}

// A pass pair of a transposing box blur through a transposed scratch.
template <class Settings>
void boxPair(QueueRun& r, std::string_view name, int pixelSize, int format, const Settings& first,
             const Settings& second) {
  // Width and height are exchanged here: the scratch is 11 wide and 19 high. The first pass writes
  // the picture transposed and the second transposes it back, so the output has the source's shape
  // again.
  const auto scratch = r.output(qv::test::laidOutDesc(kHeight, kWidth, pixelSize, format));
  // One launch item per row of the source, hence the height; the settings passed as first carry
  // the row length, kWidth.
  r.call(name, kHeight, 1)
      .argImage(r.input(image(pixelSize, format), 26), true)
      .argImage(scratch, false)
      .argBytes(first);
  // The scratch has a row for each source column, so this launch counts kWidth and the settings
  // passed as second carry kHeight. Exchanging the two blocks would give each pass the wrong line
  // length.
  r.call(name, kWidth, 1)
      .argImage(scratch, true)
      .argImage(r.output(image(pixelSize, format)), false)
      .argBytes(second);
}

// Each entry records a whole queue with its own images, so the order of the entries does not
// matter. The kernel suffix and the image format have to be changed together: RGBA16 and ARGB15
// both take 8-byte pixels, so the size alone would not show a mismatch.
const QueueScenario kScenarios[] = {
    {"3D LUT from RGBA 8-bit, per pixel",
     [](QueueRun& r) { applyLut(r, "RGBA8", image(4, kFormatRGBA), 9); }},
    {"3D LUT from VUYA float",
     [](QueueRun& r) { applyLut(r, "VUYA32", image(16, kFormatVUYA), 3); }},
    {"3D LUT from ARGB 16-bit without a cube",
     [](QueueRun& r) { applyLut(r, "ARGB15", image(8, kFormatARGB15), 0); }},
    {"float threshold mask",
     [](QueueRun& r) {
       r.call(kFloatThresholdMaskName, kHeight, kWidth)
           .argImage(r.input(floatRgba(), 3), true)
           .argImage(r.output(floatRgba()), false)
           .argBytes(FloatThresholdSettings{0.0f, {0, 0, 0}});
     }},
    {"luma threshold mask from RGBA half",
     [](QueueRun& r) {
       r.call(std::string(kLumaThresholdMaskPrefix) + "RGBA16", kHeight, kWidth)
           .argImage(r.input(image(8, kFormatRGBA), 4), true)
           .argImage(r.output(floatRgba()), false)
           .argBytes(LumaThresholdSettings{40});
     }},
    {"luma threshold mask from ARGB float",
     [](QueueRun& r) {
       r.call(std::string(kLumaThresholdMaskPrefix) + "ARGB32", kHeight, kWidth)
           .argImage(r.input(image(16, kFormatARGB), 5), true)
           .argImage(r.output(floatRgba()), false)
           .argBytes(LumaThresholdSettings{64});
     }},
    {"16-bit RGB into VUYA 8-bit",
     [](QueueRun& r) {
       r.call(std::string(kRgb16ToHostPrefix) + "VUYA8", kHeight, kWidth)
           .argImage(r.input(rgb16(), 6), true)
           .argImage(r.output(image(4, kFormatVUYA)), false);
     }},
    {"16-bit RGB into RGBA half",
     [](QueueRun& r) {
       r.call(std::string(kRgb16ToHostPrefix) + "RGBA16", kHeight, kWidth)
           .argImage(r.input(rgb16(), 7), true)
           .argImage(r.output(image(8, kFormatRGBA)), false);
     }},
    {"grain synthesis, seam blends and row copy", synthesis},
    {"grain apply into VUYA 8-bit",
     [](QueueRun& r) { grainApply(r, "VUYA8", image(4, kFormatVUYA), kPreviewNone); }},
    {"grain apply into RGBA half, split view",
     [](QueueRun& r) { grainApply(r, "RGBA16", image(8, kFormatRGBA), kPreviewSplit); }},
    {"grain apply into ARGB 16-bit, side by side",
     [](QueueRun& r) { grainApply(r, "ARGB15", image(8, kFormatARGB15), kPreviewSideBySide); }},
    {"grain apply into VUYA float, split view",
     [](QueueRun& r) { grainApply(r, "VUYA32", image(16, kFormatVUYA), kPreviewSplit); }},
    {"grain apply into ARGB float",
     [](QueueRun& r) { grainApply(r, "ARGB32", image(16, kFormatARGB), kPreviewNone); }},
    {"16-bit RGB recursive Gaussian, horizontal then downward",
     [](QueueRun& r) {
       const auto work = r.output(floatRgba());
       r.call(kIirGaussRgb16HName, kHeight, 1)
           .argImage(r.input(rgb16(), 8), true)
           .argImage(work, false)
           .argBytes(rgb16Blur());
       // Works in place on the float image the horizontal pass has just filled. (19 + 4) / 5 gives
       // 4 bands, three of 5 columns and a last one of 4; rounding down would leave those 4
       // columns out.
       r.call(kIirGaussRgb16VDownName, (kWidth + 4) / 5, 1)
           .argImage(work, false)
           .argBytes(rgb16Blur());
     }},
    {"halation input",
     [](QueueRun& r) {
       r.call(kHalationInputName, kHalfHeight, kHalfWidth)
           .argImage(r.input(rgb16(), 19), true)
           .argImage(r.output(halfRgb16()), false);
     }},
    {"halation light",
     [](QueueRun& r) { light(r, kHalationColorName, HalationColorSettings{48, 300, 0.5f}); }},
    {"bloom light",
     [](QueueRun& r) { light(r, kBloomColorName, BloomColorSettings{2.5f, 0.5f}); }},
    {"glow scale",
     [](QueueRun& r) {
       r.call(kScaleRgbName, kHalfHeight, kHalfWidth)
           .argImage(r.input(halfRgb16(), 27), true)
           .argImage(r.output(halfRgb16()), false)
           .argBytes(ScaleRGBSettings{1.2f});
     }},
    {"halation and bloom apply",
     [](QueueRun& r) {
       addLight(r, kHalationBloomApplyName, rgb16(),
                HalationBloomSettings{1, 1, 0.6f, 0.8f, 2.0f, 1.3f, 0, 0});
     }},
    {"mask view into VUYA 8-bit, split",
     [](QueueRun& r) {
       // The mask views vary the two leading switches (both on, first only, second only) and the
       // two last values, which go with the split, side by side and plain views.
       addLight(r, std::string(kHalationBloomViewPrefix) + "VUYA8", image(4, kFormatVUYA),
                HalationBloomSettings{1, 1, 0.6f, 0.8f, 2.0f, 1.3f, 1, 40});
     }},
    {"mask view into ARGB 16-bit, side by side",
     [](QueueRun& r) {
       addLight(r, std::string(kHalationBloomViewPrefix) + "ARGB15", image(8, kFormatARGB15),
                HalationBloomSettings{1, 0, 0.2f, 1.0f, 2.0f, 0.0f, 2, -30});
     }},
    {"mask view into RGBA half",
     [](QueueRun& r) {
       addLight(r, std::string(kHalationBloomViewPrefix) + "RGBA16", image(8, kFormatRGBA),
                HalationBloomSettings{0, 1, 0.0f, 0.0f, 2.0f, 1.0f, 0, 0});
     }},
    {"16-bit box blur pass pair",
     [](QueueRun& r) {
       boxPair(r, "process_boxBlurHorTranspose_RGB16", 8, 0, BoxBlurSettings{1.7f, kWidth},
               BoxBlurSettings{1.7f, kHeight});
     }},
    {"float box blur pass pair",
     [](QueueRun& r) {
       boxPair(r, "process_boxBlurHorTranspose_RGB32", 16, kFormatRGBA,
               BoxBlurSettings{2.4f, kWidth}, BoxBlurSettings{2.4f, kHeight});
     }},
    {"YCC box blur pass pair",
     [](QueueRun& r) {
       boxPair(r, "process_boxBlurHorTranspose_YCC", 8, parallelsdk::kFormatYCC,
               BoxBlurSettings{0.6f, kWidth}, BoxBlurSettings{0.6f, kHeight});
     }},
    {"per-channel box blurs",
     [](QueueRun& r) {
       // The four channel values differ and include 0 and a fraction, so channels taken in the
       // wrong order show. Block a is for the pass along the width and b for the one along the
       // height.
       const BoxBlurChannelsSettings a{{1, 2.5f, 0, 3}, kWidth, {0, 0, 0}};
       const BoxBlurChannelsSettings b{{1, 2.5f, 0, 3}, kHeight, {0, 0, 0}};
       boxPair(r, std::string(kBoxBlurChannelsTransposePrefix) + "RGB16", 8, 0, a, b);
       boxPair(r, std::string(kBoxBlurChannelsTransposePrefix) + "YCC", 8,
               parallelsdk::kFormatYCC, a, b);
       boxPair(r, std::string(kBoxBlurChannelsTransposePrefix) + "RGB32", 16, kFormatRGBA, a, b);
     }},
    {"float recursive Gaussian, all three passes, sharpened",
     [](QueueRun& r) {
       auto s = rgb16Blur();
       s.sharpenAmount = 96;
       // Kept in a variable because the first and the last pass both read it: the upward pass
       // takes the unblurred source beside the blurred work image.
       const auto source = r.input(floatRgba(), 28);
       const auto work = r.output(floatRgba());
       r.call(kIirGaussFloatHName, kHeight, 1)
           .argImage(source, true)
           .argImage(work, false)
           .argBytes(s);
       // The downward kernel is the one the 16-bit scenario uses: both chains keep their
       // intermediate result in a float RGBA image, so they can share it.
       r.call(kIirGaussRgb16VDownName, (kWidth + 4) / 5, 1).argImage(work, false).argBytes(s);
       r.call(kIirGaussFloatVUpName, (kWidth + 4) / 5, 1)
           .argImage(source, true)
           .argImage(work, false)
           .argImage(r.output(floatRgba()), false)
           .argBytes(s);
     }},
    {"16-bit recursive Gaussian, upward pass",
     [](QueueRun& r) {
       auto s = rgb16Blur();
       s.sharpenAmount = 192;
       // Runs the upward pass alone: a seeded float image takes the place of what the two earlier
       // passes would leave, and it is passed with false like the work image of a full chain.
       r.call(kIirGaussRgb16VUpName, (kWidth + 4) / 5, 1)
           .argImage(r.input(rgb16(), 29), true)
           .argImage(r.input(floatRgba(), 30), false)
           .argImage(r.output(rgb16()), false)
           .argBytes(s);
     }},
};

using GrainCudaEntriesTest = qv::test::CudaTableTest<kGrainKernels>;

TEST_F(GrainCudaEntriesTest, TheModuleLoadedIsTheCarriedPtx) {
  // An assertion rather than an expectation, because the next line reads element 0 and must not
  // run on an empty list.
  ASSERT_EQ(qv::test::fakeDriver().moduleTexts.size(), 1u);
  EXPECT_EQ(qv::test::fakeDriver().moduleTexts[0], qv::test::carriedPtx());
}

TEST_F(GrainCudaEntriesTest, QueuesComputeWhatTheCpuDeviceComputes) {
  // Takes the whole table, so a scenario added to kScenarios is compared on both devices without a
  // test of its own.
  expectBothDevicesAgree(kScenarios);
}

}  // namespace
}  // namespace hx::kernels
