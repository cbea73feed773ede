// Copyright Quorvane. All rights reserved.
#include "kernels/twofold_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/ycc_codec.h"
#include "support/kernel_harness.h"
#include "ycc_printing.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;
using Image = HostImage<YccPixel>;

// -- Running the bodies as the pipelines queue them ---------------------------------------

Image boxDown2(const Image& source, int width, int height) {
  Image target(width, height, kFormatYCC);
  runBody(yccBoxDown2Kernel, {inImage(source), outImage(target)}, height, width);
  return target;
}

Image twoPassDown2(const Image& source, int width, int height) {
  HostImage<Ycc4i> sums(width, source.height());
  runBody(yccRowSum3Kernel, {inImage(source), outImage(sums)}, source.height(), width);
  Image target(width, height, kFormatYCC);
  runBody(yccDownsample2Kernel, {inImage(sums), outImage(target)}, height, width);
  return target;
}

Image enlarge2(const Image& source, int width, int height) {
  Image target(width, height, kFormatYCC);
  HostImage<Ycc4i> enlargement(width, height + 4);
  runBody(yccUpsample2Stage1Kernel, {inImage(source), outImage(target), outImage(enlargement)},
          source.height() + 1, source.width());
  runBody(yccUpsample2Stage2Kernel, {inImage(enlargement), outImage(target)},
          source.height() + 1, width);
  return target;
}

// -- A plain reference: whole images of 64-bit values, exact integer rounding -------------

struct Value {
  std::int64_t y, cr, cb, a;
};

Value decode(const YccPixel& p) {
  const std::int64_t a15 = p.alphaSign & 0x7FFF;
  const std::int64_t magnitude = p.luma;
  return {(p.alphaSign & 0x8000) ? -magnitude : magnitude, p.cr, p.cb, 2 * a15 + (a15 & 1)};
}

YccPixel encode(const Value& v) {
  const std::int64_t magnitude = v.y < 0 ? -v.y : v.y;
  const std::int64_t alpha = (v.a >> 1) & 0x7FFF;  // floor of a / 2, low 15 bits
  return YccPixel{static_cast<std::uint16_t>(magnitude & 0xFFFF),
                  static_cast<std::uint16_t>(alpha | (v.y < 0 ? 0x8000 : 0)),
                  static_cast<std::int16_t>(v.cr & 0xFFFF), static_cast<std::int16_t>(v.cb & 0xFFFF)};
}

template <class F>
Value each(const Value& v, F f) {
  return {f(v.y), f(v.cr), f(v.cb), f(v.a)};
}
Value add(const Value& l, const Value& r) { return {l.y + r.y, l.cr + r.cr, l.cb + r.cb, l.a + r.a}; }
Value times(std::int64_t k, const Value& v) {
  return each(v, [k](std::int64_t x) { return k * x; });
}
// C++ integer division truncates toward zero, as the kernels do.
Value over(const Value& v, std::int64_t k) {
  return each(v, [k](std::int64_t x) { return x / k; });
}
// trunc(s / 9 + 1/2) = trunc((2 s + 9) / 18), exactly; the kernels' single-precision
// steps land on the same integers for every sum of nine 16-bit values.
Value ninthRounded(const Value& s) {
  return each(s, [](std::int64_t x) { return (2 * x + 9) / 18; });
}

using Grid = std::vector<std::vector<Value>>;  // [row][column]

Grid decodeAll(const Image& image) {
  Grid grid(image.height(), std::vector<Value>(image.width()));
  for (int r = 0; r < image.height(); ++r) {
    for (int c = 0; c < image.width(); ++c) grid[r][c] = decode(image.at(r, c));
  }
  return grid;
}

int clampIndex(int k, int size) { return std::clamp(k, 0, size - 1); }

// 3 x 3 box mean at every second pixel, borders repeating the edge; the row 2g can be one
// past the last row, and counts as the last row then.
Grid referenceBoxDown2(const Grid& p, int width, int height) {
  const int h = static_cast<int>(p.size());
  const int w = static_cast<int>(p[0].size());
  Grid out(height, std::vector<Value>(width));
  for (int g = 0; g < height; ++g) {
    const int centre = std::min(2 * g, h - 1);
    const int rows[3] = {clampIndex(centre - 1, h), centre, clampIndex(2 * g + 1, h)};
    for (int i = 0; i < width; ++i) {
      const int columns[3] = {clampIndex(2 * i - 1, w), 2 * i, clampIndex(2 * i + 1, w)};
      Value s{0, 0, 0, 0};
      for (int r : rows) {
        for (int c : columns) s = add(s, p[r][c]);
      }
      out[g][i] = ninthRounded(s);
    }
  }
  return out;
}

