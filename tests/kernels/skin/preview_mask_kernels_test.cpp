// Copyright Quorvane. All rights reserved.
// The preview mask's worked values at the default mask weights, and the block size rule.
#include "kernels/skin/preview_mask_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/host_format_pixels.h"
#include "kernels/skin/skin_test_support.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using Mask = pk::HostPixel<std::uint16_t>;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;

SkinPreviewMaskSettings defaults(std::int32_t faceCount = 0) {
  SkinPreviewMaskSettings s{};
  s.faceCount = faceCount;
  s.faceMaskWeight = 32;
  s.featuresMaskWeight = 128;
  s.skinMaskWeight = 64;
  s.hairMaskWeight = 64;
  s.peopleMaskWeight = 64;
  return s;
}

template <class Block>
std::uint8_t previewByte(const Mask& person, const Mask& face, const Block& block,
                         std::int32_t luma = 20000) {
  HostImage<pk::YccPixel> frame(1, 1);
  frame.at(0, 0) = test::ycc(luma, 0, 0);
  HostImage<Mask> p(1, 1);
  p.at(0, 0) = person;
  HostImage<Mask> f(1, 1);
  f.at(0, 0) = face;
  HostImage<std::uint8_t> out(1, 1);
  const std::vector<parallelsdk::xKernelParam> params = {inImage(frame), inImage(p), inImage(f),
                                                         outImage(out), bytesParam(block)};
  qv::test::runBody(previewMaskKernel, params, 1, 1);
  return out.at(0, 0);
}

TEST(SkinPreviewMask, WorkedValues) {
  const Mask face{{4000, 9000, 32768, 0}};  // read only with faces
  struct Case {
    const char* label;
    Mask person;
    SkinPreviewMaskSettings settings;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"no person mask", Mask{}, defaults(), 63},
      {"skin", Mask{{0, 0, 32768, 0}}, defaults(), 191},
      {"background", Mask{{32768, 0, 0, 0}}, defaults(), 0},
      {"all weights 0", Mask{{32768, 32768, 0, 0}}, SkinPreviewMaskSettings{}, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(previewByte(c.person, face, c.settings), c.expected) << c.label;
  // Faces with an empty face mask change nothing.
  EXPECT_EQ(previewByte(Mask{{0, 0, 32768, 0}}, Mask{}, defaults(1)), 191);
}

// With faces, features 9000 at full weight, the face area at luma 0 (dark6(0) = 43875
// takes 43875 x 12288 / 43983 = 12257) and dark detail 4000 (dark3(0) = 43875 takes
// 43875 x 1000 / 43983 = 997); the face area also lifts the face term to 0.
TEST(SkinPreviewMask, FaceTermsAtDarkLuma) {
  SkinPreviewMaskSettings s{};
  s.faceCount = 1;
  s.featuresMaskWeight = 128;
  s.faceMaskWeight = 128;
  const std::int32_t expected = (32768 - 9000 - 12257 - 997) * 255 / 32768;
  EXPECT_EQ(previewByte(Mask{}, Mask{{4000, 9000, 32768, 0}}, s, 0), expected);
}

TEST(SkinPreviewMask, ABlockOfAnotherSizeReadsAsZeros) {
  EXPECT_EQ(previewByte(Mask{{32768, 0, 0, 0}}, Mask{}, std::array<std::int32_t, 9>{}), 255);
  EXPECT_EQ(previewByte(Mask{{32768, 0, 0, 0}}, Mask{},
                        std::array<std::int32_t, 11>{0, 0, 0, 0, 1, 64, 64, 64, 64, 64}),
            255);
}

}  // namespace
}  // namespace vl::kernels
