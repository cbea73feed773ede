// Copyright Quorvane. All rights reserved.
// The drop-down and its popup: placement below and above on the monitor's work area at 96
// and 144 dpi, the keys on a closed and an open drop-down, the click that closes an open
// popup without opening it again, the combo's text, and the caption layout.
#include <gtest/gtest.h>

#include "platform/window/messages.h"
#include "ui/values/filter_label.h"
#include "dropdown_fixture.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

// Virtual-key codes the window system has no names for: the drop-down leaves them alone.
constexpr std::uint32_t kVkPageUp = 0x21;
constexpr std::uint32_t kVkPageDown = 0x22;
constexpr std::uint32_t kVkF4 = 0x73;

std::vector<std::wstring> Rows(int count) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < count; ++i) rows.push_back(L"Row " + std::to_wstring(i));
  return rows;
}

// The dialog's client area starts at (100, 100) on the screen; the list has margin 1 all
// round (2 pixels across and down) and rows 20 logical units tall.
struct PlacementCase {
  const char* name;
  int dpi;
  pf::Rect workArea;
  CRect dropDown;  // logical, in the dialog
  int rows;
  int popupWidth;
  pf::Rect expected;  // pixels on the screen
};

const PlacementCase kPlacementCases[] = {
    // R = {110, 110, 310, 133}; 5 rows are 100 px + 2; below.
    {"below at 96", 96, {0, 0, 1920, 1040}, {10, 10, 210, 33}, 5, 0, {110, 133, 310, 235}},
    // R = {110, 500, 310, 523}: 77 px below, 500 above; 202 px do not fit below.
    {"above at 96", 96, {0, 0, 1920, 600}, {10, 400, 210, 423}, 10, 0, {110, 298, 310, 500}},
    // R = {115, 115, 415, 150}; the rows are 100 logical units, 150 px.
    {"below at 144", 144, {0, 0, 1920, 1040}, {10, 10, 210, 33}, 5, 0, {115, 150, 415, 302}},
    // R = {115, 700, 415, 735}: 65 px below, 700 above; 300 px + 2.
    {"above at 144", 144, {0, 0, 1920, 800}, {10, 400, 210, 423}, 10, 0, {115, 398, 415, 700}},
    // 600 px of rows, 467 below (the larger space): bounded by it, and still below.
    {"taller than the room", 96, {0, 0, 1920, 600}, {10, 10, 210, 33}, 30, 0, {110, 133, 310, 600}},
    // The left edge moves in so that the popup ends at the work area's right edge.
    {"at the right edge", 96, {0, 0, 400, 1040}, {200, 10, 400, 33}, 5, 0, {200, 133, 400, 235}},
    // A requested width wider than the monitor is bounded by the work area.
    {"wider than the monitor", 96, {0, 0, 1920, 1040}, {10, 10, 210, 33}, 5, 5000, {0, 133, 1920, 235}},
    // A fixed width, not the drop-down's.
    {"requested width", 144, {0, 0, 1920, 1040}, {10, 10, 210, 33}, 5, 150, {115, 150, 265, 302}},
};

class PlacementTest : public DropDownTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PopupLiesBelowOrAboveInsideTheWorkArea) {
  const PlacementCase& c = GetParam();
  useScreen(c.workArea, c.dpi);
  RecordingCombo* combo = addCombo(c.dropDown, Rows(c.rows));
  combo->SetPopupWidth(c.popupWidth);
  combo->ShowPopup(true);
  EXPECT_FALSE(combo->IsClosed());
  EXPECT_TRUE(popupVisible(*combo));
  const pf::Rect r = popupRect(*combo);
  EXPECT_EQ(r.left, c.expected.left);
  EXPECT_EQ(r.top, c.expected.top);
  EXPECT_EQ(r.right, c.expected.right);
  EXPECT_EQ(r.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest, testing::ValuesIn(kPlacementCases), CaseName<PlacementCase>);

TEST_F(DropDownTest, ListTallerThanTheRoomLeavesRoomForTheScrollBar) {
  useScreen({0, 0, 1920, 600}, 96);
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, Rows(30));
  combo->ShowPopup(true);
  // 200 px less the margins, less the 17 px of the bar.
  EXPECT_EQ(combo->GetList()->GetContentWidth(), 198 - 17);
}

