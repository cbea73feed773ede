// Copyright Quorvane. All rights reserved.
#include "runner/skin/skin_contexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/pyramid.h"
#include "runner/queue_recording.h"
#include "runner/recording_device.h"
#include "support/kernel_harness.h"

namespace vl {
namespace {

using namespace parallelsdk;
using filter::test::hostDesc;
using filter::test::QueueOnlyKernel;

struct Size {
  std::int32_t width;
  std::int32_t height;
};

// Compares four fields only; pitch and storage rows are left to the callers that care about them.
// The text in what names the image, since one helper serves many images and a bare number would
// not say which one failed.
void expectSize(const xImageDesc& desc, Size size, std::int32_t pixelBytes, std::int32_t format,
                const std::string& what) {
  EXPECT_EQ(desc.width, size.width) << what;
  EXPECT_EQ(desc.height, size.height) << what;
  EXPECT_EQ(desc.pixelSize, pixelBytes) << what;
  EXPECT_EQ(desc.format, format) << what;
}

// The null check is fatal so that the dereference below it cannot crash, but it ends only this
// helper: the calling test goes on to its next image. Beyond the descriptor it wants allocated
// rows, so an image that merely has the right description does not pass.
void expectImage(const std::shared_ptr<xImage>& image, Size size, std::int32_t pixelBytes,
                 std::int32_t format, const std::string& what) {
  ASSERT_NE(image, nullptr) << what;
  expectSize(image->desc(), size, pixelBytes, format, what);
  EXPECT_GT(image->allocatedRows(), 0) << what;
}

// The expected sizes follow one rule: each side is raised to its minimum, then the height gets 4
// more rows. For 500 x 900 the first image is max(500, 640) = 640 wide and 900 + 4 = 904 high. The
// second starts from level 1, whose width is halved rounding up and whose height is half plus one:
// 250 x 451 becomes 320 x 455.
TEST(SkinTemporaries, AreAtLeastTheFrameOrHalfFrameSizeAndNeverSmallerThan640Or320) {
  struct Case {
    Size source;
    Size frameTemp;
    Size halfTemp;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{100, 100}, {640, 644}, {320, 324}},
           {{3840, 2160}, {3840, 2164}, {1920, 1085}},  // L1 is 1920 x 1081
           {{1920, 1080}, {1920, 1084}, {960, 545}},
           {{500, 900}, {640, 904}, {320, 455}},
       }) {
    const xImageDesc source = hostDesc(c.source.width, c.source.height, 4, kFormatRGBA);
    const std::string what = std::to_string(c.source.width) + "x" + std::to_string(c.source.height);
    const xImageDesc frame = frameTempDesc(source);
    const xImageDesc half = halfTempDesc(source);
    expectSize(frame, c.frameTemp, 16, 0x100, what + " temporary 0");
    expectSize(half, c.halfTemp, 16, 0x100, what + " temporary 1");
    // The rows are packed: 16 bytes for each pixel and no padding at the row's end, so 640 pixels
    // give a pitch of 10240.
    EXPECT_EQ(frame.pitch, c.frameTemp.width * 16) << what;
    EXPECT_EQ(half.pitch, c.halfTemp.width * 16) << what;
  }
}

// The tests share a small frame with odd sides, so that the rounding of each level shows. Widths
// halve rounding up (101, 51, 26) and heights become half plus one (61, 31, 16). A change to the
// frame's size must be carried into l0, l1, l2 and the literal sizes in the tests.
class SkinContexts : public ::testing::Test {
 protected:
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  xImageDesc source = hostDesc(101, 61, 4, kFormatRGBA);
  xImageDesc output = hostDesc(101, 61, 4, kFormatRGBA);
  // L1 = 51 x 31, L2 = 26 x 16.
  Size l0{101, 61};
  Size l1{51, 31};
  Size l2{26, 16};
};

