// Copyright Quorvane. All rights reserved.
#include "runner/gaussian_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compute/catalogue.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/registry.h"
#include "kernels/iir_gauss_kernels.h"
#include "kernels/kernel_names.h"
#include "kernels/twofold_kernels.h"
#include "kernels/ycc_codec.h"
#include "runner/noise/ycc_test_image.h"
#include "runner/queue_recording.h"
#include "runner/recording_device.h"
#include "support/assertion_capture.h"
#include "util/fnv1a.h"

namespace filter {
namespace {

using namespace parallelsdk;
using parallelsdk::kernels::YccPixel;
using test::DeclaredNames;
using test::QueueOnlyKernel;
using test::settingsArg;
using test::viewArg;

// The block of the Young - van Vliet coefficients for a pole parameter q, each rounded
// from double precision on its own.
struct Expected {
  // These are in the order in which fromPole fills them, b1, b2 and b3 over b0 and then the gain,
  // since it returns them by position.
  float c1, c2, c3, gain;
};

// Everything is computed in double and narrowed to float once at the end, which lets the test
// compare the feedbacks for exact equality. For q = 1.99803, the value for a sigma of 12, b0 is
// about 15.53 and the gain about 0.10.
Expected fromPole(double q) {
  const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
  const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
  const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
  const double b3 = 0.422205 * q * q * q;
  return {static_cast<float>(b1 / b0), static_cast<float>(b2 / b0), static_cast<float>(b3 / b0),
          static_cast<float>(1.0 - (b1 + b2 + b3) / b0)};
}

// The cases cover both forms of the pole parameter, the square root at quarter sigmas of 0.75 and
// 1.35 and the linear one at 3.0 and 5.4, and then the lower limit: 1.9 / 4 = 0.475 and 0 both
// give the parameter of 0.5.
TEST(GaussianSettings, HoldsTheRecursiveCoefficientsOfAQuarterOfSigma) {
  struct Case {
    double sigma;
    double q;
  };
  const double q3 = 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * 0.75);
  // This checks the test's own arithmetic: sqrt(0.7983) is about 0.8935, and 3.97156 - 4.14554 *
  // 0.8935 is about 0.2676.
  EXPECT_NEAR(q3, 0.2676, 1e-4);
  for (const Case& c : std::initializer_list<Case>{
           {3.0, q3},
           {5.4, 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * 1.35)},
           {12.0, 0.98711 * 3.0 - 0.9633},
           {21.6, 0.98711 * 5.4 - 0.9633},
           // A quarter sigma below 0.5 keeps the pole parameter of 0.5.
           {1.9, 0.11477050185203552},
           {0.0, 0.11477050185203552},
       }) {
    // The amount and the band width differ from each other and from zero, so swapped or dropped
    // arguments would show below.
    const GaussianSettings s = gaussianSettings(c.sigma, 96, 16);
    const Expected e = fromPole(c.q);
    EXPECT_EQ(s.feedback1[0], e.c1) << c.sigma;
    EXPECT_EQ(s.feedback2[0], e.c2) << c.sigma;
    EXPECT_EQ(s.feedback3[0], e.c3) << c.sigma;
    // The gain completes the stored feedbacks to 1, so a flat image stays flat; it agrees
    // with the separately rounded 1 - (b1 + b2 + b3) / b0 to a few parts in a million.
    EXPECT_NEAR(s.gain[0], e.gain, 2e-6 * e.gain) << c.sigma;
    EXPECT_EQ(s.sharpenAmount, 96) << c.sigma;
    EXPECT_EQ(s.bandWidth, 16) << c.sigma;
    EXPECT_EQ(s.reserved[0], 0) << c.sigma;
    EXPECT_EQ(s.reserved[1], 0) << c.sigma;
  }
  // The four one-lane floats take 16 of these bytes, and the amount, the band width and the
  // reserved words take the rest. The queue tests compare whole blocks byte by byte, so padding in
  // the struct would make them unreliable.
  static_assert(sizeof(GaussianSettings) == 32);
}

