// Copyright Quorvane. All rights reserved.
// A surface in a module that selected the installer's variant, as Rigsetup does at start-up:
// the theme is the installer's fixed one whatever the application holds.
#include <gtest/gtest.h>

#include "platform/drawing/color.h"
#include "platform/module/module_base.h"
#include "support/test_main.h"
#include "ui/draw/toolkit_variant.h"
#include "ui/draw/win_control_dc.h"

namespace {

using qv::platform::rgb;

struct StubOwner : ControlDrawOwner {
  ColorWord GetBackgroundColor(ControlDraw&) override { return 0; }
  CRect& GetRectRef() override { return rect; }
  qv::platform::WindowHandle GetWindowHandle() override { return {}; }
  CRect rect{0, 0, 10, 10};
};

TEST(InstallerVariantTest, ASurfaceWithAnOwnerTakesTheInstallersTheme) {
  ASSERT_TRUE(qv::ui::installerVariant());
  StubOwner owner;
  WinControlDC draw(&owner, nullptr);
  EXPECT_EQ(draw.GetTheme(), kThemeBlack);
  EXPECT_EQ(draw.GetBrightness(), 200);
  // No application: the backgrounds read as missing.
  EXPECT_EQ(draw.GetPreviewBackground(), 0);
  EXPECT_EQ(draw.GetThumbnailBackground(), 0);
  EXPECT_EQ(draw.GetTextColor(), rgb(255, 255, 255));
  EXPECT_EQ(draw.GetBrightTextColor(), rgb(255, 255, 255));
}

TEST(InstallerVariantTest, TheLargeFontsAreSixteenHigh) {
  // kind: height, weight (the plug-ins' large fonts are -14).
  const int table[][3] = {{0, -12, 400}, {3, -12, 700}, {4, -16, 400}, {6, -16, 700}, {7, -11, 400}, {9, -11, 700}};
  for (const auto& row : table) {
    const qv::platform::Font font = GetToolkitFont(row[0], false);
    EXPECT_EQ(font.height, row[1]) << row[0];
    EXPECT_EQ(font.weight, row[2]) << row[0];
    EXPECT_EQ(font.face, L"Segoe UI");
  }
}

TEST(InstallerVariantTest, ASurfaceWithoutOwnerStillReadsNothing) {
  WinControlDC draw(nullptr, nullptr);
  EXPECT_EQ(draw.GetBrightness(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  qv::platform::initModuleBase(nullptr);
  qv::ui::useInstallerVariant();
  return qv::test::runAllTests(argc, argv);
}