TEST_F(SkinContexts, TheFrameContextHoldsAnEightLevelYccPyramidAndTheHashBuffer) {
  FrameContext context;
  ASSERT_TRUE(context.allocate(device, source, output));
  ASSERT_NE(context.inputImage, nullptr);
  EXPECT_EQ(context.inputImage->desc(), source);
  // Allocation only describes the input image. It has no storage until prepare wraps the caller's
  // pixels, which is why expectImage is not used on it.
  EXPECT_EQ(context.inputImage->storage(), nullptr);
  ASSERT_NE(context.framePyramid, nullptr);
  EXPECT_EQ(context.framePyramid->tag(), 0u);
  ASSERT_EQ(context.framePyramid->levels().size(), 8u);
  // The two roundings differ down to the end: a width of 2 becomes 1, but a height of 2 becomes 2
  // / 2 + 1 = 2 again. The last level is therefore 1 x 2 and not 1 x 1.
  const Size sizes[] = {l0, l1, l2, {13, 9}, {7, 5}, {4, 3}, {2, 2}, {1, 2}};
  for (std::int64_t level = 0; level < 8; ++level) {
    expectImage(context.framePyramid->level(level), sizes[level], 8, kFormatYCC,
                "frame level " + std::to_string(level));
  }
  ASSERT_NE(context.hashBuffer, nullptr);
  EXPECT_EQ(context.hashBuffer->size(), 4096u);
}

TEST_F(SkinContexts, TheRunContextHoldsEveryWorkingImageOfTheSequences) {
  RunContext context;
  ASSERT_TRUE(context.allocate(device, source, output));
  // A 101 x 61 frame lies below both minimums, so the temporaries come out at 640 x 644 and 320 x
  // 324 instead of following the frame.
  expectImage(context.tempImage(device, 0, {}), {640, 644}, 16, 0x100, "temporary 0");
  expectImage(context.tempImage(device, 1, {}), {320, 324}, 16, 0x100, "temporary 1");
  expectImage(context.tempImage(device, 2, {}), {320, 324}, 16, 0x100, "temporary 2");
  ASSERT_NE(context.outputImage, nullptr);
  // Like the input image, the output image is checked by its descriptor alone, because bind
  // supplies its pixels.
  EXPECT_EQ(context.outputImage->desc(), output);
  expectImage(context.previewMaskFull, l0, 1, 0x10, "previewMaskFull");
  expectImage(context.previewMaskSmall, l1, 1, 0x10, "previewMaskSmall");
  expectImage(context.frameUp1, l1, 8, kFormatYCC, "frameUp1");
  expectImage(context.workUp1, l1, 8, kFormatYCC, "workUp1");
  expectImage(context.frameUp0, l0, 8, kFormatYCC, "frameUp0");
  expectImage(context.workUp0, l0, 8, kFormatYCC, "workUp0");
  // Equal sizes and formats would let one image pass for both roles, so the pointers are compared
  // too: with a shared image, writing one would overwrite the other.
  EXPECT_NE(context.frameUp1, context.workUp1);
  EXPECT_NE(context.frameUp0, context.workUp0);

  // The working pyramid counts from level 1, the edge data from level 2: each level has
  // the size of the frame pyramid's level of the same number.
  ASSERT_NE(context.workPyramid, nullptr);
  EXPECT_EQ(context.workPyramid->levels().size(), 7u);
  // Level numbers are absolute, not indexes into levels(): asking for a level above the pyramid's
  // first gives null, and the first stored image answers to number 1.
  EXPECT_EQ(context.workPyramid->level(0), nullptr);
  expectImage(context.workPyramid->level(1), l1, 8, kFormatYCC, "work level 1");
  expectImage(context.workPyramid->level(3), {13, 9}, 8, kFormatYCC, "work level 3");
  for (const auto* pyramid : {context.edgePyramid.get(), context.orientationPyramid.get()}) {
    ASSERT_NE(pyramid, nullptr);
    EXPECT_EQ(pyramid->levels().size(), 8u);
    EXPECT_EQ(pyramid->level(1), nullptr);
    expectImage(pyramid->level(2), l2, 4, 0x80, "level data 2");
    expectImage(pyramid->level(4), {7, 5}, 4, 0x80, "level data 4");
  }
  EXPECT_NE(context.edgePyramid->level(2), context.orientationPyramid->level(2));

  for (std::size_t entry = 0; entry < 12; ++entry) {
    // Entries 0, 1, 2, 4, 6, 8 and 10 hold images; 3, 5, 7, 9 and 11 stay null in both sets. Code
    // that walks a whole set has to expect these gaps.
    const bool made = entry == 0 || entry == 1 || entry == 2 || (entry % 2 == 0 && entry < 11);
    const std::string what = "mask set entry " + std::to_string(entry);
    if (!made) {
      EXPECT_EQ(context.quarterSet[entry], nullptr) << what;
      EXPECT_EQ(context.halfSet[entry], nullptr) << what;
      continue;
    }
    expectImage(context.quarterSet[entry], l2, 8, 0x20, what);
    expectImage(context.halfSet[entry], l1, 8, 0x20, what);
  }
  for (const auto& mask : context.quarterMasks) {
    expectImage(mask, l2, 4, 0x20, "quarter mask");
    EXPECT_EQ(mask->desc().storageRows, l2.height);
  }
  // The tensor sizes belong to the slots and do not depend on the frame. Slots 0 to 2 offer a
  // square, a wide and a tall shape, and slots 4 to 8 are alike.
  const Size tensors[] = {{512, 512}, {512, 288}, {288, 512}, {640, 480}, {384, 384},
                          {384, 384}, {384, 384}, {384, 384}, {384, 384}};
  for (std::size_t slot = 0; slot < 9; ++slot) {
    const std::string what = "model input " + std::to_string(slot);
    expectImage(context.modelInputs[slot], tensors[slot], 4, 0x40, what);
    EXPECT_EQ(context.modelInputs[slot]->desc().planes, 3) << what;
    // Storage rows count the rows of one plane, not of all three: the 512 x 288 input has 288, not
    // 864.
    EXPECT_EQ(context.modelInputs[slot]->desc().storageRows, tensors[slot].height) << what;
  }
  for (const auto& labels : context.featureLabels) {
    expectImage(labels, {384, 384}, 1, 0x10, "feature labels");
  }
  expectImage(context.personLabels, {512, 512}, 1, 0x10, "person labels");
}