// The width is divided by 32 times the thread count, and the quotient is brought to a power of
// two: 7 and 30 go up to 8 and 32, while 128 stays. Sixteen columns is the floor, which also
// covers quotients of 0 and 1.
TEST(GaussianStrip, OnTheCpuAboutThirtyTwoPowerOfTwoStripsPerThreadOfAtLeastSixteenColumns) {
  struct Case {
    std::int32_t width;
    std::uint32_t threads;
    std::int32_t strip;
    std::int32_t items;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1920, 8, 16, 120},  // 1920 / 256 = 7: k = 3, raised to 16
           {100, 2, 16, 7},     // 100 / 64 = 1: k = 0; the last strip is 4 columns
           {1920, 1, 32, 60},   // one thread counts as two: 1920 / 64 = 30, k = 5
           {8192, 1, 128, 64},  // 8192 / 64 = 128, k = 7
           {3840, 4, 32, 120},  // 3840 / 128 = 30, k = 5
           {63, 2, 16, 4},      // 63 / 64 = 0
           {1, 8, 16, 1},
           {0, 8, 16, 0},
       }) {
    const std::int32_t strip = cpuGaussianStrip(c.width, c.threads);
    EXPECT_EQ(strip, c.strip) << c.width << " / " << c.threads;
    // The count rounds up so that a narrower last strip gets a work item too: 100 columns in
    // strips of 16 make 7 items, the last one for columns 96 to 99. A width of zero makes none.
    EXPECT_EQ(gaussianStripCount(c.width, strip), c.items) << c.width << " / " << c.threads;
  }
}

// Strips wider than one column need both a CPU queue and a live CPU device behind it. With two
// threads and 1920 columns that case gives 32, so an answer of 1 in the others cannot come from
// the width formula.
TEST(GaussianStrip, EveryColumnIsAWorkItemOffACpuQueue) {
  const auto cpu = std::make_shared<xCPUDevice>(2);
  const std::unique_ptr<xKernel> cpuQueue = cpu->createKernel();
  // The shared pointer to this device is a temporary that goes at the end of the statement, while
  // the queue lives on.
  const std::unique_ptr<xKernel> orphanQueue = std::make_shared<xCPUDevice>(2)->createKernel();
  const auto gpu = std::make_shared<test::RecordingGpuDevice>();
  const QueueOnlyKernel gpuQueue{gpu};
  const QueueOnlyKernel otherQueueOnCpu{cpu};
  struct Case {
    // The cases refer to the queues without owning them, so the queues are declared outside the
    // loop and outlive it.
    const xKernel& queue;
    std::int32_t strip;
    const char* what;
  };
  for (const Case& c : std::initializer_list<Case>{
           {*cpuQueue, cpuGaussianStrip(1920, cpu->threads()), "CPU queue on a CPU device"},
           {gpuQueue, 1, "a device that is no CPU device"},
           {otherQueueOnCpu, 1, "a queue that is no CPU queue"},
           {*orphanQueue, 1, "a CPU queue whose device is gone"},
       }) {
    EXPECT_EQ(gaussianStrip(c.queue, 1920), c.strip) << c.what;
  }
}

