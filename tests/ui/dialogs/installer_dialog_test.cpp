// Copyright Quorvane. All rights reserved.
// The dialogs in a module that selected the installer's variant: the whole window takes
// the scaled size, and a press at the corner of a resizable dialog reaches the control there.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "support/test_main.h"
#include "ui/draw/toolkit_variant.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using pf::VK_ESCAPE;

class InstallerDialogTest : public DialogTest {};

TEST_F(InstallerDialogTest, PlaceOnMonitorGivesTheWholeWindowTheScaledSize) {
  struct Case {
    int dpi, width, height, windowWidth, windowHeight;
  };
  // 96 dpi: scale 1; 144 dpi: scale 1.5, rounded to the nearest pixel.
  const Case cases[] = {{96, 480, 300, 480, 300}, {144, 480, 300, 720, 450}, {144, 301, 201, 452, 302}};
  for (const Case& c : cases) {
    useScreen(c.dpi);
    TestDialog dialog;
    pf::Rect window;
    dialog.created = [&](TestDialog& d) {
      d.PlaceOnMonitor(c.width, c.height, true);
      window = pf::getWindowRect(d.GetDialogWindow());
    };
    runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(window.width(), c.windowWidth) << c.dpi;
    EXPECT_EQ(window.height(), c.windowHeight) << c.dpi;
  }
}

TEST_F(InstallerDialogTest, TheCornerPressOfAResizableDialogGoesToTheControlThere) {
  TestDialog dialog;
  Probe* corner = nullptr;
  pf::Rect before;
  pf::Rect after;
  dialog.created = [&](TestDialog& d) {
    const pf::Rect client = pf::getClientRect(d.GetDialogWindow());
    corner = d.addProbe(d, "corner", {client.right - 40, client.bottom - 40, client.right, client.bottom});
    d.CreateChildren(true);
    before = pf::getWindowRect(d.GetDialogWindow());
  };
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) { after = pf::getWindowRect(d.GetDialogWindow()); };
  runModal(dialog, [](TestDialog& d, InputScript& s) {
    const pf::Rect r = pf::getWindowRect(d.GetDialogWindow());
    s.move({r.right - 10, r.bottom - 10}).press().move({r.right + 20, r.bottom + 10}).release().key(VK_ESCAPE);
  }, nullptr, true);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->leftPresses.size(), 1u);
  EXPECT_EQ(after, before);
}

// The shared fonts take the installer's face and its 16-unit large height, and the main
// dialog's window the first of them.
TEST_F(InstallerDialogTest, TheSharedFontsAreTheInstallersFace) {
  useScreen(144);
  TestDialog dialog(nullptr, true);
  DialogFontTable table;
  const pf::Font* windowFont = nullptr;
  pf::Font shown;
  dialog.created = [&](TestDialog& d) {
    table = GetDialogFontTable();
    windowFont = pf::test_window::windowFont(d.GetDialogWindow());
    if (windowFont) shown = *windowFont;
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  // Heights -12, -11, -16 regular and bold, then the same times 1.5.
  const int heights[] = {-12, -12, -11, -11, -16, -16, -18, -18, -16, -16, -24, -24};
  expectFontTable(table, heights, L"Segoe UI");
  ASSERT_NE(windowFont, nullptr);
  EXPECT_EQ(shown.height, -12);
  EXPECT_EQ(shown.weight, 400);
  EXPECT_EQ(shown.face, L"Segoe UI");
}

}  // namespace
}  // namespace qv::ui_test

int main(int argc, char** argv) {
  qv::ui::useInstallerVariant();
  return qv::test::runAllTests(argc, argv);
}
