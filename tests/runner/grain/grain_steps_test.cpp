// Copyright Quorvane. All rights reserved.
// The grain steps on the CPU device: the synthesis is a pure function of the frame time and
// the parameters (the same planes on every run and thread count, new grain each frame while
// the velocity is above 0, static grain at velocity 0), and the apply writes the output
// frame under the output's format suffix.
#include "runner/grain/grain_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image_desc.h"
#include "support/kernel_harness.h"

namespace filter::hx {
namespace {

using namespace ::hx;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;

// A UHD source's settings over planes of a small frame, enough rows for several chunks.
constexpr std::int32_t kSourceWidth = 3840;
constexpr std::int32_t kSourceHeight = 2160;
constexpr std::int32_t kPlaneWidth = 70;
constexpr std::int32_t kPlaneHeight = 45;

GrainSetup setupOf(std::int32_t velocity) {
  const auto fields = GrainRecord::initialFields();
  GrainBlock b{};
  std::copy_n(fields.begin(), b.size(), b.begin());
  b[kFieldGrainOn] = 1;
  b[kFieldGrainType] = 3;
  b[kFieldGrainVelocity] = velocity;
  b[kFieldGrainFlicker] = 20;
  b[kFieldGrainSize] = 3901;
  prepareGrainParams(b);
  deriveFilmFormat(b);
  return makeGrainSetup(b);
}

GrainPlanes zeroPlanes(xCPUDevice& device) {
  GrainPlanes planes;
  for (auto& p : planes) {
    p = device.createImage(qv::test::laidOutDesc(kPlaneWidth, kPlaneHeight, 4, 0));
    if (p) p->zero();
  }
  return planes;
}

std::vector<std::uint8_t> bytesOf(const xImage& image) {
  const auto* data = static_cast<const std::uint8_t*>(image.storage()->data());
  return {data, data + static_cast<std::size_t>(image.desc().pitch) * image.desc().height};
}

// The grain planes of the frame at `time` (one time unit per frame).
std::vector<std::vector<std::uint8_t>> synthesise(std::int32_t mode, std::int32_t velocity,
                                                  std::int64_t time) {
  const auto devicePtr = std::make_shared<xCPUDevice>(mode);
  xCPUDevice& device = *devicePtr;
  const GrainSetup setup = setupOf(velocity);
  const std::int64_t clock = grainClock(setup.velocity, time, 1);
  const GrainPlanes work = zeroPlanes(device);
  const GrainPlanes grain = zeroPlanes(device);
  const auto kernel = device.createKernel();
  EXPECT_TRUE(queueGrainSynthesis(
      *kernel, work, grain,
      grainSynthesisSettings(setup, clock, kPlaneWidth, kSourceWidth, kSourceHeight)));
  EXPECT_TRUE(kernel->execute());
  return {bytesOf(*grain[0]), bytesOf(*grain[1]), bytesOf(*grain[2])};
}

TEST(GrainSynthesisStep, EqualTimesGiveIdenticalPlanesOnEveryRunAndThreadCount) {
  const auto first = synthesise(1, 100, 7);
  EXPECT_EQ(synthesise(1, 100, 7), first);
  EXPECT_EQ(synthesise(0, 100, 7), first);
  EXPECT_EQ(synthesise(0, 100, 7), first);
  const std::vector<std::uint8_t> zero(first[0].size(), 0);
  for (const auto& plane : first) EXPECT_NE(plane, zero) << "grain was synthesised";
}

TEST(GrainSynthesisStep, GrainMovesWithVelocityAndStandsStillWithout) {
  // Frames 7 and 8 differ, also by the flicker on the odd one; 8 and 10 differ by seeds only.
  EXPECT_NE(synthesise(0, 100, 8), synthesise(0, 100, 7));
  EXPECT_NE(synthesise(0, 100, 10), synthesise(0, 100, 8));
  EXPECT_EQ(synthesise(0, 0, 8), synthesise(0, 0, 7));
  EXPECT_EQ(synthesise(1, 0, 123), synthesise(0, 0, 7));
}

TEST(GrainSynthesisStep, QueuesNothingWithoutAllPlanes) {
  const auto devicePtr = std::make_shared<xCPUDevice>(1);
  xCPUDevice& device = *devicePtr;
  GrainPlanes work = zeroPlanes(device);
  const GrainPlanes grain = zeroPlanes(device);
  work[1].reset();
  const auto kernel = device.createKernel();
  EXPECT_FALSE(queueGrainSynthesis(*kernel, work, grain, GrainSynthesisSettings{}));
  GrainApplyImages images{nullptr, nullptr, nullptr, grain};
  EXPECT_FALSE(queueGrainApply(*kernel, images, GrainApplySettings{}));
  EXPECT_TRUE(kernel->execute());
}

// Without grain the output is the graded frame through the luma and colour differences
// and back: a mid grey stays itself; the alpha is the plain frame's.
TEST(GrainApplyStep, WritesTheOutputFrameInItsFormat) {
  const auto devicePtr = std::make_shared<xCPUDevice>(0);
  xCPUDevice& device = *devicePtr;
  constexpr std::int32_t kW = 2 * kPlaneWidth;
  constexpr std::int32_t kH = 2 * kPlaneHeight;
  GrainApplyImages images;
  images.plain = device.createImage(qv::test::laidOutDesc(kW, kH, 8, 0));
  images.graded = device.createImage(qv::test::laidOutDesc(kW, kH, 8, 0));
  images.output = device.createImage(qv::test::laidOutDesc(kW, kH, 4, parallelsdk::kFormatRGBA));
  images.grain = zeroPlanes(device);
  std::vector<std::uint16_t> plain(static_cast<std::size_t>(kW) * kH * 4, 0x8000);
  std::vector<std::uint16_t> graded = plain;
  for (std::size_t i = 3; i < plain.size(); i += 4) plain[i] = 0xFF00;
  images.plain->write(plain.data(), plain.size() * 2);
  images.graded->write(graded.data(), graded.size() * 2);
  GrainApplySettings s{};
  s.response.fill(128);
  s.blend = 128;
  const auto kernel = device.createKernel();
  ASSERT_TRUE(queueGrainApply(*kernel, images, s));
  ASSERT_TRUE(kernel->execute());
  const std::vector<std::uint8_t> out = bytesOf(*images.output);
  for (const std::int32_t r : {0, kH / 2, kH - 1}) {
    const std::uint8_t* p = out.data() + static_cast<std::size_t>(images.output->desc().pitch) * r;
    EXPECT_EQ(p[0], 0x80) << r;
    EXPECT_EQ(p[3], 0xFF) << r;
  }
}

}  // namespace
}  // namespace filter::hx