// A context whose scratch "temp_0" is large enough for the views of the tests.
class GaussianQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 44 rows are set by the upscale test, whose sums take two rows for each of 21 + 1 source
    // rows at 16 bytes a pixel. The blur views are smaller. A fatal failure here keeps the test
    // body from running.
    ASSERT_NE(context.tempImage(cpu, 0, qv::test::laidOutDesc(64, 44, 16, 0x100)), nullptr);
    ASSERT_NE(target, nullptr);
  }

  // Number 0 is already pooled by SetUp, so the empty description is ignored and the existing
  // image comes back.
  std::shared_ptr<xImage> scratch() { return context.tempImage(cpu, 0, xImageDesc{}); }

  DeclaredNames names{kernels::kIirGaussYccLumaHName, kernels::kIirGaussYccLumaVDownName,
                      kernels::kIirGaussYccLumaVUpName, kernels::kIirGaussYccHName,
                      kernels::kIirGaussYccVDownName, kernels::kIirGaussYccVUpName,
                      kernels::kYccUpsample2Stage1Name, kernels::kYccUpsample2Stage2Name};
  // Images live on a CPU device; the queue's device is no CPU device, so every column is
  // a work item of its own.
  std::shared_ptr<xCPUDevice> cpu = std::make_shared<xCPUDevice>(1);
  // The members are built in the order they are declared, so the devices have to stand above the
  // queue and the target that are made from them.
  std::shared_ptr<xDevice> gpu = std::make_shared<test::RecordingGpuDevice>();
  QueueOnlyKernel queue{gpu};
  vContext context;
  std::shared_ptr<xImage> target = std::shared_ptr<xImage>(
      cpu->createImage(qv::test::laidOutDesc(37, 40, 8, kFormatYCC)).release());
};

// The pitch has no padding: 30 floats make rows of 120 bytes. Fields not set here keep their
// defaults, and the comparison in expectView covers them as well.
xImageDesc scratchDesc(std::int32_t width, std::int32_t height, std::int32_t pixelBytes,
                       std::int32_t format) {
  xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * pixelBytes;
  desc.pixelSize = pixelBytes;
  desc.format = format;
  return desc;
}

void expectView(const xImageArg& view, const std::shared_ptr<xImage>& image, const xImageDesc& desc,
                const std::string& what) {
  // A view holds its image weakly, so it is locked for the comparison; an expired view gives null
  // and fails against a live image.
  EXPECT_EQ(view.image.lock(), image) << what;
  EXPECT_EQ(view.desc, desc) << what;
}

TEST_F(GaussianQueue, QueuesTheThreePassesOverTheViewWithAFloatScratch) {
  // The source is seen through a window, to show that the view, not the image, decides.
  xImageDesc window = target->desc();
  // The window is smaller than the 37 x 40 target in both directions, so a pass that took its size
  // from the image would give other scratch sizes and row counts.
  window.width = 30;
  window.height = 25;
  const xImageArg view{target, window};
  queueGaussianBlur(context, kGaussianLuma, queue, view, 3.0, 0);

  ASSERT_EQ(queue.calls().size(), 3u);
  const xKernelCall& across = queue.calls().at(0);
  const xKernelCall& down = queue.calls().at(1);
  const xKernelCall& up = queue.calls().at(2);
  EXPECT_EQ(across.publicName, kernels::kIirGaussYccLumaHName);
  EXPECT_EQ(down.publicName, kernels::kIirGaussYccLumaVDownName);
  EXPECT_EQ(up.publicName, kernels::kIirGaussYccLumaVUpName);

  const xImageDesc floats = scratchDesc(30, 25, 4, 0x100);
  // The last argument is the strip width, 1 here because the queue's device is no CPU device.
  const GaussianSettings settings = gaussianSettings(3.0, 0, 1);
  expectView(viewArg(across, 0, 1), target, window, "_H source");
  expectView(viewArg(across, 1, 0), scratch(), floats, "_H scratch");
  expectView(viewArg(down, 0, 0), scratch(), floats, "_V_down scratch");
  expectView(viewArg(up, 0, 1), target, window, "_V_up source");
  expectView(viewArg(up, 1, 0), scratch(), floats, "_V_up scratch");
  expectView(viewArg(up, 2, 0), target, window, "_V_up target");
  // Each pair holds a call and the index of its settings, which are its last argument; the
  // argument count is therefore the index plus one.
  for (const auto& [call, index] : {std::pair{&across, 2u}, {&down, 1u}, {&up, 3u}}) {
    EXPECT_EQ(call->args.size(), index + 1) << call->publicName;
    const auto block = settingsArg<GaussianSettings>(*call, index);
    // Comparing bytes takes in the reserved words and tells apart floats that differ only in their
    // bits.
    EXPECT_EQ(std::memcmp(&block, &settings, sizeof block), 0) << call->publicName;
    EXPECT_EQ(call->columns, 1) << call->publicName;
  }
  // The horizontal pass has one work item for each of the 25 rows. The two vertical passes work
  // along columns, so their row count is the number of strips: 30 columns in strips of one.
  EXPECT_EQ(across.rows, 25);
  EXPECT_EQ(down.rows, 30);
  EXPECT_EQ(up.rows, 30);
}