TEST_F(DropDownTest, AnOpenPopupKeepsItsLeftEdgeWhenItsContentChanges) {
  useScreen({0, 0, 1920, 1040}, 96);
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, Rows(3));
  TreeItem* parent = combo->GetList()->GetRoot().GetChild(0);
  parent->AddChild(L"Child A", 0);
  parent->AddChild(L"Child B", 0);
  combo->ShowPopup(true);
  const pf::Rect before = popupRect(*combo);
  const pf::WindowHandle popup = combo->GetPopup().GetDialogWindow();
  pf::setWindowPos(popup, before.left - 30, before.top, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);
  // Expanding the first row: two rows more, the popup grows and keeps its moved left edge.
  combo->GetList()->OnKeyDown(pf::VK_HOME);
  combo->GetList()->OnKeyDown(pf::VK_RIGHT);
  const pf::Rect after = popupRect(*combo);
  EXPECT_EQ(after.left, before.left - 30);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) + 40);
  // A left edge right of the drop-down's comes back to it.
  pf::setWindowPos(popup, before.left + 30, before.top, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);
  combo->GetList()->OnKeyDown(pf::VK_LEFT);
  EXPECT_EQ(popupRect(*combo).left, before.left);
  EXPECT_EQ(popupRect(*combo).bottom - popupRect(*combo).top, before.bottom - before.top);
}

// Keys on the drop-down with rows A to E.
struct KeyCase {
  const char* name;
  bool open;                 // the popup open before the key
  int startRow;              // -1: nothing selected
  std::uint32_t key;
  bool handled;
  const wchar_t* selected;   // afterwards, "-" for none
  bool closedAfter;
};

const KeyCase kKeyCases[] = {
    {"down on closed", false, 1, pf::VK_DOWN, true, L"C", true},
    {"up on closed", false, 1, pf::VK_UP, true, L"A", true},
    {"home", false, 3, pf::VK_HOME, true, L"A", true},
    {"end", false, 1, pf::VK_END, true, L"E", true},
    {"down from none", false, -1, pf::VK_DOWN, true, L"A", true},
    {"down at the last row", false, 4, pf::VK_DOWN, true, L"E", true},
    {"up at the first row", false, 0, pf::VK_UP, true, L"A", true},
    {"down on open", true, 1, pf::VK_DOWN, true, L"C", false},
    {"enter on open closes", true, 2, pf::VK_RETURN, true, L"C", true},
    {"esc on open closes", true, 2, pf::VK_ESCAPE, true, L"C", true},
    // Enter and Esc on a closed drop-down go on to the dialog.
    {"enter on closed", false, 2, pf::VK_RETURN, false, L"C", true},
    {"esc on closed", false, 2, pf::VK_ESCAPE, false, L"C", true},
    // Page keys and F4 are not the drop-down's: they change nothing and go on.
    {"page up", false, 3, kVkPageUp, false, L"D", true},
    {"page down", false, 1, kVkPageDown, false, L"B", true},
    {"f4", false, 1, kVkF4, false, L"B", true},
};

class KeyTest : public DropDownTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, KeysMoveTheSelectionOrClose) {
  const KeyCase& c = GetParam();
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A", L"B", L"C", L"D", L"E"});
  CTreeControl& list = *combo->GetList();
  list.SetSelection(c.startRow < 0 ? nullptr : list.GetRoot().GetChild(c.startRow), false, false);
  if (c.open) combo->ShowPopup(true);
  // The arrow button has the focus and hands its keys to the drop-down.
  EXPECT_EQ(combo->GetMenuButton()->OnKeyDown(c.key), c.handled);
  EXPECT_EQ(SelectedRow(list), c.selected);
  EXPECT_EQ(combo->IsClosed(), c.closedAfter);
  EXPECT_EQ(popupVisible(*combo), !c.closedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTest, testing::ValuesIn(kKeyCases), CaseName<KeyCase>);

TEST_F(DropDownTest, AltDownIsNotTheDropDownsKey) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A", L"B"});
  pf::InputScript script;
  script.keyDown(pf::VK_MENU);
  run(script);
  // With Alt held, Down still moves one row and leaves the popup closed.
  EXPECT_TRUE(combo->OnKeyDown(pf::VK_DOWN));
  EXPECT_EQ(SelectedRow(*combo->GetList()), L"A");
  EXPECT_TRUE(combo->IsClosed());
}

TEST_F(DropDownTest, KeysAndWheelAreNotFinalAndTheComboTextFollows) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A", L"B", L"C"});
  combo->GetSelectionButton()->SetPlaceholder(L"Choose");
  combo->OnKeyDown(pf::VK_DOWN);
  EXPECT_EQ(combo->GetSelectionButton()->GetText(), L"  A");
  combo->OnMouseWheel({0, 0}, -1);  // down
  EXPECT_EQ(combo->GetSelectionButton()->GetText(), L"  B");
  combo->OnMouseWheel({0, 0}, 1);  // up
  EXPECT_EQ(combo->GetSelectionButton()->GetText(), L"  A");
  combo->OnMouseWheel({0, 0}, 0);  // nothing
  EXPECT_EQ(combo->chosen, (std::vector<bool>{false, false, false}));
  combo->GetList()->SetSelection(nullptr, true, false);
  EXPECT_EQ(combo->GetSelectionButton()->GetText(), L"  Choose");
  EXPECT_TRUE(combo->IsClosed());
}

