// Copyright Quorvane. All rights reserved.
// The level sequences run on the skin kernels: a uniform frame stays uniform through the
// whole sequence, and a patterned frame gives the same bytes on one CPU thread, on every
// CPU thread and through the CUDA launcher on the fake driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/cuda/cuda_buffer.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/skin/skin_kernel_table.h"
#include "kernels/ycc_codec.h"
#include "runner/queue_recording.h"
#include "runner/skin/level_sequences.h"
#include "support/cuda_table_checks.h"

namespace vl {
namespace {

using namespace parallelsdk;
using parallelsdk::kernels::YccPixel;

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;

SkinParameterRecord retouch() {
  SkinParameterRecord s;
  s.fineDetails = 25;
  s.strength = 75;
  s.smoothing = 60;
  s.uniformity = 2047;
  s.portraitLevel = 96;
  s.sharpness = 40;
  return s;
}

// RGBA bytes: a uniform colour, or a pattern with soft gradients, a hard edge and seeded
// noise, so that every kernel has edges and textures to work on.
std::vector<std::uint8_t> frameBytes(bool uniform) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::uint32_t seed = 12345;
  for (std::int32_t r = 0; r < kHeight; ++r) {
    for (std::int32_t c = 0; c < kWidth; ++c) {
      std::uint8_t* p = &bytes[(static_cast<std::size_t>(r) * kWidth + c) * 4];
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>((seed >> 24) % 17) - 8;
      const int edge = c > kWidth / 2 + r / 4 ? 60 : 0;
      p[0] =
          static_cast<std::uint8_t>(uniform ? 180 : std::clamp(120 + c / 4 + edge + noise, 0, 255));
      p[1] = static_cast<std::uint8_t>(uniform ? 130 : std::clamp(90 + r / 3 + noise, 0, 255));
      p[2] =
          static_cast<std::uint8_t>(uniform ? 110 : std::clamp(70 + (c + r) / 8 - noise, 0, 255));
      p[3] = 255;
    }
  }
  return bytes;
}

// Where a buffer's bytes lie for the device that made it: a CUDA buffer's device address,
// any other buffer's host address.
void* devicePointer(const xBuffer* buffer) {
  if (const auto* cuda = dynamic_cast<const xCUDABuffer*>(buffer)) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(cuda->devicePointer()));
  }
  return buffer ? buffer->data() : nullptr;
}

// One run of the three sequences over a frame on one device; the working images read
// back as host bytes.
class LevelRun {
 public:
  LevelRun(const std::shared_ptr<xDevice>& device, const std::vector<std::uint8_t>& bytes,
           const LevelPlan& plan)
      : _device(device) {
    const xImageDesc desc = filter::test::hostDesc(kWidth, kHeight, 4, kFormatRGBA);
    EXPECT_TRUE(_frame.allocate(device, desc, desc));
    EXPECT_TRUE(_run.allocate(device, desc, desc));
    // The frame goes to the device as a host would hand it there.
    _pixels = device->createBuffer(bytes.data(), bytes.size());
    filter::FrameSource source;
    source.valid = 1;
    source.desc = desc;
    source.pixels = devicePointer(_pixels.get());
    source.deviceMemory = 1;
    const std::unique_ptr<xKernel> queue = device->createKernel();
    EXPECT_TRUE(_frame.prepare(*queue, source, {}, 0));
    EXPECT_TRUE(_frame.prepare(*queue, source, {}, 8));
    const SkinParameterRecord settings = retouch();
    const SkinLevelTable table = buildLevelTable(settings);
    EXPECT_TRUE(runEdgeDetection(_frame, _run, queue.get(), settings, table, plan));
    EXPECT_TRUE(runSmoothLevels(_frame, _run, queue.get(), settings, table, plan));
    EXPECT_TRUE(runCombineLevel1(_frame, _run, queue.get(), settings, table, plan));
    EXPECT_TRUE(queue->execute());
  }

  // The working images the sequences write: the two the compose step reads, the level-1
  // enlargement and the working levels 1 .. end - 1.
  std::vector<std::shared_ptr<xImage>> results(std::int64_t end) const {
    std::vector<std::shared_ptr<xImage>> images{_run.workUp0, _run.workUp1};
    for (std::int64_t level = 1; level < end; ++level)
      images.push_back(_run.workPyramid->level(level));
    return images;
  }

  // The pixel bytes of every row, without the row padding no kernel writes.
  static std::vector<std::uint8_t> bytesOf(const xImage& image) {
    const std::unique_ptr<xBuffer> host = image.storage()->keep();
    const auto* data = static_cast<const std::uint8_t*>(host->data());
    const xImageDesc& desc = image.desc();
    std::vector<std::uint8_t> pixels;
    for (std::int32_t r = 0; r < desc.height; ++r) {
      const std::uint8_t* row = data + static_cast<std::size_t>(r) * desc.pitch;
      pixels.insert(pixels.end(), row, row + static_cast<std::size_t>(desc.width) * desc.pixelSize);
    }
    return pixels;
  }