// The four-word family reads a four-lane block: a one-lane block would reach its passes as
// all-zero settings on the CPU, which leave the image as it was.
TEST_F(GaussianQueue, TheFourWordFamilyGetsAFourLaneBlockAndAFourFloatScratch) {
  queueGaussianBlur(context, kGaussianYcc, queue, xImageArg{target, target->desc()}, 5.4, 192);
  ASSERT_EQ(queue.calls().size(), 3u);
  EXPECT_EQ(queue.calls().at(0).publicName, kernels::kIirGaussYccHName);
  EXPECT_EQ(queue.calls().at(1).publicName, kernels::kIirGaussYccVDownName);
  EXPECT_EQ(queue.calls().at(2).publicName, kernels::kIirGaussYccVUpName);
  // Four floats make 16 bytes a pixel, so a scratch row is 37 * 16 = 592 bytes, four times what
  // the luma family needs.
  EXPECT_EQ(viewArg(queue.calls().at(0), 1, 0).desc, scratchDesc(37, 40, 16, 0x100));
  // The one-lane block serves as the expected value for each lane, since all four words are
  // filtered with the same coefficients.
  const GaussianSettings lane = gaussianSettings(5.4, 192, 1);
  for (const auto& [index, settingsAt] : {std::pair{0, 2u}, {1, 1u}, {2, 3u}}) {
    const xKernelCall& call = queue.calls().at(index);
    // The argument is read back as the four-lane type. Its coefficient arrays are four times as
    // long, so the amount and band width lie further in than in a one-lane block.
    const auto block = settingsArg<GaussianBlock<4>>(call, settingsAt);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(block.feedback1[k], lane.feedback1[0]) << call.publicName << " lane " << k;
      EXPECT_EQ(block.feedback2[k], lane.feedback2[0]) << call.publicName << " lane " << k;
      EXPECT_EQ(block.feedback3[k], lane.feedback3[0]) << call.publicName << " lane " << k;
      EXPECT_EQ(block.gain[k], lane.gain[0]) << call.publicName << " lane " << k;
    }
    EXPECT_EQ(block.sharpenAmount, 192) << call.publicName;
    EXPECT_EQ(block.bandWidth, 1) << call.publicName;
  }
}

