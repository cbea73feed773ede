// Copyright Quorvane. All rights reserved.
#include "kernels/resample_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernels/resample_pixels.h"
#include "kernels/ycc_codec.h"
#include "resample_test_support.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::ChainSize;
using qv::test::chainName;
using qv::test::Filter;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::kChainSizes;
using qv::test::outImage;
using qv::test::Plane;
using qv::test::runBody;
using qv::test::runChain;

// Chroma and alpha stay 0, so channel 0 of the filtered result holds the luma samples' filtered
// value and can be compared like a gray sample.
YccPixel lumaOnly(std::int32_t y) { return packYcc(y, 0, 0, 0); }

// -- The filters, one row across ----------------------------------------------------------

TEST(ResampleAcross, WorkedExamples) {
  struct Case {
    const char* what;
    xKernelBody body;
    bool ycc;  // the samples are YCC lumas (channel 0 of the result), else bytes
    std::vector<int> samples;
    std::vector<float> want;
  };
  // The two list lengths set the scale s = samples / wants, and destination i starts at position s
  // x i. In the first case s = 4 / 8 = 0.5: destination 5 sits at 2.5 and gives (200 + 1000) / 2 =
  // 600, while destination 7 sits at 3.5, where both neighbours are sample 3. In "area 3 to 2" s =
  // 1.5, so destination 0 is (30 + 60 x 0.5) / 1.5 = 40. For "cubic halfway", destination 1 reads
  // taps 10, 10, 200, 30 and gives -1.25 + 6.25 + 125 - 3.75 = 126.25.
  const Case cases[] = {
      {"linear 4 to 8, the last position clamps to sample 3",
       yccLinearToFloatKernel,
       true,
       {0, 100, 200, 1000},
       {0, 50, 100, 150, 200, 600, 1000, 1000}},
      {"area 6 to 3: pairs",
       areaDownscaleMonoKernel,
       false,
       {10, 20, 30, 50, 70, 90},
       {15, 40, 80}},
      {"area 6 to 3 from YCC",
       yccAreaDownscaleKernel,
       true,
       {10, 20, 30, 50, 70, 90},
       {15, 40, 80}},
      // Destination 1 covers [4, 8) but visits samples 3, 4, 5 only.
      {"area 8 to 2: three samples visited",
       areaDownscaleMonoKernel,
       false,
       {10, 20, 30, 200, 40, 60, 250, 250},
       {20, 50}},
      {"area 3 to 2: partial coverage", areaDownscaleMonoKernel, false, {30, 60, 90}, {40, 80}},
      {"cubic at integer positions returns the samples",
       resample4Tap8Kernel,
       false,
       {10, 200, 30, 40},
       {10, 200, 30, 40}},
      // Halfway the weights are -0.125, 0.625, 0.625, -0.125 over clamped taps.
      {"cubic halfway",
       resample4Tap8Kernel,
       false,
       {10, 200, 30, 40},
       {10, 126.25f, 200, 137.5f, 30, 13.75f, 40, 41.25f}},
      {"cubic overshoots a step on both sides",
       resample4Tap8Kernel,
       false,
       {0, 0, 255, 255},
       {0, -31.875f, 0, 127.5f, 255, 286.875f, 255, 255}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.samples.size());
    // The length of want is the destination width, so adding or dropping an expected value changes
    // the scale and with it the other results of the case.
    const int width = static_cast<int>(c.want.size());
    std::vector<float> got(static_cast<std::size_t>(width));
    // The image element types must match what the body reads and writes: YccPixel to Float4 for
    // the YCC bodies, bytes to float for the gray ones. The flag has to agree with the body chosen
    // in the table.
    if (c.ycc) {
      HostImage<YccPixel> source(n, 1);
      for (int i = 0; i < n; ++i) source.at(0, i) = lumaOnly(c.samples[i]);
      HostImage<Float4> target(width, 1);
      runBody(c.body, {inImage(source), outImage(target)}, 1, width);
      for (int i = 0; i < width; ++i) got[i] = target.at(0, i).c[0];
    } else {
      HostImage<std::uint8_t> source(n, 1);
      // The cast keeps the low 8 bits, so samples of the byte cases must lie in 0..255.
      for (int i = 0; i < n; ++i) source.at(0, i) = static_cast<std::uint8_t>(c.samples[i]);
      HostImage<float> target(width, 1);
      runBody(c.body, {inImage(source), outImage(target)}, 1, width);
      for (int i = 0; i < width; ++i) got[i] = target.at(0, i);
    }
    // EXPECT_FLOAT_EQ allows a few units in the last place, since weights such as 1 / 1.5 are not
    // exact in single precision.
    for (int i = 0; i < width; ++i)
      EXPECT_FLOAT_EQ(got[i], c.want[i]) << c.what << ", sample " << i;
  }
}

