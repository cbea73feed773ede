// Copyright Quorvane. All rights reserved.
// The track bar: Up and Down and the wheel step by one, by ten with Shift, clamped to the
// limits; a double-click resets to the rest value; other keys are not taken; every step is
// reported to the dialog once.
#include <gtest/gtest.h>

#include "rows_fixture.h"
#include "ui/rows/track_bar.h"

namespace qv::ui_test {
namespace {

using qv::platform::VK_DOWN;
using qv::platform::VK_UP;

// The tests place a bar over a value, call its input handlers directly, and then read the value
// back and count the entries in recording->changes. Most bars come from addBar, which ties them to
// a record by pointer, while the last test binds a plain int. The table tests build a fresh record
// and bar on each pass and remove the bar before its record goes out of scope. Shift is state kept
// outside the bar, so it is set before the input and released after it.
class TrackBarTest : public RowTest {
 protected:
  CFilterTrackBar* addBar(CValue* record) {
    auto* bar = add<CFilterTrackBar>({10, 10, 210, 31}, L"Amount", record, kDisplayKindOfRecord);
    dialog->CreateChildren(false);
    return bar;
  }
};

enum class Input { kKey, kWheel };

// The meaning of arg follows input, and it is signed because notches can be negative; expected is
// the value after a single input.
struct StepCase {
  const char* what;
  std::int32_t minimum, maximum, value;
  Input input;
  int arg;  // the key code, or the wheel's notches
  bool shift;
  std::int32_t expected;
};

TEST_F(TrackBarTest, KeysAndWheelStepWithinTheLimits) {
  // The step is applied first and then clamped: 95 with Shift+Up would be 105 and ends at 100. The
  // sign of the notches gives the direction and their number is ignored, so -2 with Shift goes
  // from 50 to 40, not to 30.
  const StepCase cases[] = {
      {"Up", 0, 100, 50, Input::kKey, VK_UP, false, 51},
      {"Down", 0, 100, 50, Input::kKey, VK_DOWN, false, 49},
      {"Shift+Up", 0, 100, 50, Input::kKey, VK_UP, true, 60},
      {"Shift+Down", -100, 100, -50, Input::kKey, VK_DOWN, true, -60},
      {"Shift+Up near the maximum stops at it", 0, 100, 95, Input::kKey, VK_UP, true, 100},
      {"Down at the minimum stays", 10, 100, 10, Input::kKey, VK_DOWN, false, 10},
      {"Shift+Down near the minimum stops at it", -100, 100, -95, Input::kKey, VK_DOWN, true, -100},
      {"wheel away from the user", 0, 100, 50, Input::kWheel, 1, false, 51},
      {"wheel toward the user", 0, 100, 50, Input::kWheel, -1, false, 49},
      {"several notches still step once", 0, 100, 50, Input::kWheel, 3, false, 51},
      {"Shift with the wheel", 0, 100, 50, Input::kWheel, -2, true, 40},
      {"Shift with the wheel at the maximum", 0, 100, 97, Input::kWheel, 1, true, 100},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeRecord(c.minimum, c.maximum, c.value);
    CFilterTrackBar* bar = addBar(&record);
    // The recorded changes are not cleared in this loop and grow with every case, so the check
    // compares with the count before the input.
    const std::size_t reportsBefore = recording->changes.size();
    if (c.shift) holdShift(true);
    if (c.input == Input::kKey) {
      EXPECT_TRUE(bar->OnKeyDown(static_cast<std::uint32_t>(c.arg)));
    } else {
      bar->OnMouseWheel({5, 5}, c.arg);
    }
    // Shift is released before the next case, or a plain step there would move by ten.
    if (c.shift) holdShift(false);
    EXPECT_EQ(record.map.GetValue(-1), c.expected);
    // Every step writes and reports, also one held at a limit.
    EXPECT_EQ(recording->changes.size(), reportsBefore + 1);
    // The bar is deleted while the record it points to still exists. Index 0 relies on the bar
    // being the dialog's first child.
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TrackBarTest, OtherKeysAndAStillWheelAreNotSteps) {
  // A start in the middle of the range lets a step in either direction show, where a value at a
  // limit could hide it behind the clamp.
  CValue record = makeRecord(0, 100, 50);
  CFilterTrackBar* bar = addBar(&record);
  for (std::uint32_t key : {qv::platform::VK_LEFT, qv::platform::VK_RIGHT, std::uint32_t{'5'}}) {
    EXPECT_FALSE(bar->OnKeyDown(key)) << key;
  }
  // Zero notches must not even report, unlike a real step held at a limit, which leaves the value
  // alone but is still reported.
  bar->OnMouseWheel({5, 5}, 0);
  EXPECT_EQ(record.map.GetValue(-1), 50);
  EXPECT_TRUE(recording->changes.empty());
}

TEST_F(TrackBarTest, DoubleClickResetsToTheRestValue) {
  struct Case {
    const char* what;
    std::int32_t minimum, maximum, value, expected;
  };
  // The rest value is 0 clamped into the limits, so 10..100 gives 10. No case starts at its rest
  // value, so a reset that did nothing would fail.
  const Case cases[] = {
      {"range above zero rests at the minimum", 10, 100, 55, 10},
      {"range around zero rests at zero", -100, 100, 55, 0},
      {"range starting at zero", 0, 100, 55, 0},
      // Writing 0 here would leave the limits; the end nearest to 0 is the rest value.
      {"range below zero rests at its maximum", -100, -10, -55, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeRecord(c.minimum, c.maximum, c.value);
    CFilterTrackBar* bar = addBar(&record);
    bar->OnDoubleClick({5, 5});
    EXPECT_EQ(record.map.GetValue(-1), c.expected);
    EXPECT_EQ(recording->changes.size(), 1u);
    // Clearing here lets each pass expect exactly one report.
    recording->changes.clear();
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TrackBarTest, DoubleClickOnADisabledBarDoesNothing) {
  // With these limits a reset would write 10, so a value still at 55 shows that none took place.
  CValue record = makeRecord(10, 100, 55);
  CFilterTrackBar* bar = addBar(&record);
  bar->Enable(false);
  bar->OnDoubleClick({5, 5});
  EXPECT_EQ(record.map.GetValue(-1), 55);
  EXPECT_TRUE(recording->changes.empty());
}

TEST_F(TrackBarTest, ResetTakesTheFocusOfTheActiveDialog) {
  CValue record = makeRecord(0, 100, 55);
  CFilterTrackBar* bar = addBar(&record);
  qv::platform::setActiveWindow(dialog->GetDialogWindow());
  // The bar must start without the focus, or the check after ResetValue would prove nothing.
  EXPECT_FALSE(bar->HasFocus());
  bar->ResetValue();
  EXPECT_TRUE(bar->HasFocus());
}

TEST_F(TrackBarTest, PlainIntFormTakesItsLimitsAndTooltip) {
  std::int32_t value = 3;
  auto* bar = add<CFilterTrackBar>({10, 10, 210, 31}, L"Radius", &value, L"Radius in pixels", 1, 8, 0,
                                   kDisplayPlain);
  dialog->CreateChildren(false);
  EXPECT_EQ(bar->GetMinimum(), 1);
  EXPECT_EQ(bar->GetMaximum(), 8);
  EXPECT_EQ(bar->GetTooltipText(), L"Radius in pixels");
  // The rectangle runs from 10 to 31 vertically, hence 21.
  EXPECT_EQ(bar->GetHeight(), 21);
  holdShift(true);
  bar->OnKeyDown(VK_UP);
  holdShift(false);
  // 3 + 10 = 13 is clamped to the maximum of 8. The reset below gives 1, as 0 lies under this
  // range.
  EXPECT_EQ(value, 8);
  bar->OnDoubleClick({5, 5});
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(recording->changes.empty());  // a plain int reports to nobody
}

}  // namespace
}  // namespace qv::ui_test