// Source and destination differ in both dimensions, which shows where each count comes from: both
// stages have 21 + 1 = 22 rows, stage 1 has the 19 columns of the source and stage 2 the 37 of the
// destination.
TEST_F(GaussianQueue, QueuesTheTwoUpscaleStagesOverOneRowMoreThanTheSource) {
  const auto source = std::shared_ptr<xImage>(
      cpu->createImage(qv::test::laidOutDesc(19, 21, 8, kFormatYCC)).release());
  xImageDesc twice = target->desc();
  twice.height = 40;
  const xImageArg destination{target, twice};
  queueBicubicUpscale(context, queue, source, destination);

  ASSERT_EQ(queue.calls().size(), 2u);
  const xKernelCall& first = queue.calls().at(0);
  const xKernelCall& second = queue.calls().at(1);
  EXPECT_EQ(first.publicName, kernels::kYccUpsample2Stage1Name);
  EXPECT_EQ(second.publicName, kernels::kYccUpsample2Stage2Name);
  // The scratch is as wide as the destination and 2 * 22 = 44 rows high, so it is taller than the
  // 40 rows of the destination view.
  const xImageDesc sums = scratchDesc(37, 44, 16, 0x20);
  ASSERT_EQ(first.args.size(), 3u);
  expectView(viewArg(first, 0, 1), source, source->desc(), "stage 1 source");
  expectView(viewArg(first, 1, 0), target, twice, "stage 1 destination");
  expectView(viewArg(first, 2, 0), scratch(), sums, "stage 1 scratch");
  ASSERT_EQ(second.args.size(), 2u);
  expectView(viewArg(second, 0, 1), scratch(), sums, "stage 2 scratch");
  expectView(viewArg(second, 1, 0), target, twice, "stage 2 destination");
  EXPECT_EQ(first.rows, 22);
  EXPECT_EQ(first.columns, 19);
  EXPECT_EQ(second.rows, 22);
  EXPECT_EQ(second.columns, 37);
}

// Nothing is pooled under number 0 here. Both functions still queue all their passes, 3 + 2 = 5,
// with views that have no image behind them.
TEST(GaussianQueueWithoutScratch, ReportsThePoolsContractAndQueuesOverNoScratch) {
  DeclaredNames names{kernels::kIirGaussYccLumaHName, kernels::kIirGaussYccLumaVDownName,
                      kernels::kIirGaussYccLumaVUpName, kernels::kYccUpsample2Stage1Name,
                      kernels::kYccUpsample2Stage2Name};
  const auto cpu = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel queue{cpu};
  vContext context;
  const auto image = std::shared_ptr<xImage>(
      cpu->createImage(qv::test::laidOutDesc(8, 8, 8, kFormatYCC)).release());
  qv::test::AssertionCapture capture;
  queueGaussianBlur(context, kGaussianLuma, queue, xImageArg{image, image->desc()}, 3.0, 0);
  queueBicubicUpscale(context, queue, image, xImageArg{image, image->desc()});
  // There is one report for each function, not for each pass: the passes of a blur share one
  // scratch view, and so do the two upscale stages.
  EXPECT_EQ(capture.messages().size(), 2u);
  for (const auto& report : capture.reports()) EXPECT_EQ(report.condition, "_images.count(key)");
  ASSERT_EQ(queue.calls().size(), 5u);
  EXPECT_EQ(viewArg(queue.calls().at(0), 1, 0).image.lock(), nullptr);
  // Call 3 is the first upscale stage, right after the three blur passes, and its scratch is
  // argument 2.
  EXPECT_EQ(viewArg(queue.calls().at(3), 2, 0).image.lock(), nullptr);
}

// --- The queued passes run on the CPU ------------------------------------------------------

// Makes the shared bodies runnable on CPU queues for as long as it lives, under keys of
// this test's own; names the module already declares are left as they are.
class RunnableKernels {
 public:
  struct Entry {
    std::string_view name;
    xCPUDevice::RowLoop loop;
  };

  // A kernel is found in two steps, from the hash of its name to a key and from the key to a row
  // loop, so each entry is added to both tables. Only what was added is recorded, which is what
  // the destructor takes out again.
  explicit RunnableKernels(std::initializer_list<Entry> entries) {
    xCPUDevice::buildKernelMap();
    for (const Entry& entry : entries) {
      const std::uint64_t hash = qv::util::fnv1a64(entry.name);
      if (_names.count(hash) != 0) continue;
      // The number grows with the entries added, not with those skipped: the first is func_9500
      // and the next func_9501. Each object starts at 9500 again, so two alive at once with
      // different names would share keys.
      const std::string key = "func_" + std::to_string(9500 + _added.size());
      declareFunction(hash, key);
      xCPUDevice::_kernelMap[key] = entry.loop;
      _added.emplace_back(hash, key);
    }
  }
  // Both tables outlive the object, so entries left in them would be seen by tests that run later
  // in the same process.
  ~RunnableKernels() {
    for (const auto& [hash, key] : _added) {
      _names.erase(hash);
      xCPUDevice::_kernelMap.erase(key);
    }
  }
  // A copy would hold the same list, and whichever object went first would remove the entries
  // while the other still relied on them.
  RunnableKernels(const RunnableKernels&) = delete;
  RunnableKernels& operator=(const RunnableKernels&) = delete;