// The same mean with mirrored borders: a missing neighbour is the pixel on the other side
// of the centre; the last destination row always takes row 2g - 1 in place of 2g + 1.
Grid referenceTwoPassDown2(const Grid& p, int width, int height) {
  const int h = static_cast<int>(p.size());
  const int w = static_cast<int>(p[0].size());
  Grid sums(h, std::vector<Value>(width));
  for (int r = 0; r < h; ++r) {
    for (int i = 0; i < width; ++i) {
      const int c = 2 * i;
      const int left = c >= 1 ? c - 1 : c;
      const int right = c + 1 < w ? c + 1 : left;
      sums[r][i] = add(add(p[r][left], p[r][c]), p[r][right]);
    }
  }
  Grid out(height, std::vector<Value>(width));
  for (int g = 0; g < height; ++g) {
    int rows[3];
    if (g == 0) {
      rows[0] = 1, rows[1] = 0, rows[2] = 0;
    } else if (g == height - 1) {
      rows[0] = 2 * g - 1, rows[1] = 2 * g - 1, rows[2] = std::min(2 * g, h - 1);
    } else {
      rows[0] = 2 * g - 1, rows[1] = 2 * g, rows[2] = 2 * g + 1;
    }
    for (int i = 0; i < width; ++i) {
      out[g][i] = ninthRounded(add(add(sums[rows[0]][i], sums[rows[1]][i]), sums[rows[2]][i]));
    }
  }
  return out;
}

// Doubling with the taps (-1, 9, 9, -1) / 16: first every source row to 64 times the
// doubled row, then down the columns; even rows and columns copy the source.
Grid referenceEnlarge2(const Grid& p, int width, int height) {
  const int h = static_cast<int>(p.size());
  const int w = static_cast<int>(p[0].size());
  Grid wide(h, std::vector<Value>(width));  // 64 x the horizontally doubled rows
  for (int r = 0; r < h; ++r) {
    for (int x = 0; x < width; ++x) {
      const int i = x / 2;
      if (x % 2 == 0) {
        wide[r][x] = times(64, p[r][i]);
      } else if (i >= 1 && i + 2 < w) {
        const Value inner = times(9, add(p[r][i], p[r][i + 1]));
        wide[r][x] = times(4, add(inner, times(-1, add(p[r][i - 1], p[r][i + 2]))));
      } else if (i + 1 < w) {
        wide[r][x] = over(add(times(64, p[r][i]), times(64, p[r][i + 1])), 2);
      } else {
        wide[r][x] = times(64, p[r][i]);
      }
    }
  }
  Grid out(height, std::vector<Value>(width));
  for (int y = 0; y < height; ++y) {
    const int r = y / 2;
    for (int x = 0; x < width; ++x) {
      if (y % 2 == 0) {
        out[y][x] = over(wide[r][x], 64);
      } else if (y == height - 1) {
        out[y][x] = over(wide[r][x], 64);
      } else {
        const Value& a = wide[r == 0 ? r : r - 1][x];
        const Value& b = wide[r][x];
        const Value& c = wide[r + 1][x];
        const Value& d = wide[y >= height - 3 ? r + 1 : r + 2][x];
        out[y][x] = over(add(times(9, add(b, c)), times(-1, add(a, d))), 1024);
      }
    }
  }
  return out;
}

// -- Comparing ----------------------------------------------------------------------------

void expectImage(const Image& got, const Grid& want, const std::string& what) {
  ASSERT_EQ(got.height(), static_cast<int>(want.size())) << what;
  for (int r = 0; r < got.height(); ++r) {
    for (int c = 0; c < got.width(); ++c) {
      const YccPixel expected = encode(want[r][c]);
      ASSERT_EQ(got.at(r, c), expected) << what << " at (" << r << ", " << c << ")";
    }
  }
}

// Full-range words: luma of either sign (a negative zero included), any differences, any
// alpha.
Image generated(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  Image image(width, height, kFormatYCC);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const std::uint32_t bits = random();
      image.at(r, c) = YccPixel{static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(bits >> 16),
                                static_cast<std::int16_t>(random()), static_cast<std::int16_t>(random())};
    }
  }
  return image;
}