TEST_F(DropDownTest, ClickOnARowChoosesItAndCloses) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A", L"B", L"C"});
  combo->ShowPopup(true);
  CTreeControl& list = *combo->GetList();
  const TreeRow& row = list.GetRows()[1];
  list.OnContentLButtonUp({30, row.top + 5}, {30, row.top + 5});
  EXPECT_EQ(SelectedRow(list), L"B");
  EXPECT_EQ(combo->chosen, (std::vector<bool>{true}));
  EXPECT_EQ(combo->GetSelectionButton()->GetText(), L"  B");
  EXPECT_TRUE(combo->IsClosed());
  EXPECT_FALSE(popupVisible(*combo));
}

TEST_F(DropDownTest, ClickWhileOpenClosesAndTheNextClickOpens) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A", L"B"});
  combo->OnClick({0, 0});
  ASSERT_FALSE(combo->IsClosed());
  EXPECT_EQ(dialog->GetPopupDialog(), &combo->GetPopup());
  // The click on the arrow takes the active state from the popup before it arrives.
  combo->GetMenuButton()->SetHoverFlag(true);
  combo->GetPopup().OnActiveChanged(false);
  EXPECT_TRUE(combo->IsClosed());
  EXPECT_EQ(dialog->GetPopupDialog(), nullptr);
  combo->GetMenuButton()->OnClick({0, 0});
  EXPECT_TRUE(combo->IsClosed());
  combo->GetMenuButton()->OnClick({0, 0});
  EXPECT_FALSE(combo->IsClosed());
}

TEST_F(DropDownTest, MouseClicksOnTheArrowOpenCloseAndOpenAgain) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A", L"B"});
  // The arrow button's centre on the screen: the dialog's client area is at (100, 100).
  const pf::Point arrow{100 + 198, 100 + 21};
  clickAt(arrow);
  ASSERT_FALSE(combo->IsClosed());
  clickAt(arrow);
  EXPECT_TRUE(combo->IsClosed());
  EXPECT_FALSE(popupVisible(*combo));
  clickAt(arrow);
  EXPECT_FALSE(combo->IsClosed());
}

TEST_F(DropDownTest, LosingTheActiveStateAwayFromTheDropDownClosesOnly) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A"});
  combo->ShowPopup(true);
  combo->GetPopup().OnActiveChanged(true);
  EXPECT_FALSE(combo->IsClosed());
  combo->GetPopup().keepOpen = true;
  combo->GetPopup().OnActiveChanged(false);
  EXPECT_FALSE(combo->IsClosed());
  combo->GetPopup().keepOpen = false;
  combo->GetPopup().OnActiveChanged(false);
  EXPECT_TRUE(combo->IsClosed());
  EXPECT_FALSE(combo->suppressNextOpen);
  combo->OnClick({0, 0});
  EXPECT_FALSE(combo->IsClosed());
}

TEST_F(DropDownTest, PopupKeysCloseIt) {
  RecordingCombo* combo = addCombo({10, 10, 210, 33}, {L"A"});
  for (std::uint32_t key : {pf::VK_RETURN, pf::VK_ESCAPE}) {
    combo->ShowPopup(true);
    EXPECT_TRUE(combo->GetPopup().OnKeyDown(key));
    EXPECT_TRUE(combo->IsClosed());
  }
  EXPECT_FALSE(combo->GetPopup().OnKeyDown(pf::VK_SPACE));
}

TEST_F(DropDownTest, CaptionTakesItsWidthAndTheArrowIsSquare) {
  auto* withCaption = addDropDown<RecordingCombo>({10, 10, 310, 33}, L"Theme");
  auto* without = addDropDown<RecordingCombo>({10, 50, 310, 73}, L"");
  ASSERT_NE(withCaption->GetCaptionLabel(), nullptr);
  EXPECT_EQ(without->GetCaptionLabel(), nullptr);
  EXPECT_EQ(withCaption->GetCaptionLabel()->CopyRect(), (CRect{10, 10, 95, 33}));
  EXPECT_EQ(withCaption->CopyRect(), (CRect{95, 10, 310, 33}));
  EXPECT_EQ(withCaption->GetMenuButton()->CopyRect(), (CRect{287, 10, 310, 33}));
  EXPECT_EQ(withCaption->GetTextRect(), (CRect{95, 10, 287, 33}));
  EXPECT_EQ(withCaption->GetSelectionButton()->CopyRect(), (CRect{95, 10, 287, 33}));
  EXPECT_EQ(without->CopyRect(), (CRect{10, 50, 310, 73}));
  withCaption->SetCaptionWidth(60);
  EXPECT_EQ(withCaption->CopyRect(), (CRect{70, 10, 310, 33}));
  // A caption emptied later is hidden and the drop-down takes the whole rectangle.
  withCaption->GetCaptionLabel()->SetText(L"");
  withCaption->SetRect({10, 10, 310, 33});
  EXPECT_FALSE(withCaption->GetCaptionLabel()->IsVisible());
  EXPECT_EQ(withCaption->CopyRect(), (CRect{10, 10, 310, 33}));
}

}  // namespace
}  // namespace qv::ui_test
