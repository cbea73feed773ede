// Copyright Quorvane. All rights reserved.
// The dialog's tooltips, its size bounds while the size grip drags, the move timer with
// its monitor check, and bringing the dialog forward; a picture of a tip over a dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "dialog_fixture.h"
#include "platform/window/focus.h"
#include "platform/window/paint.h"
#include "platform/window/tooltip.h"
#include "ui/buttons/push_button.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using pf::VK_ESCAPE;

// The state of the dialog's tip at one moment.
struct TipSeen {
  bool shown = false;
  std::wstring text;
};

TipSeen tipOf(const CToolkitDialog& d) {
  const pf::WindowHandle tooltip = d.GetTooltipWindow();
  return {pf::isWindowVisible(tooltip), pf::getWindowText(tooltip)};
}

class DialogTooltipTest : public DialogTest {};

// The tip waits a second over the control, shows the control's text asked on demand,
// follows a changed text at once, and goes with a press.
TEST_F(DialogTooltipTest, AControlsTextShowsAfterASecondAndFollowsItsChanges) {
  TestDialog dialog;
  Probe* probe = nullptr;
  Probe* silent = nullptr;
  dialog.build = [&](TestDialog& d) {
    probe = d.addProbe(d, "probe", {20, 20, 120, 50});
    probe->SetTooltipText(L"Strength of the effect");
    silent = d.addProbe(d, "silent", {20, 80, 120, 110});
  };
  std::vector<std::pair<std::uint32_t, TipSeen>> seen;
  dialog.keyDown = [&](TestDialog& d, std::uint32_t key) {
    seen.emplace_back(key, tipOf(d));
    if (key == 'B') probe->SetTooltipText(L"Changed while shown");
    if (key == 'B') seen.emplace_back(key, tipOf(d));
  };
  runModal(dialog, [&](TestDialog&, InputScript& s) {
    s.move(probe->centre()).pause(999).key('A').pause(1).key('B');
    s.press().release().key('C');
    s.move(silent->centre()).pause(2000).key(VK_ESCAPE);
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_FALSE(seen[0].second.shown);  // 999 ms
  EXPECT_TRUE(seen[1].second.shown);   // a second
  EXPECT_EQ(seen[1].second.text, L"Strength of the effect");
  EXPECT_EQ(seen[2].second.text, L"Changed while shown");
  EXPECT_FALSE(seen[3].second.shown);  // after the press
  EXPECT_FALSE(seen[4].second.shown);  // a control without text shows none
}

// The dialog answers a tool's text only while the cursor lies on the tool's window.
TEST_F(DialogTooltipTest, TheTextIsAnsweredOnlyWhileTheCursorIsOnTheTool) {
  TestDialog dialog;
  Probe* probe = nullptr;
  dialog.build = [&](TestDialog& d) {
    probe = d.addProbe(d, "probe", {20, 20, 120, 50});
    probe->SetTooltipText(L"Help");
  };
  std::vector<std::wstring> answers;
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) {
    pf::TooltipTextRequest request;
    request.header = {d.GetTooltipWindow(), reinterpret_cast<std::uintptr_t>(probe->GetWindowHandle()), pf::TTN_GETDISPINFOW};
    pf::sendMessage(d.GetDialogWindow(), pf::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&request));
    answers.push_back(request.text ? request.text : L"(none)");
  };
  runModal(dialog, [&](TestDialog& d, InputScript& s) {
    const pf::Rect r = pf::getWindowRect(probe->GetWindowHandle());
    const pf::Rect client = pf::getWindowRect(d.GetDialogWindow());
    s.move({r.right, r.bottom}).key('A');  // on the bottom-right edge
    s.move({client.left + 300, client.top + 300}).key(VK_ESCAPE);
  });
  EXPECT_EQ(answers, (std::vector<std::wstring>{L"Help", L"(none)"}));
}