// One side of zero is enough to refuse a frame, and so is a null device with good descriptors.
// Both contexts have to report this through their return value.
TEST_F(SkinContexts, AllocationFailsForFramesWithoutPixelsOrWithoutADevice) {
  for (const xImageDesc& bad :
       {hostDesc(0, 61, 4, kFormatRGBA), hostDesc(101, 0, 4, kFormatRGBA)}) {
    FrameContext frame;
    RunContext run;
    EXPECT_FALSE(frame.allocate(device, bad, output));
    EXPECT_FALSE(run.allocate(device, bad, output));
  }
  FrameContext frame;
  RunContext run;
  EXPECT_FALSE(frame.allocate(nullptr, source, output));
  EXPECT_FALSE(run.allocate(nullptr, source, output));
}

// The frame borrows the vector's memory, so the vector must outlive each use of the frame and must
// not be resized meanwhile. Memory counts as host memory unless the last argument says otherwise.
filter::FrameSource frameOf(std::vector<std::uint8_t>& pixels, const xImageDesc& desc,
                            std::uint8_t deviceMemory = 0) {
  filter::FrameSource frame;
  frame.valid = 1;
  frame.desc = desc;
  frame.pixels = pixels.data();
  frame.deviceMemory = deviceMemory;
  return frame;
}

