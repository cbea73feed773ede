// Copyright Quorvane. All rights reserved.
// The tooltip class: tools and their record sizes, the hover delay on the virtual clock,
// the text asked of the owner, updating, switching off, and the mouse going through.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/focus.h"
#include "platform/window/paint.h"
#include "platform/window/tooltip.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

// What the tools' owner answers when asked for a text, and how often it was asked.
struct OwnerAnswers {
  std::wstring text;
  int asked = 0;
  std::uintptr_t lastTool = 0;
};

OwnerAnswers& answers() {
  static OwnerAnswers a;
  return a;
}

std::intptr_t ownerProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == WM_NOTIFY) {
    auto* request = reinterpret_cast<TooltipTextRequest*>(lParam);
    if (request->header.code == TTN_GETDISPINFOW) {
      ++answers().asked;
      answers().lastTool = request->header.id;
      if (!answers().text.empty()) request->text = answers().text.data();
    }
    return 0;
  }
  return recordingProc(window, message, wParam, lParam);
}

constexpr wchar_t kOwnerClass[] = L"QvTooltipOwner";
constexpr Rect kOwnerRect{100, 100, 500, 400};
constexpr Rect kToolRect{20, 20, 120, 60};  // in the owner's client area

class TooltipTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    WindowTest::SetUpTestSuite();
    registerClass({kOwnerClass, &ownerProc, 0, 0, std::nullopt});
  }
  void SetUp() override {
    WindowTest::SetUp();
    answers() = {};
    owner = makeTopLevel(kOwnerRect, kOwnerClass);
    tool = makeChild(owner, kToolRect);
    tooltip = createWindowEx(0, kTooltipClassName, L"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, {}, owner, 0, 0);
    ASSERT_NE(tooltip, nullptr);
  }

  bool addTool(std::uint32_t size, wchar_t* text = kTextCallback) {
    ToolInfo info;
    info.size = size;
    info.flags = TTF_IDISHWND | TTF_SUBCLASS;
    info.owner = owner;
    info.id = reinterpret_cast<std::uintptr_t>(tool);
    info.text = text;
    return sendMessage(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<std::intptr_t>(&info)) != 0;
  }
  // Moves the cursor to the screen point and lets its messages through.
  void moveTo(Point screen) {
    InputScript script;
    script.move(screen);
    setInputScript(&script);
    pumpMessages();
    setInputScript(nullptr);
  }
  void wait(std::uint64_t milliseconds) {
    clock.advance(milliseconds);
    pumpMessages();
  }
  bool shown() const { return isWindowVisible(tooltip); }
  Point overTool() const { return {kOwnerRect.left + 50, kOwnerRect.top + 30}; }

  WindowHandle owner = nullptr;
  WindowHandle tool = nullptr;
  WindowHandle tooltip = nullptr;
};

// The whole record (72 bytes), the one without its last pointer (64) and the first version
// (56) are taken; any other size is refused.
TEST_F(TooltipTest, ToolRecordsOfTheKnownSizesAreTakenOthersRefused) {
  const struct {
    std::uint32_t size;
    bool taken;
  } cases[] = {{72, true}, {64, true}, {56, true}, {48, false}, {0, false}, {80, false}};
  std::intptr_t expectedCount = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(addTool(c.size), c.taken) << c.size;
    expectedCount += c.taken ? 1 : 0;
    EXPECT_EQ(sendMessage(tooltip, TTM_GETTOOLCOUNT, 0, 0), expectedCount) << c.size;
  }
}

