// Copyright Quorvane. All rights reserved.
#include "kernels/mask_combine_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kernels/mask_combine_pixels.h"
#include "support/kernel_harness.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

// The combinations address flat element arrays: one-row images, so element m is pixel m.
template <class Element>
HostImage<Element> flat(int count, const Element& fill) {
  HostImage<Element> image(count, 1);
  image.fill(fill);
  return image;
}

Words4 words(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  return Words4{{a, b, c, d}};
}

xKernelParam noImage(bool input) {
  return input ? xKernelParam(std::in_place_index<kParamInImage>, TImageInfo{})
               : xKernelParam(std::in_place_index<kParamOutImage>, TImageInfo{});
}

TEST(MaskMax, TakesTheFirstCountInputsPerWord) {
  struct Case {
    const char* what;
    std::int32_t count;
    Words4 want;
  };
  // Inputs in order; 0x8000 beats 0x7FFF as the words compare unsigned.
  const std::array<Words4, 5> inputs{words(10, 0x7FFF, 0, 7), words(20, 0x8000, 0, 1),
                                     words(5, 0, 3, 9), words(0, 0, 4, 0), words(99, 99, 99, 99)};
  const Case cases[] = {
      {"count 0 copies the first", 0, words(10, 0x7FFF, 0, 7)},
      {"count 1 copies the first", 1, words(10, 0x7FFF, 0, 7)},
      {"count 2 ignores inputs 3 to 5", 2, words(20, 0x8000, 0, 7)},
      {"count 4", 4, words(20, 0x8000, 4, 9)},
      {"count 5", 5, words(99, 0x8000, 99, 99)},
      {"count 9 takes five", 9, words(99, 0x8000, 99, 99)},
  };
  for (const Case& c : cases) {
    std::vector<HostImage<Words4>> masks;
    for (const Words4& w : inputs) masks.push_back(flat(2, w));
    HostImage<Words4> target(2, 1);
    runBody(maskMaxKernel,
            {inImage(masks[0]), inImage(masks[1]), inImage(masks[2]), inImage(masks[3]),
             inImage(masks[4]), outImage(target), qv::test::bytesParam(MaskCount{c.count})},
            1, 2);
    for (int m = 0; m < 2; ++m) {
      for (int w = 0; w < 4; ++w)
        EXPECT_EQ(target.at(0, m).c[w], c.want.c[w]) << c.what << ", word " << w;
    }
  }
}

// The pipeline combines in place, with placeholders for the inputs it has no face for.
TEST(MaskMax, InPlaceWithInputsWithoutData) {
  HostImage<Words4> first = flat(4, words(1, 200, 3, 0));
  HostImage<Words4> second = flat(4, words(100, 2, 300, 0));
  runBody(maskMaxKernel,
          {inImage(first), inImage(second), noImage(true), noImage(true), noImage(true),
           outImage(first), qv::test::bytesParam(MaskCount{5})},
          2, 2);
  for (int m = 0; m < 4; ++m) {
    for (int w = 0; w < 4; ++w)
      EXPECT_EQ(first.at(0, m).c[w], words(100, 200, 300, 0).c[w]) << m << "," << w;
  }
}

