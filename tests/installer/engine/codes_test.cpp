// Copyright Quorvane. All rights reserved.
#include "installer/engine/codes.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

struct HostCase {
  const char* text;
  HostCode code;
  HostCategory category;
  const wchar_t* name;
};

TEST(InstallerCodes, HostTextsGiveCodesCategoriesAndNames) {
  const HostCase cases[] = {
      {"PS", HostCode::Photoshop, HostCategory::Photo, L"Photoshop"},
      {"LR", HostCode::Lightroom, HostCategory::Photo, L"Lightroom Classic"},
      {"AF", HostCode::Affinity, HostCategory::Photo, L"Affinity"},
      {"PPR", HostCode::PremierePro, HostCategory::Video, L"Premiere Pro / After Effects"},
      {"DVC", HostCode::Resolve, HostCategory::Video, L"DaVinci Resolve"},
      {"FPX", HostCode::FinalCutPro, HostCategory::Video, L"Final Cut Pro"},
      {"dvc", HostCode::None, HostCategory::None, L""},
      {"", HostCode::None, HostCategory::None, L""},
      {"PPR ", HostCode::None, HostCategory::None, L""},
  };
  for (const HostCase& c : cases) {
    EXPECT_EQ(hostCode(c.text), c.code) << c.text;
    EXPECT_EQ(hostCategory(c.code), c.category) << c.text;
    EXPECT_EQ(hostName(c.code), c.name) << c.text;
  }
  EXPECT_EQ(static_cast<int>(HostCode::PremierePro), 4);
  EXPECT_EQ(static_cast<int>(HostCode::Resolve), 5);
}

struct ProductCase {
  const char* text;
  int code;
  const wchar_t* name;
};

TEST(InstallerCodes, ProductTextsGiveCodesAndNames) {
  const ProductCase cases[] = {
      {"VL", 1, L"Velourn"},  {"QN", 2, L"Mutenza"},  {"HX", 3, L"Halvix"},
      {"VVL", 4, L"Velourn"}, {"VMZ", 5, L"Mutenza"}, {"VHX", 6, L"Halvix"},
      {"VVK", 7, L"Veilmark"}, {"vvl", 0, L""},        {"", 0, L""},
  };
  for (const ProductCase& c : cases) {
    EXPECT_EQ(static_cast<int>(productCode(c.text)), c.code) << c.text;
    EXPECT_EQ(productName(productCode(c.text)), c.name) << c.text;
  }
}

TEST(InstallerCodes, TitleNeedsBothNames) {
  EXPECT_EQ(pluginTitle("VMZ", "DVC"), L"Mutenza plugin for DaVinci Resolve");
  EXPECT_EQ(pluginTitle("VVL", "PPR"), L"Velourn plugin for Premiere Pro / After Effects");
  EXPECT_EQ(pluginTitle("VVK", "XX"), L"");
  EXPECT_EQ(pluginTitle("XX", "DVC"), L"");
}

}  // namespace
}  // namespace installer
