// Copyright Quorvane. All rights reserved.
// The scrollable view: its bars from the content and view sizes, scrolling bounds, the
// content coordinates, and scripted mouse input on the vertical bar on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "ui/scroll/scrollable_view.h"
#include "../values/values_fixture.h"

namespace qv::ui_test {
namespace {

using qv::platform::InputScript;
using qv::platform::MouseButton;
using qv::platform::Point;

// Records the content events with their content points.
class TestView : public CScrollableView {
 public:
  explicit TestView(CGenericControl* parent) : CScrollableView(parent, L"") {}
  void OnContentLButtonDown(const CPoint&, const CPoint& content) override { downs.push_back(content); }
  void OnContentMouseLeave() override { ++leaves; }
  std::vector<CPoint> downs;
  int leaves = 0;
};

// A view of 200 x 100 at (10, 10) of the dialog, whose client area starts at (100, 100) on
// the screen.
class ScrollableViewTest : public ValueControlTest {
 protected:
  void SetUp() override {
    ValueControlTest::SetUp();
    view = add<TestView>({10, 10, 210, 110});
    dialog->CreateChildren(false);
  }
  static Point screen(int viewX, int viewY) { return {110 + viewX, 110 + viewY}; }
  TestView* view = nullptr;
};

TEST_F(ScrollableViewTest, TheVerticalBarAppearsOnlyForTallerContent) {
  struct Case {
    const char* what;
    std::int32_t contentHeight;
    CPoint viewport;
    std::int32_t maximum;
    CRect verticalBar;
  };
  const Case cases[] = {
      {"exactly as tall: no bar", 100, {200, 100}, 0, {}},
      {"one pixel taller: a 17 wide bar, maximum 1", 101, {183, 100}, 1, {183, 0, 200, 100}},
      {"ten times as tall", 1000, {183, 100}, 900, {183, 0, 200, 100}},
      {"empty content", 0, {200, 100}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->SetContentSize(50, c.contentHeight);
    EXPECT_EQ(view->GetViewportSize(), c.viewport);
    EXPECT_EQ(view->VerticalBar().GetValueHolder()->GetMaximum(), c.maximum);
    EXPECT_EQ(view->VerticalBar().GetRectRef(), c.verticalBar);
    EXPECT_EQ(view->HorizontalBar().GetRectRef(), CRect{});
  }
  // Maximum 1: the thumb is 66 x 100 / 101 = 65 of the 66 track.
  view->SetContentSize(50, 101);
  EXPECT_EQ(view->VerticalBar().GetParts().thumbLength, 65);
}

TEST_F(ScrollableViewTest, ScrollingStaysWithinTheMaximumAndShrinksWithTheContent) {
  view->SetContentSize(50, 1000);
  view->ScrollTo(-5, 10000);
  EXPECT_EQ(view->GetScrollPosition(), (CPoint{0, 900}));
  view->ScrollTo(30, 50);
  EXPECT_EQ(view->GetScrollPosition(), (CPoint{0, 50}));
  EXPECT_EQ(view->ClientToContent({20, 30}), (CPoint{20, 80}));
  view->SetContentSize(50, 120);
  EXPECT_EQ(view->GetScrollPosition(), (CPoint{0, 20}));
}

TEST_F(ScrollableViewTest, ClicksGoToTheBarOrToTheContent) {
  view->SetContentSize(50, 1000);
  view->ScrollTo(0, 40);
  clickAt(screen(20, 30));
  ASSERT_EQ(view->downs.size(), 1u);
  EXPECT_EQ(view->downs[0], (CPoint{20, 70}));
  clickAt(screen(190, 90));  // the down arrow: a quarter of the page of 100
  EXPECT_EQ(view->GetScrollPosition().y, 65);
  EXPECT_EQ(view->downs.size(), 1u);
  view->leaves = 0;
  InputScript script;
  script.move(screen(190, 50)).move(screen(100, 50)).move(screen(100, 60));
  run(script);
  EXPECT_EQ(view->leaves, 1);
}

TEST_F(ScrollableViewTest, HeldArrowAndTrackRepeatOnTheClock) {
  struct Case {
    const char* what;
    Point at;
    std::uint32_t hold;
    std::int32_t scroll;
  };
  const Case cases[] = {
      // Steps at 0, 500, 600 and 700 ms.
      {"down arrow held 750 ms", screen(190, 90), 750, 100},
      {"track held 750 ms", screen(190, 60), 750, 400},
      {"track held 3 s stops at the maximum", screen(190, 60), 3000, 900},
  };
  view->SetContentSize(50, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->ScrollTo(0, 0);
    InputScript script;
    script.move(c.at).press(MouseButton::left, 10).pause(c.hold).release().move(c.at, 500);
    run(script);
    EXPECT_EQ(view->GetScrollPosition().y, c.scroll);
    EXPECT_FALSE(view->VerticalBar().IsHeld());
  }
}

TEST_F(ScrollableViewTest, DraggingTheThumbScrolls) {
  // Track 66 from y 17, thumb 8: room 58.
  view->SetContentSize(50, 1000);
  InputScript script;
  script.move(screen(190, 20)).press(MouseButton::left, 10).move(screen(190, 49), 10).release(MouseButton::left, 10);
  run(script);
  EXPECT_EQ(view->GetScrollPosition().y, 450);  // (49 - 3 - 17) x 900 / 58 = 450
}

}  // namespace
}  // namespace qv::ui_test
