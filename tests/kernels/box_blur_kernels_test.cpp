// Copyright Quorvane. All rights reserved.
#include "kernels/box_blur_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <type_traits>
#include <vector>

#include "kernels/box_blur_pixels.h"
#include "support/kernel_harness.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using U8 = HostPixel<std::uint8_t>;
using U16 = HostPixel<std::uint16_t>;
using Channels = std::array<int, 4>;

// A value outside the channel type wraps silently, 256 becoming 0 in an 8-bit pixel, so the values
// of a plane must already fit the member's input format.
template <class Pixel>
Pixel pixelOf(const Channels& v) {
  Pixel p;
  for (int c = 0; c < 4; ++c) p.c[c] = static_cast<std::remove_cvref_t<decltype(p.c[c])>>(v[c]);
  return p;
}
template <class Pixel>
Channels channelsOf(const Pixel& p) {
  return {p.c[0], p.c[1], p.c[2], p.c[3]};
}

// The five members with their sample sizes and settings.
struct Member {
  const char* name;
  xKernelBody body;
  // blurPass picks the image types from these two flags and settingsFor picks the settings block
  // from perChannel; nothing checks them against the body, so they must be changed together with
  // it.
  bool in8;
  bool out8;
  bool perChannel;
};
constexpr Member k16{"16-bit", boxBlurRowsTransposed16Kernel, false, false, false};
constexpr Member k8{"8-bit", boxBlurRowsTransposed8Kernel, true, true, false};
constexpr Member k16B{"16-bit per channel", boxBlurRowsTransposed16BKernel, false, false, true};
constexpr Member k16C{"8-bit to 16-bit", boxBlurRowsTransposed16CKernel, true, false, true};
constexpr Member k8B{"16-bit to 8-bit", boxBlurRowsTransposed8BKernel, false, true, true};
constexpr Member kMembers[] = {k16, k8, k16B, k16C, k8B};

// What a call takes from either settings block; radius[0] serves the single-radius members.
struct Blur {
  std::array<float, 4> radius;
  // Compared on the 16-bit scale for 8-bit members too, where an 8-bit average of 4 counts as
  // 1024. At 0 the average is stored as it is.
  float threshold = 0.0f;
};
Blur allChannels(float radius, float threshold = 0.0f) {
  return Blur{{radius, radius, radius, radius}, threshold};
}

// Each kind of member drops what its block has no room for: a per-channel member ignores the
// threshold, a single-radius member ignores radius[1] to radius[3]. That lets one Blur be run
// through every member.
xKernelParam settingsFor(const Member& m, const Blur& blur, std::int32_t rowLength) {
  if (m.perChannel) {
    return bytesParam(BoxBlurPerChannelSettings{
        {blur.radius[0], blur.radius[1], blur.radius[2], blur.radius[3]}, rowLength});
  }
  return bytesParam(BoxBlurThresholdSettings{blur.radius[0], rowLength, blur.threshold});
}

// An image of channel values in the member's input format.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<Channels> values;  // row after row

  // There is no bounds check, and a column past the width lands in the next row.
  Channels& at(int r, int c) { return values[r * width + c]; }
  const Channels& at(int r, int c) const { return values[r * width + c]; }
};

Plane planeOf(int width, int height, const Channels& fill = {}) {
  return Plane{width, height, std::vector<Channels>(static_cast<std::size_t>(width) * height, fill)};
}

template <class Pixel>
HostImage<Pixel> imageOf(const Plane& p) {
  HostImage<Pixel> image(p.width, p.height);
  for (int r = 0; r < p.height; ++r) {
    for (int c = 0; c < p.width; ++c) image.at(r, c) = pixelOf<Pixel>(p.at(r, c));
  }
  return image;
}
template <class Pixel>
Plane planeOf(const HostImage<Pixel>& image) {
  Plane p = planeOf(image.width(), image.height());
  for (int r = 0; r < p.height; ++r) {
    for (int c = 0; c < p.width; ++c) p.at(r, c) = channelsOf(image.at(r, c));
  }
  return p;
}

