// Copyright Quorvane. All rights reserved.
#include "kernels/label_mask_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <string>
#include <vector>

#include "kernels/label_mask_pixels.h"
#include "kernels/resample_kernels.h"
#include "resample_test_support.h"
#include "support/assertion_capture.h"

namespace parallelsdk::kernels {
namespace {

using qv::test::ChainSize;
using qv::test::Filter;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::kChainSizes;
using qv::test::outImage;
using qv::test::Plane;
using qv::test::runBody;

// Every launch in these tests passes this block except the one in
// SettingsBlockIsRequiredButNotRead. No expected value below depends on its bytes.
const xKernelParam kSettings = qv::test::bytesParam(ModelMaskSettings{{1, 2, 3, 4}});

// The label sets of each variant's four channels, written out as lists: a channel given
// as one label compares the whole byte, a set tests the label modulo 32.
struct Channel {
  // When true, labels holds one value that must equal the whole byte. When false, each entry is
  // matched against label & 31, so an entry above 31 could never match.
  bool single;
  std::vector<int> labels;
};
struct Variant {
  const char* name;
  xKernelBody linear;
  xKernelBody area;
  std::array<Channel, 4> channels;
};
// Expected results come from these lists rather than from the kernels, so a change to a kernel's
// label set must be repeated here. The empty set in the label variant's last channel means that
// channel stays 0 for every label.
const Variant kVariants[] = {
    {"label",
     labelMaskLinearKernel,
     labelMaskAreaKernel,
     {{{true, {3}}, {true, {2}}, {false, {1, 3, 6, 8}}, {false, {}}}}},
    {"bit set",
     labelBitMaskLinearKernel,
     labelBitMaskAreaKernel,
     {{{false, {2, 3, 9}},
       {false, {1, 2, 6, 8}},
       {false, {1, 3, 4, 8}},
       {false, {1, 2, 3, 4, 6, 8}}}}},
    {"index",
     labelIndexMaskLinearKernel,
     labelIndexMaskAreaKernel,
     {{{true, {0}}, {true, {2}}, {true, {1}}, {true, {0}}}}},
};

// The tests' own membership rule, from which the full-range checks and the reference planes are
// built. Label 40 matches a set holding 8, since 40 & 31 = 8, but a single label 8 would reject
// it. An empty list falls through to false.
bool inChannel(const Channel& channel, int label) {
  for (const int l : channel.labels) {
    if (channel.single ? label == l : (label & 31) == l) return true;
  }
  return false;
}

// A label map of one row through a label pass.
std::vector<Float4> across(xKernelBody body, const std::vector<std::uint8_t>& labels, int width) {
  // The number of labels is the source width and width is the target's, so the two together set
  // the resampling ratio, for example 3 labels to 2 samples.
  HostImage<std::uint8_t> map(static_cast<int>(labels.size()), 1);
  for (std::size_t i = 0; i < labels.size(); ++i) map.at(0, static_cast<int>(i)) = labels[i];
  HostImage<Float4> target(width, 1);
  runBody(body, {inImage(map), outImage(target), kSettings}, 1, width);
  std::vector<Float4> out;
  for (int i = 0; i < width; ++i) out.push_back(target.at(0, i));
  return out;
}

// Every byte value, as the only label of a map, in every variant and both filters.
TEST(LabelPass, EveryLabelFallsInItsChannels) {
  for (const Variant& variant : kVariants) {
    for (int label = 0; label < 256; ++label) {
      // With one source pixel and one target pixel there is no second label to blend in, so both
      // filters must give exactly 0 or 65535 and the comparison needs no tolerance.
      for (const xKernelBody body : {variant.linear, variant.area}) {
        const Float4 got = across(body, {static_cast<std::uint8_t>(label)}, 1)[0];
        for (int k = 0; k < 4; ++k) {
          ASSERT_EQ(got.c[k], inChannel(variant.channels[k], label) ? 65535.0f : 0.0f)
              << variant.name << ", label " << label << ", channel " << k;
        }
      }
    }
  }
}

TEST(LabelPass, WorkedExamples) {
  struct Case {
    const char* what;
    xKernelBody body;
    std::vector<std::uint8_t> labels;
    int width;
    // One entry per output sample. The check loop indexes it up to width, so a case needs at least
    // width entries.
    std::vector<std::array<float, 4>> want;
  };
  // Going from 2 labels to 4 samples steps the position by 0.5: samples 0, 1 and 2 sit at 0, 0.5
  // and 1, and sample 3 at 1.5 holds the last label. In the 3 to 2 area case each output covers
  // 1.5 labels, so the second takes half of a 2 and a whole 0: 65535 x 0.5 / 1.5 = 21845.
  const Case cases[] = {
      {"all 0, label variant", labelMaskLinearKernel, {0, 0}, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"all 0, index variant", labelIndexMaskAreaKernel, {0, 0}, 1, {{65535, 0, 0, 65535}}},
      {"all 2, label variant",
       labelMaskAreaKernel,
       {2, 2, 2},
       2,
       {{0, 65535, 0, 0}, {0, 65535, 0, 0}}},
      {"all 2, bit-set variant", labelBitMaskLinearKernel, {2, 2}, 1, {{65535, 65535, 0, 65535}}},
      {"all 2, index variant",
       labelIndexMaskLinearKernel,
       {2},
       3,
       {{0, 65535, 0, 0}, {0, 65535, 0, 0}, {0, 65535, 0, 0}}},
      {"label 9 only in channel 0 of the bit set",
       labelBitMaskAreaKernel,
       {9},
       1,
       {{65535, 0, 0, 0}}},
      {"label 35 is 3 in a set, not as a single label",
       labelMaskLinearKernel,
       {35},
       1,
       {{0, 0, 65535, 0}}},
      // Position 0.5 lies halfway between a label-2 and a label-0 sample.
      {"linear halfway, label variant",
       labelMaskLinearKernel,
       {2, 0},
       4,
       {{0, 65535, 0, 0}, {0, 32767.5f, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"linear halfway, bit-set variant",
       labelBitMaskLinearKernel,
       {2, 0},
       4,
       {{65535, 65535, 0, 65535}, {32767.5f, 32767.5f, 0, 32767.5f}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"linear halfway, index variant",
       labelIndexMaskLinearKernel,
       {2, 0},
       4,
       {{0, 65535, 0, 0},
        {32767.5f, 32767.5f, 0, 32767.5f},
        {65535, 0, 0, 65535},
        {65535, 0, 0, 65535}}},
      {"area 3 to 2 over labels 2, 2, 0",
       labelMaskAreaKernel,
       {2, 2, 0},
       2,
       {{0, 65535, 0, 0}, {0, 21845, 0, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<Float4> got = across(c.body, c.labels, c.width);
    for (int i = 0; i < c.width; ++i) {
      for (int k = 0; k < 4; ++k) {
        // Blended samples such as 21845 come from fractional weights, so a few units of float
        // rounding are accepted here, unlike in the one-pixel test.
        EXPECT_FLOAT_EQ(got[i].c[k], c.want[i][k])
            << c.what << ", sample " << i << ", channel " << k;
      }
    }
  }
}

// The settings block is part of the call: without it the pass reports the missing record
// and still makes its masks, since it never reads the block.
TEST(LabelPass, SettingsBlockIsRequiredButNotRead) {
  // Must exist before the launch so that it collects the messages the launch raises.
  qv::test::AssertionCapture capture;
  HostImage<std::uint8_t> map(1, 1);
  map.at(0, 0) = 3;
  HostImage<Float4> target(1, 1);
  runBody(labelMaskAreaKernel, {inImage(map), outImage(target)}, 1, 1);
  // One absent record raises both messages, and the comparison also fixes their order.
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"Invalid Parameter Count", "Invalid Parameter Type"}));
  // Label 3 is the single label of channel 0 in the label variant, so a full mask shows that the
  // pass still ran.
  EXPECT_EQ(target.at(0, 0).c[0], 65535.0f);
}

// Label maps through a pass across and a pass down to 8-bit masks, against the reference
// filters over each channel's indicator.
TEST(LabelChain, MasksMatchTheReference) {
  auto random = qv::test::testRandom();
  for (const ChainSize& size : kChainSizes) {
    HostImage<std::uint8_t> map(size.sourceWidth, size.sourceHeight);
    // Labels 0 to 11 include every label in the lists and some in none, such as 5 and 7. They stay
    // below 32, so the modulo rule is not exercised here.
    for (int r = 0; r < size.sourceHeight; ++r) {
      for (int c = 0; c < size.sourceWidth; ++c)
        map.at(r, c) = static_cast<std::uint8_t>(random() % 12);
    }
    for (const Variant& variant : kVariants) {
      std::array<Plane, 4> planes;
      for (int k = 0; k < 4; ++k) {
        // The plane starts empty and is filled by push_back, so the loops must run row by row to
        // match its width and height.
        planes[k] = Plane{size.sourceWidth, size.sourceHeight, {}};
        for (int r = 0; r < size.sourceHeight; ++r) {
          for (int c = 0; c < size.sourceWidth; ++c) {
            planes[k].v.push_back(inChannel(variant.channels[k], map.at(r, c)) ? 65535.0 : 0.0);
          }
        }
      }
      // Each kernel is paired with the reference filter it is compared against; swapping one half
      // of a pair would check area results against linear ones.
      for (const auto& [acrossFilter, acrossBody] :
           {std::pair{Filter::kArea, variant.area}, std::pair{Filter::kLinear, variant.linear}}) {
        for (const qv::test::Pass& down : qv::test::kMaskDownPasses) {
          HostImage<Byte4> target(size.width, size.height);
          // Float4 is the pixel type between the two passes, so the across result is not rounded
          // to 8 bits before the down pass.
          qv::test::runChain<Float4>(acrossBody, down.body, map, target, {kSettings});
          for (int k = 0; k < 4; ++k) {
            // The reference runs across first and then down, in the same order as the chain.
            const Plane want = qv::test::referenceDown(
                qv::test::referenceAcross(planes[k], size.width, acrossFilter), size.height,
                down.filter);
            for (int r = 0; r < size.height; ++r) {
              for (int c = 0; c < size.width; ++c) {
                // Close to a step between integers, a tiny rounding difference can change the
                // stored value by one, so these pixels are skipped and the rest compared exactly.
                if (qv::test::nearIntegerStep(want.at(r, c), down.filter)) continue;
                // The shift keeps the high byte of the 16-bit reference: 65535 gives 255 and 32767
                // gives 127.
                EXPECT_EQ(target.at(r, c).c[k],
                          qv::test::referenceInteger(want.at(r, c), down.filter) >> 8)
                    << variant.name << ", "
                    << qv::test::chainName(acrossFilter, down.filter, size) << ", pixel " << r
                    << "," << c << " channel " << k << " ref " << std::setprecision(12)
                    << want.at(r, c);
              }
            }
          }
        }
      }
    }
  }
}

TEST(LabelChain, FlatMapGivesFlatMasks) {
  for (const ChainSize& size : kChainSizes) {
    for (const Variant& variant : kVariants) {
      // Label 35 acts as 3 in the sets but matches no single label, and 255 becomes 31, which is
      // in no set, so its masks are all 0.
      for (const int label : {0, 1, 2, 3, 8, 9, 35, 255}) {
        HostImage<std::uint8_t> map(size.sourceWidth, size.sourceHeight);
        map.fill(static_cast<std::uint8_t>(label));
        for (const xKernelBody acrossBody : {variant.area, variant.linear}) {
          for (const qv::test::Pass& down : qv::test::kMaskDownPasses) {
            HostImage<Byte4> target(size.width, size.height);
            qv::test::runChain<Float4>(acrossBody, down.body, map, target, {kSettings});
            for (int r = 0; r < size.height; ++r) {
              for (int c = 0; c < size.width; ++c) {
                for (int k = 0; k < 4; ++k) {
                  // Averaging equal values leaves them unchanged, so every size and filter pair
                  // must give exactly 0 or 255, and no pixel is skipped as in
                  // MasksMatchTheReference.
                  ASSERT_EQ(target.at(r, c).c[k], inChannel(variant.channels[k], label) ? 255 : 0)
                      << variant.name << ", label " << label << ", "
                      << qv::test::sizeName(size);
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
