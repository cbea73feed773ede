// Copyright Quorvane. All rights reserved.
// The grain synthesis kernels against plain references written from their formulas: the
// layered hashed noise, the enlargement, the softening on a torus and the seam blends.
#include "kernels/grain/grain_synthesis_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using Plane = HostImage<std::int32_t>;

// Each value lies in -48..48, because the remainder by 97 of a sum that is never negative is
// 0..96. The steps of 37 per row, 11 per column and 5 per seed make a swapped axis or plane
// visible: row 1, column 2, seed 1 gives 64 - 48 = 16.
Plane plane(std::int32_t width, std::int32_t height, std::int32_t seed) {
  Plane p(width, height);
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) p.at(r, c) = (r * 37 + c * 11 + seed * 5) % 97 - 48;
  }
  return p;
}

// Flattens row by row so that whole planes compare with one vector equality. The width is not part
// of the result, so it suits planes of the same shape.
std::vector<std::int32_t> values(const Plane& p) {
  std::vector<std::int32_t> v;
  for (std::int32_t r = 0; r < p.height(); ++r) {
    for (std::int32_t c = 0; c < p.width(); ++c) v.push_back(p.at(r, c));
  }
  return v;
}

// --- Fine grain ------------------------------------------------------------------------------

// Layer value of hash input h: the mix, then h x 2^-32 x 32767 in single precision.
std::int32_t referenceLayerValue(std::uint32_t h) {
  // The products wrap modulo 2^32, which unsigned arithmetic defines. An input of 0 stays 0
  // through the whole mix and ends as -16383.
  h ^= h >> 15;
  h *= 0xE19B01A5u;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  // The conversion to float rounds, so the largest hashes become 2^32 and u reaches exactly 1. The
  // result therefore spans -16383..16384, both ends included.
  const float u = static_cast<float>(h) * std::ldexp(1.0f, -32);
  return static_cast<std::int32_t>(u * 32767.0f) - 16383;
}

// The grain added to plane k at (x, y) of a plane `width` wide.
std::int32_t referenceGrain(const FineGrainSettings& s, int k, std::int32_t x, std::int32_t y,
                            std::int32_t width) {
  const GrainAmplitudes& e = s.amplitudes[s.entry];
  // The luma factor 3 / 2 is taken in integers, so 80 becomes 120 and an odd entry loses its half.
  // Chroma is silenced by the value 1 alone, and a zero amplitude makes every layer term 0.
  const std::int32_t a[3] = {(3 * e.luma) / 2, s.chromaOff == 1 ? 0 : e.chroma1,
                             s.chromaOff == 1 ? 0 : e.chroma2};
  // Fixed-point factors, undone by the shift by 15 below: 32987 / 32768 is just above 1 and 16859
  // / 32768 just above one half.
  const std::int32_t m[3] = {32987, 16859, 16859};
  // The offsets move each plane to other hash inputs, so the three planes get different noise from
  // the same seeds and positions.
  const std::uint32_t offset[3] = {0x1E57BB28u, 0u, 0x8F2BDD94u};
  // Consecutive rows start 3 x width positions apart: in a plane 9 wide, (2, 1) is position 2 + 27
  // = 29. The unsigned operands make the whole product wrap instead of overflowing.
  const std::uint32_t base = (static_cast<std::uint32_t>(x) + 3u * y * width) * 0x27D4EB2Du;
  std::int32_t sum = 0;
  for (std::int32_t j = 0; j < std::min(s.layerCount, 12); ++j) {
    const std::uint32_t t = static_cast<std::uint32_t>(s.seeds[j]) * 0x343FDu;
    const std::int32_t v = referenceLayerValue(base + offset[k] + t);
    // Each layer is cut to an integer before it is added, so the order of shifts and divisions
    // matters. The weight falls from 20 / 40 at layer 0 to 9 / 40 at layer 11. With v = 1000, a =
    // 120 and the luma factor: 120000 >> 8 = 468, then 471 after the second shift, then 235.
    sum += ((((v * a[k]) >> 8) * m[k]) >> 15) * (20 - j) / 40;
  }
  return sum;
}