// A launch of 4 rows x 3 columns covers elements 0 .. 11 and nothing after.
TEST(MaskCombine, LaunchCoversRowsTimesColumnsElements) {
  HostImage<Mask8> a = flat(16, Mask8{{255, 0, 9, 1}});
  HostImage<Mask8> b = flat(16, Mask8{{0, 0, 9, 1}});
  HostImage<Mask8> c = flat(16, Mask8{{0, 0, 9, 2}});
  HostImage<Mask8> target(16, 1);
  runBody(maskAverage3Kernel,
          {inImage(a), inImage(b), inImage(c), outImage(target),
           qv::test::bytesParam(MaskAverageSettings{{1, 1, 1, 1}})},
          4, 3);
  for (int m = 0; m < 16; ++m) {
    if (m >= 12) {
      EXPECT_TRUE(target.untouched(0, m)) << m;
      continue;
    }
    const std::array<int, 4> want{85, 0, 9, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(target.at(0, m).c[k], want[k]) << m << "," << k;
  }
}

TEST(MaskCombine, AveragesTruncate) {
  struct Case {
    const char* what;
    std::vector<Mask8> inputs;
    Mask8 want;
  };
  const Case cases[] = {
      {"three: (255, 0, 0) gives 85",
       {{{255, 255, 254, 3}}, {{0, 255, 255, 3}}, {{0, 255, 255, 4}}},
       {{85, 255, 254, 3}}},
      {"five: (255, 255, 255, 255, 0) gives 204",
       {{{255, 0, 1, 4}}, {{255, 0, 1, 4}}, {{255, 0, 1, 4}}, {{255, 0, 1, 4}}, {{0, 4, 0, 5}}},
       {{204, 0, 0, 4}}},
  };
  for (const Case& c : cases) {
    std::vector<HostImage<Mask8>> masks;
    std::vector<xKernelParam> params;
    for (const Mask8& m : c.inputs) masks.push_back(flat(1, m));
    for (const auto& m : masks) params.push_back(inImage(m));
    HostImage<Mask8> target(1, 1);
    params.push_back(outImage(target));
    params.push_back(qv::test::bytesParam(MaskAverageSettings{{1, 1, 1, 1}}));
    runBody(c.inputs.size() == 3 ? maskAverage3Kernel : maskAverage5Kernel, params, 1, 1);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(target.at(0, 0).c[k], c.want.c[k]) << c.what << ", byte " << k;
  }
}

// A flat image's first `elements` elements as the whole storage of an image (one row of
// that pitch), while the bytes past them stay in place to show any write beyond it.
template <class Element>
xKernelParam storageOf(const HostImage<Element>& image, int elements, bool input) {
  TImageInfo info = image.info();
  info.desc.width = elements;
  info.desc.pitch = elements * static_cast<int>(sizeof(Element));
  info.allocatedRows = 1;
  return input ? xKernelParam(std::in_place_index<kParamInImage>, info)
               : xKernelParam(std::in_place_index<kParamOutImage>, info);
}

// A launch larger than the images stays inside each one's storage: nothing is written past
// the output's, nothing read past an input's (the maximum takes it as 0, the means stop).
TEST(MaskCombine, LaunchesLargerThanTheStorageStayInside) {
  const HostImage<Words4> big = flat(16, words(5, 6, 7, 8));
  const HostImage<Words4> small = flat(16, words(9, 1, 1, 1));
  HostImage<Words4> target(16, 1);
  runBody(maskMaxKernel,
          {inImage(big), storageOf(small, 2, true), inImage(big), inImage(big), inImage(big),
           storageOf(target, 6, false), qv::test::bytesParam(MaskCount{2})},
          4, 4);
  for (int m = 0; m < 16; ++m) {
    if (m >= 6) {
      EXPECT_TRUE(target.untouched(0, m)) << m;
      continue;
    }
    const Words4 want = m < 2 ? words(9, 6, 7, 8) : words(5, 6, 7, 8);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(target.at(0, m).c[k], want.c[k]) << m << "," << k;
  }
  const HostImage<Mask8> masks = flat(16, Mask8{{3, 6, 9, 12}});
  HostImage<Mask8> means(16, 1);
  runBody(maskAverage3Kernel,
          {inImage(masks), storageOf(masks, 4, true), inImage(masks), outImage(means),
           qv::test::bytesParam(MaskAverageSettings{{1, 1, 1, 1}})},
          4, 8);
  for (int m = 0; m < 16; ++m) EXPECT_EQ(means.untouched(0, m), m >= 4) << m;
  HostImage<float> planes = flat(8, 2.0f);
  HostImage<float> plane(8, 1);
  runBody(planeAverage3Kernel,
          {inImage(planes), inImage(planes), inImage(planes), storageOf(plane, 4, false)}, 1, 8);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(plane.untouched(0, m), m >= 4) << m;
}

// An average that lacks one of its inputs writes nothing.
TEST(MaskCombine, AverageWithoutAnInputWritesNothing) {
  HostImage<Mask8> a = flat(1, Mask8{{9, 9, 9, 9}});
  HostImage<Mask8> target(1, 1);
  runBody(maskAverage3Kernel,
          {inImage(a), noImage(true), inImage(a), outImage(target),
           qv::test::bytesParam(MaskAverageSettings{})},
          1, 1);
  EXPECT_TRUE(target.untouched(0, 0));
}

// (second + first + third) / 3: the first two are added before the third.
TEST(PlaneAverage, SumsSecondFirstThird) {
  HostImage<float> first = flat(4, 1e8f);
  HostImage<float> second = flat(4, 1.0f);
  HostImage<float> third = flat(4, -1e8f);
  first.at(0, 1) = 3.0f;
  second.at(0, 1) = 4.5f;
  third.at(0, 1) = -1.5f;
  HostImage<float> target(4, 1);
  runBody(planeAverage3Kernel, {inImage(first), inImage(second), inImage(third), outImage(target)},
          2, 2);
  EXPECT_EQ(target.at(0, 0), 0.0f);  // 1e8 + 1 rounds to 1e8, not (1e8 - 1e8 + 1) / 3
  EXPECT_EQ(target.at(0, 1), 2.0f);
  EXPECT_EQ(target.at(0, 2), 0.0f);
}

}  // namespace
}  // namespace parallelsdk::kernels