 private:
  std::vector<std::pair<std::uint64_t, std::string>> _added;
};

class GaussianRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // At 16 bytes a pixel this holds the largest scratch of these tests, 100 x 40 pixels of four
    // floats; the upscale of 11 rows needs only 40 x 24.
    ASSERT_NE(context.tempImage(device, 0, qv::test::laidOutDesc(100, 44, 16, 0x100)), nullptr);
    ASSERT_NE(queue, nullptr);
  }

  // A YCC image on the device whose pixel (r, c) is pixel(r, c).
  template <class PixelOf>
  std::shared_ptr<xImage> deviceImage(std::int32_t width, std::int32_t height, PixelOf pixel) {
    auto image = std::shared_ptr<xImage>(
        device->createImage(qv::test::laidOutDesc(width, height, 8, kFormatYCC)).release());
    for (std::int32_t r = 0; r < height; ++r) {
      // Pixels are written through pixelRow, so the pitch of the image is respected whatever
      // padding its rows have.
      for (std::int32_t c = 0; c < width; ++c) mz::test::pixelRow(*image, r)[c] = pixel(r, c);
    }
    return image;
  }

  // The luma names are given the Mono bodies and the others the Quad bodies. Being the first
  // member, this is built before the device and the queue and destroyed after them, so the table
  // entries outlast the queue that uses them.
  RunnableKernels kernels{
      {kernels::kIirGaussYccLumaHName, &rowLoopWrapper<kernels::iirGaussMonoBackwardKernel>},
      {kernels::kIirGaussYccLumaVDownName, &rowLoopWrapper<kernels::iirGaussMonoVerticalKernel>},
      {kernels::kIirGaussYccLumaVUpName, &rowLoopWrapper<kernels::iirGaussMonoBlendYccKernel>},
      {kernels::kIirGaussYccHName, &rowLoopWrapper<kernels::iirGaussQuadHorizontalKernel>},
      {kernels::kIirGaussYccVDownName, &rowLoopWrapper<kernels::iirGaussQuadVerticalKernel>},
      {kernels::kIirGaussYccVUpName, &rowLoopWrapper<kernels::iirGaussQuadBlendYccKernel>},
      {kernels::kYccUpsample2Stage1Name, &rowLoopWrapper<kernels::yccUpsample2Stage1Kernel>},
      {kernels::kYccUpsample2Stage2Name, &rowLoopWrapper<kernels::yccUpsample2Stage2Kernel>},
  };
  // Two threads and 100 columns give strips of 16: seven items, the last of only four columns.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(2);
  std::unique_ptr<xKernel> queue = device->createKernel();
  vContext context;
};

// Luma steps from dark to bright at row 20 and is the same across each row; every column
// has a colour difference of its own.
YccPixel stepPixel(std::int32_t r, std::int32_t c) {
  // Cr runs from 100 in column 0 to 199 in column 99, so a pass that moved pixels between columns
  // or wrote to Cr would be noticed.
  return mz::test::ycc(r < 20 ? 10000 : 50000, static_cast<std::int16_t>(100 + c), -50);
}

