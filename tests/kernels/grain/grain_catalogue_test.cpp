// Copyright Quorvane. All rights reserved.
// The grain build's catalogue: the names the grain pipeline and the other builds ask for
// resolve to its keys, every key runs on the CPU, keys of one routine compute alike, and
// the table is filled once.
#include "kernels/grain/grain_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image_desc.h"
#include "compute/registry.h"
#include "kernels/grain/grain_apply_args.h"
#include "kernels/grain/grain_kernel_names.h"
#include "kernels/grain/grain_kernel_table.h"
#include "kernels/grain/halation_args.h"
#include "kernels/iir_gauss_pixels.h"
#include "kernels/kernel_names.h"
#include "runner/kernel_name.h"
#include "support/catalogue_names.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

using parallelsdk::xCatalogueEntry;
using parallelsdk::xCPUDevice;

using qv::test::expectResolved;
using qv::test::keyNumber;
using qv::test::kHostFormatOrder;
using qv::test::kHostFormats;
using qv::test::NameCase;

std::string suffix(std::size_t format) {
  return filter::pixelFormatSuffix(kHostFormats[format].first, kHostFormats[format].second);
}

// Own kernels below func_84, the shared ones at func_84 .. func_95 and func_109 ..
// func_163, each key and each name once.
TEST(GrainCatalogue, KeysAreDistinctAndInTheirRanges) {
  std::set<std::int32_t> keys;
  std::set<std::string_view> names;
  for (const xCatalogueEntry& e : grainCatalogue()) {
    const std::int32_t n = keyNumber(e.key);
    EXPECT_TRUE(n >= 0 && n <= 163 && (n < 96 || n > 108)) << e.key;
    EXPECT_TRUE(keys.insert(n).second) << e.key;
    EXPECT_TRUE(names.insert(e.publicName).second) << e.publicName;
    EXPECT_NE(e.loop, nullptr) << e.key;
  }
  for (std::int32_t n = 84; n <= 163; ++n) {
    if (n < 96 || n > 108) {
      EXPECT_EQ(keys.count(n), 1u) << "shared key func_" << n;
    }
  }
}

TEST(GrainCatalogue, TheLutApplicationIsAskedForByTheSourceSuffix) {
  std::vector<NameCase> cases = {
      {std::string(kApply3DLutPrefix) +
           filter::pixelFormatSuffix(parallelsdk::kFormatRGBA, 4),
       "func_5"},
      {std::string(kApply3DLutPrefix) +
           filter::pixelFormatSuffix(parallelsdk::kFormatARGB15, 8),
       "func_10"},
      {std::string(kApply3DLutPrefix) + "RGBAHalf", "func_7"},
  };
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(kApply3DLutPrefix) + suffix(i),
                     "func_" + std::to_string(kHostFormatOrder[i])});
  }
  expectResolved(cases);
}

// The grain synthesis passes by name, the grain apply by the output frame's suffix.
TEST(GrainCatalogue, TheGrainStepsAreAskedForByTheirNames) {
  std::vector<NameCase> cases = {
      {std::string(kFineGrainName), "func_12"},
      {std::string(kScaleGrainName), "func_13"},
      {std::string(kWrapGrainRowsName), "func_14"},
      {std::string(kWrapGrainColumnsName), "func_15"},
      {std::string(kImageCopy32Name), "func_16"},
      {std::string(kSmoothGrainName), "func_17"},
      {std::string(kApplyGrainPrefix) + "RGBAHalf", "func_25"},
  };
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(kApplyGrainPrefix) + suffix(i),
                     "func_" + std::to_string(18 + kHostFormatOrder[i])});
  }
  expectResolved(cases);
}