TEST_F(SkinContexts, BindingWrapsTheFrameInPlaceOverItsStorageRowsOrItsHeight) {
  struct Case {
    std::int32_t storageRows;
    std::uint64_t bytes;
  };
  // Both cases have 1000 visible rows with a pitch of 1920 * 4 = 7680 bytes. With 1080 storage
  // rows the wrap covers 8,294,400 bytes; with 0 it falls back to the height and covers 7,680,000.
  for (const Case& c : std::initializer_list<Case>{
           {1080, 1080u * 7680u}, {0, 1000u * 7680u},  // no storage rows: the height counts
       }) {
    xImageDesc desc = hostDesc(1920, 1000, 4, kFormatRGBA);
    desc.storageRows = c.storageRows;
    std::vector<std::uint8_t> pixels(c.bytes);
    FrameContext context;
    ASSERT_TRUE(context.allocate(device, hostDesc(1920, 1000, 4, kFormatRGBA), output));
    const std::unique_ptr<xKernel> queue = device->createKernel();
    // The context was allocated from a descriptor without the case's storage rows, so the image's
    // own descriptor is brought in line with the frame before it is bound.
    context.inputImage->desc() = desc;
    ASSERT_TRUE(context.prepare(*queue, frameOf(pixels, desc), {}, 0));
    ASSERT_NE(context.inputImage->storage(), nullptr);
    // Equal addresses prove that the pixels are wrapped and not copied; the size then shows which
    // row count was used.
    EXPECT_EQ(context.inputImage->storage()->data(), pixels.data()) << c.storageRows;
    EXPECT_EQ(context.inputImage->storage()->size(), c.bytes) << c.storageRows;
  }
}

TEST_F(SkinContexts, ASecondBindingReplacesTheStorageAndResetsTheFaceCount) {
  FrameContext context;
  ASSERT_TRUE(context.allocate(device, source, output));
  const std::unique_ptr<xKernel> queue = device->createKernel();
  std::vector<std::uint8_t> first(static_cast<std::size_t>(source.pitch) * 61);
  std::vector<std::uint8_t> second(first.size());
  ASSERT_TRUE(context.prepare(*queue, frameOf(first, source), {}, 0));
  // A count left by an earlier frame must not survive the next prepare, or the new picture would
  // start with the old one's faces.
  context.faceCount = 3;
  ASSERT_TRUE(context.prepare(*queue, frameOf(second, source), {}, 0));
  EXPECT_EQ(context.inputImage->storage()->data(), second.data());
  EXPECT_EQ(context.faceCount, 0);
}

TEST_F(SkinContexts, DeviceMemoryIsWrappedAsSuchAndHostMemoryAsHostMemory) {
  const auto gpu = std::make_shared<filter::test::RecordingGpuDevice>();
  QueueOnlyKernel queue{gpu};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(source.pitch) * 61);
  FrameContext frame;
  // Only the image that gets bound is made by hand. With 0 levels requested, prepare succeeds even
  // though this context has no pyramid.
  frame.inputImage = std::make_shared<xImage>(source);
  RunContext run;
  run.outputImage = std::make_shared<xImage>(output);
  ASSERT_TRUE(frame.prepare(queue, frameOf(pixels, source, 1), {}, 0));
  // The two flags differ on purpose: the frame passes 1 and the output 0, so each recorded count
  // belongs to one binding.
  EXPECT_EQ(gpu->deviceWraps, 1);
  ASSERT_TRUE(run.bind(queue, {}, frameOf(pixels, output, 0)));
  EXPECT_EQ(gpu->hostWraps, 1);
}

TEST_F(SkinContexts, BindingFailsWithoutPixelsOrDeviceAndLeavesNoStaleStorage) {
  FrameContext frame;
  ASSERT_TRUE(frame.allocate(device, source, output));
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(source.pitch) * 61);
  {
    const std::unique_ptr<xKernel> queue = device->createKernel();
    ASSERT_TRUE(frame.prepare(*queue, frameOf(pixels, source), {}, 0));
    // The copy is still marked valid and only its pointer is null, so the pointer alone causes the
    // failure. The earlier successful prepare matters: it leaves a storage that the failing call
    // has to drop, or the image would keep pointing at the previous frame.
    filter::FrameSource empty = frameOf(pixels, source);
    empty.pixels = nullptr;
    EXPECT_FALSE(frame.prepare(*queue, empty, {}, 0));
    EXPECT_EQ(frame.inputImage->storage(), nullptr);
  }
  // The temporary device pointer is gone once this statement ends, so the kernel outlives its
  // device. Binding must then fail even though the image, the frame and its pixels are good.
  const std::unique_ptr<xKernel> orphan = std::make_shared<xCPUDevice>(1)->createKernel();
  EXPECT_FALSE(frame.prepare(*orphan, frameOf(pixels, source), {}, 0));
  RunContext run;
  ASSERT_TRUE(run.allocate(device, source, output));
  EXPECT_FALSE(run.bind(*orphan, {}, frameOf(pixels, output)));
}

