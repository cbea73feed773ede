// Copyright Quorvane. All rights reserved.
// The dialog window itself: its template, its place on the monitors, its owner while it
// runs, the size grip, the shared fonts, the bounded control table and a picture of a
// dialog with OK and Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "app/video_application.h"
#include "dialog_fixture.h"
#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "platform/window/paint.h"
#include "support/assertion_capture.h"
#include "ui/buttons/push_button.h"
#include "ui/dialogs/dialog_procedure.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/dialogs/fake_window.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using pf::VK_ESCAPE;

class DialogWindowTest : public DialogTest {};

struct TemplateCase {
  bool title;
  bool modalFrame;
  bool resizable;
  bool maximized;
  std::uint32_t style;
};

TEST_F(DialogWindowTest, TheTemplateIsAStandardHeaderOfThirtySixBytes) {
  const TemplateCase cases[] = {
      {true, false, false, false, 0x82C0084C},
      {false, false, false, false, 0x8200084C},
      {false, true, false, false, 0x82C008CC},
      {true, true, true, false, 0x82CD08CC},
      {true, false, false, true, 0x83C0084C},
  };
  for (const TemplateCase& c : cases) {
    const std::uint32_t style = DialogTemplateStyle(c.title, c.modalFrame, c.resizable, c.maximized);
    EXPECT_EQ(style, c.style);
    const auto bytes = BuildDialogTemplate(style);
    const std::uint8_t expectedHead[] = {
        static_cast<std::uint8_t>(c.style), static_cast<std::uint8_t>(c.style >> 8),
        static_cast<std::uint8_t>(c.style >> 16), static_cast<std::uint8_t>(c.style >> 24),
        0, 0, 0, 0,  // extended style
        0, 0,        // no items
        100, 0, 100, 0, 0x58, 0x02, 0x90, 0x01};  // x 100, y 100, 600 x 400
    for (std::size_t i = 0; i < sizeof expectedHead; ++i) EXPECT_EQ(bytes[i], expectedHead[i]) << i;
    for (std::size_t i = sizeof expectedHead; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
    const auto parsed = pf::parseDialogTemplate(bytes);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->rect, (pf::Rect{100, 100, 700, 500}));
    EXPECT_TRUE(parsed->items.empty());
  }
}

// Two monitors side by side, each 1920 x 1080 with a work area 1040 high.
std::vector<pf::MonitorInfo> twoMonitors() {
  return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}}};
}

class HostedDialogTest : public DialogWindowTest {
 protected:
  void SetUp() override {
    DialogWindowTest::SetUp();
    useScreen(144, twoMonitors());
    host = makeTopLevel({2100, 100, 2900, 700});
    fake.emplace(host);
    application.setMainWindow(&*fake);
  }
  void TearDown() override {
    application.setMainWindow(nullptr);
    DialogWindowTest::TearDown();
  }

  CVideoApplication application;
  pf::WindowHandle host = nullptr;
  std::optional<CFakeWindow> fake;
};

// 480 logical units at 1.5 are 720 pixels of client area; the frame comes on top, and the
// window is centred in the work area of the monitor the host's window lies on.
TEST_F(HostedDialogTest, PlacedOnTheMonitorOfTheApplicationsMainWindowAt144Dpi) {
  CFakeWindowDialog owner(&application, *fake);
  TestDialog dialog(&application);
  pf::Rect client;
  pf::Rect window;
  bool hostEnabledWhileRunning = true;
  dialog.created = [&](TestDialog& d) {
    d.PlaceOnMonitor(480, 480, true);
    client = pf::getClientRect(d.GetDialogWindow());
    window = pf::getWindowRect(d.GetDialogWindow());
  };
  dialog.keyDown = [&](TestDialog&, std::uint32_t) { hostEnabledWhileRunning = pf::isWindowEnabled(host); };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); }, &owner);

  EXPECT_DOUBLE_EQ(DpiScaleX, 1.5);
  EXPECT_DOUBLE_EQ(DpiScaleY, 1.5);
  EXPECT_EQ(client.width(), 720);
  EXPECT_EQ(client.height(), 720);
  EXPECT_EQ(window.left, (1920 + 3840 - window.width()) / 2);
  EXPECT_EQ(window.top, (0 + 1040 - window.height()) / 2);
  EXPECT_GT(window.width(), 720);
  // The host's window is disabled while the dialog runs and takes input again after it.
  EXPECT_FALSE(hostEnabledWhileRunning);
  EXPECT_TRUE(pf::isWindowEnabled(host));
  EXPECT_EQ(pf::getActiveWindow(), host);
  EXPECT_TRUE(pf::isWindow(host));
}

