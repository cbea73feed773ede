// Copyright Quorvane. All rights reserved.
// Controls and the dialog's tooltip window: a control with a tooltip text registers one
// tool for its window, with the full record first and the first version of the record
// when that is refused; a control without text, or one that suppresses tooltips,
// registers none; a later text only refreshes the tooltip.
#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "platform/window/tooltip.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

// What reached the tooltip window, and the record sizes it is to refuse.
struct TooltipTraffic {
  std::vector<std::uint32_t> offeredSizes;
  std::vector<std::uint32_t> refusedSizes;
  std::vector<pf::ToolInfo> tools;
  int updates = 0;
  std::vector<std::uintptr_t> activations;
  pf::WindowProc previous = nullptr;
};

TooltipTraffic& traffic() {
  static TooltipTraffic t;
  return t;
}

std::intptr_t watchingProc(pf::WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  TooltipTraffic& t = traffic();
  if (message == pf::TTM_ADDTOOLW) {
    const auto* info = reinterpret_cast<const pf::ToolInfo*>(lParam);
    t.offeredSizes.push_back(info->size);
    if (std::find(t.refusedSizes.begin(), t.refusedSizes.end(), info->size) != t.refusedSizes.end()) return 0;
    t.tools.push_back(*info);
  }
  if (message == pf::TTM_UPDATE) ++t.updates;
  if (message == pf::TTM_ACTIVATE) t.activations.push_back(wParam);
  return pf::callWindowProc(t.previous, window, message, wParam, lParam);
}

class SuppressingControl : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  bool SuppressesTooltip() const override { return true; }
};

class TooltipToolTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    traffic() = {};
  }
  // The dialog makes its tooltip window; the next children it creates are watched.
  void watchTooltip() {
    dialog->CreateChildren(false);
    tooltip = dialog->GetTooltipWindow();
    ASSERT_NE(tooltip, nullptr);
    traffic().previous = reinterpret_cast<pf::WindowProc>(
        pf::setWindowLongPtr(tooltip, pf::GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&watchingProc)));
  }
  RecordingControl* addControl(const wchar_t* tooltipText, bool suppresses = false) {
    RecordingControl* c = suppresses ? new SuppressingControl(dialog, {10, 10, 60, 30}) : new RecordingControl(dialog, {10, 10, 60, 30});
    c->SetTooltipText(tooltipText);
    return static_cast<RecordingControl*>(dialog->Add(c));
  }
  std::intptr_t toolCount() const { return pf::sendMessage(tooltip, pf::TTM_GETTOOLCOUNT, 0, 0); }

  pf::WindowHandle tooltip = nullptr;
};

TEST_F(TooltipToolTest, TheDialogsTooltipWindowIsAPopUpOwnedByTheDialog) {
  dialog->CreateChildren(false);
  const pf::WindowHandle window = dialog->GetTooltipWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(pf::getClassName(window), L"tooltips_class32");
  EXPECT_EQ(static_cast<std::uint32_t>(pf::getWindowLongPtr(window, pf::GWL_STYLE)), 0x80000003u);
  EXPECT_EQ(pf::getParent(window), dialog->GetDialogWindow());
  // Made once: creating children again keeps it.
  dialog->CreateChildren(false);
  EXPECT_EQ(dialog->GetTooltipWindow(), window);
}

