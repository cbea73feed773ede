// Copyright Quorvane. All rights reserved.
// The controls' cursors: every setter makes its cursor current, the toolkit's own loaded
// from this program's "CURSOR" resources with the hot spot of their picture, the system's
// by number; and a sheet of the fourteen pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drawing/color.h"
#include "platform/drawing/device_context.h"
#include "platform/module/module_base.h"
#include "platform/window/cursor.h"
#include "ui/controls/generic_control.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

class CursorSetterTest : public ::testing::Test {
 protected:
  void SetUp() override { pf::initModuleBase(nullptr); }
  void TearDown() override { pf::setCursor(pf::loadSystemCursor(pf::IDC_ARROW)); }
  CGenericControl control{nullptr, L""};
};

struct SetterCase {
  void (CGenericControl::*setter)();
  int id;
  pf::Point hotSpot;
};

TEST_F(CursorSetterTest, EachSetterShowsItsCursorWithTheHotSpotOfTheTable) {
  const SetterCase cases[] = {
      {&CGenericControl::SetPointingHandCursor, 128, {7, 3}},
      {&CGenericControl::SetOpenHandCursor, 129, {7, 3}},
      {&CGenericControl::SetGrabCursor, 129, {7, 3}},
      {&CGenericControl::SetClosedHandCursor, 130, {7, 3}},
      {&CGenericControl::SetCrosshairCursor, 132, {7, 7}},
      {&CGenericControl::SetZoomInCursor, 133, {0, 0}},
      {&CGenericControl::SetZoomOutCursor, 134, {0, 0}},
      {&CGenericControl::SetZoomCursor, 136, {0, 0}},
      {&CGenericControl::SetSizeWECursor, 137, {8, 7}},
      {&CGenericControl::SetSizeNSCursor, 138, {8, 8}},
      {&CGenericControl::SetPickerCursor, 139, {0, 15}},
      {&CGenericControl::SetPickerPlusCursor, 140, {1, 15}},
      {&CGenericControl::SetPickerRingCursor, 141, {1, 14}},
  };
  for (const SetterCase& c : cases) {
    (control.*c.setter)();
    EXPECT_EQ(control.GetCursorId(), c.id);
    EXPECT_EQ(GetCurrentCursor(), (CurrentCursor{c.id, false})) << c.id;
    const pf::CursorPicture* picture = pf::cursorPicture(pf::getCursor());
    ASSERT_NE(picture, nullptr) << c.id;
    EXPECT_EQ(picture->hotSpot, c.hotSpot) << c.id;
  }
}

// 131 (an open hand) and 135 (a hand with a stop mark) have no setter of their own.
TEST_F(CursorSetterTest, TheHandsWithoutSetterComeByTheirIds) {
  for (int id : {131, 135}) {
    control.SetCursorId(id);
    EXPECT_EQ(GetCurrentCursor(), (CurrentCursor{id, false}));
    EXPECT_EQ(pf::cursorPicture(pf::getCursor())->hotSpot, (pf::Point{7, 3}));
  }
}

TEST_F(CursorSetterTest, SystemCursorsShowWithoutChangingTheStoredId) {
  control.SetZoomCursor();
  const struct {
    void (CGenericControl::*setter)();
    int system;
  } cases[] = {{&CGenericControl::SetArrowCursor, pf::IDC_ARROW},
               {&CGenericControl::SetWaitCursor, pf::IDC_WAIT},
               {&CGenericControl::SetIBeamCursor, pf::IDC_IBEAM}};
  for (const auto& c : cases) {
    (control.*c.setter)();
    EXPECT_EQ(GetCurrentCursor(), (CurrentCursor{c.system, true}));
    EXPECT_EQ(control.GetCursorId(), 136);
  }
}

// An id the module has no cursor for keeps the pointer that shows.
TEST_F(CursorSetterTest, AnUnknownIdLeavesTheCurrentCursor) {
  control.SetPickerCursor();
  control.SetCursorId(142);
  EXPECT_EQ(control.GetCursorId(), 142);
  EXPECT_EQ(GetCurrentCursor(), (CurrentCursor{139, false}));
}

// The fourteen pictures at three times their size on grey, in id order, seven a row, each
// with its hot spot marked in red.
TEST_F(CursorSetterTest, ASheetOfTheFourteenCursors) {
  constexpr int kScale = 3;
  constexpr int kCell = pf::kCursorSize * kScale + 12;
  pf::Surface sheet(7 * kCell, 2 * kCell);
  pf::DeviceContext dc(sheet);
  dc.fillRect({0, 0, sheet.width(), sheet.height()}, pf::rgb(0x80, 0x80, 0x80));
  for (int id = 128; id <= 141; ++id) {
    const pf::CursorPicture* picture = pf::cursorPicture(pf::loadCursor(pf::getModuleBase(), id));
    ASSERT_NE(picture, nullptr) << id;
    const int left = (id - 128) % 7 * kCell + 6;
    const int top = (id - 128) / 7 * kCell + 6;
    for (int y = 0; y < pf::kCursorSize; ++y) {
      for (int x = 0; x < pf::kCursorSize; ++x) {
        const pf::CursorPixel p = picture->at(x, y);
        if (p == pf::CursorPixel::transparent) continue;
        const std::uint32_t colour = p == pf::CursorPixel::black ? pf::rgb(0, 0, 0) : pf::rgb(0xFF, 0xFF, 0xFF);
        dc.fillRect({left + x * kScale, top + y * kScale, left + (x + 1) * kScale, top + (y + 1) * kScale}, colour);
      }
    }
    const int hx = left + picture->hotSpot.x * kScale + kScale / 2;
    const int hy = top + picture->hotSpot.y * kScale + kScale / 2;
    dc.fillRect({hx, hy, hx + 1, hy + 1}, pf::rgb(0xFF, 0, 0));
  }
  EXPECT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / "cursor_sheet.png"));
}

}  // namespace
}  // namespace qv::ui_test