// Value initialisation leaves entry and chromaOff at 0, so amplitude entry 0 with chroma on is the
// default that single cases override. The two entries differ in all three amplitudes, so reading
// the wrong one shows in each plane.
FineGrainSettings fineSettings(std::int32_t layers) {
  FineGrainSettings s{};
  s.amplitudes[0] = {80, 60, 40, 0};
  s.amplitudes[1] = {20, 500, 16, 0};
  s.layerCount = layers;
  for (std::int32_t k = 0; k < 16; ++k) s.seeds[k] = 1000 * 7 + k + 123456789;
  return s;
}

struct PlaneTriple {
  Plane p0, p1, p2;
};

// Two calls with the same size give equal triples, which is how the tests get an unchanged copy to
// compare with. The three seeds differ, so exchanged planes would be noticed.
PlaneTriple startPlanes(std::int32_t width, std::int32_t height) {
  return {plane(width, height, 0), plane(width, height, 1), plane(width, height, 2)};
}

// The planes are passed as outputs alone and the kernel adds to what they hold, so they must be
// filled before the call. The range comes from p0, also when the other planes have another size.
void addFineGrain(PlaneTriple& p, const FineGrainSettings& s) {
  runBody(fineGrainGenerateKernel,
          {outImage(p.p0), outImage(p.p1), outImage(p.p2), bytesParam(s)}, p.p0.height(),
          p.p0.width());
}

