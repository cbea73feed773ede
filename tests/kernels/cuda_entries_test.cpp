// Copyright Quorvane. All rights reserved.
// The shared kernels' CUDA side: the PTX module this executable carries has one entry per
// catalogue key with the launcher's parameter layout, every signature matches what its
// body reads, and queues run through the CUDA launcher (on the fake driver, each launch
// run on the host as its entry point runs it) produce what the CPU device produces, for
// bodies of every span use.
#include <gtest/gtest.h>

#include "kernels/iir_gauss_coefficients.h"
#include "support/cuda_table_checks.h"
#include "support/shared_kernels.h"

namespace parallelsdk::kernels::test {
namespace {

using qv::test::QueueRun;
using qv::test::QueueScenario;

TEST(PtxModule, HasOneEntryPerCatalogueKeyInTheLaunchersLayout) {
#if !defined(QV_CARRIES_PTX)
  // GTEST_SKIP returns from the test, so a build without the module reports a skip and never
  // reaches the emptiness assertion below.
  GTEST_SKIP() << "built without nvcc: no PTX module";
#endif
  const std::string ptx = qv::test::carriedPtx();
  // Stops here on an empty module, so the table comparison is not run against text with no
  // entries.
  ASSERT_FALSE(ptx.empty());
  qv::test::expectEntriesOfTable(ptx, kSharedKernels);
}

TEST(SharedKernelSignatures, MatchWhatEachBodyReads) {
  qv::test::expectSignaturesMatchBodies(kSharedKernels);
}

// Takes width before height, whereas the scenarios' calls take rows before columns: a 13 by 7
// image goes with a call of 7, 13.
xImageDesc laidOut(int width, int height, int pixelSize, int format = 0) {
  return qv::test::laidOutDesc(width, height, pixelSize, format);
}

// Gives all four lanes the coefficients of one sigma; fields not set here, sharpenAmount among
// them, stay zero from the value initialisation.
IirGaussQuadSettings quadBlur(double sigma, std::int32_t bandWidth) {
  IirGaussQuadSettings s{};
  for (int lane = 0; lane < 4; ++lane) setLane(s, lane, iirGaussCoefficients(sigma));
  s.bandWidth = bandWidth;
  return s;
}

const QueueScenario kScenarios[] = {
    {"conversion, per pixel",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(13, 7, 4, kFormatRGBA), 1);
       const auto target = r.output(laidOut(13, 7, 8, kFormatYCC));
       r.call(kYccFromRgba8Name, 7, 13).argImage(source, true).argImage(target, false);
     }},
    {"twofold reduction, per pixel",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(14, 10, 8, kFormatYCC), 2);
       // Half the source in each direction, 14 x 10 to 7 x 5; the call spans the target's 5 rows
       // and 7 columns.
       const auto target = r.output(laidOut(7, 5, 8, kFormatYCC));
       r.call(kYccBoxDown2Name, 5, 7).argImage(source, true).argImage(target, false);
     }},
    {"mask maximum, per element",
     [](QueueRun& r) {
       xKernelCall& call = r.call(kMaskMaxName, 4, 6);
       // All five input images are bound although the count passed after the output is 3.
       for (int k = 0; k < 5; ++k) call.argImage(r.input(laidOut(6, 4, 8), 10 + k), true);
       call.argImage(r.output(laidOut(6, 4, 8)), false).argBytes(MaskCount{3});
     }},
    {"byte gather, per element",
     [](QueueRun& r) {
       const auto image = r.input(laidOut(6, 3, 4), 3);
       r.call(kStridedGatherName, 3, 8)
           .argImage(image, true)
           .argBuffer(r.outputBuffer(24), false)
           .argBytes(GatherSettings{3});
     }},
    {"box blur, one row per call",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(9, 5, 4), 4);
       // Width and height are exchanged because the blur transposes: each of the 5 calls turns one
       // 9-pixel source row into a target column.
       const auto target = r.output(laidOut(5, 9, 4));
       r.call(kBoxBlurMask8Name, 5, 1)
           .argImage(source, true)
           .argImage(target, false)
           .argBytes(BoxBlurThresholdSettings{1.5f, 9, 0.0f});
     }},
    {"recursive Gaussian chain, rows then bands",
     [](QueueRun& r) {
       const auto source = r.input(laidOut(10, 6, 8, kFormatYCC), 5);
       // 16 bytes a pixel hold the intermediate result that all three passes share, so their order
       // matters.
       const auto work = r.output(laidOut(10, 6, 16));
       const auto target = r.output(laidOut(10, 6, 8, kFormatYCC));
       const IirGaussQuadSettings s = quadBlur(2.0, 4);
       r.call(kIirGaussYccHName, 6, 1).argImage(source, true).argImage(work, false).argBytes(s);
       // Runs in place on the rows' result, one call per band: 10 columns in bands of 4 make 3
       // calls, the last band 2 columns wide.
       r.call(kIirGaussYccVDownName, 3, 1).argImage(work, false).argBytes(s);
       // Needs the finished downward pass in the work image, and takes the source again beside it.
       r.call(kIirGaussYccVUpName, 3, 1)
           .argImage(source, true)
           .argImage(work, false)
           .argImage(target, false)
           .argBytes(s);
     }},
};

using CudaEntriesTest = qv::test::CudaTableTest<kSharedKernels>;

TEST_F(CudaEntriesTest, TheModuleLoadedIsTheCarriedPtx) {
  // Asserted rather than expected, since the next line indexes the first element.
  ASSERT_EQ(qv::test::fakeDriver().moduleTexts.size(), 1u);
  EXPECT_EQ(qv::test::fakeDriver().moduleTexts[0], qv::test::carriedPtx());
}

TEST_F(CudaEntriesTest, QueuesComputeWhatTheCpuDeviceComputes) {
  expectBothDevicesAgree(kScenarios);
}

}  // namespace
}  // namespace parallelsdk::kernels::test