TEST_F(TooltipToolTest, AControlWithATextRegistersItsWindowAsATool) {
  watchTooltip();
  RecordingControl* control = addControl(L"Help");
  control->CreateChildren(false);
  ASSERT_TRUE(control->HasWindow());
  ASSERT_EQ(traffic().tools.size(), 1u);
  const pf::ToolInfo& tool = traffic().tools[0];
  EXPECT_EQ(traffic().offeredSizes, (std::vector<std::uint32_t>{72}));
  EXPECT_EQ(tool.flags, 0x11u);
  EXPECT_EQ(tool.owner, dialog->GetDialogWindow());
  EXPECT_EQ(tool.id, reinterpret_cast<std::uintptr_t>(control->GetWindowHandle()));
  EXPECT_EQ(tool.text, pf::kTextCallback);
  EXPECT_EQ(traffic().activations, (std::vector<std::uintptr_t>{1}));
  EXPECT_EQ(toolCount(), 1);
  // The control still routes its window's messages.
  EXPECT_EQ(pf::getWindowLongPtr(control->GetWindowHandle(), pf::GWLP_WNDPROC),
            reinterpret_cast<std::intptr_t>(&ControlWindowProc));
}

TEST_F(TooltipToolTest, ARefusedRecordIsOfferedOnceMoreInItsFirstVersion) {
  const struct {
    std::vector<std::uint32_t> refused;
    std::vector<std::uint32_t> offered;
    std::intptr_t tools;
  } cases[] = {
      {{72}, {72, 56}, 1},
      // Both refused: no tool, and the control is made all the same.
      {{72, 56}, {72, 56}, 0},
  };
  for (const auto& c : cases) {
    traffic() = {};
    watchTooltip();
    traffic().refusedSizes = c.refused;
    const std::intptr_t before = toolCount();
    RecordingControl* control = addControl(L"Help");
    control->CreateChildren(false);
    EXPECT_TRUE(control->HasWindow());
    EXPECT_EQ(traffic().offeredSizes, c.offered);
    EXPECT_EQ(toolCount() - before, c.tools);
    EXPECT_EQ(traffic().activations, (std::vector<std::uintptr_t>{1}));
    pf::setWindowLongPtr(tooltip, pf::GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(traffic().previous));
    delete dialog->DetachChildAt(0);
    dialog->RemoveFromControlTable(control);
  }
}

TEST_F(TooltipToolTest, NoTextOrASuppressingControlRegistersNone) {
  watchTooltip();
  RecordingControl* silent = addControl(nullptr);
  RecordingControl* suppressing = addControl(L"Help", true);
  silent->CreateChildren(false);
  suppressing->CreateChildren(false);
  EXPECT_TRUE(silent->HasWindow());
  EXPECT_TRUE(suppressing->HasWindow());
  EXPECT_TRUE(traffic().offeredSizes.empty());
  EXPECT_TRUE(traffic().activations.empty());
  EXPECT_EQ(toolCount(), 0);
}

TEST_F(TooltipToolTest, ATextSetLaterRefreshesTheTooltipButRegistersNothing) {
  watchTooltip();
  RecordingControl* control = addControl(nullptr);
  control->CreateChildren(false);
  traffic().updates = 0;
  control->SetTooltipText(L"Now with help");
  EXPECT_EQ(control->GetTooltipText(), L"Now with help");
  EXPECT_EQ(traffic().updates, 1);
  EXPECT_EQ(toolCount(), 0);
  control->SetTooltipText(nullptr);
  EXPECT_EQ(control->GetTooltipText(), L"");
}

// The window's cursor query goes to the control under the mouse, at its logical point.
TEST_F(TooltipToolTest, TheCursorQueryOfAControlsWindowReachesTheControlUnderTheMouse) {
  RecordingControl* control = addControl(nullptr);
  dialog->CreateChildren(false);
  pf::InputScript script;
  script.move({kDialogRect.left + 30, kDialogRect.top + 20});
  pf::test_window::runScript(script);
  control->recorded.cursorPoints.clear();
  const pf::WindowHandle window = control->GetWindowHandle();
  EXPECT_EQ(pf::sendMessage(window, pf::WM_SETCURSOR, reinterpret_cast<std::uintptr_t>(window), pf::HTCLIENT), 1);
  EXPECT_EQ(control->recorded.cursorPoints, (std::vector<CPoint>{{20, 10}}));
}

}  // namespace
}  // namespace qv::ui_test
