// Copyright Quorvane. All rights reserved.
#include "kernels/grain/lut_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "lut_cubes.h"

namespace hx::kernels {
namespace {

using test::Cube;
using test::Rgb;

constexpr LutRgb kUnitScale{1.0f, 1.0f, 1.0f};
constexpr LutRgb kZero{0.0f, 0.0f, 0.0f};

LutRgb sample(const Cube& cube, LutRgb point, LutRgb scale = kUnitScale, LutRgb minimum = kZero) {
  return lut3DSampleTetrahedral(point, cube.n, scale, minimum, cube.entries.data());
}

void expectSame(const LutRgb& got, const LutRgb& want) {
  EXPECT_EQ(got.r, want.r);
  EXPECT_EQ(got.g, want.g);
  EXPECT_EQ(got.b, want.b);
}

// Grid spacings that are powers of two, so that i / (n - 1) times n - 1 is i exactly.
TEST(LutSampler, GridPointsReturnTheirEntry) {
  for (const std::int32_t n : {2, 5, 17, 65}) {
    const Cube cube = test::curvedCube(n);
    const float step = 1.0f / static_cast<float>(n - 1);
    for (std::int32_t k = 0; k < n; k += (n > 5 ? 7 : 1)) {
      for (std::int32_t j = 0; j < n; j += (n > 5 ? 5 : 1)) {
        for (std::int32_t i = 0; i < n; i += (n > 5 ? 3 : 1)) {
          SCOPED_TRACE(::testing::Message() << "n " << n << " at " << i << ", " << j << ", " << k);
          expectSame(sample(cube, {i * step, j * step, k * step}), cube.at(i, j, k));
        }
      }
    }
  }
}

TEST(LutSampler, BetweenGridPointsFollowsTheTetrahedra) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (const std::int32_t n : {2, 5, 17, 33}) {
    const Cube cube = test::curvedCube(n);
    for (int s = 0; s < 2000; ++s) {
      LutRgb point{unit(random), unit(random), unit(random)};
      // Some points with two or three equal fractions, where the tetrahedra meet.
      if (s % 5 == 0) point.g = point.r;
      if (s % 10 == 0) point.b = point.r;
      const Rgb want = test::tetrahedralReference(cube, {point.r, point.g, point.b});
      const LutRgb got = sample(cube, point);
      SCOPED_TRACE(::testing::Message() << "n " << n << " at " << point.r << ", " << point.g
                                        << ", " << point.b);
      EXPECT_NEAR(got.r, want[0], 2e-6);
      EXPECT_NEAR(got.g, want[1], 2e-6);
      EXPECT_NEAR(got.b, want[2], 2e-6);
    }
  }
}

// Points outside the domain take its nearest edge, NaN its lower one; an infinite scale (a
// domain of zero width) puts the minimum itself at the lower edge.
TEST(LutSampler, PointsAreLimitedToTheDomain) {
  const Cube cube = test::curvedCube(5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  expectSame(sample(cube, {-0.5f, 7.0f, nan}), cube.at(0, 4, 0));
  expectSame(sample(cube, {-inf, inf, 1.0f}), cube.at(0, 4, 4));
  expectSame(sample(cube, {0.5f, 0.5f, 0.5f}, {inf, inf, 1.0f}, {0.5f, 0.25f, 0.0f}),
             cube.at(0, 4, 2));
  // The domain [0.25, 0.75] on every axis: 0.5 is the cube's centre, 0.375 a grid point.
  expectSame(sample(cube, {0.5f, 0.375f, 0.75f}, {2.0f, 2.0f, 2.0f}, {0.25f, 0.25f, 0.25f}),
             cube.at(2, 1, 4));
}

// A sample becomes a 16-bit value only once it is limited to [0, 1], NaN as 0.
TEST(LutSampler, SamplesAreLimitedBeforeTheyBecomeIntegers) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float sample;
    std::uint16_t value;
  };
  const Case cases[] = {
      {0.0f, 0},           {0.5f, 32767},   {1.0f, 65535},
      {-0.25f, 0},         {1.5f, 65535},   {1e30f, 65535},
      {-1e30f, 0},         {inf, 65535},    {-inf, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sampleTo16(c.sample), c.value) << c.sample;
}

TEST(LutSampler, ACubeOfOnePointIsThatPoint) {
  const Cube cube{1, {LutRgb{0.25f, 0.5f, 0.75f}}};
  for (const float v : {0.0f, 0.3f, 1.0f, 5.0f}) {
    expectSame(sample(cube, {v, 1.0f - v, v}), cube.at(0, 0, 0));
  }
}

}  // namespace
}  // namespace hx::kernels
