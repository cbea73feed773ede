// Copyright Quorvane. All rights reserved.
// Context menus: item texts with shortcuts, submenus taken over, operations on a menu
// that is gone, the provider's first-use build and reference count, and a control's
// menu tracked through scripted keys with its items updated from the control's queries,
// and the provider a control holds: right-clicks, their point in pixels, and its release.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/window/focus.h"
#include "platform/window/menu.h"
#include "ui/controls/context_menu.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// Checks context menus at three levels: the menu wrapper by itself, the reference-counted provider
// that builds a menu on first use, and a control that shows one. The wrapper's results are read
// back from the platform through its handle, so the tests see what the real menu holds. For a
// control, keys are scripted first, then the menu is tracked, and the chosen id and point come
// back through the control's action handler. Providers report their destruction through a flag in
// the test, since they delete themselves.
std::wstring itemText(CContextMenu& menu, int id) { return getMenuItemText(menu.GetHandle(), id, MF_BYCOMMAND); }

TEST(ContextMenuText, ShortcutsAfterATab) {
  struct Case {
    const wchar_t* text;
    std::uint32_t modifiers;
    std::uint32_t key;
    const wchar_t* extra;
    const wchar_t* expected;
  };
  // The modifier bits read 1 for Alt, 2 for Ctrl and 4 for Shift, yet the text puts Ctrl, Shift,
  // Alt in that order whatever their values. Without a key the modifiers are ignored, as in
  // "Plain". An extra text follows the tab alone when there is no key, and after a comma when
  // there is one. Number pad digits start at 96, so 105 is 105 - 96 = Num 9.
  const Case cases[] = {
      {L"Zoom", 2 | 4, 187, nullptr, L"Zoom\tCtrl+Shift+Plus"},
      {L"Reset", 0, 0, L"double click", L"Reset\tdouble click"},
      {L"Plain", 2, 0, nullptr, L"Plain"},
      {L"All", 1 | 2 | 4, 'A', nullptr, L"All\tCtrl+Shift+Alt+A"},
      {L"Undo", 2, 'Z', L"or Backspace", L"Undo\tCtrl+Z, or Backspace"},
      {L"Step", 0, 8, nullptr, L"Step\tBackspace"},
      {L"Next", 0, 9, nullptr, L"Next\tTab"},
      {L"Go", 0, 13, nullptr, L"Go\tEnter"},
      {L"Close", 0, 27, nullptr, L"Close\tEsc"},
      {L"Last", 0, 35, nullptr, L"Last\tEnd"},
      {L"First", 0, 36, nullptr, L"First\tHome"},
      {L"Back", 4, 37, nullptr, L"Back\tShift+Left"},
      {L"Raise", 0, 38, nullptr, L"Raise\tUp"},
      {L"On", 0, 39, nullptr, L"On\tRight"},
      {L"Lower", 0, 40, nullptr, L"Lower\tDown"},
      {L"Remove", 0, 46, nullptr, L"Remove\tDelete"},
      {L"In", 0, 107, nullptr, L"In\tNum +"},
      {L"Out", 0, 109, nullptr, L"Out\tNum -"},
      {L"Smaller", 2, 189, nullptr, L"Smaller\tCtrl+Minus"},
      {L"Fit", 0, 96, nullptr, L"Fit\tNum 0"},
      {L"Double", 2, 105, nullptr, L"Double\tCtrl+Num 9"},
      {L"One", 2, '1', nullptr, L"One\tCtrl+1"},
  };
  CContextMenu menu;
  int id = 100;
  for (const Case& c : cases) {
    // The id is raised before use, so the first item gets 101, which the check of position 0 below
    // relies on.
    menu.AddItem(c.text, ++id, c.modifiers, c.key, c.extra);
    EXPECT_EQ(itemText(menu, id), c.expected);
  }
  EXPECT_EQ(menu.GetItemCount(), static_cast<int>(std::size(cases)));
  EXPECT_EQ(menu.GetItemId(0), 101);
}

