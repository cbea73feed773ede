// Copyright Quorvane. All rights reserved.
#include "kernels/noise/blur_edges_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "map_pixel_printing.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

// The plain 3 x 3 binomial sum of byte 0 around (r, x), rows clamped onto the map.
int plainBlur(const HostImage<MapPixel>& in, int r, int x) {
  // The taps add up to 16, which is why the shift by 4 at the end restores the scale. A uniform
  // 173 sums to 2768, and 2768 >> 4 is 173 again.
  static constexpr int kTaps[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  int sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    int row = r + dy;
    // Only the row directly above or below can fall outside, so using r itself equals clamping. In
    // a one-row map all three tap rows read the same row.
    if (row < 0 || row >= in.height()) row = r;
    // Columns are not clamped, so callers must keep x between 1 and width - 2.
    for (int dx = -1; dx <= 1; ++dx) sum += kTaps[dy + 1][dx + 1] * in.at(row, x + dx).c[0];
  }
  return sum >> 4;
}

// The written map starts as a known pattern, so the columns the blur leaves show.
MapPixel previous(int r, int x) {
  // Byte 3 is 5 here while a blurred pixel has 0 there, so a column that was wrongly written or
  // wrongly skipped cannot match by chance.
  return MapPixel{{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(x), 77, 5}};
}

TEST(BlurEdges, FollowsThePlainFilterAndLeavesTheBorderColumns) {
  struct Case {
    const char* what;
    int width;
    int height;
    bool uniform;
  };
  const Case cases[] = {
      {"a seeded map", 7, 5, false},
      {"a single row: above and below are the row itself", 6, 1, false},
      {"two rows", 4, 2, false},
      {"three columns: only the middle one", 3, 4, false},
      {"two columns: nothing written", 2, 3, false},
      {"one column: nothing written", 1, 3, false},
      {"a uniform map stays uniform", 8, 4, true},
  };
  for (const Case& c : cases) {
    // The seed depends only on the case's size, so each map is the same on every run.
    std::mt19937 random(31 + c.width * 10 + c.height);
    HostImage<MapPixel> in(c.width, c.height);
    HostImage<MapPixel> out(c.width, c.height);
    for (int r = 0; r < c.height; ++r) {
      for (int x = 0; x < c.width; ++x) {
        in.at(r, x) = MapPixel{{static_cast<std::uint8_t>(c.uniform ? 173 : random() % 256),
                                static_cast<std::uint8_t>(random() % 256),
                                static_cast<std::uint8_t>(random() % 256),
                                static_cast<std::uint8_t>(random() % 256)}};
        out.at(r, x) = previous(r, x);
      }
    }
    runBody(blurEdgesKernel, {inImage(in), outImage(out)}, c.height, c.width);
    for (int r = 0; r < c.height; ++r) {
      for (int x = 0; x < c.width; ++x) {
        MapPixel want = previous(r, x);
        // For widths 1 and 2 this range is empty, so the whole map must keep its earlier pattern;
        // for width 3 it holds column 1 alone.
        if (x >= 1 && x < c.width - 1) {
          const int blurred = c.uniform ? 173 : plainBlur(in, r, x);
          // Only byte 0 is filtered. Bytes 1 and 2 come from the centre input pixel and byte 3
          // becomes 0.
          want =
              MapPixel{{static_cast<std::uint8_t>(blurred), in.at(r, x).c[1], in.at(r, x).c[2], 0}};
        }
        EXPECT_EQ(out.at(r, x), want) << c.what << " at " << r << "," << x;
      }
    }
  }
}

// A launch wider and taller than the maps, or a narrower written map, stays inside both.
TEST(BlurEdges, StaysInsideBothMaps) {
  HostImage<MapPixel> in(6, 3);
  HostImage<MapPixel> out(4, 3);
  in.fill(MapPixel{{16, 1, 2, 3}});
  // The launch asks for 5 rows and 9 columns, more than either map has.
  runBody(blurEdgesKernel, {inImage(in), outImage(out)}, 5, 9);
  for (int r = 0; r < 3; ++r) {
    for (int x = 0; x < 4; ++x) {
      // Column 3 is the border of the narrower written map, so it stays untouched even though the
      // input has columns on both sides of it.
      if (x == 0 || x == 3) {
        EXPECT_TRUE(out.untouched(r, x)) << r << "," << x;
      } else {
        EXPECT_EQ(out.at(r, x), (MapPixel{{16, 1, 2, 0}})) << r << "," << x;
      }
    }
  }
}

}  // namespace
}  // namespace mz::kernels