// OK, Cancel and a button whose tip shows, as the user sees them on the screen.
TEST_F(DialogTooltipTest, APictureOfATipOverADialog) {
  TestDialog dialog;
  CPushButton* button = nullptr;
  dialog.build = [&](TestDialog& d) {
    button = static_cast<CPushButton*>(d.Add(new CPushButton(&d, L"Reset")));
    button->SetRect({20, 30, 110, 52});
    button->SetTooltipText(L"Sets every value of this page back to its default");
    d.CreateOKButton()->MoveTo(110, 120);
    d.CreateCancelButton()->MoveTo(210, 120);
  };
  bool written = false;
  TipSeen tip;
  dialog.created = [](TestDialog& d) { d.PlaceOnMonitor(320, 160, true); };
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) {
    tip = tipOf(d);
    // The client area (the window system draws no frames) and the tip.
    const pf::Rect client = pf::getClientRect(d.GetDialogWindow());
    const pf::Point origin = pf::clientToScreen(d.GetDialogWindow(), {0, 0});
    const pf::Rect area = pf::unite(client.offset(origin.x, origin.y), pf::getWindowRect(d.GetTooltipWindow()));
    written = pf::captureScreen(area).writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / "dialog_tooltip.png");
  };
  runModal(dialog, [&](TestDialog&, InputScript& s) {
    const pf::Rect r = pf::getWindowRect(button->GetWindowHandle());
    s.move({r.left + 30, r.top + 10}).pause(1000).key(VK_ESCAPE);
  });
  EXPECT_TRUE(tip.shown);
  EXPECT_TRUE(written);
}

// The grip drags the window smaller than its minimum client size; the window stops at
// that size with its frame, and grows again only when the cursor comes back past the point
// where it stopped.
TEST_F(DialogTooltipTest, TheMinimumClientSizeHoldsWhileTheGripDrags) {
  TestDialog dialog;
  pf::Size frame;  // window minus client, pixels
  std::vector<pf::Rect> clients;
  dialog.created = [&](TestDialog& d) {
    d.SetSizeLimits(400, 300);
    d.PlaceOnMonitor(500, 400, false);  // the window's size: the client area is smaller by the frame
    const pf::Rect w = pf::getWindowRect(d.GetDialogWindow());
    const pf::Rect c = pf::getClientRect(d.GetDialogWindow());
    frame = {w.width() - c.width(), w.height() - c.height()};
  };
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) { clients.push_back(pf::getClientRect(d.GetDialogWindow())); };
  runModal(dialog, [](TestDialog& d, InputScript& s) {
    const pf::Rect r = pf::getWindowRect(d.GetDialogWindow());
    const pf::Point grip{r.right - 5, r.bottom - 5};
    s.move(grip).press().move({grip.x - 300, grip.y - 300}).key('A');
    s.move({grip.x - 200, grip.y - 200}).key('B').move({grip.x - 80, grip.y - 130}).release().key(VK_ESCAPE);
  }, nullptr, true);
  ASSERT_EQ(clients.size(), 3u);
  EXPECT_EQ(clients[0], (pf::Rect{0, 0, 400, 300}));
  EXPECT_EQ(clients[1], (pf::Rect{0, 0, 400, 300}));
  // The window stopped where its client area reached 400 x 300: (500 - frame - 400) to the
  // left of the grip and (400 - frame - 300) above it. 80 to the left the width has grown
  // by the rest; 130 above is still beyond the height's stop.
  const int stopX = 500 - frame.width - 400;
  EXPECT_GT(stopX, 80);
  EXPECT_EQ(clients[2], (pf::Rect{0, 0, 400 + stopX - 80, 300}));
}

TEST_F(DialogTooltipTest, WithoutMinimumTheLeastTrackingSizeIsTheFrame) {
  TestDialog dialog;
  pf::MinMaxInfo info;
  pf::Size frame;
  dialog.created = [&](TestDialog& d) {
    const pf::Rect w = pf::getWindowRect(d.GetDialogWindow());
    const pf::Rect c = pf::getClientRect(d.GetDialogWindow());
    frame = {w.width() - c.width(), w.height() - c.height()};
    info.minTrackSize = {1, 1};
    pf::sendMessage(d.GetDialogWindow(), pf::WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info));
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); }, nullptr, true);
  EXPECT_GT(frame.width, 0);
  EXPECT_EQ(info.minTrackSize, (pf::Point{frame.width, frame.height}));
}

// A control that draws in its monitor's colours and records when it hears of a new one.
class ColourProbe : public Probe {
 public:
  using Probe::Probe;
  bool UsesColorProfile() override { return true; }
  void OnMonitorChanged() override { changes.push_back({pf::currentLoopTime(), GetCurrentMonitor()}); }
  std::vector<std::pair<std::uint64_t, pf::MonitorHandle>> changes;
};