// A YCC pixel becomes (Y, Cr, Cb, 16-bit alpha), the alpha's 15 bits widened by repeating
// the lowest.
TEST(ResampleAcross, YccChannelsAndAlpha) {
  // Width 2 to 2 gives s = 1, so the positions fall on samples 0 and 1 and the second neighbour
  // has weight 0. The result is then the unpacked pixel itself, which is why the comparison below
  // can be exact. The lumas -1200 and 43983 together need more range than a signed 16-bit value
  // has.
  HostImage<YccPixel> source(2, 1);
  source.at(0, 0) = packYcc(-1200, -22472, 22479, 32767);
  source.at(0, 1) = packYcc(43983, 7, -7, 1);
  HostImage<Float4> target(2, 1);
  runBody(yccLinearToFloatKernel, {inImage(source), outImage(target)}, 1, 2);
  // Alpha 32767 widens to 65534 | 1 = 65535, and alpha 1 to 2 | 1 = 3.
  const std::array<std::array<float, 4>, 2> want{
      {{-1200, -22472, 22479, 65535}, {43983, 7, -7, 3}}};
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(target.at(0, i).c[k], want[i][k]) << i << "," << k;
  }
}

// -- What the passes down store ----------------------------------------------------------

// One intermediate value through a pass down at an unchanged height.
template <class Out, class In>
Out downOne(xKernelBody body, const In& value) {
  // With one source row and one destination row the position is 0 and the filters return the
  // sample itself: the cubic weights at distances 1 and 2 are 0, and area coverage is 1. What
  // comes back therefore shows the store step alone. Callers name Out, and In is deduced from the
  // value.
  HostImage<In> source(1, 1);
  source.at(0, 0) = value;
  HostImage<Out> target(1, 1);
  runBody(body, {inImage(source), outImage(target)}, 1, 1);
  return target.at(0, 0);
}