  std::vector<std::vector<std::uint8_t>> resultBytes(std::int64_t end) const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& image : results(end)) out.push_back(bytesOf(*image));
    return out;
  }

  const FrameContext& frame() const { return _frame; }

 private:
  std::shared_ptr<xDevice> _device;
  std::shared_ptr<xBuffer> _pixels;
  FrameContext _frame;
  RunContext _run;
};

// Pixel (r, c) of bytesOf's rows.
YccPixel pixelAt(const std::vector<std::uint8_t>& bytes, const xImageDesc& desc, std::int32_t r,
                 std::int32_t c) {
  YccPixel p;
  std::memcpy(&p, bytes.data() + (static_cast<std::size_t>(r) * desc.width + c) * sizeof p,
              sizeof p);
  return p;
}

// Every working image the sequence writes holds one value, the value of the coarsest frame
// level taken part in: with every weight at "keep the base", each level is the enlarged
// coarser result. (The frame levels themselves move a negative colour difference by one
// unit per reduction, which truncates toward zero.)
TEST(LevelSequencesRun, AUniformFrameStaysUniformThroughTheWholeSequence) {
  for (const LevelPlan plan :
       {LevelPlan{7, 0}, LevelPlan{8, 0}, LevelPlan{4, 0}, LevelPlan{7, 1}}) {
    const auto device = std::make_shared<xCPUDevice>(0);
    const LevelRun run(device, frameBytes(true), plan);
    const std::int64_t end = std::min<std::int64_t>(8, plan.levelCount);
    const xImage& coarsest = *run.frame().framePyramid->level(end - 1);
    const YccPixel expected = pixelAt(LevelRun::bytesOf(coarsest), coarsest.desc(), 0, 0);
    const std::int32_t luma = parallelsdk::kernels::signedLuma(expected);
    for (const auto& image : run.results(end)) {
      const std::vector<std::uint8_t> bytes = LevelRun::bytesOf(*image);
      const xImageDesc& desc = image->desc();
      const YccPixel first = pixelAt(bytes, desc, 0, 0);
      const std::string what = std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                               ", plan " + std::to_string(plan.levelCount) + "/" +
                               std::to_string(plan.halfSize);
      // The float passes may round once.
      EXPECT_NEAR(parallelsdk::kernels::signedLuma(first), luma, 1) << what;
      EXPECT_NEAR(first.cr, expected.cr, 1) << what;
      EXPECT_NEAR(first.cb, expected.cb, 1) << what;
      for (std::int32_t r = 0; r < desc.height; ++r) {
        for (std::int32_t c = 0; c < desc.width; ++c) {
          const YccPixel p = pixelAt(bytes, desc, r, c);
          ASSERT_EQ(parallelsdk::kernels::signedLuma(p), parallelsdk::kernels::signedLuma(first))
              << what << " " << r << "," << c;
          ASSERT_EQ(p.cr, first.cr) << what << " " << r << "," << c;
          ASSERT_EQ(p.cb, first.cb) << what << " " << r << "," << c;
        }
      }
    }
  }
}

TEST(LevelSequencesRun, GiveTheSameBytesOnOneAndOnEveryCpuThread) {
  const std::vector<std::uint8_t> bytes = frameBytes(false);
  for (const LevelPlan plan : {LevelPlan{8, 0}, LevelPlan{7, 1}}) {
    const LevelRun single(std::make_shared<xCPUDevice>(1), bytes, plan);
    const LevelRun all(std::make_shared<xCPUDevice>(0), bytes, plan);
    EXPECT_EQ(all.resultBytes(plan.levelCount), single.resultBytes(plan.levelCount))
        << plan.levelCount << "/" << plan.halfSize;
  }
}

using SkinSequenceCuda = qv::test::CudaTableTest<kernels::kSkinKernels>;

TEST_F(SkinSequenceCuda, GivesTheSameBytesThroughTheCudaLauncher) {
  const std::vector<std::uint8_t> bytes = frameBytes(false);
  for (const LevelPlan plan : {LevelPlan{8, 0}, LevelPlan{7, 1}}) {
    const LevelRun cpu(std::make_shared<xCPUDevice>(0), bytes, plan);
    const LevelRun cuda(_cuda, bytes, plan);
    EXPECT_EQ(cuda.resultBytes(plan.levelCount), cpu.resultBytes(plan.levelCount))
        << plan.levelCount << "/" << plan.halfSize;
  }
}

}  // namespace
}  // namespace vl
