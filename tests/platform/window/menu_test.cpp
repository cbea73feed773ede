// Copyright Quorvane. All rights reserved.
#include "platform/window/menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window/paint.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using ::testing::ElementsAre;

// Rows from the top: Zoom (10), a separator, Check (11, checked), More (a submenu with
// Inner 20), Off (12, greyed). Items are 22 pixels high, the separator 8.
class MenuTest : public WindowTest {
 protected:
  // The inner menu is built first because its handle goes into the MF_POPUP row in place of a
  // command id. The order of the appends fixes positions 0 to 4, on which the position lookups,
  // arrow keys and click points in the tests depend.
  void SetUp() override {
    WindowTest::SetUp();
    owner = makeTopLevel({0, 0, 800, 600});
    inner = createPopupMenu();
    appendMenu(inner, MF_STRING, 20, L"Inner");
    menu = createPopupMenu();
    appendMenu(menu, MF_STRING, 10, L"Zoom\tCtrl+Shift+Plus");
    appendMenu(menu, MF_SEPARATOR, 0, L"");
    appendMenu(menu, MF_STRING | MF_CHECKED, 11, L"Check");
    appendMenu(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(inner), L"More");
    appendMenu(menu, MF_STRING | MF_GRAYED, 12, L"Off");
  }
  // Only the outer menu is destroyed here, since the submenu goes with it. After the test that
  // destroys the menu itself, this second call just answers false.
  void TearDown() override {
    destroyMenu(menu);
    WindowTest::TearDown();
  }
  WindowHandle owner = nullptr;
  MenuHandle menu = nullptr;
  MenuHandle inner = nullptr;
};

TEST_F(MenuTest, ItemsAreFoundByPositionAndByCommandThroughSubmenus) {
  EXPECT_EQ(getMenuItemCount(menu), 5);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < getMenuItemCount(menu); ++i) ids.push_back(getMenuItemID(menu, i));
  // The separator answers the id 0 it was appended with. The submenu row holds a menu and no
  // command, so it answers kNoMenuItem, as does position 5, one past the last row.
  EXPECT_THAT(ids, ElementsAre(10u, 0u, 11u, kNoMenuItem, 12u));
  EXPECT_EQ(getMenuItemID(menu, 5), kNoMenuItem);
  // The call answers the state before the change: the first one still reports MF_CHECKED, the
  // second finds the mark already gone and reports 0.
  EXPECT_EQ(checkMenuItem(menu, 11, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(checkMenuItem(menu, 11, MF_BYCOMMAND | MF_UNCHECKED), 0u);
  // No MF_BYCOMMAND is passed, yet 12 is taken as a command id, so lookup by command is the
  // default.
  EXPECT_EQ(enableMenuItem(menu, 12, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(getMenuState(menu, 12, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(checkMenuItem(menu, 20, MF_CHECKED), 0u) << "by command reaches the submenu";
  EXPECT_TRUE(setMenuItemText(menu, 20, MF_BYCOMMAND, L"Renamed"));
  EXPECT_EQ(getMenuItemText(inner, 0, MF_BYPOSITION), L"Renamed");
  EXPECT_EQ(getMenuState(menu, 3, MF_BYPOSITION) & MF_POPUP, MF_POPUP);
  EXPECT_EQ(checkMenuItem(menu, 99, MF_CHECKED), kNoMenuItem);
  // A menu is refused as its own submenu, which would otherwise make the search through submenus
  // endless.
  EXPECT_FALSE(appendMenu(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(menu), L"Itself"));
}

// The stale handles stay in the fixture on purpose. Each call must recognise them and answer its
// own failure value: false, -1, kNoMenuItem or 0.
TEST_F(MenuTest, ADestroyedMenuTakesItsSubmenusAlongAndAnswersNothing) {
  ASSERT_TRUE(destroyMenu(menu));
  EXPECT_FALSE(isMenu(menu));
  EXPECT_FALSE(isMenu(inner));
  EXPECT_EQ(getMenuItemCount(menu), -1);
  EXPECT_EQ(checkMenuItem(menu, 10, MF_CHECKED), kNoMenuItem);
  EXPECT_FALSE(appendMenu(menu, MF_STRING, 1, L"x"));
  EXPECT_EQ(trackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, owner), 0u);
  EXPECT_FALSE(destroyMenu(menu));
}

TEST_F(MenuTest, TrackingAnswersTheChosenCommand) {
  // The menu opens at (100, 100); its rows start one border pixel lower, at y 101.
  struct Case {
    std::string name;
    std::function<void(InputScript&)> steps;
    std::uintptr_t expected;
  };
  // Rows span y 101 to 122 for Zoom, 123 to 130 for the separator, 131 to 152 for Check, 153 to
  // 174 for More and 175 to 196 for Off, so a click at 141 hits Check and one at 181 hits Off.
  // With nothing selected, Up starts from the bottom, skips Off and lands on More; Enter then
  // opens the submenu and a second Enter takes Inner.
  const std::vector<Case> cases = {
      {"Down and Enter take the first item", [](InputScript& s) { s.key(VK_DOWN).key(VK_RETURN); }, 10},
      {"Down skips the separator", [](InputScript& s) { s.key(VK_DOWN).key(VK_DOWN).key(VK_RETURN); }, 11},
      {"Right opens the submenu", [](InputScript& s) { s.key(VK_DOWN).key(VK_DOWN).key(VK_DOWN).key(VK_RIGHT).key(VK_RETURN); }, 20},
      {"Up wraps past the greyed item", [](InputScript& s) { s.key(VK_UP).key(VK_RETURN).key(VK_RETURN); }, 20},
      {"Left comes back out", [](InputScript& s) { s.key(VK_UP).key(VK_RIGHT).key(VK_LEFT).key(VK_UP).key(VK_RETURN); }, 11},
      {"Escape dismisses", [](InputScript& s) { s.key(VK_ESCAPE); }, 0},
      {"a click chooses", [](InputScript& s) { s.click({120, 141}); }, 11},
      {"a click on the greyed item does nothing", [](InputScript& s) { s.click({120, 181}).key(VK_ESCAPE); }, 0},
      {"a press outside dismisses", [](InputScript& s) { s.click({10, 10}); }, 0},
  };
  for (const Case& c : cases) {
    InputScript script;
    c.steps(script);
    setInputScript(&script);
    EXPECT_EQ(trackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, owner), c.expected) << c.name;
    // The script is local to this pass, so the pointer to it is withdrawn before it goes out of
    // scope.
    setInputScript(nullptr);
    // However the tracking ended, no menu window may be left among the top-level windows.
    EXPECT_THAT(topLevelWindows(), ElementsAre(owner)) << c.name;
  }
}

TEST_F(MenuTest, WithoutReturnCommandTheChoiceGoesToTheOwner) {
  InputScript script;
  script.key(VK_DOWN).key(VK_RETURN);
  setInputScript(&script);
  // Without TPM_RETURNCMD the result only tells success, so it is 1 and not the command 10, which
  // arrives as WM_COMMAND.
  EXPECT_EQ(trackPopupMenuEx(menu, 0, 100, 100, owner), 1u);
  pumpMessages();
  const auto commands = receivedOf({WM_COMMAND});
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].window, owner);
  EXPECT_EQ(loWord(commands[0].wParam), 10u);
}

// With no script set no input can ever come, so tracking has to give up and answer 0 instead of
// waiting forever.
TEST_F(MenuTest, WithoutInputAMenuIsDismissed) {
  EXPECT_EQ(trackPopupMenuEx(menu, TPM_RETURNCMD, 100, 100, owner), 0u);
}

}  // namespace
}  // namespace qv::platform::test_window
