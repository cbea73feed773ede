// Copyright Quorvane. All rights reserved.
// Slider bars: thumb position and value from x (rounded half up, clamped), the hit area,
// jumps and offset-keeping drags; the stand-alone slider's layout and its holder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/scroll/generic_slider.h"
#include "../values/values_fixture.h"

namespace qv::ui_test {
namespace {

// The bar tests place a plain or a touch slider bar over a value holder and check the two
// conversions, value to thumb centre and x to value, along with the hit area and the press, drag
// and release sequence. The bar is 100 wide and starts at 10, so on a plain bar over 0..100 the
// value is x - 10. The last tests put whole sliders with captions into a dialog, where a value set
// by code or by a click passes through the holder, is clamped and is then reported to
// OnValueChanged.
constexpr CRect kBar{10, 0, 110, 20};

// The independent reference: the position along a track of `length` from `start`.
std::int32_t referenceCentre(double start, double length, double v, double lo, double hi) {
  // Adding 0.5 and taking the floor rounds halves upward for negative numbers too; the cast alone
  // would cut toward zero. For 33 in -100..100 on the plain bar this is 10 + 100 x 133 / 200 =
  // 76.5, so 77. The limits must differ, or the division has no meaning.
  return static_cast<std::int32_t>(std::floor(start + length * (v - lo) / (hi - lo) + 0.5));
}

struct BarCase {
  const char* what;
  bool touch;
  std::int32_t minimum, maximum, value;
};

TEST(SliderBar, ThumbCentreAndValueFromX) {
  const BarCase cases[] = {
      {"plain 0..100", false, 0, 100, 50},
      {"plain around zero", false, -100, 100, 33},
      {"plain at the minimum", false, -100, 100, -100},
      {"touch 0..100", true, 0, 100, 50},
      {"touch at the maximum", true, 0, 100, 100},
      {"touch around zero", true, -100, 100, -7},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeRecord(c.minimum, c.maximum, c.value);
    CValueHolder holder(&record, kDisplayPlain);
    CSliderBar plain(nullptr, &holder);
    CSliderBarTouch touch(nullptr, &holder);
    // Both kinds share the holder, but only the chosen one gets a rectangle and is checked.
    CSliderBar& bar = c.touch ? touch : plain;
    bar.SetRect(kBar);
    // The touch bar's track is inset by 7 at each end, so it runs from 17 to 103 and is 86 long,
    // while the plain track fills the whole bar.
    const double start = c.touch ? kBar.left + 7 : kBar.left;
    const double length = c.touch ? kBar.Width() - 14 : kBar.Width();
    EXPECT_EQ(bar.GetThumbCentre(), referenceCentre(start, length, c.value, c.minimum, c.maximum));
    EXPECT_EQ(bar.GetThumbSize(), c.touch ? 18 : 8);
    const std::int32_t x = 43;
    // The range is taken in double before the scaling. For 0..100 at x 43 the plain bar gives 33,
    // and the touch bar 26 x 100 / 86 = 30.2, so 30.
    const double v = std::floor(c.minimum + (double(c.maximum) - c.minimum) * (x - start) / length + 0.5);
    EXPECT_EQ(bar.ValueFromX(x), static_cast<std::int32_t>(v));
    EXPECT_EQ(bar.ValueFromX(-1000), c.minimum);
    EXPECT_EQ(bar.ValueFromX(1000), c.maximum);
  }
}

TEST(SliderBar, ValueFromXRoundsHalfUp) {
  struct Case {
    std::int32_t minimum, maximum, x, value;
  };
  // x 60 is the middle of the bar, so a range with an odd span lands exactly on a half. The case
  // -3..0 tells rounding up from rounding away from zero, which would give -2.
  const Case cases[] = {
      {0, 100, 35, 25},
      {-100, 100, 35, -50},
      {-1, 2, 60, 1},   // 0.5 -> 1
      {-3, 0, 60, -1},  // -1.5 -> -1
      {0, 3, 60, 2},    // 1.5 -> 2
  };
  for (const Case& c : cases) {
    CValue record = makeRecord(c.minimum, c.maximum, 0);
    CValueHolder holder(&record, kDisplayPlain);
    CSliderBar bar(nullptr, &holder);
    bar.SetRect(kBar);
    EXPECT_EQ(bar.ValueFromX(c.x), c.value) << c.minimum << ".." << c.maximum << " at " << c.x;
  }
}

TEST(SliderBar, EmptyRangeOrWidthKeepsTheMinimum) {
  // With equal limits there is no span to divide by: the thumb stays at the start of the track and
  // every x gives the minimum.
  CValue record = makeRecord(5, 5, 5);
  CValueHolder holder(&record, kDisplayPlain);
  CSliderBarTouch bar(nullptr, &holder);
  bar.SetRect(kBar);
  EXPECT_EQ(bar.GetThumbCentre(), kBar.left + 7);
  EXPECT_EQ(bar.ValueFromX(60), 5);
  // The range is opened to 5..10 so that the next check rests on the width alone: 10 - 14 leaves a
  // track of negative length.
  record.maximum = 10;
  bar.SetRect({10, 0, 20, 20});  // narrower than the thumb
  EXPECT_EQ(bar.ValueFromX(15), 5);
}

TEST(SliderBar, HitAreaReachesHalfAThumbBeyondTheEnds) {
  CValue record = makeRecord(0, 100, 0);
  CValueHolder holder(&record, kDisplayPlain);
  CSliderBar plain(nullptr, &holder);
  CSliderBarTouch touch(nullptr, &holder);
  plain.SetRect(kBar);
  touch.SetRect(kBar);
  struct Case {
    CPoint p;
    bool plain, touch;
  };
  // Half a thumb is 4 for the plain bar and 9 for the touch bar, so they reach from 6 to 114 and
  // from 1 to 119. The outermost points count as inside, and so does the bottom edge at y 20.
  const Case cases[] = {
      {{5, 10}, false, true}, {{6, 10}, true, true},    {{1, 10}, false, true},  {{0, 10}, false, false},
      {{114, 20}, true, true}, {{115, 10}, false, true}, {{119, 0}, false, true}, {{60, 21}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain.ContainsPoint(c.p), c.plain) << c.p.x << "," << c.p.y;
    EXPECT_EQ(touch.ContainsPoint(c.p), c.touch) << c.p.x << "," << c.p.y;
  }
}

TEST(SliderBar, ClickBesideTheThumbJumpsAndDragKeepsTheGrab) {
  struct Case {
    const char* what;
    std::int32_t pressX;
    // The grab is the pressed x minus the thumb centre, 62 - 60 = 2, and is taken off each later
    // x: the drag to 72 gives 72 - 2 - 10 = 60. A press 5 away from the centre is already off the
    // thumb, so it jumps and leaves no offset.
    std::int32_t afterPress, grab;
    std::int32_t dragX, afterDrag;
  };
  // Thumb centre 60 at value 50, half thumb 4.
  const Case cases[] = {
      {"beside: jump", 90, 80, 0, 70, 60},
      {"on the thumb: keep the offset", 62, 50, 2, 72, 60},
      {"on the centre", 60, 50, 0, 40, 30},
      {"just beyond the thumb", 65, 55, 0, 65, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeRecord(0, 100, 50);
    CValueHolder holder(&record, kDisplayPlain);
    CSliderBar bar(nullptr, &holder);
    bar.SetRect(kBar);
    bar.OnLButtonDown({c.pressX, 10});
    EXPECT_EQ(holder.GetValue(), c.afterPress);
    EXPECT_EQ(bar.GetGrabOffset(), c.grab);
    bar.OnMouseDrag({c.dragX, 10});
    EXPECT_EQ(holder.GetValue(), c.afterDrag);
    bar.OnLButtonUp({c.dragX, 10});
    // The release drops the offset, so it cannot shift a later drag.
    EXPECT_EQ(bar.GetGrabOffset(), 0);
  }
}

class TestSlider : public CGenericSlider {
 public:
  // The caption size is a width when the caption stands beside the bar and a height when it stands
  // above.
  TestSlider(CGenericControl* parent, std::int32_t captionSize, bool captionAbove)
      : CGenericSlider(parent, L"Amount", captionSize, captionAbove) {}
  void OnValueChanged(std::int32_t value) override { changes.push_back(value); }
  std::vector<std::int32_t> changes;
};

class GenericSliderTest : public ValueControlTest {};

TEST_F(GenericSliderTest, CaptionBesideOrAboveTheBar) {
  auto* beside = add<TestSlider>({10, 200, 310, 230}, 100, false);
  auto* above = add<TestSlider>({10, 300, 310, 350}, 20, true);
  // The bar's rectangle is relative to the slider and the caption's to the dialog. The bar starts
  // where the 100 wide caption ends and stops 8 short of the right side: 300 - 8 = 292.
  EXPECT_EQ(beside->GetBar()->GetRectRef(), (CRect{100, 0, 292, 30}));
  const CRect caption = beside->GetCaptionLabel()->CopyRect();
  EXPECT_EQ(caption.left, 10);
  EXPECT_EQ(caption.right, 110);
  EXPECT_EQ(caption.bottom, 230);
  EXPECT_EQ(above->GetCaptionLabel()->CopyRect(), (CRect{18, 300, 310, 320}));
  // With the caption above, the bar is inset by 8 on both sides and takes the height left under
  // it, 50 - 20 = 30.
  EXPECT_EQ(above->GetBar()->GetRectRef(), (CRect{8, 20, 292, 50}));
  dialog->CreateChildren(false);
  EXPECT_TRUE(beside->GetCaptionLabel()->HasWindow());
}

TEST_F(GenericSliderTest, ValuesReachTheSliderThroughItsHolder) {
  auto* slider = add<TestSlider>({10, 200, 310, 230}, 100, false);
  dialog->CreateChildren(false);
  slider->SetRange(0, 100);
  slider->SetValue(150);
  EXPECT_EQ(slider->GetValue(), 100);
  slider->SetValue(-3);
  EXPECT_EQ(slider->GetValue(), 0);
  // Bar from x 100 to 292 of the slider: 96 along is half way.
  clickAt({100 + 10 + 196, 100 + 200 + 15});
  // The click is given in screen coordinates: 100 for the dialog's client area, then the slider's
  // place at (10, 200), then the point (196, 15) inside it.
  EXPECT_EQ(slider->GetValue(), 50);
  // Reports carry the clamped value, so setting 150 appears as 100 and -3 as 0. The click is
  // reported in the same list as the values set by code.
  EXPECT_EQ(slider->changes, (std::vector<std::int32_t>{100, 0, 50}));
  slider->SetRange(0, 20);
  // Narrowing the range pulls the current 50 down to the new maximum without another SetValue.
  EXPECT_EQ(slider->GetValue(), 20);
}

}  // namespace
}  // namespace qv::ui_test