Image constant(int width, int height, const YccPixel& p) {
  Image image(width, height, kFormatYCC);
  image.fill(p);
  return image;
}

struct Size {
  int width, height;
};

// Reduction destinations as the pyramid sizes them: half the width rounded half up, the
// height plus one halved.
Size halved(Size s) { return {static_cast<int>(s.width * 0.5f + 0.5f), static_cast<int>(s.height * 0.5f + 1.0f)}; }

// The wide ones run the vectorised inner loops, their remainders and both borders.
const Size kSources[] = {{1, 1},  {2, 1},  {1, 2},   {2, 2},  {3, 3},  {4, 5},
                         {7, 6},  {8, 9},  {13, 11}, {16, 4}, {67, 5}, {130, 3}};

std::string sizeText(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

using Run = Image (*)(const Image&, int, int);
using Reference = Grid (*)(const Grid&, int, int);

// The body against the reference on a generated image of every source size, for each
// destination size `destinations` gives.
template <class Destinations>
void expectReferenceResults(const char* what, Run run, Reference reference, int minHeight,
                            std::uint32_t seed, Destinations destinations) {
  for (const Size s : kSources) {
    if (s.height < minHeight) continue;
    const Image source = generated(s.width, s.height, seed++);
    for (const Size d : destinations(s)) {
      expectImage(run(source, d.width, d.height), reference(decodeAll(source), d.width, d.height),
                  std::string(what) + " " + sizeText(s) + " to " + sizeText(d));
    }
  }
}

// Reductions as the pyramid sizes them, and to exactly half where that is smaller.
TEST(TwofoldOracle, BoxDown2) {
  expectReferenceResults("box", boxDown2, referenceBoxDown2, 1, 1, [](Size s) {
    return std::vector{halved(s), Size{std::max(1, s.width / 2), std::max(1, s.height / 2)}};
  });
}

// The vertical pass needs two row sums.
TEST(TwofoldOracle, TwoPassDown2) {
  expectReferenceResults("two-pass", twoPassDown2, referenceTwoPassDown2, 2, 100, [](Size s) {
    return std::vector{halved(s), Size{std::max(1, s.width / 2), s.height / 2}};
  });
}

// Enlargements to twice the size and to less, as far as one row or column short.
TEST(TwofoldOracle, Enlarge2) {
  expectReferenceResults("enlarge", enlarge2, referenceEnlarge2, 1, 200, [](Size s) {
    return std::vector{Size{2 * s.width, 2 * s.height}, Size{2 * s.width - 1, 2 * s.height - 1},
                       Size{2 * s.width, std::max(1, 2 * s.height - 2)}};
  });
}

// -- Cases worth naming -------------------------------------------------------------------

constexpr std::uint16_t kNegative = 0x8000;

TEST(TwofoldConstant, EnlargementReproducesAnyConstant) {
  const YccPixel pixels[] = {
      {43983, 0x7FFF, 7, 7},
      {10, kNegative | 0x1234, -10, -7576},
      {65535, kNegative, -32768, 32767},
  };
  for (const YccPixel& p : pixels) {
    const Image out = enlarge2(constant(5, 4, p), 10, 8);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 10; ++c) ASSERT_EQ(out.at(r, c), p) << r << "," << c;
    }
  }
}

// Non-negative constants come back unchanged; negative ones one step nearer zero, since
// -9.5 truncates to -9.
TEST(TwofoldConstant, ReductionsMoveNegativeConstantsTowardZero) {
  struct Case {
    YccPixel in, out;
  };
  const Case cases[] = {
      {{43983, 0x7FFF, 7, 7}, {43983, 0x7FFF, 7, 7}},
      {{0, 0x2AAB, 22479, 0}, {0, 0x2AAB, 22479, 0}},
      {{10, kNegative | 0x1234, -10, -7576}, {9, kNegative | 0x1234, -9, -7575}},
  };
  for (const auto& c : cases) {
    for (const auto& [name, out] :
         {std::pair{"box", boxDown2(constant(6, 5, c.in), 3, 3)},
          std::pair{"two-pass", twoPassDown2(constant(6, 5, c.in), 3, 3)}}) {
      for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
          ASSERT_EQ(out.at(r, col), c.out) << name << " " << c.in << " at " << r << "," << col;
        }
      }
    }
  }
}