TEST(FineGrain, AddsTheLayeredNoiseOfEachPlaneToItsValues) {
  struct Case {
    const char* label;
    FineGrainSettings settings;
  };
  FineGrainSettings second = fineSettings(5);
  second.entry = 1;
  FineGrainSettings noChroma = fineSettings(4);
  noChroma.chromaOff = 1;
  const Case cases[] = {
      {"one layer", fineSettings(1)},
      {"eleven layers", fineSettings(11)},
      {"twelve layers", fineSettings(12)},
      {"second amplitude entry", second},
      {"chroma off: the colour planes keep their values", noChroma},
  };
  // Width and height differ, so an exchange of x and y in the hash position cannot pass unnoticed.
  constexpr std::int32_t kW = 9;
  constexpr std::int32_t kH = 5;
  for (const Case& c : cases) {
    const PlaneTriple start = startPlanes(kW, kH);
    PlaneTriple p = startPlanes(kW, kH);
    addFineGrain(p, c.settings);
    const Plane* before[3] = {&start.p0, &start.p1, &start.p2};
    const Plane* after[3] = {&p.p0, &p.p1, &p.p2};
    for (int k = 0; k < 3; ++k) {
      for (std::int32_t y = 0; y < kH; ++y) {
        for (std::int32_t x = 0; x < kW; ++x) {
          ASSERT_EQ(after[k]->at(y, x),
                    before[k]->at(y, x) + referenceGrain(c.settings, k, x, y, kW))
              << c.label << " plane " << k << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST(FineGrain, LayerCountsOfZeroLeaveThePlanesAndAboveTwelveActAsTwelve) {
  for (const std::int32_t none : {0, -3}) {
    PlaneTriple p = startPlanes(6, 4);
    const PlaneTriple start = startPlanes(6, 4);
    addFineGrain(p, fineSettings(none));
    EXPECT_EQ(values(p.p0), values(start.p0)) << none;
    EXPECT_EQ(values(p.p1), values(start.p1)) << none;
    EXPECT_EQ(values(p.p2), values(start.p2)) << none;
  }
  PlaneTriple twelve = startPlanes(6, 4);
  PlaneTriple many = startPlanes(6, 4);
  addFineGrain(twelve, fineSettings(12));
  addFineGrain(many, fineSettings(40));
  EXPECT_EQ(values(many.p0), values(twelve.p0));
  // Without this check the equality above would also hold if neither run had changed anything.
  EXPECT_NE(values(many.p0), values(startPlanes(6, 4).p0));
}

// Amplitudes far past the 32-bit safe range are limited, so the sums stay defined and the
// grain stays the limit's.
TEST(FineGrain, HugeAmplitudesAreLimited) {
  FineGrainSettings huge = fineSettings(12);
  // The luma entry alone would overflow in its 3 / 2 factor, as 3 x 2000000000 is past 2^31 - 1.
  // The two chroma entries have opposite signs, so both the upper and the lower limit are reached.
  huge.amplitudes[0] = {2000000000, 2000000000, -2000000000, 0};
  // 1016, the largest amplitude whose layer products stay within 32 bits; the luma entry
  // is taken times 3 / 2.
  FineGrainSettings limit = fineSettings(12);
  limit.amplitudes[0] = GrainAmplitudes{678, 1016, -1016, 0};
  PlaneTriple a = startPlanes(5, 3);
  PlaneTriple b = startPlanes(5, 3);
  addFineGrain(a, huge);
  addFineGrain(b, limit);
  EXPECT_EQ(values(a.p0), values(b.p0));
  EXPECT_EQ(values(a.p1), values(b.p1));
  EXPECT_EQ(values(a.p2), values(b.p2));
}

// --- Enlargement -------------------------------------------------------------------------------

PlaneTriple scaled(const PlaneTriple& source, std::int32_t reference, std::int32_t target) {
  // The outputs have the size of the source, so an enlargement shows a top-left part of the source
  // and the rest falls outside.
  PlaneTriple out{Plane(source.p0.width(), source.p0.height()),
                  Plane(source.p0.width(), source.p0.height()),
                  Plane(source.p0.width(), source.p0.height())};
  runBody(grainPlaneScaleKernel,
          {inImage(source.p0), inImage(source.p1), inImage(source.p2), outImage(out.p0),
           outImage(out.p1), outImage(out.p2),
           bytesParam(GrainScaleSettings{reference, target, 0, 0})},
          source.p0.height(), source.p0.width());
  return out;
}

TEST(GrainPlaneScale, EqualSizesAndSizesThatAreNotPositiveCopy) {
  const PlaneTriple source = startPlanes(7, 5);
  // With a size of 0 the ratio reference / target means nothing, so the expected result is a plain
  // copy. The first pair is spelled out because the type of the list is deduced from it.
  for (const auto& [reference, target] : {std::pair{1800, 1800}, {1800, 0}, {0, 2400}}) {
    const PlaneTriple out = scaled(source, reference, target);
    EXPECT_EQ(values(out.p0), values(source.p0)) << reference << " " << target;
    EXPECT_EQ(values(out.p2), values(source.p2)) << reference << " " << target;
  }
}

// Enlarging repeats the source pixel at (x S0 / S1, y S0 / S1), truncated, up to the
// single-precision rounding of the interpolation weights, which can move a value by 1.
TEST(GrainPlaneScale, EnlargingRepeatsTheTopLeftSourcePixels) {
  const PlaneTriple source = startPlanes(8, 6);
  for (const auto& [reference, target] : {std::pair{1800, 3600}, {1800, 2700}}) {
    const PlaneTriple out = scaled(source, reference, target);
    for (std::int32_t y = 0; y < 6; ++y) {
      for (std::int32_t x = 0; x < 8; ++x) {
        // At 1800 to 2700 the columns 0..7 read source columns 0, 0, 1, 2, 2, 3, 4, 4.
        // Neighbouring source values differ by far more than 1, so the tolerance does not hide a
        // wrong pixel.
        EXPECT_NEAR(out.p1.at(y, x), source.p1.at(y * reference / target, x * reference / target),
                    1)
            << target << " at " << x << ", " << y;
      }
    }
  }
}

// --- Softening ---------------------------------------------------------------------------------

PlaneTriple smoothed(const PlaneTriple& source, std::int32_t softness) {
  // The results go to separate planes, since each one is drawn from a pixel and its eight
  // neighbours in the source.
  PlaneTriple out{Plane(source.p0.width(), source.p0.height()),
                  Plane(source.p0.width(), source.p0.height()),
                  Plane(source.p0.width(), source.p0.height())};
  runBody(grainPlaneSmoothKernel,
          {inImage(source.p0), inImage(source.p1), inImage(source.p2), outImage(out.p0),
           outImage(out.p1), outImage(out.p2), bytesParam(GrainSmoothSettings{softness, 0})},
          source.p0.height(), source.p0.width());
  return out;
}

// ((256 - s) centre + s x blur) / 256 with the [1 2 1] x [1 2 1] / 16 blur on a torus; with
// these small integers every step is exact in single precision, so double gives the same.
std::int32_t referenceSmooth(const Plane& p, std::int32_t x, std::int32_t y, std::int32_t s) {
  const std::int32_t w = p.width();
  const std::int32_t h = p.height();
  double sum = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // The weights are 4 at the centre, 2 beside it and 1 at the corners, 16 in total.
      const int weight = (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1);
      // Adding the size first keeps the index from going negative, as the remainder of -1 is -1 in
      // C++: in 5 rows, row 0 with dy = -1 reads row 4.
      sum += weight * p.at((y + dy + h) % h, (x + dx + w) % w);
    }
  }
  // The cast cuts toward zero, for negative values too. With s = 100, a centre of 10 and a
  // weighted sum of 320: (1560 + 2000) / 256 = 13.9, which gives 13.
  return static_cast<std::int32_t>(((256 - s) * p.at(y, x) + s * sum / 16) / 256);
}

TEST(GrainPlaneSmooth, BlendsTowardTheWrappedBlur) {
  const PlaneTriple source = startPlanes(7, 5);
  // 0 keeps the centre and 256 is the blur alone; 1 and 100 mix the two.
  for (const std::int32_t s : {0, 1, 100, 256}) {
    const PlaneTriple out = smoothed(source, s);
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 7; ++x) {
        ASSERT_EQ(out.p0.at(y, x), referenceSmooth(source.p0, x, y, s)) << s << " " << x << "," << y;
        ASSERT_EQ(out.p2.at(y, x), referenceSmooth(source.p2, x, y, s)) << s << " " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(values(smoothed(source, 0).p1), values(source.p1));
  // Softness outside 0..256 acts as its limit.
  EXPECT_EQ(values(smoothed(source, 999).p1), values(smoothed(source, 256).p1));
  EXPECT_EQ(values(smoothed(source, -5).p1), values(source.p1));
}

TEST(GrainPlaneSmooth, ACornerPixelReachesTheOtherThreeCorners) {
  PlaneTriple source{Plane(6, 4), Plane(6, 4), Plane(6, 4)};
  source.p0.fill(0);
  source.p1.fill(0);
  source.p2.fill(0);
  // 1600 divides evenly by 16, so the weights can be read off: 4 / 16 stays as 400, 2 / 16 gives
  // 200 and 1 / 16 gives 100. The other corners are neighbours of (0, 0) through the wrap alone,
  // while (2, 2) is two steps away in any direction.
  source.p0.at(0, 0) = 1600;
  const PlaneTriple out = smoothed(source, 256);
  EXPECT_EQ(out.p0.at(0, 0), 400);
  EXPECT_EQ(out.p0.at(0, 5), 200);
  EXPECT_EQ(out.p0.at(3, 0), 200);
  EXPECT_EQ(out.p0.at(3, 5), 100);
  EXPECT_EQ(out.p0.at(2, 2), 0);
}

// Planes of different sizes are not processed.
TEST(GrainPlanePasses, PlanesOfUnequalSizeAreLeftUnwritten) {
  // Just the middle plane differs, so comparing the first and third sizes would not be enough.
  const PlaneTriple source{plane(6, 4, 0), plane(5, 4, 1), plane(6, 4, 2)};
  PlaneTriple out{Plane(6, 4), Plane(6, 4), Plane(6, 4)};
  runBody(grainPlaneSmoothKernel,
          {inImage(source.p0), inImage(source.p1), inImage(source.p2), outImage(out.p0),
           outImage(out.p1), outImage(out.p2), bytesParam(GrainSmoothSettings{128, 0})},
          4, 6);
  EXPECT_TRUE(out.p0.untouched(0, 0) && out.p2.untouched(3, 5));
  PlaneTriple grain{plane(6, 4, 0), plane(6, 3, 1), plane(6, 4, 2)};
  // The grain kernel works in place on filled planes, so an unwritten result is recognised by its
  // old values here.
  const std::vector<std::int32_t> before = values(grain.p0);
  addFineGrain(grain, fineSettings(3));
  EXPECT_EQ(values(grain.p0), before);
}

// --- Seam blends and the row copy ----------------------------------------------------------------

struct Seam {
  std::int32_t first, second, secondLast, last;
};

// The outer lines keep a quarter of their own value and the inner ones a half; the rest is the
// mean of all four. For 10, 20, 30, 40 the mean is 25 and the results are 21, 22, 27 and 28, each
// cut toward zero.
Seam referenceSeam(std::int32_t q0, std::int32_t q1, std::int32_t q2, std::int32_t q3) {
  const float m = static_cast<float>(q0 + q1 + q2 + q3) * 0.25f;
  return {static_cast<std::int32_t>((3 * m + q0) * 0.25f),
          static_cast<std::int32_t>((m + q1) * 0.5f), static_cast<std::int32_t>((m + q2) * 0.5f),
          static_cast<std::int32_t>((3 * m + q3) * 0.25f)};
}

TEST(GrainSeamBlends, DrawTheRowsAndColumnsAcrossTheSeamTowardTheirMean) {
  const Plane start = plane(5, 6, 3);
  Plane rows = start;
  // The range is one item per column, as each item handles all four rows of its column. The column
  // blend below runs one item per row instead.
  runBody(grainPlaneWrapRowsKernel, {outImage(rows)}, 5, 1);
  Plane columns = start;
  runBody(grainPlaneWrapColumnsKernel, {outImage(columns)}, 6, 1);
  for (std::int32_t c = 0; c < 5; ++c) {
    // The expected values come from the untouched start: all four inputs must be read before the
    // first is overwritten in place.
    const Seam s = referenceSeam(start.at(0, c), start.at(1, c), start.at(4, c), start.at(5, c));
    EXPECT_EQ(rows.at(0, c), s.first) << c;
    EXPECT_EQ(rows.at(1, c), s.second) << c;
    EXPECT_EQ(rows.at(2, c), start.at(2, c)) << c;
    EXPECT_EQ(rows.at(4, c), s.secondLast) << c;
    EXPECT_EQ(rows.at(5, c), s.last) << c;
  }
  for (std::int32_t r = 0; r < 6; ++r) {
    const Seam s = referenceSeam(start.at(r, 0), start.at(r, 1), start.at(r, 3), start.at(r, 4));
    EXPECT_EQ(columns.at(r, 0), s.first) << r;
    EXPECT_EQ(columns.at(r, 1), s.second) << r;
    EXPECT_EQ(columns.at(r, 2), start.at(r, 2)) << r;
    EXPECT_EQ(columns.at(r, 3), s.secondLast) << r;
    EXPECT_EQ(columns.at(r, 4), s.last) << r;
  }
}

// Two rows: rows H - 2 and H - 1 are rows 0 and 1, written last; one row: left alone.
TEST(GrainSeamBlends, ShortPlanesKeepTheLastWriteOrStayAsTheyAre) {
  const Plane two = plane(3, 2, 4);
  Plane blended = two;
  runBody(grainPlaneWrapRowsKernel, {outImage(blended)}, 3, 1);
  for (std::int32_t c = 0; c < 3; ++c) {
    const Seam s = referenceSeam(two.at(0, c), two.at(1, c), two.at(0, c), two.at(1, c));
    // With two rows each row is written twice. Column 0 holds -28 and 9, so the mean is -9.5; row
    // 0 ends as -18, not the -14 of the first write, and row 1 as -4, not 0.
    EXPECT_EQ(blended.at(0, c), s.secondLast) << c;
    EXPECT_EQ(blended.at(1, c), s.last) << c;
  }
  const Plane one = plane(4, 1, 5);
  Plane same = one;
  runBody(grainPlaneWrapRowsKernel, {outImage(same)}, 4, 1);
  EXPECT_EQ(values(same), values(one));
  const Plane narrow = plane(1, 3, 6);
  Plane kept = narrow;
  runBody(grainPlaneWrapColumnsKernel, {outImage(kept)}, 3, 1);
  EXPECT_EQ(values(kept), values(narrow));
}

TEST(ImageCopy32, CopiesTheColumnsBothImagesHold) {
  const Plane source = plane(6, 3, 7);
  Plane target(4, 3);
  // The range follows the wider source, so columns 4 and 5 are visited although the target has no
  // place for them.
  runBody(imageCopy32Kernel, {inImage(source), outImage(target)}, 3, 6);
  for (std::int32_t r = 0; r < 3; ++r) {
    for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(target.at(r, c), source.at(r, c));
  }
}

}  // namespace
}  // namespace hx::kernels
