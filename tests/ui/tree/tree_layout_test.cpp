// Copyright Quorvane. All rights reserved.
// Row layout: the 20-unit text line, subtitles wrapped to the width left of the indent,
// renderers' own sizes, the natural width without fitting, and the room a bar takes.
#include <gtest/gtest.h>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/draw/win_control_dc.h"
#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

class TreeLayoutTest : public TreeTest {};

// Answers a fixed size and records the width it was offered.
class FixedRenderer : public CTreeItemRenderer {
 public:
  FixedRenderer(std::int32_t w, std::int32_t h) : _w(w), _h(h) {}
  void Measure(CTreeControl&, TreeItem&, std::int32_t available, std::int32_t& width, std::int32_t& height) override {
    offered.push_back(available);
    width = _w;
    height = _h;
  }
  void Paint(CTreeControl&, TreeItem&, ControlDraw&, const CRect& rect, ColorWord, ColorWord, ColorWord) override {
    painted.push_back(rect);
  }
  void BeginPaint() override { ++begins; }
  void EndPaint() override { ++ends; }
  std::vector<std::int32_t> offered;
  std::vector<CRect> painted;
  int begins = 0, ends = 0;

 private:
  std::int32_t _w, _h;
};

TEST_F(TreeLayoutTest, ASubtitleAddsItsWrappedHeightAndFourUnits) {
  const std::wstring subtitle =
      L"A second line of smaller text, long enough to wrap more than once in a tree three hundred units wide";
  auto* tree = addTree({{0, L"Title"}, {0, L"Next"}}, 300, 400);
  FindText(*tree, L"Title")->SetSubtitle(subtitle);
  // The subtitle wraps to what the row leaves right of its 28-unit indent, in font kind 7.
  int wrappedWidth = 300 - 28, wrappedHeight = 0;
  WinControlDC::ControlMeasureText(*tree, subtitle, 7, wrappedWidth, wrappedHeight, true);
  int lineWidth = 0, lineHeight = 0;
  WinControlDC::ControlMeasureText(*tree, L"A", 7, lineWidth, lineHeight, false);
  ASSERT_GT(wrappedHeight, lineHeight);  // it does wrap
  const std::vector<TreeRow>& rows = tree->GetRows();
  EXPECT_EQ(rows[0].top, 0);
  EXPECT_EQ(rows[0].bottom, 24 + wrappedHeight);
  EXPECT_EQ(rows[1].top, rows[0].bottom);
  EXPECT_EQ(rows[1].bottom, rows[0].bottom + 20);
  EXPECT_EQ(tree->GetContentWidth(), 300);
  EXPECT_EQ(tree->GetContentHeight(), rows[1].bottom);
}

TEST_F(TreeLayoutTest, FittingRowsTallerThanTheViewLeavesRoomForTheBar) {
  FixedRenderer renderer(50, 30);
  struct Case {
    const char* what;
    int rows;
    int fitWidth;  // what the renderer is offered last: the width less the 28 indent
    int contentWidth;
  };
  const Case cases[] = {
      {"three rows of 30 fit in 100", 3, 200 - 28, 200},
      {"four rows of 30 need the bar", 4, 200 - 17 - 28, 183},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = addTree({});
    for (int i = 0; i < c.rows; ++i) tree->GetRoot().AddChild(L"r", 0)->SetRenderer(&renderer);
    renderer.offered.clear();
    tree->GetRows();
    EXPECT_EQ(tree->GetContentHeight(), 30 * c.rows);
    EXPECT_EQ(renderer.offered.back(), c.fitWidth);
    EXPECT_EQ(tree->GetContentWidth(), c.contentWidth);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TreeLayoutTest, WithoutFittingTheContentIsAsWideAsTheWidestRow) {
  FixedRenderer renderer(150, 20);
  auto* tree = addTree({{0, L"Top", true, true}, {1, L"Deep", true, true}, {2, L"Deeper"}});
  tree->SetFitWidth(false);
  FindText(*tree, L"Deeper")->SetRenderer(&renderer);
  tree->InvalidateRows();
  tree->GetRows();
  // Depth 2: 2 x 20 + 28 in front of a 150 wide renderer, offered no width to fit.
  EXPECT_EQ(tree->GetContentWidth(), 2 * 20 + 28 + 150);
  EXPECT_EQ(renderer.offered.back(), -1);
}

TEST_F(TreeLayoutTest, RenderersPaintInTheTextAreaBetweenOneBeginAndEnd) {
  FixedRenderer renderer(40, 30);
  auto* tree = addTree({{0, L"Top", true, true}, {1, L"a"}, {1, L"b"}});
  FindText(*tree, L"a")->SetRenderer(&renderer);
  FindText(*tree, L"b")->SetRenderer(&renderer);
  qv::platform::Surface surface(200, 100);
  qv::platform::DeviceContext dc(surface);
  WinControlDC draw(tree, &dc);
  tree->Paint(draw);
  EXPECT_EQ(renderer.begins, 1);
  EXPECT_EQ(renderer.ends, 1);
  // Depth 1: text from 20 + 24; to the content's right edge less 4; rows 20..50 and 50..80.
  EXPECT_EQ(renderer.painted, (std::vector<CRect>{{44, 20, 196, 50}, {44, 50, 196, 80}}));
}

}  // namespace
}  // namespace qv::ui_test