TEST_F(GaussianRun, BlursTheLumaOfEveryColumnAndKeepsTheColourDifferences) {
  const auto image = deviceImage(100, 40, stepPixel);
  // With an amount of 0 the result is the blur itself, with no sharpening.
  queueGaussianBlur(context, kGaussianLuma, *queue, xImageArg{image, image->desc()}, 8.0, 0);
  ASSERT_EQ(queue->calls().size(), 3u);
  const std::int32_t strip = cpuGaussianStrip(100, device->threads());
  EXPECT_EQ(queue->calls().at(2).rows, gaussianStripCount(100, strip));
  ASSERT_TRUE(queue->execute());

  // The luma rises from 10000 to 50000, and a blur of a single rising step must not fall anywhere;
  // zero is below both levels and so serves as the start.
  std::int32_t previous = 0;
  for (std::int32_t r = 0; r < 40; ++r) {
    const YccPixel* row = mz::test::pixelRow(*image, r);
    const std::int32_t luma = kernels::signedLuma(row[0]);
    EXPECT_GE(luma, previous) << "row " << r;
    previous = luma;
    for (std::int32_t c = 0; c < 100; ++c) {
      // The last strip is narrower; its columns are blurred like every other.
      ASSERT_EQ(kernels::signedLuma(row[c]), luma) << r << ", " << c;
      ASSERT_EQ(row[c].cr, 100 + c) << r << ", " << c;
      ASSERT_EQ(row[c].cb, -50) << r << ", " << c;
    }
  }
  // The checks above would also pass on an untouched image. The strict bounds on the two rows next
  // to the step show that a blur took place.
  const std::int32_t beforeStep = kernels::signedLuma(mz::test::pixelRow(*image, 19)[0]);
  const std::int32_t afterStep = kernels::signedLuma(mz::test::pixelRow(*image, 20)[0]);
  EXPECT_GT(beforeStep, 10000);
  EXPECT_LT(afterStep, 50000);
}

// Luma and both colour differences step at row 20; each column is the same.
YccPixel colourStepPixel(std::int32_t r, std::int32_t /*c*/) {
  // Luma and Cr rise at the step while Cb falls, so the test has to deal with both directions and
  // a mix-up of words would show.
  return r < 20 ? mz::test::ycc(10000, -3000, 2000) : mz::test::ycc(50000, 3000, -2000);
}

// Word w of a pixel as the four-word family filters it: signed luma, Cr, Cb.
std::int32_t wordOf(const YccPixel& p, int w) {
  return w == 0 ? kernels::signedLuma(p) : (w == 1 ? p.cr : p.cb);
}

TEST_F(GaussianRun, TheFourWordFamilyBlursTheLumaAndBothColourDifferences) {
  const auto image = deviceImage(100, 40, colourStepPixel);
  queueGaussianBlur(context, kGaussianYcc, *queue, xImageArg{image, image->desc()}, 8.0, 0);
  ASSERT_TRUE(queue->execute());

  for (int w = 0; w < 3; ++w) {
    // The first and last rows of the unfiltered pattern give the two levels of the word, for Cb
    // 2000 above the step and -2000 below it.
    const std::int32_t low = wordOf(colourStepPixel(0, 0), w);
    const std::int32_t high = wordOf(colourStepPixel(39, 0), w);
    const bool rising = high > low;
    // The comparison starts from the image's own first row, because a falling or negative word has
    // no fixed start that suits it.
    std::int32_t previous = wordOf(mz::test::pixelRow(*image, 0)[0], w);
    for (std::int32_t r = 0; r < 40; ++r) {
      const YccPixel* row = mz::test::pixelRow(*image, r);
      const std::int32_t value = wordOf(row[0], w);
      EXPECT_TRUE(rising ? value >= previous : value <= previous) << "word " << w << " row " << r;
      previous = value;
      for (std::int32_t c = 0; c < 100; ++c) ASSERT_EQ(wordOf(row[c], w), value) << r << ", " << c;
    }
    // The rows either side of the step are drawn toward each other.
    for (const std::int32_t r : {19, 20}) {
      // An unfiltered row would equal one of the two levels, so lying strictly between them proves
      // that this word was filtered.
      const std::int32_t value = wordOf(mz::test::pixelRow(*image, r)[0], w);
      EXPECT_GT(value, std::min(low, high)) << "word " << w << " row " << r;
      EXPECT_LT(value, std::max(low, high)) << "word " << w << " row " << r;
    }
  }
}

