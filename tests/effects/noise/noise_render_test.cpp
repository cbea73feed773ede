// Copyright Quorvane. All rights reserved.
// Whole renders of small generated frames through the noise binding with the real run on
// the CPU device, checked against the input frames themselves: with every filter off an
// 8-bit frame comes back unchanged, and a split view too narrow for its divider shows the
// processed frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "effects/noise/binding_test_support.h"
#include "effects/noise/noise_binding.h"
#include "effects/noise/noise_params.h"
#include "effects/noise/noise_processing.h"
#include "host/context_pool.h"
#include "host/internal_data.h"
#include "runner/images.h"
#include "runner/noise/noise_run.h"

namespace pluginroot {
namespace {

using parallelsdk::xImageDesc;
using Bytes = std::vector<std::uint8_t>;

xImageDesc frameDesc(std::int32_t width, std::int32_t height, std::int32_t format) {
  xImageDesc desc;
  desc.bottomUp = 1;
  desc.width = width;
  desc.height = height;
  desc.pitch = 4 * width;
  desc.pixelSize = 4;
  desc.planes = 1;
  desc.storageRows = height;
  desc.format = format;
  return desc;
}

// Seeded bytes, alpha included, with black and white in the first pixels.
Bytes seededFrame(const xImageDesc& desc, std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes p(std::size_t(desc.pitch) * desc.height);
  for (std::uint8_t& b : p) b = static_cast<std::uint8_t>(random());
  for (int k = 0; k < 4; ++k) {
    p[k] = 0;
    p[4 + k] = 255;
  }
  return p;
}

class NoiseRender : public test::NoiseBindingTest {
 protected:
  void SetUp() override { binding.start({}); }
  void TearDown() override { binding.finish({}); }

  // The converted values of the effect's controls, the defaults but for `values`.
  mz::NoiseRecord record(const std::vector<std::pair<std::int32_t, std::int32_t>>& values) {
    const std::unique_ptr<InternalData> data = binding.makeInternalData();
    mz::NoiseRecord r = *static_cast<const mz::NoiseRecord*>(data->record);
    for (const auto& [id, value] : values) EXPECT_TRUE(mapNoiseParam(id, &r, value)) << id;
    return r;
  }

  // One render of `source` on the CPU device; the output starts as 0x11 bytes.
  Bytes render(const xImageDesc& desc, Bytes source, const mz::NoiseRecord& r) {
    Bytes output(source.size(), 0x11);
    ProcessJob job;
    job.usePool = false;
    job.pool = pool;
    job.poolKey = kCpuPoolKey;
    job.device = filter::makeCpuDevice(1);
    job.frames = {{0, source.data()}};
    job.outputPixels = output.data();
    job.sourceDesc = job.outputDesc = desc;
    job.memoryKind = kMemoryHost;
    job.deviceMemory = true;
    EXPECT_TRUE(processNoiseFrame(binding, job, {desc.height, desc.height}, &r,
                                  [] { return std::make_unique<mz::MZFilterRunnerVideo>(); }));
    return output;
  }

  // Every filter off: Luma and Color Filter, Temporal and Sharpening 0; Light, White
  // Balance and the preview are off by default.
  mz::NoiseRecord unfiltered() {
    return record({{kNoiseLumaFilter, 0},
                   {kNoiseColorFilter, 0},
                   {kNoiseTemporal, 0},
                   {kNoiseSharpening, 0}});
  }

  std::shared_ptr<ContextPool> pool = std::make_shared<ContextPool>(ContextPool::kInstanceCapacity);
  mzBase binding;
};

// An 8-bit RGB colour enters the working format as 256 times each channel and every
// 8-bit store takes the nearest code, so the codec's error of a few 16-bit units never
// moves a colour: every pixel comes back in the three RGB layouts, alpha included.
TEST_F(NoiseRender, WithEveryFilterOffAnEightBitRgbFrameComesBackUnchanged) {
  const struct {
    const char* layout;
    std::int32_t format;
  } layouts[] = {{"RGBA", parallelsdk::kFormatRGBA},
                 {"BGRA", parallelsdk::kFormatBGRA},
                 {"ARGB", parallelsdk::kFormatARGB}};
  const mz::NoiseRecord off = unfiltered();
  for (const auto& l : layouts) {
    const xImageDesc desc = frameDesc(48, 32, l.format);
    const Bytes source = seededFrame(desc, 7);
    const Bytes out = render(desc, source, off);
    // The run did filter: with the default filtering the frame changes.
    EXPECT_NE(render(desc, source, record({})), source) << l.layout;
    for (std::size_t i = 0; i < source.size(); ++i) {
      ASSERT_EQ(int(out[i]), int(source[i]))
          << l.layout << ", pixel " << i / 4 << ", byte " << i % 4;
    }
  }
}

// 8-bit VUYA enters the working format without the matrix, but every output is decoded to
// RGB, clamped to 0..65535 and encoded again, so only colours inside the RGB cube can come
// back: those whose decoding (10-bit fixed point, from luma Y x 43983 / 255 and the
// differences D x 44951 / 255 - 22472) needs no clamping come back exactly.
TEST_F(NoiseRender, WithEveryFilterOffAnEightBitVuyaColourInsideTheRgbCubeComesBackUnchanged) {
  const xImageDesc desc = frameDesc(48, 32, parallelsdk::kFormatVUYA);
  const Bytes source = seededFrame(desc, 8);
  const Bytes out = render(desc, source, unfiltered());
  const auto rounded = [](std::int64_t x) { return (x >> 10) + ((x >> 9) & 2); };
  const auto inCube = [](std::int64_t v) { return v >= 0 && v <= 65535; };
  int inside = 0;
  for (std::size_t p = 0; p < source.size(); p += 4) {
    const std::int64_t cr = source[p] * 44951 / 255 - 22472;
    const std::int64_t cb = source[p + 1] * 44951 / 255 - 22472;
    const std::int64_t t = 1526 * (source[p + 2] * 43983 / 255);
    if (!inCube(rounded(t + 2092 * cr)) || !inCube(rounded(t - 1066 * cr - 516 * cb)) ||
        !inCube(rounded(t + 2644 * cb))) {
      continue;
    }
    ++inside;
    for (std::size_t k = 0; k < 4; ++k) {
      ASSERT_EQ(int(out[p + k]), int(source[p + k])) << "pixel " << p / 4 << ", byte " << k;
    }
  }
  EXPECT_GT(inside, 100);
}

// The split view's divider is five columns wide below 1080 lines; a frame no wider than
// that has no room for a before and an after and shows the processed frame, as it would
// without the preview. A frame one column wider shows the split.
TEST_F(NoiseRender, ASplitViewNarrowerThanItsDividerShowsTheProcessedFrame) {
  const mz::NoiseRecord processed = record({});
  const mz::NoiseRecord split = record({{kNoisePreviewMode, 1}});
  for (const std::int32_t width : {1, 2, 5}) {
    const xImageDesc desc = frameDesc(width, 12, parallelsdk::kFormatRGBA);
    const Bytes source = seededFrame(desc, 9);
    EXPECT_EQ(render(desc, source, split), render(desc, source, processed)) << width << " columns";
  }
  const xImageDesc wider = frameDesc(6, 12, parallelsdk::kFormatRGBA);
  const Bytes source = seededFrame(wider, 9);
  EXPECT_NE(render(wider, source, split), render(wider, source, processed));
}

}  // namespace
}  // namespace pluginroot
