// Copyright Quorvane. All rights reserved.
// The noise build's catalogue: every name the noise pipeline asks for resolves to its key,
// every key runs on the CPU, and the table is filled once.
#include "kernels/noise/noise_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image_desc.h"
#include "compute/pyramid.h"
#include "compute/registry.h"
#include "kernels/kernel_names.h"
#include "kernels/noise/noise_kernel_names.h"
#include "runner/kernel_name.h"
#include "support/catalogue_names.h"

namespace mz::kernels {
namespace {

using parallelsdk::xCatalogueEntry;
using parallelsdk::xCPUDevice;

using qv::test::keyNumber;
using qv::test::kHostFormats;

TEST(NoiseCatalogue, KeysAreDistinctAndLeaveTheUnusedRangeFree) {
  std::set<std::int32_t> keys;
  std::set<std::string_view> names;
  for (const xCatalogueEntry& e : noiseCatalogue()) {
    const std::int32_t n = keyNumber(e.key);
    EXPECT_TRUE(n >= 0 && n <= 126 && (n < 59 || n > 71)) << e.key;
    EXPECT_TRUE(keys.insert(n).second) << e.key;
    EXPECT_TRUE(names.insert(e.publicName).second) << e.publicName;
    EXPECT_NE(e.loop, nullptr) << e.key;
  }
}

TEST(NoiseCatalogue, SharedKernelsTheNoisePipelineAsksFor) {
  struct Case {
    std::string name;
    const char* key;
  };
  std::vector<Case> cases = {
      {std::string(parallelsdk::kScaleDownKernel), "func_88"},
      {std::string(parallelsdk::kernels::kIirGaussYccLumaHName), "func_47"},
      {std::string(parallelsdk::kernels::kIirGaussYccLumaVDownName), "func_48"},
      {std::string(parallelsdk::kernels::kIirGaussYccLumaVUpName), "func_49"},
      {std::string(parallelsdk::kernels::kYccUpsample2Stage1Name), "func_89"},
      {std::string(parallelsdk::kernels::kYccUpsample2Stage2Name), "func_90"},
  };
  // The input conversions, asked for by the frame's format suffix; the second RGBA half
  // entry of the list has no suffix of its own and is skipped by the format table.
  const char* conversionKeys[] = {"func_74", "func_75", "func_76", "func_77",
                                  "func_78", "func_79", "func_80", "func_82",
                                  "func_83", "func_84", "func_85"};
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(parallelsdk::kernels::kYccFromPrefix) +
                         filter::pixelFormatSuffix(kHostFormats[i].first, kHostFormats[i].second),
                     conversionKeys[i]});
  }
  for (const Case& c : cases) EXPECT_EQ(qv::test::resolvedKey(c.name), c.key) << c.name;
}

TEST(NoiseCatalogue, NoiseKernelsTheNoisePipelineAsksFor) {
  struct Case {
    std::string name;
    std::string key;
  };
  std::vector<Case> cases = {
      {std::string(kEdgeDetectorName), "func_0"},
      {std::string(kEdgeDetectorFastName), "func_1"},
      {std::string(kGradientName), "func_3"},
      {std::string(kGradientCorrectionName), "func_4"},
      {std::string(kSmoothEdgesName), "func_5"},
      {std::string(kCombineLevelsPrefix) + "YCC", "func_6"},
      {std::string(kCombineEdgesMean3Name), "func_33"},
      {std::string(kCombineEdgesMedian3Name), "func_34"},
      {std::string(kCombineEdgesMean5Name), "func_35"},
      {std::string(kCombineEdgesMedian5Name), "func_36"},
      {std::string(kCombineEdgesMean7Name), "func_37"},
      {std::string(kCombineEdgesMedian7Name), "func_38"},
      {std::string(kCombineEdgesMean3ColorName), "func_39"},
      {std::string(kCombineEdgesMean5ColorName), "func_41"},
      {std::string(kCombineEdgesMean7ColorName), "func_43"},
      {std::string(kCombineSources7Name), "func_45"},
      {std::string(kBlurEdgesName), "func_46"},
  };
  // The base level writes the host's format: the level combine and the light-only output
  // by the frame's format suffix, in the order of the host-format list (the second RGBA
  // half entry, func_14 and func_27, has no suffix an image produces).
  const int combineKeys[] = {7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18};
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    const std::string suffix =
        filter::pixelFormatSuffix(kHostFormats[i].first, kHostFormats[i].second);
    cases.push_back({std::string(kCombineLevelsPrefix) + suffix,
                     "func_" + std::to_string(combineKeys[i])});
    cases.push_back({std::string(kApplyLightOnlyPrefix) + suffix,
                     "func_" + std::to_string(combineKeys[i] + 13)});
  }
  for (const Case& c : cases) EXPECT_EQ(qv::test::resolvedKey(c.name), c.key) << c.name;
}

// The two RGBA half-float entries of the host-format list are one body under two keys.
TEST(NoiseCatalogue, BothRgbaHalfEntriesRunTheSameBody) {
  const auto loopOf = [](std::string_view key) {
    for (const xCatalogueEntry& e : noiseCatalogue()) {
      if (e.key == key) return e.loop;
    }
    return parallelsdk::xRowLoop{};
  };
  EXPECT_EQ(loopOf("func_13"), loopOf("func_14"));
  EXPECT_EQ(loopOf("func_26"), loopOf("func_27"));
  EXPECT_NE(loopOf("func_13"), nullptr);
}

TEST(NoiseCatalogue, EveryKeyRunsOnTheCpuAndASecondFillChangesNothing) {
  xCPUDevice::buildKernelMap();
  const auto before = xCPUDevice::_kernelMap;
  xCPUDevice::buildKernelMap();
  EXPECT_EQ(xCPUDevice::_kernelMap, before);
  for (const xCatalogueEntry& e : noiseCatalogue()) {
    const auto found = xCPUDevice::_kernelMap.find(std::string(e.key));
    ASSERT_NE(found, xCPUDevice::_kernelMap.end()) << e.key;
    EXPECT_EQ(found->second, e.loop) << e.key;
  }
}

}  // namespace
}  // namespace mz::kernels