// The families no step asks for follow the same suffix rule; in the luma threshold family
// RGBA float (func_38) comes before the second RGBA half entry (func_39).
TEST(GrainCatalogue, UnlaunchedFamiliesFollowTheSuffixRule) {
  std::vector<NameCase> cases = {
      {std::string(kFloatThresholdMaskName), "func_30"},
      {std::string(kLumaThresholdMaskPrefix) + "RGBAHalf", "func_39"},
      {std::string(kRgb16ToHostPrefix) + "RGBAHalf", "func_50"},
      {std::string(kIirGaussRgb16VDownName), "func_72"},
      {std::string(kIirGaussRgb16HName), "func_73"},
  };
  constexpr std::int32_t kLumaKeys[] = {31, 32, 33, 34, 35, 36, 37, 38, 40, 41, 42};
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(kLumaThresholdMaskPrefix) + suffix(i),
                     "func_" + std::to_string(kLumaKeys[i])});
    cases.push_back({std::string(kRgb16ToHostPrefix) + suffix(i),
                     "func_" + std::to_string(43 + kHostFormatOrder[i])});
  }
  expectResolved(cases);
}

// The halation and bloom steps' names, the mask view by the output frame's suffix and the
// box blur by the 16-bit RGBA image's ("RGB16").
TEST(GrainCatalogue, TheHalationAndBloomStepsFindTheirKeys) {
  std::vector<NameCase> cases = {
      {std::string(kHalationInputName), "func_55"},
      {std::string(kHalationColorName), "func_56"},
      {std::string(kBloomColorName), "func_57"},
      {std::string(kHalationBloomApplyName), "func_58"},
      {std::string(kHalationBloomViewPrefix) + "RGBAHalf", "func_66"},
      {std::string(kScaleRgbName), "func_71"},
      {std::string(kBoxBlurTransposePrefix) + filter::pixelFormatSuffix(0, 8), "func_77"},
  };
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(kHalationBloomViewPrefix) + suffix(i),
                     "func_" + std::to_string(59 + kHostFormatOrder[i])});
  }
  expectResolved(cases);
}

TEST(GrainCatalogue, TheUnlaunchedBlursHaveNamesOfTheirOwn) {
  expectResolved({
      {std::string(kIirGaussRgb16VUpName), "func_74"},
      {std::string(kIirGaussFloatHName), "func_75"},
      {std::string(kIirGaussFloatVUpName), "func_76"},
      {std::string(kBoxBlurTransposePrefix) + filter::pixelFormatSuffix(0, 16), "func_78"},
      {std::string(kBoxBlurTransposePrefix) + filter::pixelFormatSuffix(parallelsdk::kFormatYCC, 8),
       "func_79"},
      {std::string(kBoxBlurChannelsTransposePrefix) + "RGB16", "func_80"},
      {std::string(kBoxBlurChannelsTransposePrefix) + "YCC", "func_81"},
      {std::string(kBoxBlurChannelsTransposePrefix) + "RGB32", "func_82"},
  });
}

// The shared kernels under the names every build declares them by.
TEST(GrainCatalogue, SharedNamesResolveToTheGrainKeys) {
  namespace pk = parallelsdk::kernels;
  std::vector<NameCase> cases = {
      {std::string(pk::kIirGaussYccLumaHName), "func_84"},
      {std::string(pk::kIirGaussYccVDownName), "func_88"},
      {std::string(pk::kIirGaussRgba8VDownName), "func_91"},
      {std::string(pk::kIirGaussGray8VUpName), "func_95"},
      {std::string(pk::kFloatToRgb8Name), "func_109"},
      {std::string(pk::kYccToRgb8Name), "func_110"},
      {std::string(pk::kYccFromHalfCName), "func_118"},
      {std::string(pk::kYccRowSum3Name), "func_123"},
      {std::string(pk::kYccBoxDown2Name), "func_125"},
      {std::string(pk::kYccUpsample2Stage2Name), "func_127"},
      {std::string(pk::kStridedGatherName), "func_128"},
      {std::string(pk::kTensorFaceLinearName), "func_137"},
      {std::string(pk::kTensorHumanLinearName), "func_140"},
      {std::string(pk::kLabelIndexMaskAreaName), "func_146"},
      {std::string(pk::kTensorHumanAreaName), "func_150"},
      {std::string(pk::kIirGaussMask8Stage1Name), "func_151"},
      {std::string(pk::kIirGaussMaskStage3Name), "func_154"},
      {std::string(pk::kMaskMaxName), "func_155"},
      {std::string(pk::kBoxBlurMask16Name), "func_159"},
      {std::string(pk::kBoxBlurChannels16To8Name), "func_163"},
  };
  // The input conversions by the frame's suffix, func_111 .. func_122.
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(pk::kYccFromPrefix) + suffix(i),
                     "func_" + std::to_string(111 + kHostFormatOrder[i])});
  }
  expectResolved(cases);
}