// One call over every input row, into a transposed output of outWidth x outHeight.
template <class In, class Out>
Plane runPass(const Member& m, const Plane& input, const Blur& blur, std::int32_t rowLength,
              int outWidth, int outHeight) {
  const HostImage<In> in = imageOf<In>(input);
  HostImage<Out> out(outWidth, outHeight);
  // The 7s stay wherever the body writes nothing, and StaysInsideItsImages reads them back to find
  // the pixels a call left alone.
  out.fill(pixelOf<Out>({7, 7, 7, 7}));
  // The call spans the input rows and a single column, because the number of samples in a row
  // travels in the settings as rowLength.
  runBody(m.body, {inImage(in), outImage(out), settingsFor(m, blur, rowLength)}, input.height, 1);
  return planeOf(out);
}

Plane blurPass(const Member& m, const Plane& input, const Blur& blur, std::int32_t rowLength,
               int outWidth, int outHeight) {
  // The member with both flags set has to be taken first, since either of the next two tests would
  // also accept it and give one image the wrong pixel type.
  if (m.in8 && m.out8) return runPass<U8, U8>(m, input, blur, rowLength, outWidth, outHeight);
  if (m.in8) return runPass<U8, U16>(m, input, blur, rowLength, outWidth, outHeight);
  if (m.out8) return runPass<U16, U8>(m, input, blur, rowLength, outWidth, outHeight);
  return runPass<U16, U16>(m, input, blur, rowLength, outWidth, outHeight);
}

// A pass with the geometry callers use: the output is the input transposed.
Plane blurPass(const Member& m, const Plane& input, const Blur& blur) {
  // Sample k of input row l comes out at row k, column l, so an input 19 wide and 11 high needs an
  // output 11 wide and 19 high.
  return blurPass(m, input, blur, input.width, input.height, input.width);
}

// One input row whose four channels hold the same values, back as channel 0 of the column.
std::vector<int> blurRow(const Member& m, const std::vector<int>& row, const Blur& blur) {
  Plane input = planeOf(static_cast<int>(row.size()), 1);
  for (std::size_t k = 0; k < row.size(); ++k) input.values[k] = {row[k], row[k], row[k], row[k]};
  const Plane out = blurPass(m, input, blur);
  std::vector<int> column;
  for (int k = 0; k < out.height; ++k) {
    // This holds for a per-channel member only while its four radii are equal, so callers pass
    // blurs made by allChannels.
    EXPECT_EQ(out.at(k, 0), (Channels{out.at(k, 0)[0], out.at(k, 0)[0], out.at(k, 0)[0],
                                      out.at(k, 0)[0]}))
        << m.name << ": the four channels differ";
    column.push_back(out.at(k, 0)[0]);
  }
  return column;
}