// Float plane to bytes: rounded, and saturated rather than wrapped.
TEST(ResampleDown, GrayStores) {
  struct Case {
    const char* what;
    xKernelBody body;
    float value;
    int want;
  };
  // The area store needs values past 255 as well, although averaging bytes cannot produce them:
  // kGrayChains puts a cubic pass across before an area pass down, and the cubic one overshoots.
  const Case cases[] = {
      {"cubic overshoot 286.875 saturates to 255 (its low 8 bits would be 31)",
       resample4TapFloatKernel, 286.875f, 255},
      {"cubic undershoot saturates to 0", resample4TapFloatKernel, -31.875f, 0},
      {"cubic rounds half up", resample4TapFloatKernel, 127.5f, 128},
      {"cubic rounds down below one half", resample4TapFloatKernel, 254.4f, 254},
      {"area rounds half up", areaDownscaleGray8Kernel, 10.5f, 11},
      {"area 255 stays 255", areaDownscaleGray8Kernel, 255.0f, 255},
      {"area past 255 saturates", areaDownscaleGray8Kernel, 300.0f, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(downOne<std::uint8_t>(c.body, c.value), c.want) << c.what;
}

TEST(ResampleDown, RgbStores) {
  struct Case {
    const char* what;
    xKernelBody body;
    Float4 value;
    std::array<int, 3> want;
  };
  // The value 17091.6 separates the two rules with one input: linear truncates it to 17091, area
  // takes trunc(17092.1) = 17092, and the two lumas decode to different bytes. In the red case
  // area filtering stores the Cb of -7547 as trunc(-7546.5) = -7546, and the bytes must still come
  // out as pure red.
  const Case cases[] = {
      {"linear: YCC white", yccLinearToRgb8Kernel, {{43983, 7, 7, 0}}, {255, 255, 255}},
      {"area: YCC white", yccAreaDownscaleRgb8Kernel, {{43983, 7, 7, 0}}, {255, 255, 255}},
      // Luma 17091 decodes to 16-bit 25471 (99.496 codes, nearest 99), 17092 to 25473
      // (99.504 codes, nearest 100).
      {"linear truncates the luma", yccLinearToRgb8Kernel, {{17091.6f, 0, 0, 0}}, {99, 99, 99}},
      {"area rounds the luma", yccAreaDownscaleRgb8Kernel, {{17091.6f, 0, 0, 0}}, {100, 100, 100}},
      {"negative luma decodes to black", yccLinearToRgb8Kernel, {{-43983, 0, 0, 0}}, {0, 0, 0}},
      {"luma 65536 keeps its low 16 bits: black",
       yccLinearToRgb8Kernel,
       {{65536, 0, 0, 0}},
       {0, 0, 0}},
      {"8-bit red", yccAreaDownscaleRgb8Kernel, {{13108, 22392, -7547, 0}}, {255, 0, 0}},
      {"alpha is not used", yccLinearToRgb8Kernel, {{0, 0, 0, 65535}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Rgb8Pixel got = downOne<Rgb8Pixel>(c.body, c.value);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got.c[k], c.want[k]) << c.what << ", byte " << k;
  }
}

// Four floats on a 0..65535 scale to bytes, >> 8.
TEST(ResampleDown, MaskStores) {
  struct Case {
    const char* what;
    xKernelBody body;
    Float4 value;
    std::array<int, 4> want;
  };
  // The inputs sit next to multiples of 256, where the rounding rule decides the byte. Area turns
  // 255.5 into 256, and 256 >> 8 is 1; linear turns 255.9 into 255, and 255 >> 8 is 0. Linear also
  // keeps 32767.5 at 32767, giving 127, where rounding would reach 32768 and give 128.
  const Case cases[] = {
      {"area rounds", areaResampleRgba8Kernel, {{65535, 32767.4f, 0, 255.5f}}, {255, 127, 0, 1}},
      {"linear truncates",
       linearResampleRgba8Kernel,
       {{65535, 255.9f, 256, 32767.5f}},
       {255, 0, 1, 127}},
  };
  for (const Case& c : cases) {
    const Byte4 got = downOne<Byte4>(c.body, c.value);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got.c[k], c.want[k]) << c.what << ", byte " << k;
  }
}

// -- The byte gather ---------------------------------------------------------------------

TEST(StridedGather, ReadsEveryStrideThByteFromTheDataPointer) {
  HostImage<std::uint8_t> image(16, 1);
  // Each byte is 100 plus its offset, so a gathered value tells directly which offset was read.
  for (int c = 0; c < 16; ++c) image.at(0, c) = static_cast<std::uint8_t>(100 + c);
  struct Case {
    const char* what;
    int rows, columns;
    xKernelParam settings;
    std::vector<int> want;
  };
  // Elements are numbered row by row, and element m reads offset m x stride. With 2 x 2 elements
  // and stride 5 the last one is element 3 at offset 15, the final byte of the image. With stride
  // 0 each element reads offset 0.
  const Case cases[] = {
      {"stride 3 over 4 rows", 4, 1, qv::test::bytesParam(GatherSettings{3}), {100, 103, 106, 109}},
      {"2 rows of 2 columns are elements 0 to 3",
       2,
       2,
       qv::test::bytesParam(GatherSettings{5}),
       {100, 105, 110, 115}},
      {"a settings block of another size leaves the stride 0",
       3,
       1,
       qv::test::bytesParam(std::int64_t{3}),
       {100, 100, 100}},
  };
  for (const Case& c : cases) {
    // The buffer is longer than any case's element count and starts out filled with the marker, so
    // the loop below also notices writes past the last element.
    std::vector<std::uint8_t> bytes(8, qv::test::kUntouched);
    runBody(stridedGatherKernel, {inImage(image), qv::test::outBuffer(bytes), c.settings},
            c.rows, c.columns);
    for (std::size_t m = 0; m < bytes.size(); ++m) {
      const int want = m < c.want.size() ? c.want[m] : qv::test::kUntouched;
      EXPECT_EQ(bytes[m], want) << c.what << ", byte " << m;
    }
  }
}

// -- Whole chains against the reference ---------------------------------------------------

// A pass across and a pass down with the filters they apply.
struct Chain {
  // The filters select the reference and the bodies select the kernels. Nothing ties the two
  // together, so a row that names the wrong filter compares a kernel with another filter's result.
  Filter across;
  Filter down;
  xKernelBody acrossBody;
  xKernelBody downBody;
};
// The gray passes across all write float and the gray passes down all read it, so the filters can
// be mixed freely. The table holds the four pairings of cubic and area.
constexpr Chain kGrayChains[] = {
    {Filter::kCubic, Filter::kCubic, resample4Tap8Kernel, resample4TapFloatKernel},
    {Filter::kArea, Filter::kArea, areaDownscaleMonoKernel, areaDownscaleGray8Kernel},
    {Filter::kCubic, Filter::kArea, resample4Tap8Kernel, areaDownscaleGray8Kernel},
    {Filter::kArea, Filter::kCubic, areaDownscaleMonoKernel, resample4TapFloatKernel},
};

// These passes meet in a Float4 intermediate instead, which carries alpha as a fourth channel as
// far as the pass down.
constexpr Chain kYccChains[] = {
    {Filter::kLinear, Filter::kLinear, yccLinearToFloatKernel, yccLinearToRgb8Kernel},
    {Filter::kArea, Filter::kArea, yccAreaDownscaleKernel, yccAreaDownscaleRgb8Kernel},
    {Filter::kArea, Filter::kLinear, yccAreaDownscaleKernel, yccLinearToRgb8Kernel},
    {Filter::kLinear, Filter::kArea, yccLinearToFloatKernel, yccAreaDownscaleRgb8Kernel},
};

// Compares one channel of a kernel's intermediate with its reference plane. ASSERT_NEAR returns
// from this helper alone, so after a mismatch the calling test still goes on to check the target.
template <class Pixel>
void expectIntermediate(const HostImage<Pixel>& between, const Plane& want, int channel,
                        const std::string& what) {
  for (int r = 0; r < want.height; ++r) {
    for (int c = 0; c < want.width; ++c) {
      float got;
      // The size tells a plain float pixel from a Float4. The branch must be constexpr, because a
      // float has no member c and the unused branch would not compile. For float pixels the
      // channel is ignored.
      if constexpr (sizeof(Pixel) == sizeof(float)) {
        got = between.at(r, c);
      } else {
        got = between.at(r, c).c[channel];
      }
      // The kernel sums in single precision and the reference in double, so the tolerance grows
      // with the value: about 0.001 at 255 and about 0.045 at a luma of 43983.
      ASSERT_NEAR(got, want.at(r, c), 1e-3 + 1e-6 * std::fabs(want.at(r, c)))
          << what << ", intermediate " << r << "," << c << " channel " << channel;
    }
  }
}

TEST(ResampleChain, GrayMatchesTheReference) {
  // One seeded generator serves all sizes, so the images repeat from run to run, but adding or
  // reordering sizes changes the images of those that follow.
  auto random = qv::test::testRandom();
  for (const ChainSize& size : kChainSizes) {
    HostImage<std::uint8_t> source(size.sourceWidth, size.sourceHeight);
    Plane plane{size.sourceWidth, size.sourceHeight, {}};
    for (int r = 0; r < size.sourceHeight; ++r) {
      for (int c = 0; c < size.sourceWidth; ++c) {
        source.at(r, c) = static_cast<std::uint8_t>(random());
        // The plane starts empty and is filled by appending, so rows must stay the outer loop to
        // match the row-major indexing of Plane::at.
        plane.v.push_back(source.at(r, c));
      }
    }
    for (const Chain& chain : kGrayChains) {
      const std::string what = chainName(chain.across, chain.down, size);
      HostImage<std::uint8_t> target(size.width, size.height);
      const HostImage<float> between =
          runChain<float>(chain.acrossBody, chain.downBody, source, target);
      const Plane across = qv::test::referenceAcross(plane, size.width, chain.across);
      expectIntermediate(between, across, 0, what);
      // The reference pass down starts from the reference intermediate, not the kernel's, so the
      // kernel's rounding does not leak into the expected values.
      const Plane down = qv::test::referenceDown(across, size.height, chain.down);
      for (int r = 0; r < size.height; ++r) {
        for (int c = 0; c < size.width; ++c) {
          const double v = down.at(r, c);
          // Near a rounding step either integer may be right. A cubic value of 99.4999 becomes
          // 99.9999 after adding 0.5, within the margin of 100, so the kernel could store 99 or
          // 100 and the pixel is skipped.
          if (qv::test::nearIntegerStep(v, chain.down)) continue;
          // Cubic results can leave the byte range: -31.875 becomes -31 and is clamped to 0,
          // matching the saturating store.
          const auto want =
              std::clamp<std::int64_t>(qv::test::referenceInteger(v, chain.down), 0, 255);
          EXPECT_EQ(target.at(r, c), want) << what << ", pixel " << r << "," << c << ": " << v;
        }
      }
    }
  }
}

TEST(ResampleChain, YccToRgbMatchesTheReference) {
  auto random = qv::test::testRandom();
  for (const ChainSize& size : kChainSizes) {
    const auto source = qv::test::randomYccImage(size.sourceWidth, size.sourceHeight, random);
    for (const Chain& chain : kYccChains) {
      const std::string what = chainName(chain.across, chain.down, size);
      HostImage<Rgb8Pixel> target(size.width, size.height);
      const HostImage<Float4> between =
          runChain<Float4>(chain.acrossBody, chain.downBody, source.image, target);
      // Alpha is compared in the intermediate only, since the RGB target has no place for it;
      // hence four channels across but three planes down.
      std::array<Plane, 3> down;
      for (int k = 0; k < 4; ++k) {
        const Plane across = qv::test::referenceAcross(source.planes[k], size.width, chain.across);
        expectIntermediate(between, across, k, what);
        if (k < 3) down[k] = qv::test::referenceDown(across, size.height, chain.down);
      }
      for (int r = 0; r < size.height; ++r) {
        for (int c = 0; c < size.width; ++c) {
          std::int32_t words[3];
          // The three words are decoded together, so one uncertain channel rules out the whole
          // pixel. After linear filtering a whole number lies exactly on a step and counts as
          // uncertain.
          if (!qv::test::referenceWords(down, r, c, chain.down, words)) continue;
          // The expected bytes come from the codec's own decoder, so this test covers filtering
          // and the stored words. Fixed bytes for the decoding are in RgbStores.
          const Rgb8Pixel want = yccToRgb8(packYcc(words[0], words[1], words[2], 0));
          for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(target.at(r, c).c[k], want.c[k])
                << what << ", pixel " << r << "," << c << " byte " << k;
          }
        }
      }
    }
  }
}

TEST(ResampleChain, MaskStoresMatchTheReference) {
  auto random = qv::test::testRandom();
  for (const ChainSize& size : kChainSizes) {
    // The source already has the destination width because only the pass down runs here; it stands
    // in for the intermediate of a pass across.
    HostImage<Float4> source(size.width, size.sourceHeight);
    std::array<Plane, 4> planes;
    for (Plane& p : planes) p = Plane{size.width, size.sourceHeight, {}};
    for (int r = 0; r < size.sourceHeight; ++r) {
      for (int c = 0; c < size.width; ++c) {
        for (int k = 0; k < 4; ++k) {
          // Values 0..65535 are exact in a float, so the kernel and the reference start from
          // identical numbers.
          source.at(r, c).c[k] = static_cast<float>(random() % 65536);
          planes[k].v.push_back(source.at(r, c).c[k]);
        }
      }
    }
    for (const qv::test::Pass& down : qv::test::kMaskDownPasses) {
      HostImage<Byte4> target(size.width, size.height);
      runBody(down.body, {inImage(source), outImage(target)}, size.height, size.width);
      for (int k = 0; k < 4; ++k) {
        const Plane want = qv::test::referenceDown(planes[k], size.height, down.filter);
        for (int r = 0; r < size.height; ++r) {
          for (int c = 0; c < size.width; ++c) {
            if (qv::test::nearIntegerStep(want.at(r, c), down.filter)) continue;
            // The rounding rule applies before the shift: 511.7 gives 512 >> 8 = 2 after area
            // filtering but 511 >> 8 = 1 after linear. Both filters average with non-negative
            // weights, so the integer stays within 0..65535 and the mask drops no bits.
            EXPECT_EQ(target.at(r, c).c[k],
                      (qv::test::referenceInteger(want.at(r, c), down.filter) >> 8) & 255)
                << qv::test::filterName(down.filter) << ", " << size.sourceHeight << " to "
                << size.height << ", pixel " << r << "," << c << " channel " << k;
          }
        }
      }
    }
  }
}

// -- Flat images stay flat ----------------------------------------------------------------

TEST(ResampleChain, ConstantGrayStaysConstant) {
  for (const ChainSize& size : kChainSizes) {
    for (const Chain& chain : kGrayChains) {
      // The two ends of the byte range and their neighbours show an off-by-one or a wrap, and 127
      // covers the middle.
      for (const int value : {0, 1, 127, 254, 255}) {
        HostImage<std::uint8_t> source(size.sourceWidth, size.sourceHeight);
        source.fill(static_cast<std::uint8_t>(value));
        HostImage<std::uint8_t> target(size.width, size.height);
        const HostImage<float> between =
            runChain<float>(chain.acrossBody, chain.downBody, source, target);
        const std::string what =
            chainName(chain.across, chain.down, size) + ", value " + std::to_string(value);
        for (int r = 0; r < size.sourceHeight; ++r) {
          // The comparison is exact: weights that did not sum to one after normalising would move
          // the constant.
          for (int c = 0; c < size.width; ++c) ASSERT_EQ(between.at(r, c), value) << what;
        }
        // No pixel needs skipping here. Both gray stores add 0.5, so a whole value such as 127
        // becomes 127.5, half a step away from either change.
        for (int r = 0; r < size.height; ++r) {
          for (int c = 0; c < size.width; ++c) ASSERT_EQ(target.at(r, c), value) << what;
        }
      }
    }
  }
}

// The intermediate holds the constant exactly; the pass down then stores it with its own
// rounding, which takes a negative value one step toward zero after area filtering
// (trunc(-100 + 0.5) is -99).
TEST(ResampleChain, ConstantYccStaysConstant) {
  const YccPixel pixels[] = {
      packYcc(43983, 7, 7, 32767),      // white
      packYcc(0, 0, 0, 0),              // black
      packYcc(13108, 22392, -7547, 0),  // 8-bit red
      packYcc(21992, 4, 4, 100),        // grey
      packYcc(5015, -3632, 22479, 1),   // blue
      packYcc(-1000, -100, -1, 0),      // negative luma
  };
  for (const ChainSize& size : kChainSizes) {
    for (const Chain& chain : kYccChains) {
      for (const YccPixel& pixel : pixels) {
        HostImage<YccPixel> source(size.sourceWidth, size.sourceHeight);
        source.fill(pixel);
        HostImage<Rgb8Pixel> target(size.width, size.height);
        const HostImage<Float4> between =
            runChain<Float4>(chain.acrossBody, chain.downBody, source, target);
        // The six pixels have different lumas, so the luma in the message is enough to identify
        // the pixel.
        const std::string what = chainName(chain.across, chain.down, size) + ", luma " +
                                 std::to_string(signedLuma(pixel)) + ", cr " +
                                 std::to_string(pixel.cr);
        const float channels[3] = {float(signedLuma(pixel)), float(pixel.cr), float(pixel.cb)};
        for (int r = 0; r < size.sourceHeight; ++r) {
          for (int c = 0; c < size.width; ++c) {
            for (int k = 0; k < 3; ++k) ASSERT_EQ(between.at(r, c).c[k], channels[k]) << what;
          }
        }
        // Applies the rule of the pass down to each word. The last pixel, (-1000, -100, -1), is
        // stored as (-999, -99, 0) after area filtering and unchanged after linear, so the
        // expected colour depends on the chain.
        const auto stored = [&](std::int32_t v) { return qv::test::storedConstant(v, chain.down); };
        const Rgb8Pixel want =
            yccToRgb8(packYcc(stored(signedLuma(pixel)), stored(pixel.cr), stored(pixel.cb), 0));
        for (int r = 0; r < size.height; ++r) {
          for (int c = 0; c < size.width; ++c) {
            for (int k = 0; k < 3; ++k)
              ASSERT_EQ(target.at(r, c).c[k], want.c[k]) << what << ", byte " << k;
          }
        }
      }
    }
  }
}

// Rows and columns outside the images leave the call without effect.
TEST(ResampleDown, RowsBeyondEitherImageWriteNothing) {
  HostImage<float> source(3, 2);
  source.fill(10.0f);
  HostImage<std::uint8_t> target(3, 2);
  // The range built from this vector is just a pair of pointers into it, so the vector must stay
  // alive and unchanged until the kernel has returned.
  const std::vector<xKernelParam> params{inImage(source), outImage(target)};
  const xParamRange range{params.data(), params.data() + params.size()};
  // The body is called directly to choose the row by hand: both images have rows 0 and 1, so row 2
  // is the first one outside.
  resample4TapFloatKernel(range, xRowSpan{2, 0, 3});
  // With height 0 there is no sample to read, even by clamping. Row 0 does exist in the target, so
  // here it is the empty source that must stop the write.
  HostImage<float> empty(3, 0);
  const std::vector<xKernelParam> none{inImage(empty), outImage(target)};
  areaDownscaleGray8Kernel(xParamRange{none.data(), none.data() + none.size()}, xRowSpan{0, 0, 3});
  // Both calls share the target, so this one check at the end covers them together.
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(target.untouched(r, c)) << r << "," << c;
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