TEST(GrainCatalogue, EveryKeyRunsOnTheCpuAndASecondFillChangesNothing) {
  xCPUDevice::buildKernelMap();
  const auto before = xCPUDevice::_kernelMap;
  const auto namesBefore = parallelsdk::_names;
  xCPUDevice::buildKernelMap();
  EXPECT_EQ(xCPUDevice::_kernelMap, before);
  EXPECT_EQ(parallelsdk::_names, namesBefore);
  for (const xCatalogueEntry& e : grainCatalogue()) {
    const auto found = xCPUDevice::_kernelMap.find(std::string(e.key));
    ASSERT_NE(found, xCPUDevice::_kernelMap.end()) << e.key;
    EXPECT_EQ(found->second, e.loop) << e.key;
  }
}

// --- Keys of one routine ---------------------------------------------------------------------

constexpr std::int32_t kWidth = 7;
constexpr std::int32_t kHeight = 5;
// Room for the widest pixel any of the routines reads.
constexpr std::int32_t kPixelBytes = 16;

// Every image of a run: kWidth x kHeight pixels, each 32-bit word holding a small float
// (so that every reading of the bytes, as bytes, words or floats, is a plain number),
// outputs included, so that in-place passes have something to work on. The storage holds
// three planes of the image, as a tensor has.
std::vector<std::uint8_t> imageBytes(std::int32_t pixelSize, int seed) {
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(parallelsdk::laidOutPitch(kWidth, pixelSize) * kHeight * 3));
  for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
    const std::size_t step = (i * 37 + static_cast<std::size_t>(seed) * 11) % 1000;
    const float v = static_cast<float>(step) / 999.0f;
    std::memcpy(bytes.data() + 4 * i, &v, 4);
  }
  return bytes;
}

// The images of running `key` through its catalogue row loop over rows x columns, with
// `block` for every settings parameter, a patterned buffer for every buffer, and images of
// the given pixel sizes (kPixelBytes where none is given).
std::vector<std::vector<std::uint8_t>> runKey(std::string_view key,
                                              const std::vector<std::uint8_t>& block,
                                              std::int32_t rows, std::int32_t columns,
                                              const std::vector<std::int32_t>& pixelSizes) {
  const auto row = std::find_if(kGrainKernels.begin(), kGrainKernels.end(),
                                [&](const parallelsdk::xKernelRow& r) { return r.key == key; });
  EXPECT_NE(row, kGrainKernels.end()) << key;
  if (row == kGrainKernels.end()) return {};
  std::vector<std::vector<std::uint8_t>> images;
  images.reserve(row->signature.count);
  std::vector<parallelsdk::xKernelParam> params;
  for (std::uint32_t p = 0; p < row->signature.count; ++p) {
    const std::uint32_t tag = row->signature.params[p].tag;
    if (tag == parallelsdk::kParamBytes) {
      params.emplace_back(std::in_place_index<parallelsdk::kParamBytes>, block);
      continue;
    }
    const std::int32_t pixelSize =
        images.size() < pixelSizes.size() ? pixelSizes[images.size()] : kPixelBytes;
    images.push_back(imageBytes(pixelSize, static_cast<int>(p)));
    if (tag == parallelsdk::kParamInBuffer || tag == parallelsdk::kParamOutBuffer) {
      parallelsdk::TBufferInfo info;
      info.data = reinterpret_cast<std::uint64_t>(images.back().data());
      info.size = static_cast<std::int32_t>(images.back().size());
      params.emplace_back(std::in_place_index<parallelsdk::kParamInBuffer>, info);
      continue;
    }
    parallelsdk::TImageInfo info;
    info.data = reinterpret_cast<std::uint64_t>(images.back().data());
    info.allocatedRows = kHeight;
    info.desc = qv::test::laidOutDesc(kWidth, kHeight, pixelSize, 0);
    if (tag == parallelsdk::kParamInImage) {
      params.emplace_back(std::in_place_index<parallelsdk::kParamInImage>, info);
    } else {
      params.emplace_back(std::in_place_index<parallelsdk::kParamOutImage>, info);
    }
  }
  const auto loop = xCPUDevice::_kernelMap.find(std::string(key));
  EXPECT_NE(loop, xCPUDevice::_kernelMap.end()) << key;
  if (loop == xCPUDevice::_kernelMap.end()) return {};
  loop->second(params, 0, rows,
               {static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(columns)},
               xCPUDevice::KernelInfo{});
  return images;
}