// Two monitors side by side at 1920. The dialog is moved at 0 (onto the first monitor), at
// 600 and 800 (its client area from 1803: one probe on each monitor and one across the
// border) and at 1200 (wholly onto the second): each check comes 500 ms after the first
// move since the last check.
TEST_F(DialogTooltipTest, TheMoveTimerChecksTheMonitorsHalfASecondAfterAMove) {
  useScreen(96, {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}}});
  const pf::MonitorHandle first = pf::monitorFromPoint({10, 10}, pf::MonitorFallback::none);
  const pf::MonitorHandle second = pf::monitorFromPoint({2000, 10}, pf::MonitorFallback::none);
  TestDialog dialog;
  ColourProbe* left = nullptr;
  ColourProbe* across = nullptr;
  ColourProbe* right = nullptr;
  dialog.build = [&](TestDialog& d) {
    left = static_cast<ColourProbe*>(d.Add(new ColourProbe(&d, "left", {10, 10, 110, 30})));
    across = static_cast<ColourProbe*>(d.Add(new ColourProbe(&d, "across", {100, 40, 200, 60})));
    right = static_cast<ColourProbe*>(d.Add(new ColourProbe(&d, "right", {200, 70, 300, 90})));
  };
  dialog.created = [](TestDialog& d) {
    d.MoveToIfOnMonitor(60, 60);
    d.MoveToIfOnMonitor(50, 50);
  };
  dialog.keyDown = [](TestDialog& d, std::uint32_t key) {
    if (key == 'A') d.MoveToIfOnMonitor(1800, 100);
    if (key == 'B') d.MoveToIfOnMonitor(1800, 120);  // the timer runs: not restarted
    if (key == 'C') d.MoveToIfOnMonitor(2000, 100);
  };
  runModal(dialog, [](TestDialog&, InputScript& s) {
    s.pause(600).key('A').pause(200).key('B').pause(400).key('C').pause(600).key(VK_ESCAPE);
  });
  using Changes = std::vector<std::pair<std::uint64_t, pf::MonitorHandle>>;
  EXPECT_EQ(left->changes, (Changes{{500, first}, {1700, second}}));
  EXPECT_EQ(across->changes, (Changes{{500, first}, {1700, second}}));
  EXPECT_EQ(right->changes, (Changes{{500, first}, {1100, second}}));
}

// Without notification the check tells nobody, and a later notifying check still finds the
// control on a new monitor.
TEST_F(DialogTooltipTest, AQuietMonitorCheckKeepsTheControlsMonitor) {
  TestDialog dialog;
  ColourProbe* probe = nullptr;
  dialog.build = [&](TestDialog& d) { probe = static_cast<ColourProbe*>(d.Add(new ColourProbe(&d, "p", {10, 10, 50, 30}))); };
  std::size_t quiet = 99;
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) {
    d.CheckControlMonitors(false);
    quiet = probe->changes.size();
    d.CheckControlMonitors(true);
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  EXPECT_EQ(quiet, 0u);
  ASSERT_EQ(probe->changes.size(), 1u);
  EXPECT_EQ(probe->GetCurrentMonitor(), pf::monitorFromPoint({10, 10}, pf::MonitorFallback::nearest));
}

TEST_F(DialogTooltipTest, ForceForegroundTakesTheForegroundAndNoFrameWindowIsActivated) {
  TestDialog dialog;
  pf::WindowHandle afterForce = nullptr;
  pf::WindowHandle afterFrame = nullptr;
  dialog.keyDown = [&](TestDialog& d, std::uint32_t) {
    const pf::WindowHandle other = makeTopLevel({1000, 600, 1100, 700});
    ASSERT_EQ(pf::getForegroundWindow(), other);
    d.ForceForeground();
    afterForce = pf::getForegroundWindow();
    d.MakeFrameWindowActive();  // the toolkit sets no frame window
    afterFrame = pf::getActiveWindow();
    pf::destroyWindow(other);
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key('A').key(VK_ESCAPE); });
  EXPECT_EQ(dialog.GetFrameWindow(), nullptr);
  EXPECT_NE(afterForce, nullptr);
  EXPECT_EQ(afterForce, afterFrame);
}

}  // namespace
}  // namespace qv::ui_test
