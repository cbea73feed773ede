// Copyright Quorvane. All rights reserved.
// A white disc on black through the halation and bloom kernels in the grain run's order,
// queued by public name on the CPU device with the box-blur driver's plan: halation grows
// a red-to-orange fringe around the disc, bloom a grey glow, and the mask view shows the
// light alone.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "light_driver.h"

namespace filter::hx::test {
namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 256;
constexpr int kDiscRadius = 40;

GrainRecord lightRecord(bool halation, bool bloom) {
  GrainRecord p;
  p[kFieldHalationOn] = halation ? 1 : 0;
  p[kFieldHalationStrength] = 128;
  p[kFieldHalationLimiter] = 100;
  p[kFieldHalationHue] = 128;
  p[kFieldHalationSaturation] = 128;
  p[kFieldHalationSpread] = 100;
  p[kFieldHalationGlow] = 60;
  p[kFieldBloomOn] = bloom ? 1 : 0;
  p[kFieldBloomStrength] = 100;
  p[kFieldBloomLimiter] = 400;
  p[kFieldBloomSpread] = 100;
  p[kFieldBloomSmoothness] = 10;
  return p;
}

// Columns to the right of the disc's edge along the middle row.
constexpr int kEdge = kWidth / 2 + kDiscRadius;

TEST(HalationAndBloomOnADisc, HalationGrowsARedToOrangeFringe) {
  LightDriver d(kWidth, kHeight);
  d.drawDisc(kDiscRadius);
  ASSERT_TRUE(d.run(lightRecord(true, false)));
  const auto near = LightDriver::at<Rgba16Pixel>(*d.graded, kEdge + 1, kHeight / 2);
  const auto far = LightDriver::at<Rgba16Pixel>(*d.graded, 2, 2);
  const auto centre = LightDriver::at<Rgba16Pixel>(*d.graded, kWidth / 2, kHeight / 2);
  EXPECT_GT(near.c[0], 2000);
  EXPECT_GT(near.c[1], 0) << "strong halation turns orange";
  EXPECT_LE(near.c[1], near.c[0] / 2);
  EXPECT_EQ(near.c[2], 0);
  EXPECT_EQ(far.c[0], 0);
  EXPECT_EQ(centre.c[0], 65535);
  EXPECT_EQ(centre.c[3], 65535);
  // The fringe fades with the distance and stays red.
  int previous = near.c[0];
  for (int x = kEdge + 4; x < kEdge + 40; x += 6) {
    const auto p = LightDriver::at<Rgba16Pixel>(*d.graded, x, kHeight / 2);
    EXPECT_LE(p.c[0], previous) << x;
    EXPECT_LE(p.c[1], p.c[0]) << x;
    previous = p.c[0];
  }
}

// Every blur of the frame runs through the one scratch of the frame's transposed size.
TEST(HalationAndBloomOnADisc, TheBlursShareOneScratchOfTheFramesSize) {
  LightDriver d(kWidth, kHeight);
  EXPECT_EQ(static_cast<std::int64_t>(d.scratch->storage()->size()),
            blurScratchBytes(kWidth, kHeight));
}

TEST(HalationAndBloomOnADisc, BloomGrowsAGreyGlow) {
  LightDriver d(kWidth, kHeight);
  d.drawDisc(kDiscRadius);
  ASSERT_TRUE(d.run(lightRecord(false, true)));
  const auto near = LightDriver::at<Rgba16Pixel>(*d.graded, kEdge + 2, kHeight / 2);
  EXPECT_GT(near.c[0], 500);
  EXPECT_EQ(near.c[0], near.c[1]);
  EXPECT_EQ(near.c[1], near.c[2]);
  EXPECT_EQ(LightDriver::at<Rgba16Pixel>(*d.graded, 2, 2).c[0], 0);
}

// The mask view shows the light, not the frame: black far away and inside the white disc
// (where the shaping leaves no light), lit around it.
TEST(HalationAndBloomOnADisc, TheMaskViewShowsOnlyTheLight) {
  using Rgba8 = parallelsdk::kernels::HostPixel<std::uint8_t>;
  for (const auto& [halation, bloom] : {std::pair{true, false}, std::pair{false, true}}) {
    LightDriver d(kWidth, kHeight);
    d.drawDisc(kDiscRadius);
    GrainRecord p = lightRecord(halation, bloom);
    p[kFieldHalationShowMask] = 1;
    p[kFieldBloomShowMask] = 1;
    const std::shared_ptr<xImage> out = d.image(kWidth, kHeight, 4);
    out->desc().format = parallelsdk::kFormatRGBA;
    ASSERT_TRUE(d.run(p, out));
    const auto ring = LightDriver::at<Rgba8>(*out, kEdge + 2, kHeight / 2);
    const auto inside = LightDriver::at<Rgba8>(*out, kWidth / 2, kHeight / 2);
    const auto far = LightDriver::at<Rgba8>(*out, 2, 2);
    EXPECT_GT(ring.c[0], 0) << halation;
    EXPECT_EQ(inside.c[0], 0) << halation;
    EXPECT_EQ(inside.c[1], 0) << halation;
    EXPECT_EQ(far.c[0], 0) << halation;
    EXPECT_EQ(far.c[3], 255) << halation;
    if (bloom) {
      EXPECT_EQ(ring.c[0], ring.c[2]);
    } else {
      EXPECT_EQ(ring.c[2], 0);
    }
  }
}

}  // namespace
}  // namespace filter::hx::test