// At the top-left corner the taps are rows 0, 0, 1 by columns 0, 0, 1.
TEST(TwofoldReduction, CornerWeights) {
  struct Case {
    const char* what;
    std::int16_t p00, p01, p10, p11;
    std::uint16_t luma, alphaSign;
  };
  const Case cases[] = {
      {"the corner counts four times", 900, 0, 0, 0, 400, 0},
      // 4 x -5 + 2 x -5 + 2 x -5 - 1 = -41: trunc(-4.5556 + 0.5) = -4.
      {"a sum of -41", -5, -5, -5, -1, 4, kNegative},
  };
  for (const auto& c : cases) {
    Image source(2, 2, kFormatYCC);
    const auto luma = [](std::int16_t y) {
      return YccPixel{static_cast<std::uint16_t>(y < 0 ? -y : y),
                      static_cast<std::uint16_t>(y < 0 ? kNegative : 0), 0, 0};
    };
    source.at(0, 0) = luma(c.p00);
    source.at(0, 1) = luma(c.p01);
    source.at(1, 0) = luma(c.p10);
    source.at(1, 1) = luma(c.p11);
    const YccPixel want{c.luma, c.alphaSign, 0, 0};
    EXPECT_EQ(boxDown2(source, 1, 1).at(0, 0), want) << c.what;
    EXPECT_EQ(twoPassDown2(source, 1, 1).at(0, 0), want) << c.what;
  }
}

TEST(TwofoldReduction, OnePixelGivesItself) {
  const YccPixel p{12345, 0x4321, 200, 300};  // non-negative: a negative one moves toward zero
  const Image out = boxDown2(constant(1, 1, p), 1, 1);
  EXPECT_EQ(out.at(0, 0), p);
}

TEST(TwofoldReduction, VerticalPassWithoutTwoRowSumsWritesNothing) {
  const Image out = twoPassDown2(constant(4, 1, YccPixel{100, 0, 0, 0}), 2, 1);
  EXPECT_TRUE(out.untouched(0, 0));
  EXPECT_TRUE(out.untouched(0, 1));
}

// Rows of lumas enlarged to rows of twice the length, and the row below, which repeats
// the row above it.
TEST(TwofoldEnlargement, Rows) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> row;
    std::vector<std::int32_t> want;  // signed lumas
  };
  const Case cases[] = {
      {"two pixels", {100, 201}, {100, 150, 201, 201}},
      {"four pixels", {1000, 2000, 3001, 5000},
       {1000, 1500, 2000, (9 * (2000 + 3001) - 1000 - 5000) / 16, 3001, 4000, 5000, 5000}},
      {"overshoot is not clamped", {0, 40000, 40000, 40000},
       {0, 20000, 40000, 42500, 40000, 40000, 40000, 40000}},
  };
  for (const auto& c : cases) {
    const int w = static_cast<int>(c.row.size());
    Image source(w, 1, kFormatYCC);
    for (int i = 0; i < w; ++i) source.at(0, i) = YccPixel{c.row[i], 0, 0, 0};
    const Image out = enlarge2(source, 2 * w, 2);
    for (int r = 0; r < 2; ++r) {
      for (int x = 0; x < 2 * w; ++x) {
        EXPECT_EQ(decode(out.at(r, x)).y, c.want[x]) << c.what << " row " << r << " column " << x;
      }
    }
  }
}

// Interpolated values are truncated toward zero, not floored.
TEST(TwofoldEnlargement, NegativeValuesTruncateTowardZero) {
  Image source(4, 1, kFormatYCC);
  const std::int16_t cr[] = {-3, 10, -7, 4};
  for (int i = 0; i < 4; ++i) source.at(0, i) = YccPixel{0, 0, 0, cr[i]};
  const Image out = enlarge2(source, 8, 2);
  // (-3 + 10) / 2 = 3; (9 x 3 + 3 - 4) / 16 = 1; (-7 + 4) / 2 = -1.
  const std::int16_t want[] = {-3, 3, 10, 1, -7, -1, 4, 4};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(out.at(0, x).cb, want[x]) << x;
}

TEST(TwofoldEnlargement, NegativeZeroLosesItsSign) {
  const Image out = enlarge2(constant(1, 1, YccPixel{0, kNegative | 5, 0, 0}), 2, 2);
  for (int x = 0; x < 2; ++x) EXPECT_EQ(out.at(0, x), (YccPixel{0, 5, 0, 0})) << x;
}

}  // namespace
}  // namespace parallelsdk::kernels