// The expected result is original + (original - blur). Where 10000 is blurred to 14000 it is 6000,
// and where 50000 is blurred to 46000 it is 54000.
TEST_F(GaussianRun, AnAmountOf192DoublesTheDifferenceFromTheBlur) {
  const auto blurred = deviceImage(100, 40, stepPixel);
  const auto sharpened = deviceImage(100, 40, stepPixel);
  // Both blurs go into one queue and use the same scratch, so the three passes of the first have
  // to finish before the second overwrites it.
  queueGaussianBlur(context, kGaussianLuma, *queue, xImageArg{blurred, blurred->desc()}, 8.0, 0);
  queueGaussianBlur(context, kGaussianLuma, *queue, xImageArg{sharpened, sharpened->desc()}, 8.0,
                    192);
  ASSERT_TRUE(queue->execute());

  bool changed = false;
  for (std::int32_t r = 0; r < 40; ++r) {
    // A step of 33 samples columns 0, 33, 66 and 99, each in a different strip; 99 lies in the
    // narrow last one.
    for (std::int32_t c = 0; c < 100; c += 33) {
      const std::int32_t original = kernels::signedLuma(stepPixel(r, c));
      const std::int32_t blur = kernels::signedLuma(mz::test::pixelRow(*blurred, r)[c]);
      const std::int32_t sharp = kernels::signedLuma(mz::test::pixelRow(*sharpened, r)[c]);
      // Stores saturate to the 16-bit magnitude.
      EXPECT_NEAR(sharp, std::clamp(2 * original - blur, -65535, 65535), 1) << r << ", " << c;
      changed = changed || sharp != original;
    }
  }
  // If neither run changed its image, sharp, blur and original would be equal and the formula
  // would still hold; this rules that out.
  EXPECT_TRUE(changed);
}

TEST_F(GaussianRun, TheUpscaleFillsTheWholeDestinationView) {
  const YccPixel grey = mz::test::ycc(30000, 1000, -2000);
  const auto source = deviceImage(20, 11, [grey](std::int32_t, std::int32_t) { return grey; });
  // The destination is a view of a pooled temporary, as the smoothing uses them.
  const auto pooled = context.tempImage(device, 1, qv::test::laidOutDesc(40, 25, 16, 0x100));
  ASSERT_NE(pooled, nullptr);
  // The fill differs from the grey pixel, so any pixel the upscale leaves out is found by the
  // comparison below.
  std::memset(pooled->storage()->data(), 0xCD, pooled->storage()->size());
  xImageDesc level;
  level.width = 40;
  level.height = 21;
  // The view packs its rows at 320 bytes, while those of the pooled image take at least 640. Its
  // 21 rows need 6720 bytes and fit well within the storage.
  level.pitch = 40 * 8;
  level.pixelSize = 8;
  level.format = kFormatYCC;
  queueBicubicUpscale(context, *queue, source, context.tempView(1, level));
  ASSERT_TRUE(queue->execute());

  const auto* bytes = static_cast<const std::uint8_t*>(pooled->storage()->data());
  for (std::int32_t r = 0; r < 21; ++r) {
    // Rows are found with the pitch of the view; the pooled image's own pitch would lead to other
    // bytes.
    const auto* row = reinterpret_cast<const YccPixel*>(bytes + r * level.pitch);
    for (std::int32_t c = 0; c < 40; ++c) {
      // Interpolating a flat image has to give the same pixel back, edges included. The byte
      // comparison covers the whole pixel, not only luma and the colour differences.
      ASSERT_EQ(std::memcmp(&row[c], &grey, sizeof grey), 0) << r << ", " << c;
    }
  }
}

}  // namespace
}  // namespace filter
