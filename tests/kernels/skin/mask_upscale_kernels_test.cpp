// Copyright Quorvane. All rights reserved.
// The twofold mask enlargements: constant masks, a single lit pixel through the four
// taps, one-pixel-wide and one-row sources, the multi mean, and destinations a pixel
// smaller than twice the source.
#include "kernels/skin/mask_upscale_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/host_format_pixels.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using Mask = pk::HostPixel<std::uint16_t>;
using Wide = pk::HostPixel<std::int32_t>;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;

// Both stages over a source into a destination of wd x hd, as the callers launch them.
template <class Pixel, class Temp>
void enlarge(xKernelBody stage1, xKernelBody stage2, const HostImage<Pixel>& source,
             HostImage<Pixel>& target) {
  // temp has four rows more than the target, and both stages are launched for one row more than
  // the source has. For 10 x 6 into 20 x 12, temp is 20 x 16, stage 1 covers 7 rows of 10 columns
  // and stage 2 covers 7 rows of 20.
  HostImage<Temp> temp(target.width(), target.height() + 4);
  const std::vector<parallelsdk::xKernelParam> first = {inImage(source), outImage(target),
                                                        outImage(temp)};
  qv::test::runBody(stage1, first, source.height() + 1, source.width());
  const std::vector<parallelsdk::xKernelParam> second = {inImage(temp), outImage(target)};
  qv::test::runBody(stage2, second, source.height() + 1, target.width());
}

void enlargeMono(const HostImage<std::uint8_t>& s, HostImage<std::uint8_t>& t) {
  enlarge<std::uint8_t, std::int32_t>(monoMaskUp2Stage1Kernel, monoMaskUp2Stage2Kernel, s, t);
}
void enlargeMulti(const HostImage<Mask>& s, HostImage<Mask>& t) {
  enlarge<Mask, Wide>(multiMaskUp2Stage1Kernel, multiMaskUp2Stage2Kernel, s, t);
}

TEST(MonoMaskUp2, AConstantMaskStaysConstant) {
  // The taps -4, 36, 36, -4 add up to 64, so dividing by 64 gives a constant back. The second size
  // drops the last row and column of the doubled mask.
  for (const auto& [wd, hd] : {std::pair{20, 14}, std::pair{19, 13}}) {
    HostImage<std::uint8_t> source(10, 7);
    source.fill(173);
    HostImage<std::uint8_t> target(wd, hd);
    enlargeMono(source, target);
    for (std::int32_t r = 0; r < hd; ++r) {
      for (std::int32_t c = 0; c < wd; ++c) ASSERT_EQ(target.at(r, c), 173) << r << ", " << c;
    }
  }
}

TEST(MonoMaskUp2, ASingleLitPixelThroughTheFourTaps) {
  HostImage<std::uint8_t> source(10, 6);
  source.fill(0);
  // Source (2, 5) lands unchanged on target (4, 10). Target column 9 lies between source columns 4
  // and 5, so an inner tap of 36 meets the pixel; column 7 lies between 3 and 4, so an outer tap
  // of -4 does.
  source.at(2, 5) = 255;
  HostImage<std::uint8_t> target(20, 12);
  enlargeMono(source, target);
  EXPECT_EQ(target.at(4, 10), 255);
  EXPECT_EQ(target.at(4, 9), 143);  // 4 x 9 x 255 / 64
  EXPECT_EQ(target.at(4, 11), 143);
  EXPECT_EQ(target.at(4, 7), 0);  // -1020 / 64, clamped
  EXPECT_EQ(target.at(4, 13), 0);
  // Vertically the same taps on the times-64 rows: (9 x 64 x 255) x 8 / 8192 = 143.
  EXPECT_EQ(target.at(3, 10), 143);
  EXPECT_EQ(target.at(5, 10), 143);
  EXPECT_EQ(target.at(7, 10), 0);
}

TEST(MonoMaskUp2, NarrowAndFlatSources) {
  HostImage<std::uint8_t> column(1, 3);
  column.at(0, 0) = 10;
  column.at(1, 0) = 20;
  column.at(2, 0) = 30;
  HostImage<std::uint8_t> wide(2, 6);
  enlargeMono(column, wide);
  // A single column has no right neighbour, so the odd target column repeats the even one.
  for (std::int32_t r = 0; r < 3; ++r) EXPECT_EQ(wide.at(2 * r, 1), wide.at(2 * r, 0)) << r;
  HostImage<std::uint8_t> row(3, 1);
  row.at(0, 0) = 0;
  row.at(0, 1) = 100;
  row.at(0, 2) = 200;
  HostImage<std::uint8_t> tall(6, 2);
  enlargeMono(row, tall);
  for (std::int32_t c = 0; c < 6; ++c) EXPECT_EQ(tall.at(1, c), tall.at(0, c)) << c;
  // Next to the edge the plain mean of 0 and 100 is expected; the four taps with the edge pixel
  // repeated would give 700 / 16 = 43.
  EXPECT_EQ(tall.at(0, 1), 50);
  EXPECT_EQ(tall.at(0, 5), 200);
}

TEST(MultiMaskUp2, MeansOfTwoNeighboursTheLastRepeated) {
  HostImage<Mask> source(3, 2);
  source.at(0, 0) = Mask{{0, 100, 32768, 7}};
  source.at(0, 1) = Mask{{1, 200, 0, 8}};
  source.at(0, 2) = Mask{{3, 300, 100, 9}};
  source.at(1, 0) = Mask{{10, 1000, 0, 0}};
  source.at(1, 1) = Mask{{11, 2000, 32768, 0}};
  source.at(1, 2) = Mask{{13, 3000, 200, 0}};
  HostImage<Mask> target(6, 4);
  enlargeMulti(source, target);
  const auto words = [](const Mask& m) {
    return std::array<int, 4>{m.c[0], m.c[1], m.c[2], m.c[3]};
  };
  EXPECT_EQ(words(target.at(0, 0)), (std::array<int, 4>{0, 100, 32768, 7}));
  EXPECT_EQ(words(target.at(0, 1)), (std::array<int, 4>{0, 150, 16384, 7}));
  EXPECT_EQ(words(target.at(0, 5)), words(target.at(0, 4)));
  // Means round down, so 7 and 0 give 3. The value 32768 sets the top bit of its 16-bit channel,
  // and half of it must come out as 16384, not as a negative number.
  EXPECT_EQ(words(target.at(1, 0)), (std::array<int, 4>{5, 550, 16384, 3}));
  EXPECT_EQ(words(target.at(3, 2)), words(target.at(2, 2)));
  // Target row 2 is source row 1, and column 3 lies between source columns 1 and 2: (11 + 13) / 2
  // = 12 and (32768 + 200) / 2 = 16484.
  EXPECT_EQ(words(target.at(2, 3)), (std::array<int, 4>{12, 2500, 16484, 0}));
}

}  // namespace
}  // namespace vl::kernels