TEST_F(SkinContexts, ConversionQueuesTheFormatsConversionAndTheReductionOfTheLevels) {
  FrameContext context;
  ASSERT_TRUE(context.allocate(device, source, output));
  QueueOnlyKernel queue{device};
  // A default frame source is accepted here, so the queued calls can be checked without pixels.
  // Eight levels give eight calls: one conversion into level 0 and seven reductions.
  ASSERT_TRUE(context.prepare(queue, {}, {}, 8));
  ASSERT_EQ(queue.calls().size(), 8u);
  const xKernelCall& convert = queue.calls().at(0);
  EXPECT_EQ(convert.publicName, "process_YCC_from_RGBA8");
  EXPECT_EQ(filter::test::imageArg(convert, 0, 1), context.inputImage);
  EXPECT_EQ(filter::test::imageArg(convert, 1, 0), context.framePyramid->level(0));
  EXPECT_EQ(convert.rows, 61);
  EXPECT_EQ(convert.columns, 101);
  // A call's index equals the level it writes, and it reads the level written by the call before
  // it. The order is therefore part of the result: a reduction queued too early would read a level
  // not yet filled.
  for (std::size_t level = 1; level < 8; ++level) {
    const xKernelCall& reduce = queue.calls().at(level);
    EXPECT_EQ(reduce.publicName, kScaleDownKernel) << level;
    EXPECT_EQ(filter::test::imageArg(reduce, 0, 1), context.framePyramid->level(level - 1));
    EXPECT_EQ(filter::test::imageArg(reduce, 1, 0), context.framePyramid->level(level));
  }
}

TEST_F(SkinContexts, RunBindingClearsWhatTheLastRenderLeft) {
  RunContext context;
  ASSERT_TRUE(context.allocate(device, source, output));
  const std::unique_ptr<xKernel> queue = device->createKernel();
  // Fills each thing a render may leave behind. The references and masks point at images the
  // context also owns elsewhere, which lets the end of the test tell a dropped reference from a
  // lost image.
  const auto leftOver = [&] {
    context.toneCurveCache = ToneCurveHolder{};
    context.colorTablesCache = ColorTablesHolder{};
    context.frameUp1Ref = context.frameUp1;
    context.workUp1Ref = context.workUp1;
    for (auto& mask : context.faceMasks) mask = context.quarterMasks[0];
    context.personMask = context.quarterMasks[1];
    context.personWideMask = context.quarterMasks[2];
    context.trackedFaces.resize(1);
  };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(output.pitch) * 61);

  leftOver();
  filter::FrameSource noPixels = frameOf(pixels, output);
  noPixels.pixels = nullptr;
  // The failing call comes first, on purpose: it must leave the leftovers in place, and the
  // successful bind below then clears those same leftovers without a second fill.
  EXPECT_FALSE(context.bind(*queue, {}, noPixels));
  EXPECT_TRUE(context.toneCurveCache.has_value()) << "a failed binding changes nothing else";

  ASSERT_TRUE(context.bind(*queue, {}, frameOf(pixels, output)));
  EXPECT_EQ(context.outputImage->storage()->data(), pixels.data());
  EXPECT_FALSE(context.toneCurveCache.has_value());
  EXPECT_FALSE(context.colorTablesCache.has_value());
  EXPECT_EQ(context.frameUp1Ref, nullptr);
  EXPECT_EQ(context.workUp1Ref, nullptr);
  for (const auto& mask : context.faceMasks) EXPECT_EQ(mask, nullptr);
  EXPECT_EQ(context.personMask, nullptr);
  EXPECT_EQ(context.personWideMask, nullptr);
  EXPECT_TRUE(context.trackedFaces.empty());
  // The working images themselves stay.
  EXPECT_NE(context.frameUp1, nullptr);
  // Clearing faceMasks dropped only the extra references to this image; quarterMasks still holds
  // it, so the next render needs no new allocation for it.
  EXPECT_NE(context.quarterMasks[0], nullptr);
}

}  // namespace
}  // namespace vl
