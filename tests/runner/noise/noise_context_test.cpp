// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/noise/queued_calls.h"
#include "runner/recording_device.h"

namespace mz {
namespace {

using namespace parallelsdk;
using test::DeclaredNames;
using test::hostDesc;
using test::imageArg;
using test::QueueOnlyKernel;

// The name spells out the channel order and the size of a channel: the tests expect this one for
// 4-byte RGBA frames and the next for 16-byte BGRA frames.
constexpr const char* kConvertRgba8 = "process_YCC_from_RGBA8";
constexpr const char* kConvertBgraFloat = "process_YCC_from_BGRA32";

struct Size {
  std::int32_t width;
  std::int32_t height;
};

// The sizes are written out as literals instead of being computed with the code's own rules, so a
// change in how allocate derives them fails here.
TEST(NoiseContextAllocate, AFullHdFrameGetsItsTemporariesPyramidsAndTables) {
  const auto device = std::make_shared<xCPUDevice>(1);
  const xImageDesc source = hostDesc(1920, 1080, 4, kFormatRGBA);
  const xImageDesc output = hostDesc(1920, 1080, 16, kFormatBGRA);
  MZFilterRunner::Context context;
  ASSERT_TRUE(context.allocate(device, source, output));

  // The descriptor passed is empty, so whatever size comes back was chosen by allocate and found
  // again by number alone. Each temporary has the frame's width, four rows more than the frame and
  // 16 bytes a pixel: 1920 x 16 x 1084 = 33,300,480 bytes, whatever the pixel size of the source.
  for (std::int32_t number = 0; number < 3; ++number) {
    const auto temp = context.tempImage(device, number, xImageDesc{});
    ASSERT_NE(temp, nullptr) << number;
    EXPECT_EQ(temp->desc().width, 1920) << number;
    EXPECT_EQ(temp->desc().height, 1084) << number;
    EXPECT_EQ(temp->desc().pixelSize, 16) << number;
    EXPECT_EQ(temp->desc().pitch, 1920 * 16) << number;
    EXPECT_EQ(temp->desc().format, 0x100) << number;
    ASSERT_NE(temp->storage(), nullptr) << number;
    EXPECT_EQ(temp->storage()->size(), 1920u * 16 * 1084) << number;
  }

  // Each level is the one above halved: width rounded half up, height + 1 halved.
  const Size levels[] = {{1920, 1080}, {960, 541}, {480, 271}, {240, 136},
                         {120, 69},    {60, 35},   {30, 18},   {15, 10}};
  struct Case {
    const char* name;
    const xPyramid* pyramid;
    std::int32_t pixelSize;
    std::int32_t format;
  };
  // The two colour pyramids hold 8 bytes a pixel and the two analysis maps 4, but all four share
  // one set of level sizes, so a map pixel belongs to the input pixel at the same place.
  for (const Case& c : std::initializer_list<Case>{
           {"inputPyramid", context.inputPyramid.get(), 8, kFormatYCC},
           {"resultPyramid", context.resultPyramid.get(), 8, kFormatYCC},
           {"edgePyramid", context.edgePyramid.get(), 4, 0x80},
           {"orientationPyramid", context.orientationPyramid.get(), 4, 0x80},
       }) {
    ASSERT_NE(c.pyramid, nullptr) << c.name;
    ASSERT_EQ(c.pyramid->levels().size(), 8u) << c.name;
    for (std::size_t i = 0; i < 8; ++i) {
      const auto& level = c.pyramid->levels()[i];
      ASSERT_NE(level, nullptr) << c.name << " " << i;
      EXPECT_EQ(level->desc().width, levels[i].width) << c.name << " " << i;
      // The halving rounds up: 1080 + 1 halved is 540.5, giving 541, and 136 + 1 halved is 68.5,
      // giving 69. Heights therefore run slightly above a plain half.
      EXPECT_EQ(level->desc().height, levels[i].height) << c.name << " " << i;
      EXPECT_EQ(level->desc().pixelSize, c.pixelSize) << c.name << " " << i;
      EXPECT_EQ(level->desc().format, c.format) << c.name << " " << i;
      EXPECT_GT(level->allocatedRows(), 0) << c.name << " " << i;
    }
  }
  // Rows are packed without padding, 15,360 bytes each.
  EXPECT_EQ(context.inputPyramid->levels()[0]->desc().pitch, 1920 * 8);

  // allocate only describes the two frame images. Their memory belongs to the caller and is
  // attached by bindFrameAndConvert.
  EXPECT_EQ(context.inputImage->desc(), source);
  EXPECT_EQ(context.inputImage->storage(), nullptr) << "bound to a frame only by a run";
  EXPECT_EQ(context.outputImage->desc(), output);
  EXPECT_EQ(context.outputImage->storage(), nullptr);

  ASSERT_NE(context.edgeTable, nullptr);
  ASSERT_NE(context.combineTable, nullptr);
  ASSERT_NE(context.curveBuffer, nullptr);
  EXPECT_EQ(context.edgeTable->size(), 3680u);
  EXPECT_EQ(context.combineTable->size(), 3680u);
  EXPECT_EQ(context.curveBuffer->size(), 262144u);
  const NoiseLevelTable zero{};
  ASSERT_NE(context.hostEdgeTable, nullptr);
  ASSERT_NE(context.hostCombineTable, nullptr);
  EXPECT_EQ(std::memcmp(context.hostEdgeTable.get(), &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(context.hostCombineTable.get(), &zero, sizeof zero), 0);
  EXPECT_FALSE(context.lightCache.has_value());
}

TEST(NoiseContextAllocate, ASecondAllocateReplacesTheTablesAndKeepsThePooledTemporaries) {
  const auto device = std::make_shared<xCPUDevice>(1);
  const xImageDesc source = hostDesc(32, 16, 4, kFormatRGBA);
  MZFilterRunner::Context context;
  ASSERT_TRUE(context.allocate(device, source, source));
  // Filling the host tables with a non-zero pattern proves that the zeros found later come from
  // the second allocate and are not left over from the first.
  std::memset(context.hostEdgeTable.get(), 0x5A, sizeof(NoiseLevelTable));
  std::memset(context.hostCombineTable.get(), 0x5A, sizeof(NoiseLevelTable));
  // Holding these pointers keeps the first objects alive, so a new object cannot land at an old
  // address and make the inequality checks below fail by chance.
  const auto firstEdge = context.edgeTable;
  const auto firstPyramid = context.inputPyramid;
  const auto firstTemp = context.tempImage(device, 0, xImageDesc{});

  ASSERT_TRUE(context.allocate(device, source, source));
  const NoiseLevelTable zero{};
  EXPECT_EQ(std::memcmp(context.hostEdgeTable.get(), &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(context.hostCombineTable.get(), &zero, sizeof zero), 0);
  EXPECT_NE(context.edgeTable, firstEdge);
  EXPECT_NE(context.inputPyramid, firstPyramid);
  // Temporaries are looked up by number, not by size, so a second allocate does not resize them.
  // Code that writes to one after a larger allocate has to check that its data fits.
  EXPECT_EQ(context.tempImage(device, 0, xImageDesc{}), firstTemp);
}

TEST(NoiseContextAllocate, FailsWhenSomethingCannotBeMade) {
  struct Case {
    std::shared_ptr<xDevice> device;
    xImageDesc source;
    const char* why;
  };
  const xImageDesc frame = hostDesc(32, 16, 4, kFormatRGBA);
  // The last width is the smallest that overflows: 0x8000000 x 16 bytes is 2,147,483,648, one more
  // than an int32 holds, while the source's own pitch at 4 bytes a pixel still fits.
  for (const Case& c : std::initializer_list<Case>{
           {nullptr, frame, "no device"},
           {std::make_shared<filter::test::RecordingGpuDevice>(), frame,
            "nothing can be allocated"},
           {std::make_shared<xCPUDevice>(1), hostDesc(0, 16, 4, kFormatRGBA), "no columns"},
           {std::make_shared<xCPUDevice>(1), hostDesc(32, 0, 4, kFormatRGBA), "no rows"},
           {std::make_shared<xCPUDevice>(1), hostDesc(-32, 16, 4, kFormatRGBA), "negative width"},
           {std::make_shared<xCPUDevice>(1), hostDesc(0x8000000, 1, 4, kFormatRGBA),
            "a temporary's pitch beyond int32"},
       }) {
    MZFilterRunner::Context context;
    EXPECT_FALSE(context.allocate(c.device, c.source, c.source)) << c.why;
  }
}

// A small allocated context with a frame and an output in host memory.
class BindFrameAndConvert : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on an allocated
  // context.
  void SetUp() override { ASSERT_TRUE(context.allocate(device, source, source)); }

  // The frame points into the caller's vector without copying it, so the vector must outlive the
  // frame and must not be resized. deviceMemory is 1 although the bytes are in host memory,
  // because the CPU device can use that pointer directly.
  filter::FrameSource frameOf(std::vector<std::uint8_t>& bytes, std::uint8_t valid) const {
    filter::FrameSource frame;
    frame.valid = valid;
    frame.desc = source;
    frame.pixels = bytes.data();
    frame.deviceMemory = 1;
    return frame;
  }

  // Members are initialised in the order declared, and later ones use earlier ones: the kernel
  // needs the device, and the two frames need the source descriptor and their pixel vectors. The
  // device must also stay owned here, since a queue does not keep it alive.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel kernel{device};
  xImageDesc source = hostDesc(64, 48, 4, kFormatRGBA);
  MZFilterRunner::Context context;
  std::vector<std::uint8_t> framePixels = std::vector<std::uint8_t>(64 * 48 * 4);
  std::vector<std::uint8_t> outputPixels = std::vector<std::uint8_t>(64 * 48 * 4);
  filter::FrameSource frame = frameOf(framePixels, 1);
  filter::FrameSource output = frameOf(outputPixels, 0);
};

// The conversion is queued whatever the level count. The reductions are the count limited to 1 ..
// 8, less one: 12 gives 7 because the pyramid has eight levels, and both 1 and 0 give none.
TEST_F(BindFrameAndConvert, QueuesTheConversionThenOneReductionPerFurtherLevel) {
  struct Case {
    std::int32_t levels;
    std::size_t reductions;
  };
  for (const Case& c :
       std::initializer_list<Case>{{8, 7}, {7, 6}, {2, 1}, {1, 0}, {0, 0}, {12, 7}}) {
    // A new queue for each case starts the call count at zero, while the context is shared, so
    // binding it again must work too.
    QueueOnlyKernel queue{device};
    ASSERT_TRUE(bindFrameAndConvert(context, queue, frame, output, c.levels)) << c.levels;
    ASSERT_EQ(queue.calls().size(), 1 + c.reductions) << c.levels;

    const xPyramid::Levels& levels = context.inputPyramid->levels();
    const xKernelCall& convert = queue.calls().at(0);
    EXPECT_EQ(convert.publicName, kConvertRgba8);
    EXPECT_EQ(imageArg(convert, 0, 1), context.inputImage);
    // This compares pointers, so the call must write the pyramid's own level and not merely an
    // image of equal size.
    EXPECT_EQ(imageArg(convert, 1, 0), levels[0]);
    EXPECT_EQ(convert.rows, 48);
    EXPECT_EQ(convert.columns, 64);
    // Each reduction reads the level written by the call before it, so the order matters. It is
    // launched over the size of its destination: level 1 of this 64 x 48 frame is 32 x 25, so 25
    // rows and 32 columns.
    for (std::size_t i = 1; i <= c.reductions; ++i) {
      const xKernelCall& reduce = queue.calls().at(i);
      EXPECT_EQ(reduce.publicName, kScaleDownKernel) << i;
      EXPECT_EQ(imageArg(reduce, 0, 1), levels[i - 1]) << i;
      EXPECT_EQ(imageArg(reduce, 1, 0), levels[i]) << i;
      EXPECT_EQ(reduce.rows, levels[i]->desc().height) << i;
      EXPECT_EQ(reduce.columns, levels[i]->desc().width) << i;
    }
  }
}

TEST_F(BindFrameAndConvert, WrapsTheFrameAndTheOutputInPlace) {
  ASSERT_TRUE(bindFrameAndConvert(context, kernel, frame, output, 8));
  ASSERT_NE(context.inputImage->storage(), nullptr);
  ASSERT_NE(context.outputImage->storage(), nullptr);
  // Equal addresses show that nothing is copied: kernels read the caller's frame and write the
  // caller's output directly.
  EXPECT_EQ(context.inputImage->storage()->data(), framePixels.data());
  EXPECT_EQ(context.inputImage->storage()->size(), framePixels.size());
  EXPECT_EQ(context.outputImage->storage()->data(), outputPixels.data());
}

TEST_F(BindFrameAndConvert, TheConversionIsTheOneOfTheFramesFormat) {
  const xImageDesc floats = hostDesc(64, 48, 16, kFormatBGRA);
  MZFilterRunner::Context floatContext;
  ASSERT_TRUE(floatContext.allocate(device, floats, floats));
  std::vector<std::uint8_t> pixels(64 * 48 * 16);
  filter::FrameSource floatFrame = frameOf(pixels, 1);
  // frameOf filled in the fixture's 4-byte descriptor, so it is replaced to match both the 16-byte
  // pixels and the context.
  floatFrame.desc = floats;
  // With one level the conversion is the only call queued, and the same frame can stand in as the
  // output because nothing is executed.
  ASSERT_TRUE(bindFrameAndConvert(floatContext, kernel, floatFrame, floatFrame, 1));
  ASSERT_EQ(kernel.calls().size(), 1u);
  EXPECT_EQ(kernel.calls().at(0).publicName, kConvertBgraFloat);
}

TEST_F(BindFrameAndConvert, FailsWithNothingQueued) {
  MZFilterRunner::Context unallocated;
  MZFilterRunner::Context withoutPyramid;
  ASSERT_TRUE(withoutPyramid.allocate(device, source, source));
  // Only the pyramid is dropped. The input image remains, so this case gets past the check that
  // the unallocated context fails.
  withoutPyramid.inputPyramid.reset();
  filter::FrameSource noFrame = frame;
  noFrame.pixels = nullptr;
  filter::FrameSource noOutput = output;
  noOutput.pixels = nullptr;
  // The temporary pointer is the device's only owner and ends with this statement.
  QueueOnlyKernel orphan{std::make_shared<xCPUDevice>(1)};  // its device is gone at once

  struct Case {
    MZFilterRunner::Context& context;
    xKernel& queue;
    const filter::FrameSource& frame;
    const filter::FrameSource& output;
    const char* why;
  };
  for (const Case& c : std::initializer_list<Case>{
           {unallocated, kernel, frame, output, "no input image"},
           {context, kernel, noFrame, output, "the frame cannot be wrapped"},
           {context, kernel, frame, noOutput, "the output cannot be wrapped"},
           {withoutPyramid, kernel, frame, output, "no level 0"},
           {context, orphan, frame, output, "the queue's device is gone"},
       }) {
    EXPECT_FALSE(bindFrameAndConvert(c.context, c.queue, c.frame, c.output, 8)) << c.why;
    // Most cases share one kernel, so a call left behind by any of them would show here. The case
    // without an output has a good frame, so its conversion must not stay queued either.
    EXPECT_TRUE(c.queue.calls().empty()) << c.why;
  }
}

}  // namespace
}  // namespace mz