TEST_F(HostedDialogTest, AMinimumWidthBeyondTheWorkAreaWinsOverIt) {
  TestDialog dialog(&application);
  pf::Rect window;
  dialog.created = [&](TestDialog& d) {
    d.SetSizeLimits(2500, 0);
    d.PlaceOnMonitor(480, 480, true);
    window = pf::getWindowRect(d.GetDialogWindow());
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  EXPECT_EQ(window.width(), 2500);
  EXPECT_EQ(window.left, (1920 + 3840 - 2500) / 2);
}

// Without an application main window a dialog opens where the last one was closed.
TEST_F(DialogWindowTest, ADialogWithoutMainWindowOpensOnTheMonitorWhereTheLastOneClosed) {
  useScreen(96, twoMonitors());
  TestDialog first;
  first.created = [](TestDialog& d) { d.MoveToIfOnMonitor(2000, 100); };
  runModal(first, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  ASSERT_TRUE(GetLastDialogWorkArea().valid);
  EXPECT_EQ(GetLastDialogWorkArea().rect, (pf::Rect{1920, 0, 3840, 1040}));

  TestDialog second;
  pf::Rect window;
  second.created = [&](TestDialog& d) {
    d.PlaceOnMonitor(300, 200, true);
    window = pf::getWindowRect(d.GetDialogWindow());
  };
  runModal(second, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  EXPECT_EQ(window.left, (1920 + 3840 - window.width()) / 2);
  EXPECT_EQ(window.top, (1040 - window.height()) / 2);
}

// A press 10 pixels left of and above the bottom-right corner of a resizable dialog
// drags its size; on a maximized dialog the same press reaches the control there.
TEST_F(DialogWindowTest, TheSizeGripResizesAResizableDialogThatIsNotMaximized) {
  TestDialog dialog;
  pf::Rect before;
  pf::Rect after;
  dialog.created = [&](TestDialog& d) { before = pf::getWindowRect(d.GetDialogWindow()); };
  // Read at the closing Escape: the size the drag left.
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) { after = pf::getWindowRect(d.GetDialogWindow()); };
  runModal(dialog, [](TestDialog& d, InputScript& s) {
    const pf::Rect r = pf::getWindowRect(d.GetDialogWindow());
    s.move({r.right - 10, r.bottom - 10}).press().move({r.right + 20, r.bottom + 10}).release().key(VK_ESCAPE);
  }, nullptr, true);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.width(), before.width() + 30);
  EXPECT_EQ(after.height(), before.height() + 20);
}

TEST_F(DialogWindowTest, OnAMaximizedDialogTheCornerPressGoesToTheControlThere) {
  TestDialog dialog;
  dialog.SetMaximizeAtStart(true);
  Probe* corner = nullptr;
  pf::Rect before;
  pf::Rect after;
  bool maximized = false;
  dialog.created = [&](TestDialog& d) {
    maximized = d.IsMaximized();
    const pf::Rect client = pf::getClientRect(d.GetDialogWindow());
    corner = d.addProbe(d, "corner", {client.right - 40, client.bottom - 40, client.right, client.bottom});
    d.CreateChildren(true);
    before = pf::getWindowRect(d.GetDialogWindow());
  };
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) { after = pf::getWindowRect(d.GetDialogWindow()); };
  runModal(dialog, [](TestDialog& d, InputScript& s) {
    const pf::Rect r = pf::getWindowRect(d.GetDialogWindow());
    s.move({r.right - 10, r.bottom - 10}).press().move({r.right - 5, r.bottom - 5}).release().key(VK_ESCAPE);
  }, nullptr, true);
  EXPECT_TRUE(maximized);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->leftPresses.size(), 1u);
  EXPECT_EQ(after, before);
}

// The font a dialog's window was given, none for the system font.
std::optional<pf::Font> windowFont(TestDialog& d) {
  const pf::Font* font = pf::test_window::windowFont(d.GetDialogWindow());
  return font ? std::optional<pf::Font>(*font) : std::nullopt;
}

