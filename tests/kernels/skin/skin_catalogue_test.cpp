// Copyright Quorvane. All rights reserved.
// The skin build's catalogue: the names the skin pipeline asks for resolve to its keys,
// the shared kernels sit at the skin keys, the free keys stay free, and every key runs on
// the CPU.
#include "kernels/skin/skin_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/registry.h"
#include "kernels/kernel_names.h"
#include "kernels/skin/skin_kernel_names.h"
#include "runner/kernel_name.h"
#include "support/catalogue_names.h"
#include "support/shared_kernels.h"

namespace vl::kernels {
namespace {

using parallelsdk::xCatalogueEntry;
using qv::test::expectResolved;
using qv::test::keyNumber;
using qv::test::kHostFormatOrder;
using qv::test::kHostFormats;
using qv::test::NameCase;

// Turns an index into kHostFormats into the suffix used in kernel names. The same index into
// kHostFormatOrder gives the format's offset within a family of keys, so the two arrays must stay
// in step.
std::string suffix(std::size_t format) {
  return filter::pixelFormatSuffix(kHostFormats[format].first, kHostFormats[format].second);
}

TEST(SkinCatalogue, KeysAreDistinctAndTheFreeOnesFree) {
  std::set<std::int32_t> keys;
  std::set<std::string_view> names;
  for (const xCatalogueEntry& e : skinCatalogue()) {
    const std::int32_t n = keyNumber(e.key);
    EXPECT_TRUE(n >= 0 && n <= 121) << e.key;
    // The second member of insert's result is false for a value already in the set, so a repeated
    // key or name fails at the entry that repeats it.
    EXPECT_TRUE(keys.insert(n).second) << e.key;
    EXPECT_TRUE(names.insert(e.publicName).second) << e.publicName;
    EXPECT_NE(e.loop, nullptr) << e.key;
  }
  for (std::int32_t n = 0; n <= 121; ++n) {
    // 13 of the 122 numbers are free. Together with the range and duplicate checks above, this
    // fixes the catalogue at 109 entries.
    const bool free = n >= 54 && n <= 66;
    EXPECT_EQ(keys.count(n), free ? 0u : 1u) << "func_" << n;
  }
}

TEST(SkinCatalogue, LevelKernelsResolveToTheirKeys) {
  // Nearly all names are spelled out here, so a name changed in the catalogue fails even if a
  // constant changes with it.
  expectResolved({
      {"process_vl_edgeDetector", "func_0"},
      {"process_vl_gradientTempBuffer", "func_1"},
      {std::string(kSkinMajorityName), "func_2"},
      {"process_vl_smoothEdges", "func_3"},
      {"process_vl_combineLevels", "func_4"},
      {"process_vl_combineLevel1", "func_5"},
      {"process_vl_bilateralStep0_bufferZero", "func_35"},
      {"process_vl_bilateralStep1_Downsample", "func_36"},
      {"process_vl_bilateralStep2_ConvolutionIter0", "func_37"},
      {"process_vl_bilateralStep2_ConvolutionIter1", "func_38"},
      {"process_vl_bilateralStep2_ConvolutionIter2", "func_39"},
      {"process_vl_bilateralStep3_Upsample", "func_40"},
      {"process_vl_bilateralStep4_Interpolate", "func_41"},
  });
}

TEST(SkinCatalogue, OutputFamiliesAreAskedForByTheOutputSuffix) {
  std::vector<NameCase> cases = {
      {std::string(kComposePrefix) + "RGBAHalf", "func_13"},
      {std::string(kMaskViewPrefix) + "RGBAHalf", "func_30"},
      {std::string(kPreviewMaskName), "func_18"},
      {std::string(kMonoMaskUp2Stage1Name), "func_19"},
      {std::string(kMonoMaskUp2Stage2Name), "func_20"},
      {std::string(kMultiMaskUp2Stage1Name), "func_21"},
      {std::string(kMultiMaskUp2Stage2Name), "func_22"},
  };
  // Compose keys start at 6 and mask view keys at 23, and a format has the same offset in both.
  // Offset 7 gives func_13 and func_30, the two RGBAHalf keys listed above.
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(kComposePrefix) + suffix(i),
                     "func_" + std::to_string(6 + kHostFormatOrder[i])});
    cases.push_back({std::string(kMaskViewPrefix) + suffix(i),
                     "func_" + std::to_string(23 + kHostFormatOrder[i])});
  }
  expectResolved(cases);
}

TEST(SkinCatalogue, SharedNamesResolveToTheSkinKeys) {
  namespace pk = parallelsdk::kernels;
  std::vector<NameCase> cases = {
      {std::string(pk::kIirGaussYccLumaHName), "func_42"},
      {std::string(pk::kIirGaussGray8VUpName), "func_53"},
      {std::string(pk::kFloatToRgb8Name), "func_67"},
      {std::string(pk::kYccDownsample2Name), "func_82"},
      {std::string(pk::kYccUpsample2Stage1Name), "func_84"},
      {std::string(pk::kYccUpsample2Stage2Name), "func_85"},
      {std::string(pk::kMaskMaxName), "func_113"},
      {std::string(pk::kBoxBlurChannels16To8Name), "func_121"},
  };
  // The input conversions follow the same format order from key 69, so a change to that order
  // moves all three families together.
  for (std::size_t i = 0; i < std::size(kHostFormats); ++i) {
    cases.push_back({std::string(pk::kYccFromPrefix) + suffix(i),
                     "func_" + std::to_string(69 + kHostFormatOrder[i])});
  }
  expectResolved(cases);
  // The skin table places the shared list exactly as the tests' skin layout does.
  for (const auto& shared : parallelsdk::kernels::test::kSharedKernels) {
    // The lookup goes from the shared list to the catalogue: a shared kernel missing from the
    // catalogue or placed at another key fails, while an extra catalogue entry is not noticed
    // here.
    EXPECT_EQ(qv::test::resolvedKey(shared.publicName), shared.key) << shared.publicName;
  }
}

TEST(SkinCatalogue, EveryKeyRunsOnTheCpu) {
  // The loop reads the device's map directly, so the map has to be built first.
  parallelsdk::xCPUDevice::buildKernelMap();
  for (const xCatalogueEntry& e : skinCatalogue()) {
    const auto found = parallelsdk::xCPUDevice::_kernelMap.find(std::string(e.key));
    // This must stop the test, because the next line dereferences the iterator.
    ASSERT_NE(found, parallelsdk::xCPUDevice::_kernelMap.end()) << e.key;
    // Finding the key is not enough: the map must hold the very loop the catalogue lists, so
    // another kernel registered under the same key fails.
    EXPECT_EQ(found->second, e.loop) << e.key;
  }
}

}  // namespace
}  // namespace vl::kernels