template <class T>
std::vector<std::uint8_t> blockOf(const T& record) {
  std::vector<std::uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

template <int Lanes>
std::vector<std::uint8_t> iirBlock() {
  parallelsdk::kernels::IirGaussBlock<Lanes> s{};
  for (int k = 0; k < Lanes; ++k) {
    s.feedback1[k] = 0.5f;
    s.feedback2[k] = 0.2f;
    s.feedback3[k] = 0.1f;
    s.gain[k] = 0.2f;
  }
  s.bandWidth = 4;
  return blockOf(s);
}

TEST(GrainCatalogue, KeysOfOneRoutineComputeAlike) {
  xCPUDevice::buildKernelMap();
  struct Case {
    std::vector<std::string_view> keys;
    std::vector<std::uint8_t> block;
    std::int32_t rows;
    std::int32_t columns;
    std::vector<std::int32_t> pixelSizes;
  };
  const std::int32_t bands = (kWidth + 3) / 4;
  GrainApplySettings apply{};
  apply.response.fill(128);
  apply.blend = 128;
  const Case cases[] = {
      {{"func_6", "func_7"}, blockOf(std::int32_t{3}), kHeight, kWidth, {}},
      {{"func_37", "func_39"}, blockOf(std::int32_t{64}), kHeight, kWidth, {}},
      {{"func_49", "func_50"}, {}, kHeight, kWidth, {}},
      // The grain apply reads 16-bit RGB images and 32-bit grain planes.
      {{"func_24", "func_25"}, blockOf(apply), kHeight, kWidth, {8, 8, 8, 4, 4, 4}},
      {{"func_65", "func_66"}, blockOf(HalationBloomSettings{1, 1, 0.5f, 0.5f, 2.0f, 1.0f, 1, 0}),
       kHeight, kWidth, {8, 8, 8, 8, 8}},
      {{"func_72", "func_88", "func_91"}, iirBlock<4>(), bands, 1, {}},
      {{"func_85", "func_94"}, iirBlock<1>(), bands, 1, {}},
      {{"func_117", "func_118"}, {}, kHeight, kWidth, {}},
      // The tensor passes write three planes of floats.
      {{"func_139", "func_140"}, {}, kHeight, kWidth, {16, 4}},
      {{"func_149", "func_150"}, {}, kHeight, kWidth, {16, 4}},
  };
  for (const Case& c : cases) {
    const auto first = runKey(c.keys[0], c.block, c.rows, c.columns, c.pixelSizes);
    EXPECT_NE(first, runKey(c.keys[0], c.block, 0, 0, c.pixelSizes))
        << c.keys[0] << " computes nothing";
    for (std::size_t k = 1; k < c.keys.size(); ++k) {
      EXPECT_EQ(runKey(c.keys[k], c.block, c.rows, c.columns, c.pixelSizes), first)
          << c.keys[k] << " against " << c.keys[0];
    }
  }
}

}  // namespace
}  // namespace hx::kernels