// The first main dialog makes the twelve fonts at its DPI and gives its window the first;
// a main dialog opened while they exist keeps them; once the main dialog is gone the next
// one makes them anew.
TEST_F(DialogWindowTest, TheSharedFontsBelongToTheFirstMainDialog) {
  struct Seen {
    bool made = false;
    int scaledRegular = 0;
  };
  const auto seen = [] { return Seen{GetDialogFontTable().made, GetDialogFontTable().fonts[6].height}; };
  Seen inFirst;
  Seen inNested;
  TestDialog first(nullptr, true);
  InputScript nestedScript;
  std::optional<pf::Font> firstFont;
  std::optional<pf::Font> nestedFont{pf::Font{}};
  first.created = [&](TestDialog& d) {
    inFirst = seen();
    firstFont = windowFont(d);
    useScreen(144);
    TestDialog nested(nullptr, true);
    nested.created = [&](TestDialog& n) {
      inNested = seen();
      nestedFont = windowFont(n);
      nestedScript.key(VK_ESCAPE);
      pf::setInputScript(&nestedScript);
    };
    nested.DoModal(&d, L"Nested", false);
  };
  runModal(first, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  EXPECT_TRUE(inFirst.made);
  EXPECT_EQ(inFirst.scaledRegular, -12);
  EXPECT_TRUE(inNested.made);
  EXPECT_EQ(inNested.scaledRegular, -12);
  ASSERT_TRUE(firstFont.has_value());
  EXPECT_EQ(firstFont->height, -12);
  EXPECT_EQ(firstFont->weight, 400);
  EXPECT_EQ(firstFont->face, L"Trebuchet MS");
  EXPECT_FALSE(nestedFont.has_value());  // the fonts were made already: nothing is sent
  EXPECT_FALSE(GetDialogFontTable().made);

  // Heights -12, -11, -14 regular and bold, then the same times 1.5 with the fraction
  // dropped toward zero.
  TestDialog next(nullptr, true);
  DialogFontTable table;
  next.created = [&](TestDialog&) { table = GetDialogFontTable(); };
  runModal(next, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  const int heights[] = {-12, -12, -11, -11, -14, -14, -18, -18, -16, -16, -21, -21};
  expectFontTable(table, heights, L"Trebuchet MS");
}

TEST_F(DialogWindowTest, ADialogThatIsNotMainMakesNoFonts) {
  TestDialog dialog;
  bool made = true;
  std::optional<pf::Font> font{pf::Font{}};
  dialog.created = [&](TestDialog& d) {
    made = GetDialogFontTable().made;
    font = windowFont(d);
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  EXPECT_FALSE(made);
  EXPECT_FALSE(font.has_value());
}

// 13 groups of 40 controls: 12 groups fill 12 x 41 entries (each group follows its
// children), 20 children of the last fit, the other 20 and their group are refused.
TEST_F(DialogWindowTest, ControlsBeyondTheTableAreRefusedAndReported) {
  qv::test::AssertionCapture capture;
  TestDialog dialog;
  std::vector<Probe*> probes;
  dialog.build = [&](TestDialog& d) {
    for (int g = 0; g < 13; ++g) {
      auto* group = static_cast<CGenericContainer*>(d.Add(new CGenericContainer(&d, L"")));
      for (int i = 0; i < CGenericControl::kMaxChildren; ++i) {
        probes.push_back(d.addProbe(*group, "p", {i * 10, g * 10, i * 10 + 8, g * 10 + 8}));
      }
    }
  };
  int count = 0;
  dialog.created = [&](TestDialog& d) { count = d.GetControlCount(); };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });

  const int capacity = CGenericDialog::kControlTableCapacity;
  EXPECT_EQ(count, capacity);
  ASSERT_EQ(probes.size(), 520u);
  const int fitting = capacity - 12 * 41;  // children of the last group that fit
  int withWindow = 0;
  for (Probe* p : probes) withWindow += p->HasWindow() ? 1 : 0;
  EXPECT_EQ(withWindow, 12 * 40 + fitting);
  for (int i = 12 * 40 + fitting; i < 520; ++i) EXPECT_FALSE(probes[static_cast<std::size_t>(i)]->HasWindow()) << i;
  EXPECT_EQ(capture.reports().size(), static_cast<std::size_t>(40 - fitting + 1));
  // The last table entry is the last child that fitted, never anything beyond.
  EXPECT_EQ(dialog.GetControlAt(capacity - 1), probes[static_cast<std::size_t>(12 * 40 + fitting - 1)]);
  EXPECT_EQ(dialog.GetControlAt(capacity), nullptr);
}

TEST_F(DialogWindowTest, ATestDialogWithOKAndCancelAsAPicture) {
  TestDialog dialog;
  dialog.build = [](TestDialog& d) {
    d.CreateOKButton()->MoveTo(110, 100);
    d.CreateCancelButton()->MoveTo(210, 100);
  };
  bool written = false;
  dialog.created = [&](TestDialog& d) {
    d.PlaceOnMonitor(320, 140, true);
    written = pf::writeWindowPng(d.GetDialogWindow(),
                                 std::filesystem::path(QV_TEST_OUTPUT_DIR) / "dialog_ok_cancel.png");
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  EXPECT_TRUE(written);
}

TEST_F(DialogWindowTest, TheDialogProcedureIgnoresWindowsWithoutADialog) {
  const pf::WindowHandle plain = makeTopLevel({0, 0, 100, 100});
  EXPECT_EQ(MutenzaProc(plain, pf::WM_COMMAND, pf::IDOK, 0), 0);
  EXPECT_EQ(MutenzaProc(nullptr, pf::WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(pf::isWindow(plain));
}

}  // namespace
}  // namespace qv::ui_test