TEST(BoxBlur, WorkedRows) {
  struct Case {
    const char* what;
    Member member;
    std::vector<int> row;
    Blur blur;
    std::vector<int> want;
  };
  // At radius 1.5 the window weighs 2 * 1.5 + 1 = 4: the 100 gives 100 / 4 = 25 up to one sample
  // away and half of that, 12.5, two away, which rounds to 13. At radius 4 the row {10, 30} is
  // read as five 10s and four 30s from its first position, 170 / 9 = 18.9, and as four and five
  // from its second, 190 / 9 = 21.1. The 8-bit threshold cases average 12 * 256 / 3 = 1024, which
  // reaches 1000, and 11 * 256 / 3 = 938.7, which does not.
  const Case cases[] = {
      {"radius 0 copies", k16, {5, 65535, 0, 1234}, allChannels(0), {5, 65535, 0, 1234}},
      {"radius 0 keeps 8-bit values", k8, {0, 1, 128, 255}, allChannels(0), {0, 1, 128, 255}},
      {"radius 1.5 weighs the outer samples by half", k16, {0, 0, 100, 0, 0}, allChannels(1.5f),
       {13, 25, 25, 25, 13}},
      {"a radius past the row repeats the ends", k16, {10, 30}, allChannels(4), {19, 21}},
      {"a negative radius is 0", k16, {10, 30, 50}, allChannels(-2.5f), {10, 30, 50}},
      {"an average of 100.5 rounds up, 100.25 down", k16, {100, 101, 100}, allChannels(0.5f),
       {100, 101, 100}},
      {"threshold: an average of 1000 is on", k16, {0, 0, 3000, 0, 0}, allChannels(1, 1000),
       {0, 65535, 65535, 65535, 0}},
      {"threshold: an average of 999 is off", k16, {0, 0, 2997, 0, 0}, allChannels(1, 1000),
       {0, 0, 0, 0, 0}},
      {"8-bit threshold compares 256 times the average", k8, {0, 12, 0}, allChannels(1, 1000),
       {255, 255, 255}},
      {"8-bit threshold, 938.7 is off", k8, {0, 11, 0}, allChannels(1, 1000), {0, 0, 0}},
      {"8-bit 255 averages 65280 and stores 255", k8, {255, 255, 255}, allChannels(2.5f),
       {255, 255, 255}},
      {"8-bit 1 stores 1", k8, {1, 1, 1}, allChannels(2.5f), {1, 1, 1}},
      {"8-bit to 16-bit", k16C, {0, 255, 0}, allChannels(0), {0, 65280, 0}},
      {"16-bit to 8-bit takes the high byte", k8B, {0, 0, 65535, 0, 0}, allChannels(1),
       {0, 85, 85, 85, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(blurRow(c.member, c.row, c.blur), c.want) << c.what;
}

// Per-channel radii (0, 1, 2, 3) blur channel 0 not at all and the others increasingly;
// a threshold does not exist for these members.
TEST(BoxBlur, PerChannelRadii) {
  Plane input = planeOf(7, 1);
  input.values[3] = {900, 900, 900, 900};
  const Plane out = blurPass(k16B, input, Blur{{0, 1, 2, 3}, 0});
  // Each channel spreads the 900 over 2 * radius + 1 samples: 900, 300, 180 and 128.6, stored as
  // 129. At radius 3 the window reaches the middle sample from all seven positions, so no zero is
  // left.
  const std::array<std::array<int, 7>, 4> want{{{0, 0, 0, 900, 0, 0, 0},
                                                {0, 0, 300, 300, 300, 0, 0},
                                                {0, 180, 180, 180, 180, 180, 0},
                                                {129, 129, 129, 129, 129, 129, 129}}};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 7; ++k) EXPECT_EQ(out.at(k, 0)[c], want[c][k]) << c << "," << k;
  }
}

// --- Whole images against a plain formula ----------------------------------------------

// The weighted window average of position k of a row, in double precision.
double referenceAverage(const std::vector<double>& x, int k, double radius) {
  // The row must hold at least one sample, or the clamp below would have an upper bound under its
  // lower one.
  const int last = static_cast<int>(x.size()) - 1;
  // Positions past either end read the end sample again, so the window keeps its full weight near
  // the borders and one divisor serves every position.
  const auto at = [&](long i) { return x[std::clamp<long>(i, 0, last)]; };
  // The cast gives the whole part only for radii of zero or more. A negative radius is not treated
  // as 0 here; WorkedRows covers that case with fixed numbers instead.
  const int r = static_cast<int>(radius);
  const double f = radius - r;
  // The fraction weighs the one sample beyond each side of the whole window: radius 2.3 gives 0.3
  // + 5 + 0.3 = 5.6, which is the divisor 2 * 2.3 + 1.
  double sum = f * (at(k - r - 1) + at(k + r + 1));
  for (int j = -r; j <= r; ++j) sum += at(k + j);
  return sum / (2 * radius + 1);
}

// The 16-bit value a member stores, before an 8-bit store takes its high byte.
int reference16(double average, float threshold) {
  // The unrounded average is compared, and equality counts as on: against 1000, an average of
  // 999.6 is off although it would round to 1000.
  if (threshold > 0) average = average < threshold ? 0 : 65535;
  return std::clamp(static_cast<int>(std::floor(average + 0.5)), 0, 65535);
}

Plane referencePass(const Member& m, const Plane& input, const Blur& blur) {
  Plane out = planeOf(input.height, input.width);
  for (int l = 0; l < input.height; ++l) {
    for (int c = 0; c < 4; ++c) {
      std::vector<double> x;
      // 8-bit samples are raised to the 16-bit scale by 256, not 257, so 255 becomes 65280 and its
      // high byte is 255 again.
      for (int k = 0; k < input.width; ++k) x.push_back(input.at(l, k)[c] * (m.in8 ? 256.0 : 1.0));
      const double radius = m.perChannel ? blur.radius[c] : blur.radius[0];
      for (int k = 0; k < input.width; ++k) {
        const int v = reference16(referenceAverage(x, k, radius), m.perChannel ? 0 : blur.threshold);
        // Taking the high byte cuts off and does not round: 511 is stored as 1.
        out.at(k, l)[c] = m.out8 ? v >> 8 : v;
      }
    }
  }
  return out;
}

// The generator is passed by reference so that successive planes differ. The standard leaves the
// distribution's algorithm open, so the values may vary between standard libraries and tests must
// compare with a computed reference, not with written-out numbers.
Plane randomPlane(int width, int height, bool eightBit, std::mt19937& random) {
  std::uniform_int_distribution<int> value(0, eightBit ? 255 : 65535);
  Plane p = planeOf(width, height);
  for (Channels& v : p.values) {
    for (int& c : v) c = value(random);
  }
  return p;
}

void expectNear(const Plane& got, const Plane& want, const char* what) {
  // The size checks leave this function before any pixel is indexed, as at() would read outside
  // the smaller plane. The calling test still goes on to its next comparison.
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  for (int r = 0; r < got.height; ++r) {
    for (int c = 0; c < got.width; ++c) {
      for (int k = 0; k < 4; ++k) {
        // Single against double precision may round a value the other way.
        ASSERT_NEAR(got.at(r, c)[k], want.at(r, c)[k], 1) << what << " at " << r << "," << c;
      }
    }
  }
}

TEST(BoxBlur, EveryMemberMatchesThePlainAverage) {
  // Radius 25 is wider than the 19-sample rows, so that window hangs over both ends at every
  // position. Single-radius members run the last blur with its first radius, 0.4, and per-channel
  // members run the second without its threshold.
  const Blur blurs[] = {allChannels(2.3f), allChannels(0.4f, 20000.0f), Blur{{0.4f, 1.0f, 3.7f, 25.0f}, 0}};
  std::mt19937 random(13);
  for (const Member& m : kMembers) {
    for (const Blur& blur : blurs) {
      const Plane input = randomPlane(19, 11, m.in8, random);
      expectNear(blurPass(m, input, blur), referencePass(m, input, blur), m.name);
    }
  }
}

// Two calls, as the mask blur queues them: the second reads the transposed result of the
// first and writes back in the image's own orientation, applying its threshold.
TEST(BoxBlur, TwoCallsBlurBothAxesInPlace) {
  std::mt19937 random(17);
  const Plane mask = randomPlane(13, 8, true, random);
  const Plane transposed = blurPass(k8, mask, allChannels(1.5f));
  const Plane back = blurPass(k8, transposed, allChannels(2.0f, 30000.0f));
  // The reference also runs as two passes, so it cuts the intermediate result to bytes at the same
  // point as the kernel does.
  const Plane want = referencePass(k8, referencePass(k8, mask, allChannels(1.5f)),
                                   allChannels(2.0f, 30000.0f));
  expectNear(back, want, "2-D");
  EXPECT_EQ(back.width, mask.width);
  EXPECT_EQ(back.height, mask.height);
}

TEST(BoxBlur, ConstantImageStaysConstant) {
  for (const Member& m : kMembers) {
    for (const float radius : {0.0f, 0.5f, 1.5f, 7.0f, 40.0f}) {
      // Different values in the four channels also show up a swap between channels that a grey
      // image would hide.
      const Channels value = m.in8 ? Channels{0, 1, 128, 255} : Channels{0, 1, 12345, 65535};
      const Plane out = blurPass(m, planeOf(9, 5, value), allChannels(radius));
      Channels want = value;
      if (m.in8 && !m.out8) {
        for (int& c : want) c *= 256;
      }
      if (!m.in8 && m.out8) {
        // 12345 becomes 48, the whole part of 12345 / 256.
        for (int& c : want) c >>= 8;
      }
      // The comparison is exact, because the weighted average of equal samples is that same value
      // at any radius.
      for (const Channels& v : out.values) ASSERT_EQ(v, want) << m.name << ", radius " << radius;
    }
  }
}

// Content away from the borders keeps its weight, up to half a step of rounding per pixel.
TEST(BoxBlur, BlurKeepsTheSum) {
  std::mt19937 random(19);
  Plane input = planeOf(40, 6);
  const Plane content = randomPlane(20, 6, false, random);
  for (int r = 0; r < 6; ++r) {
    // The content fills columns 10 to 29 of 40. Radius 6.5 reaches seven samples, less than the
    // ten empty ones on each side, so no weight is lost at an end or counted again by repeating
    // it.
    for (int c = 0; c < 20; ++c) input.at(r, 10 + c) = content.at(r, c);
  }
  const Plane out = blurPass(k16, input, allChannels(6.5f));
  for (int k = 0; k < 4; ++k) {
    double in = 0.0, blurred = 0.0;
    for (const Channels& v : input.values) in += v[k];
    for (const Channels& v : out.values) blurred += v[k];
    // 240 output pixels with at most half a step each allow a difference of 120.
    EXPECT_NEAR(blurred, in, 0.5 * out.values.size()) << k;
  }
}

TEST(BoxBlur, WrongSizedSettingsWriteNothing) {
  HostImage<U16> in(4, 3);
  in.fill(U16{{1, 2, 3, 4}});
  // Left unfilled, unlike the output in runPass, so that untouched() can tell whether a pixel was
  // written.
  HostImage<U16> out(3, 4);
  // One block serves both bodies below, so its size must stay different from that of either
  // settings type.
  const xKernelParam wrong = bytesParam(std::array<std::uint8_t, 16>{});
  runBody(boxBlurRowsTransposed16Kernel, {inImage(in), outImage(out), wrong}, 3, 1);
  runBody(boxBlurRowsTransposed16BKernel, {inImage(in), outImage(out), wrong}, 3, 1);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(out.untouched(r, c)) << r << "," << c;
  }
}

// rowLength and the output's size should match the input; where they do not, a call reads
// no more than its input row and writes only output pixels that exist.
TEST(BoxBlur, StaysInsideItsImages) {
  std::mt19937 random(23);
  const Plane input = randomPlane(5, 3, false, random);
  const Plane normal = blurPass(k16, input, allChannels(1.0f));
  // The settings claim rows of 9 samples and the output has room for them, but the input holds 5.
  // Matching the normal result in the first five rows shows that the end sample is repeated from
  // the real width.
  const Plane longRows = blurPass(k16, input, allChannels(1.0f), 9, 3, 9);
  for (int k = 0; k < 9; ++k) {
    for (int l = 0; l < 3; ++l) {
      EXPECT_EQ(longRows.at(k, l), (k < 5 ? normal.at(k, l) : Channels{7, 7, 7, 7})) << k << "," << l;
    }
  }
  // The output lacks a column for the third input row and rows for the last two samples. Those
  // samples still count: at radius 1, output row 2 averages samples 1 to 3.
  const Plane small = blurPass(k16, input, allChannels(1.0f), 5, 2, 3);
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; l < 2; ++l) EXPECT_EQ(small.at(k, l), normal.at(k, l)) << k << "," << l;
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