TEST_F(TooltipTest, ATipShowsTheOwnersTextAfterTheInitialDelayBelowTheCursor) {
  sendMessage(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  answers().text = L"Strength of the effect";
  moveTo(overTool());
  wait(999);
  EXPECT_FALSE(shown());
  EXPECT_EQ(answers().asked, 0);
  wait(1);
  ASSERT_TRUE(shown());
  EXPECT_EQ(answers().asked, 1);
  EXPECT_EQ(answers().lastTool, reinterpret_cast<std::uintptr_t>(tool));
  EXPECT_EQ(getWindowText(tooltip), L"Strength of the effect");
  const Rect tip = getWindowRect(tooltip);
  EXPECT_EQ(tip.left, overTool().x);
  EXPECT_GT(tip.top, overTool().y);
  // Shown without taking the activation from the owner, and the mouse goes through it.
  EXPECT_EQ(getActiveWindow(), owner);
  EXPECT_EQ(getRootWindow(windowFromPoint({tip.left + 2, tip.top + 2})), owner);
}

TEST_F(TooltipTest, AnEmptyAnswerShowsNothing) {
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  moveTo(overTool());
  wait(500);
  EXPECT_EQ(answers().asked, 1);
  EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, ATextGivenWithTheToolNeedsNoOwner) {
  std::wstring text = L"Fixed";
  ASSERT_TRUE(addTool(kToolInfoFirstSize, text.data()));
  moveTo(overTool());
  wait(500);
  ASSERT_TRUE(shown());
  EXPECT_EQ(getWindowText(tooltip), L"Fixed");
  EXPECT_EQ(answers().asked, 0);
}

TEST_F(TooltipTest, UpdateAsksAShownTipForItsTextAgain) {
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  answers().text = L"Before";
  moveTo(overTool());
  wait(500);
  ASSERT_TRUE(shown());
  answers().text = L"After a longer change";
  sendMessage(tooltip, TTM_UPDATE, 0, 0);
  EXPECT_EQ(getWindowText(tooltip), L"After a longer change");
  EXPECT_EQ(answers().asked, 2);
  answers().text.clear();
  sendMessage(tooltip, TTM_UPDATE, 0, 0);
  EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, UpdateWithoutAShownTipAsksNothing) {
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  answers().text = L"Text";
  sendMessage(tooltip, TTM_UPDATE, 0, 0);
  EXPECT_EQ(answers().asked, 0);
  EXPECT_FALSE(shown());
}

TEST_F(TooltipTest, TheTipGoesWhenTheMouseLeavesOrPressesOrTheTooltipIsSwitchedOff) {
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  answers().text = L"Tip";
  moveTo(overTool());
  wait(500);
  ASSERT_TRUE(shown());
  moveTo({kOwnerRect.left + 300, kOwnerRect.top + 200});  // over the owner, off the tool
  wait(100);
  EXPECT_FALSE(shown());

  moveTo(overTool());
  wait(500);
  ASSERT_TRUE(shown());
  sendMessage(tooltip, TTM_ACTIVATE, 0, 0);
  EXPECT_FALSE(shown());
  // Switched off, hovering shows nothing; switched on again, it does.
  moveTo({overTool().x + 1, overTool().y});
  wait(2000);
  EXPECT_FALSE(shown());
  sendMessage(tooltip, TTM_ACTIVATE, 1, 0);
  moveTo({kOwnerRect.left + 300, kOwnerRect.top + 200});
  moveTo(overTool());
  wait(500);
  EXPECT_TRUE(shown());
}

// The mouse must stay over the tool through the delay: leaving before it ends shows nothing.
TEST_F(TooltipTest, LeavingBeforeTheDelayEndsShowsNothing) {
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  answers().text = L"Tip";
  moveTo(overTool());
  wait(300);
  moveTo({kOwnerRect.left + 300, kOwnerRect.top + 200});
  wait(1000);
  EXPECT_FALSE(shown());
  EXPECT_EQ(answers().asked, 0);
}

TEST_F(TooltipTest, ATipShowsAboveTheOwnerOnTheScreen) {
  ASSERT_TRUE(addTool(sizeof(ToolInfo)));
  answers().text = L"On top";
  moveTo(overTool());
  wait(500);
  ASSERT_TRUE(shown());
  makeTopLevel({600, 600, 700, 700});  // activated: the owner loses the activation
  setActiveWindow(owner);              // and raises itself above the tip in the window order
  ASSERT_EQ(topLevelWindows().front(), owner);
  const Rect tip = getWindowRect(tooltip);
  const Surface screen = captureScreen(kOwnerRect);
  // The tip's pale face where it lies, not the owner's.
  EXPECT_EQ(screen.pixel(tip.left + 2 - kOwnerRect.left, tip.top + 2 - kOwnerRect.top), 0xFFFFFFE1u);
}

}  // namespace
}  // namespace qv::platform::test_window
