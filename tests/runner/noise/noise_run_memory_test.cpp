// Copyright Quorvane. All rights reserved.
// The video run reads only what it wrote: every byte of the contexts' pyramids,
// temporaries and device buffers is poisoned with one pattern, or with another, before
// the run, and the output and every pixel of the frames' working and analysis pyramids
// must come out the same. A level left unconverted, a border a kernel reads but no kernel
// writes, or row padding a combine takes for pixels would show as a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/pyramid.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_run.h"

namespace mz {
namespace {

using parallelsdk::xBuffer;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::xImageDesc;
using parallelsdk::xPyramid;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kTempImages = 3;

xImageDesc rgba8(std::int32_t width, std::int32_t height) {
  xImageDesc desc;
  desc.width = width;
  desc.height = height;
  desc.pitch = 4 * width;
  desc.pixelSize = 4;
  desc.storageRows = height;
  desc.format = parallelsdk::kFormatRGBA;
  return desc;
}

// Seeded noise over a diagonal ramp, so every level has edges and flat parts.
Bytes noisyFrame(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-24, 24);
  Bytes p(std::size_t{4} * width * height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint8_t* px = &p[std::size_t{4} * (std::size_t(y) * width + x)];
      const int ramp = 40 + 170 * (x + y) / (width + height);
      for (int c = 0; c < 3; ++c)
        px[c] = static_cast<std::uint8_t>(std::clamp(ramp + noise(random), 0, 255));
      px[3] = 255;
    }
  }
  return p;
}

void poison(const std::shared_ptr<xBuffer>& buffer, std::uint8_t pattern) {
  if (buffer && buffer->data() != nullptr) std::memset(buffer->data(), pattern, buffer->size());
}

void poison(const xPyramid* pyramid, std::uint8_t pattern) {
  ASSERT_NE(pyramid, nullptr);
  for (const std::shared_ptr<xImage>& level : pyramid->levels()) poison(level->storage(), pattern);
}

// The pixels of the levels of a pyramid from `first` on, row by row without the row
// padding.
Bytes pixelsOf(const xPyramid* pyramid, std::size_t first) {
  Bytes out;
  for (std::size_t l = first; l < pyramid->levels().size(); ++l) {
    const xImageDesc& d = pyramid->levels()[l]->desc();
    const auto* bytes = static_cast<const std::uint8_t*>(pyramid->levels()[l]->storage()->data());
    for (std::int32_t r = 0; r < d.height; ++r) {
      const std::uint8_t* row = bytes + std::size_t(d.pitch) * r;
      out.insert(out.end(), row, row + std::size_t(d.pixelSize) * d.width);
    }
  }
  return out;
}

struct Outcome {
  Bytes output;
  std::vector<Bytes> pyramids;  // per frame: input, edge and orientation pyramid pixels
};

struct Case {
  const char* what;
  std::int32_t width;
  std::int32_t height;
  std::int32_t frames;
  std::int32_t temporalMode;
  NoiseRecord record;
  std::size_t firstAnalysedLevel = 0;  // the analysis maps below it are never made
};

NoiseRecord defaults() {
  NoiseRecord r;
  r.lumaFilter = 114;
  r.colorFilter = 114;
  r.sharpening = 20;
  return r;
}

NoiseRecord with(NoiseRecord r, std::int32_t NoiseRecord::*field, std::int32_t value) {
  r.*field = value;
  return r;
}

class NoiseRunMemory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xCPUDevice::buildKernelMap(); }

  Outcome run(const Case& c, std::uint8_t pattern) {
    const xImageDesc desc = rgba8(c.width, c.height);
    std::vector<Bytes> pixels;
    std::vector<filter::FrameSource> sources;
    std::vector<std::shared_ptr<MZFilterRunner::Context>> contexts;
    for (std::int32_t i = 0; i < c.frames; ++i) {
      pixels.push_back(noisyFrame(c.width, c.height, 100 + static_cast<std::uint32_t>(i)));
      auto context = std::make_shared<MZFilterRunner::Context>();
      EXPECT_TRUE(context->allocate(device, desc, desc));
      poison(context->inputPyramid.get(), pattern);
      poison(context->edgePyramid.get(), pattern);
      poison(context->orientationPyramid.get(), pattern);
      poison(context->resultPyramid.get(), pattern);
      for (std::int32_t t = 0; t < kTempImages; ++t) {
        poison(context->tempImage(device, t, desc)->storage(), pattern);
      }
      poison(context->edgeTable, pattern);
      poison(context->combineTable, pattern);
      poison(context->curveBuffer, pattern);
      contexts.push_back(context);
    }
    for (std::int32_t i = 0; i < c.frames; ++i) {
      filter::FrameSource source;
      source.index = {c.width, c.height, 1, i};
      source.valid = 1;
      source.desc = desc;
      source.pixels = pixels[std::size_t(i)].data();
      source.deviceMemory = 1;
      source.context = contexts[std::size_t(i)];
      sources.push_back(source);
    }
    Outcome outcome;
    outcome.output.assign(std::size_t(desc.pitch) * desc.height, 0x11);
    filter::FrameSource output;
    output.desc = desc;
    output.pixels = outcome.output.data();
    output.deviceMemory = 1;

    InputData input;
    input.record = c.record;
    input.record.temporalMode = c.temporalMode;
    input.record.temporalStrength = c.temporalMode == 0 ? 0 : 48;
    input.renderScale = {c.height, c.height};
    MZFilterRunnerVideo runner;
    MZFilterRunner::Result result;
    runner.run(result, device, input, std::nullopt, sources, output, nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed) << c.what;
    for (const auto& context : contexts) {
      outcome.pyramids.push_back(pixelsOf(context->inputPyramid.get(), 0));
      outcome.pyramids.push_back(pixelsOf(context->edgePyramid.get(), c.firstAnalysedLevel));
      outcome.pyramids.push_back(pixelsOf(context->orientationPyramid.get(), c.firstAnalysedLevel));
    }
    return outcome;
  }

  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(2);
};

TEST_F(NoiseRunMemory, NothingTheRunProducesDependsOnWhatTheMemoryHeldBefore) {
  const NoiseRecord base = defaults();
  NoiseRecord graded = with(with(base, &NoiseRecord::light, 40), &NoiseRecord::whiteBalance, 90);
  graded.previewMode = 1;
  const Case cases[] = {
      {"one frame of 96 x 64", 96, 64, 1, 0, base},
      {"three frames of 96 x 64", 96, 64, 3, 1, base},
      {"five frames of 13 x 7, graded, split view", 13, 7, 5, 2, graded},
      {"three frames of one pixel", 1, 1, 3, 1, base},
      {"three frames of 5 x 150", 5, 150, 3, 1, with(base, &NoiseRecord::previewMode, 2)},
      {"seven frames of 37 x 21", 37, 21, 7, 3, base},
      // From 1080 lines on the finest level is neither analysed nor smoothed.
      {"one frame of 1080 x 1080", 1080, 1080, 1, 0, base, 1},
  };
  for (const Case& c : cases) {
    const Outcome a = run(c, 0x00);
    const Outcome b = run(c, 0xA5);
    EXPECT_TRUE(a.output == b.output) << c.what << ": the output";
    ASSERT_EQ(a.pyramids.size(), b.pyramids.size());
    for (std::size_t i = 0; i < a.pyramids.size(); ++i) {
      const char* names[] = {"input", "edge", "orientation"};
      EXPECT_TRUE(a.pyramids[i] == b.pyramids[i])
          << c.what << ": frame " << i / 3 << ", " << names[i % 3] << " pyramid";
    }
  }
}

}  // namespace
}  // namespace mz