TEST(ContextMenuItems, SeparatorChecksEnablesAndTexts) {
  CContextMenu menu;
  menu.AddItem(L"A", 1, 0, 0, nullptr);
  menu.AddSeparator();
  menu.AddItem(L"B", 2, 0, 0, nullptr);
  // The separator counts as an item.
  EXPECT_EQ(menu.GetItemCount(), 3);
  // The separator is looked up by position, counted from 0: A is at 0, the separator at 1, B at 2.
  // By command, 1 would mean A instead.
  EXPECT_EQ(getMenuState(menu.GetHandle(), 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  menu.CheckItem(2, true);
  menu.EnableItem(1, false);
  menu.SetItemText(2, L"Bee");
  EXPECT_EQ(getMenuState(menu.GetHandle(), 2, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(getMenuState(menu.GetHandle(), 1, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(itemText(menu, 2), L"Bee");
  menu.CheckItem(2, false);
  menu.EnableItem(1, true);
  EXPECT_EQ(getMenuState(menu.GetHandle(), 2, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(getMenuState(menu.GetHandle(), 1, MF_BYCOMMAND) & MF_GRAYED, 0u);
  menu.Reset();
  // A reset empties the menu but leaves a live handle, so items can be added again.
  EXPECT_TRUE(isMenu(menu.GetHandle()));
  EXPECT_EQ(menu.GetItemCount(), 0);
}

TEST(ContextMenuItems, SubmenuIsTakenOverAndDestroyedOnlyOnce) {
  CContextMenu menu;
  MenuHandle inner = nullptr;
  {
    CContextMenu sub;
    sub.AddItem(L"Deep", 7, 0, 0, nullptr);
    // The handle is noted before the takeover, because sub no longer knows it afterwards.
    inner = sub.GetHandle();
    menu.AddSubmenu(L"More", sub);
    EXPECT_EQ(sub.GetHandle(), nullptr);
    // The emptied menu answers nothing and adds nothing.
    EXPECT_EQ(sub.GetItemCount(), 0);
    sub.AddItem(L"Lost", 8, 0, 0, nullptr);
  }
  // The destructor of sub has run by now. Had it kept its handle, the submenu would have been
  // destroyed under the menu that shows it.
  EXPECT_TRUE(isMenu(inner));
  // Only the top level is counted: the submenu is one item, whatever it contains.
  EXPECT_EQ(menu.GetItemCount(), 1);
  EXPECT_EQ(itemText(menu, 7), L"Deep");  // by command reaches into the submenu

  CContextMenu other;
  CContextMenu emptied;
  other.AddSubmenu(L"Once", emptied);
  other.AddSubmenu(L"Twice", emptied);  // its handle is gone: nothing
  EXPECT_EQ(other.GetItemCount(), 1);
}

TEST(ContextMenuItems, AMenuCannotBecomeItsOwnSubmenu) {
  CContextMenu menu;
  menu.AddItem(L"A", 1, 0, 0, nullptr);
  // Taking over its own handle would leave the menu without one, so the call must neither add an
  // item nor give the handle up.
  menu.AddSubmenu(L"Self", menu);
  EXPECT_TRUE(isMenu(menu.GetHandle()));
  EXPECT_EQ(menu.GetItemCount(), 1);
}

TEST(ContextMenuItems, OperationsOnADestroyedMenuDoNothing) {
  CContextMenu menu;
  menu.AddItem(L"A", 1, 0, 0, nullptr);
  // The platform menu is destroyed without going through the wrapper, so each call below meets a
  // handle that no longer names a menu. The answers are then 0, and tracking reports no choice.
  destroyMenu(menu.GetHandle());
  menu.AddItem(L"B", 2, 0, 0, nullptr);
  menu.AddSeparator();
  menu.CheckItem(1, true);
  menu.EnableItem(1, false);
  menu.SetItemText(1, L"C");
  EXPECT_EQ(menu.GetItemCount(), 0);
  EXPECT_EQ(menu.GetItemId(0), 0);
  EXPECT_EQ(menu.Track(nullptr, {0, 0}), 0);
}

// Counts builds and takes no reference itself, so the test must add the ones it releases. The flag
// is held by reference and must outlive the provider.
class CountingProvider : public CContextMenuProvider {
 public:
  explicit CountingProvider(bool& destroyed) : _destroyed(destroyed) {}
  ~CountingProvider() override { _destroyed = true; }
  void BuildMenu(CContextMenu& menu) override {
    ++builds;
    menu.AddItem(L"Copy", 1, 2, 'C', nullptr);
  }
  int builds = 0;

 private:
  bool& _destroyed;
};

TEST(ContextMenuProvider, BuildsOnFirstUseAndDeletesItselfOnTheLastRelease) {
  bool destroyed = false;
  auto* provider = new CountingProvider(destroyed);
  // The count starts at 0: two references are added, the first release leaves one, and the second
  // deletes the provider.
  provider->AddRef();
  provider->AddRef();
  CContextMenu* menu = provider->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(provider->GetMenu(), menu);
  EXPECT_EQ(provider->builds, 1);
  EXPECT_EQ(itemText(*menu, 1), L"Copy\tCtrl+C");
  // The handle is copied out because the menu object goes with its provider; only the platform can
  // then tell that the menu was destroyed as well.
  const MenuHandle handle = menu->GetHandle();
  provider->Release();
  EXPECT_FALSE(destroyed);
  provider->Release();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(isMenu(handle));
}

// Cut greyed by the control below, Copy renamed by it, Snap checked by it.
void addEditItems(CContextMenu& menu) {
  menu.AddItem(L"Cut", 1, 2, 'X', nullptr);
  menu.AddItem(L"Copy", 2, 2, 'C', nullptr);
  menu.AddItem(L"Snap", 3, 0, 0, nullptr);
}

// Starts with one reference of its own, which passes to the control it is given to:
// SetContextMenuProvider adds none, so a provider handed over with new goes when the control lets
// go of it.
class EditMenuProvider : public CContextMenuProvider {
 public:
  explicit EditMenuProvider(bool& destroyed) : _destroyed(destroyed) { AddRef(); }
  ~EditMenuProvider() override { _destroyed = true; }
  void BuildMenu(CContextMenu& menu) override { addEditItems(menu); }

 private:
  bool& _destroyed;
};

// A control whose menu items ask it for their state, and which records its actions.
class MenuControl : public CGenericControl {
 public:
  MenuControl(CGenericControl* parent, const CRect& rect) : CGenericControl(parent, L"") { SetRect(rect); }
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  bool AcceptsMouse() const override { return true; }
  bool IsMenuItemEnabled(int id) override { return id != 1; }
  bool IsMenuItemChecked(int id) override { return id == 3; }
  // Null leaves the item's text as it was built, shortcut included.
  const wchar_t* GetMenuItemText(int id) override { return id == 2 ? L"Renamed" : nullptr; }
  bool OnAction(CGenericControl*, void* argument, int commandId) override {
    // Closing the menu without a choice also arrives here, as id 0, so an empty list means that no
    // menu was tracked at all.
    chosen.push_back(commandId);
    // The argument is read as a point without a check, which holds for menu actions only. The
    // point is copied, not its address.
    argumentPoint = *static_cast<CPoint*>(argument);
    return true;
  }
  std::vector<int> chosen;
  CPoint argumentPoint{};
};

class ControlMenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The control must be added before CreateChildren, which gives it the window the menu tests
    // need.
    control = static_cast<MenuControl*>(dialog->Add(new MenuControl(dialog, {10, 10, 110, 40})));
    dialog->CreateChildren(false);
    addEditItems(menu);
  }
  // A right-click at the logical point with the keys typed into the menu; answers the
  // commands the control received.
  std::vector<int> rightClick(const CPoint& point, const std::vector<std::uint32_t>& keys) {
    // Earlier clicks are forgotten, so the answer covers this one only.
    control->chosen.clear();
    InputScript script;
    for (std::uint32_t key : keys) script.key(key, 10);
    // The keys must be in place before the click, because the menu is tracked to its end inside
    // OnRButtonDown. The script is a local object and is taken out again before it goes.
    setInputScript(&script);
    control->OnRButtonDown(point);
    setInputScript(nullptr);
    return control->chosen;
  }
  MenuControl* control = nullptr;
  CContextMenu menu;
  // Set by a provider given to the control, which releases it only when the dialog goes
  // in TearDown: it must outlive the test body.
  bool destroyed = false;
};

TEST_F(ControlMenuTest, ItemsFollowTheControlAndTheChoiceBecomesAnAction) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> keys;
    int chosen;
  };
  const Case cases[] = {
      // Cut is greyed by the control, so the first Down lands on the renamed Copy.
      {"down and enter", {VK_DOWN, VK_RETURN}, 2},
      {"down twice and enter", {VK_DOWN, VK_DOWN, VK_RETURN}, 3},
      {"escape", {VK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control->chosen.clear();
    // Capture is set on purpose, so that the check below shows that opening the menu gives it up.
    dialog->SetCaptureControl(control);
    InputScript script;
    for (std::uint32_t key : c.keys) script.key(key, 10);
    setInputScript(&script);
    ShowControlContextMenu(*control, &menu, {5, 6});
    setInputScript(nullptr);
    // One action per menu, also for Escape, which reports 0.
    ASSERT_EQ(control->chosen.size(), 1u);
    EXPECT_EQ(control->chosen[0], c.chosen);
    EXPECT_EQ(control->argumentPoint, (CPoint{5, 6}));
    EXPECT_EQ(dialog->GetCaptureControl(), nullptr);
    EXPECT_EQ(getMenuState(menu.GetHandle(), 1, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(getMenuState(menu.GetHandle(), 3, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(itemText(menu, 2), L"Renamed");
    // The control answers null for Cut, so its text and shortcut stay. The menu is shared by the
    // cases, and the later ones start with items already updated.
    EXPECT_EQ(itemText(menu, 1), L"Cut\tCtrl+X");
  }
}

TEST_F(ControlMenuTest, NoMenuNothingHappens) {
  ShowControlContextMenu(*control, nullptr, {5, 6});
  // Without a menu not even the id 0 of a cancelled one is sent.
  EXPECT_TRUE(control->chosen.empty());
}

TEST_F(ControlMenuTest, ARightClickTracksTheProvidersMenu) {
  control->SetContextMenuProvider(new EditMenuProvider(destroyed));
  // Asking for the menu builds it before the first click; the clicks below must then use this same
  // object.
  CContextMenu* held = control->GetContextMenu();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetItemCount(), 3);
  EXPECT_EQ(rightClick({5, 6}, {VK_DOWN, VK_RETURN}), std::vector<int>{2});
  EXPECT_EQ(control->argumentPoint, (CPoint{5, 6}));
  EXPECT_EQ(itemText(*held, 2), L"Renamed");
  EXPECT_EQ(rightClick({5, 6}, {VK_DOWN, VK_DOWN, VK_RETURN}), std::vector<int>{3});
  EXPECT_EQ(rightClick({5, 6}, {VK_ESCAPE}), std::vector<int>{0});
  EXPECT_EQ(control->GetContextMenu(), held);  // built once
  EXPECT_FALSE(destroyed);
}

TEST_F(ControlMenuTest, TheRightClickPointBecomesPixelsOfTheControlsWindow) {
  // The scale changes to 144 / 96 = 1.5 after the control was placed at 1.0, so its rectangle has
  // to be set again: 10 * 1.5 = 15 for the left and top edges.
  useDpi(144);
  control->SetRect({10, 10, 110, 40});
  ASSERT_EQ(placed(*control).left, 15);
  ASSERT_EQ(placed(*control).top, 15);
  control->SetContextMenuProvider(new EditMenuProvider(destroyed));
  struct Case {
    CPoint logical;
    CPoint pixels;
  };
  // At 1.5 pixels per unit: 1 -> 1.5 + 0.5 = 2, 7 -> 11, 5 -> 8, 33 -> 50, 17 -> 26.
  const Case cases[] = {
      {{0, 0}, {0, 0}},
      {{1, 1}, {2, 2}},
      {{7, 5}, {11, 8}},
      {{33, 17}, {50, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.logical.x << "," << c.logical.y);
    // Escape is enough here, because the point is delivered with the id 0 too.
    EXPECT_EQ(rightClick(c.logical, {VK_ESCAPE}), std::vector<int>{0});
    EXPECT_EQ(control->argumentPoint, c.pixels);
  }
}

TEST_F(ControlMenuTest, WithoutAProviderARightClickDoesNothing) {
  EXPECT_EQ(control->GetContextMenu(), nullptr);
  // The result is empty rather than a single 0: no menu was opened, and the scripted key is not
  // used.
  EXPECT_TRUE(rightClick({5, 6}, {VK_RETURN}).empty());
}

TEST(ControlMenuProvider, AReplacedProviderAndTheLastOneAreReleased) {
  // The flags are declared outside the block, because the providers write to them as late as the
  // control's destructor.
  bool firstGone = false;
  bool secondGone = false;
  bool sharedGone = false;
  auto* shared = new EditMenuProvider(sharedGone);
  {
    MenuControl control(nullptr, {0, 0, 10, 10});
    control.SetContextMenuProvider(new EditMenuProvider(firstGone));
    control.SetContextMenuProvider(new EditMenuProvider(secondGone));
    // Setting another provider releases the previous one at once, not when the control goes.
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    control.SetContextMenuProvider(nullptr);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(control.GetContextMenu(), nullptr);
    // A provider another party still holds survives the control.
    shared->AddRef();
    control.SetContextMenuProvider(shared);
  }
  EXPECT_FALSE(sharedGone);
  // The constructor's reference and the added one make 2, and the control's destructor gives back
  // one, so 1 is left for the release below.
  EXPECT_EQ(shared->GetReferenceCount(), 1);
  shared->Release();
  EXPECT_TRUE(sharedGone);

  bool heldGone = false;
  {
    MenuControl control(nullptr, {0, 0, 10, 10});
    control.SetContextMenuProvider(new EditMenuProvider(heldGone));
  }
  // The control held the only reference, so its destruction deletes the provider.
  EXPECT_TRUE(heldGone);
}

}  // namespace
}  // namespace qv::ui_test
