// Copyright Quorvane. All rights reserved.
// Parameter groups: header heights by style, the caption container, the layout of the
// children inside margins and below the header, preferred sizes, collapsing and expanding
// through the header on the virtual clock with the "Collapsed Groups" bits, and the colours
// the groups hand to their children.
#include <gtest/gtest.h>

#include "../buttons/recording_draw.h"
#include "../values/values_fixture.h"
#include "app/preferences.h"
#include "app/video_application.h"
#include "ui/groups/param_group.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// A plain child of a fixed size.
class Box : public CGenericControl {
 public:
  Box(CGenericControl* parent, int width, int height) : CGenericControl(parent, L"") {
    SetWidth(width);
    SetHeight(height);
  }
};

class GroupTest : public ValueControlTest {
 protected:
  CFilterParamGroup* group(CGenericControl* parent, const wchar_t* text) { return CreateParamGroup(parent, text); }
  Box* box(CGenericControl* parent, int width, int height) {
    return static_cast<Box*>(parent->Add(new Box(parent, width, height)));
  }
  // The "Collapsed Groups" mask the application holds.
  std::int32_t storedMask() {
    const CPreferences copy = app.copyPreferences();
    return copy.find(prCg)->map.GetValue(-1);
  }
  void storeMask(std::int32_t mask) {
    CPreferences copy = app.copyPreferences();
    copy.find(prCg)->map.SetValue(mask);
    app.setPreferences(std::move(copy));
  }
  // Paints the group so that it knows where its arrow is.
  static void paint(CFilterParamGroup& g) {
    RecordingDraw draw(&g);
    g.Paint(draw);
  }
  void wait(std::uint32_t milliseconds) {
    InputScript script;
    script.pause(milliseconds).move({650, 450});  // over the dialog only: a message ends the wait
    run(script);
  }

  CVideoApplication app;
};

TEST_F(GroupTest, HeaderHeightByStyle) {
  struct Case {
    std::int32_t style;
    int withText, withButton, headerHidden;
  };
  const Case cases[] = {
      {0, 26, 26, 0}, {1, 22, 22, 0}, {2, 26, 32, 0}, {3, 0, 0, 0}, {4, 56, 56, 0}, {5, 48, 48, 0}, {6, 56, 56, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CFilterParamGroup* plain = group(dialog, L"");
    plain->SetCaptionStyle(c.style);
    EXPECT_EQ(plain->GetHeaderHeight(), 0);
    EXPECT_EQ(plain->GetCaption(), nullptr);
    CFilterParamGroup* titled = group(dialog, L"Display");
    titled->SetCaptionStyle(c.style);
    EXPECT_EQ(titled->GetHeaderHeight(), c.withText);
    ASSERT_NE(titled->AddHeaderButton(7, 10005, 11005, L"Reset"), nullptr);
    EXPECT_EQ(titled->GetHeaderHeight(), c.withButton);
    titled->SetShowHeader(false);
    EXPECT_EQ(titled->GetHeaderHeight(), c.headerHidden);
    dialog->DeleteChildAt(1);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(GroupTest, CreateParamGroupMakesTheCaptionFirstAndHeaderButtonsInIt) {
  CFilterParamGroup* g = group(dialog, L"Display");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetParent(), dialog);
  CFilterParamGroupCaption* caption = g->GetCaption();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(g->GetFirstChild(), caption);
  EXPECT_EQ(caption->GetHeight(), 0);
  EXPECT_EQ(caption->GetStyle(), kLayoutRightToLeft);
  CImagePushButton* button = g->AddHeaderButton(42, 10005, 11005, L"Reset");
  ASSERT_NE(button, nullptr);
  // Made with the group as its parent, it lies in the caption's children.
  EXPECT_EQ(button->GetParent(), g);
  EXPECT_EQ(caption->GetFirstChild(), button);
  EXPECT_EQ(button->GetActionId(), 42);
  EXPECT_EQ(button->GetImageId(), 10005);
  EXPECT_EQ(button->GetDisabledImageId(), 11005);
  EXPECT_EQ(button->GetTooltipText(), L"Reset");
  EXPECT_EQ(button->GetWidth(), 17);
  EXPECT_EQ(button->GetHeight(), 17);
  EXPECT_EQ(button->GetVerticalAlignment(), kAlignCentre);
  // Without a caption there is no header to put a button in.
  EXPECT_EQ(group(dialog, L"")->AddHeaderButton(1, 0, 0, L""), nullptr);
}

TEST_F(GroupTest, CreateParamGroupAnswersNullWhenTheContainerIsFull) {
  for (int i = 0; i < CGenericControl::kMaxChildren; ++i) box(dialog, 1, 1);
  EXPECT_EQ(CreateParamGroup(dialog, L"Display"), nullptr);
  EXPECT_EQ(dialog->GetChildCount(), CGenericControl::kMaxChildren);
}

TEST_F(GroupTest, VerticalLayoutInsideTheMarginsBelowTheHeader) {
  CFilterParamGroup* outer = group(dialog, L"");
  CFilterParamGroup* g = group(outer, L"Display");  // style 0: a 26-unit header
  Box* first = box(g, 0, 20);
  Box* second = box(g, 0, 30);
  // Header 26, children 20 + 2 + 30, the inner margin 5 below.
  EXPECT_EQ(g->GetLayoutHeight(), 26 + 52 + 5);
  g->SetRect({10, 10, 210, 200});
  EXPECT_EQ(first->CopyRect(), (CRect{15, 36, 205, 56}));
  EXPECT_EQ(second->CopyRect(), (CRect{15, 58, 205, 88}));
  // The header strip of style 0 is narrowed by one at the top and bottom and 2 at the right.
  EXPECT_EQ(g->GetCaption()->CopyRect(), (CRect{10, 11, 208, 35}));

  g->SetContentOffset(4);
  g->SetSpacing(6);
  g->SetInnerMargin(3);
  g->SetRect({10, 10, 210, 201});
  EXPECT_EQ(first->CopyRect(), (CRect{13, 40, 207, 60}));
  EXPECT_EQ(second->CopyRect(), (CRect{13, 66, 207, 96}));
  EXPECT_EQ(g->GetLayoutHeight(), 26 + 56 + 4 + 3);
}

TEST_F(GroupTest, HorizontalLayoutUsesTheBottomMargin) {
  CFilterParamGroup* outer = group(dialog, L"");
  CFilterParamGroup* g = group(outer, L"");
  g->SetLayoutType(kLayoutLeftToRight);
  g->SetShowHeader(false);
  Box* first = box(g, 40, 0);
  Box* second = box(g, 50, 0);
  g->SetRect({10, 10, 300, 60});  // no header, no kept margins: the whole rectangle
  EXPECT_EQ(first->CopyRect(), (CRect{10, 10, 50, 60}));
  EXPECT_EQ(second->CopyRect(), (CRect{52, 10, 102, 60}));
  EXPECT_EQ(g->GetLayoutWidth(), 92);

  g->SetKeepsMargins(true);
  g->SetContentBottomMargin(3);
  g->SetRect({10, 10, 300, 61});
  EXPECT_EQ(first->CopyRect(), (CRect{10, 15, 50, 58}));
  g->SetContentBottomMargin(-1);  // the inner margin
  g->SetRect({10, 10, 300, 60});
  EXPECT_EQ(first->CopyRect(), (CRect{10, 15, 50, 55}));
  EXPECT_EQ(g->GetLayoutWidth(), 92 + 5);
}

TEST_F(GroupTest, PreferredSizeOfStackedGroupsIsTheLargestChild) {
  CFilterParamGroup* g = group(dialog, L"Display");
  g->SetStacked(true);
  box(g, 40, 20)->SetMargin(3);
  box(g, 70, 10);
  EXPECT_EQ(g->GetLayoutHeight(), 26);  // the header outgrows 20 + 2 * 3
  EXPECT_EQ(g->GetLayoutWidth(), 70 + 2);  // plus the spacing with a header
  g->SetContentOffset(5);
  EXPECT_EQ(g->GetLayoutHeight(), 31);
  g->SetHeight(99);
  g->SetWidth(88);
  EXPECT_EQ(g->GetLayoutHeight(), 99);
  EXPECT_EQ(g->GetLayoutWidth(), 88);
}

TEST_F(GroupTest, AnUnchangedRectangleIsLaidOutOnceUnlessARelayoutIsPending) {
  CFilterParamGroup* root = group(dialog, L"");
  CFilterParamGroup* inner = group(root, L"");
  Box* child = box(inner, 0, 10);
  Box* rootChild = box(root, 0, 10);
  const CRect place{10, 10, 100, 100};
  inner->SetRect(place);
  const CRect laidOut = child->CopyRect();
  child->SetRect({0, 0, 1, 1});
  inner->SetRect(place);
  EXPECT_EQ(child->CopyRect(), (CRect{0, 0, 1, 1}));  // not laid out again
  inner->MarkRelayout(true);
  inner->SetRect(place);
  inner->MarkRelayout(false);
  EXPECT_EQ(child->CopyRect(), laidOut);
  // The dialog's root group lays out every time.
  root->SetRect({0, 0, 300, 300});
  const CRect rootLaidOut = rootChild->CopyRect();
  rootChild->SetRect({0, 0, 1, 1});
  root->SetRect({0, 0, 300, 300});
  EXPECT_EQ(rootChild->CopyRect(), rootLaidOut);
}

class CollapseTest : public GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    app.definePreferences();
    dialog->SetValueProvider(&app);
  }
  // The dialog's root group holding a collapsible group over a plain one.
  void build() {
    root = group(dialog, L"");
    folding = group(root, L"Display");
    folding->SetCollapsible(true);
    content = box(folding, 0, 40);
    below = group(root, L"");
    box(below, 0, 10);
    dialog->CreateChildren(false);
    root->SetRect({0, 0, 300, 400});
    paint(*folding);
  }
  // A click inside the arrow, which sits at the left of the header bar.
  void clickArrow() { folding->OnLButtonUp({5, 10}); }

  CFilterParamGroup* root = nullptr;
  CFilterParamGroup* folding = nullptr;
  CFilterParamGroup* below = nullptr;
  Box* content = nullptr;
};

TEST_F(CollapseTest, OneClickOnTheArrowCollapsesAfterTheDelay) {
  build();
  // Header 26, content 40, bottom margin 5; the plain group: 10 and 5, two units below.
  EXPECT_EQ(folding->CopyRect(), (CRect{5, 0, 295, 71}));
  EXPECT_EQ(below->CopyRect(), (CRect{5, 73, 295, 88}));
  clickArrow();
  EXPECT_TRUE(folding->IsTogglePending());
  wait(CFilterParamGroup::kToggleDelay - 50);
  EXPECT_TRUE(folding->IsExpanded());
  wait(100);
  EXPECT_FALSE(folding->IsExpanded());
  EXPECT_FALSE(folding->IsTogglePending());
  EXPECT_FALSE(content->IsVisible());
  EXPECT_TRUE(folding->GetCaption()->IsVisible());
  EXPECT_TRUE(folding->IsVisible());
  EXPECT_EQ(folding->GetLayoutHeight(), 26);
  EXPECT_EQ(folding->CopyRect(), (CRect{5, 0, 295, 26}));
  EXPECT_EQ(below->CopyRect(), (CRect{5, 28, 295, 43}));
  EXPECT_EQ(storedMask(), 1 << folding->GetCollapseBit());

  // A double-click on the header strip unfolds it again.
  folding->OnDoubleClick({150, 20});
  wait(CFilterParamGroup::kToggleDelay + 50);
  EXPECT_TRUE(folding->IsExpanded());
  EXPECT_TRUE(content->IsVisible());
  EXPECT_EQ(below->CopyRect(), (CRect{5, 73, 295, 88}));
  EXPECT_EQ(storedMask(), 0);
}

TEST_F(CollapseTest, TwoClicksWithinTheDelayLeaveTheGroupAsItWas) {
  build();
  clickArrow();
  wait(100);
  clickArrow();
  EXPECT_FALSE(folding->IsTogglePending());
  wait(500);
  EXPECT_TRUE(folding->IsExpanded());
  EXPECT_TRUE(content->IsVisible());
}

TEST_F(CollapseTest, ClicksAwayFromTheArrowAndOnFixedGroupsDoNothing) {
  build();
  folding->OnLButtonUp({150, 10});  // on the header, off the arrow
  EXPECT_FALSE(folding->IsTogglePending());
  folding->OnDoubleClick({150, 50});  // below the header
  EXPECT_FALSE(folding->IsTogglePending());
  folding->SetCollapsible(false);
  folding->OnDoubleClick({150, 20});
  EXPECT_FALSE(folding->IsTogglePending());
}

TEST_F(CollapseTest, BitsInCreationOrderRestoreAndStoreOnlyTheirOwnBit) {
  // Bits 1 and 5 set: the second group starts collapsed, the others stay as they are.
  storeMask((1 << 1) | (1 << 5));
  root = group(dialog, L"");
  CFilterParamGroup* groups[3];
  Box* contents[3];
  for (int i = 0; i < 3; ++i) {
    groups[i] = group(root, L"Section");
    groups[i]->SetCollapsible(true);
    contents[i] = box(groups[i], 0, 20);
  }
  CFilterParamGroup* fixed = group(root, L"Fixed");  // not collapsible: takes no bit
  dialog->CreateChildren(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(groups[i]->GetCollapseBit(), i);
  EXPECT_EQ(fixed->GetCollapseBit(), -1);
  EXPECT_TRUE(groups[0]->IsExpanded());
  EXPECT_FALSE(groups[1]->IsExpanded());
  EXPECT_FALSE(contents[1]->IsVisible());
  EXPECT_TRUE(groups[1]->GetCaption()->IsVisible());
  EXPECT_TRUE(contents[0]->IsVisible());

  groups[1]->SetExpanded(true);
  EXPECT_EQ(storedMask(), 1 << 5);
  groups[2]->SetExpanded(false);
  EXPECT_EQ(storedMask(), (1 << 5) | (1 << 2));

  // The next dialog numbers its groups from 0 again.
  dialog->DeleteChildAt(0);
  CFilterParamGroup* next = group(dialog, L"Again");
  next->SetCollapsible(true);
  dialog->CreateChildren(false);
  EXPECT_EQ(next->GetCollapseBit(), 0);
}

TEST_F(CollapseTest, OnlyThirtyOneGroupsTakeABit) {
  storeMask(0x7fffffff);
  root = group(dialog, L"");
  std::vector<CFilterParamGroup*> inner;
  for (int i = 0; i < 32; ++i) {
    CFilterParamGroup* g = group(root, L"Section");
    g->SetCollapsible(true);
    inner.push_back(g);
  }
  dialog->CreateChildren(false);
  EXPECT_EQ(inner[30]->GetCollapseBit(), 30);
  EXPECT_FALSE(inner[30]->IsExpanded());
  EXPECT_EQ(inner[31]->GetCollapseBit(), -1);
  EXPECT_TRUE(inner[31]->IsExpanded());  // without a bit a group always starts expanded
}

TEST_F(CollapseTest, CollapseLastGroupSkipsLockedOnesAndTheFirstChild) {
  root = group(dialog, L"");
  CFilterParamGroup* first = group(root, L"First");
  CFilterParamGroup* second = group(root, L"Second");
  CFilterParamGroup* locked = group(root, L"Locked");
  for (CFilterParamGroup* g : {first, second, locked}) g->SetCollapsible(true);
  locked->SetLocked(true);
  dialog->CreateChildren(false);
  EXPECT_TRUE(root->CollapseLastGroup(false));
  EXPECT_FALSE(second->IsExpanded());
  EXPECT_TRUE(locked->IsExpanded());
  EXPECT_FALSE(root->CollapseLastGroup(false));  // only the first is left
  EXPECT_TRUE(first->IsExpanded());

  // With `deeper` the last group one level down goes first.
  second->SetExpanded(true);
  CFilterParamGroup* nested = group(second, L"Nested");
  CFilterParamGroup* last = group(second, L"Last");
  nested->SetCollapsible(true);
  last->SetCollapsible(true);
  EXPECT_TRUE(root->CollapseLastGroup(true));
  EXPECT_FALSE(last->IsExpanded());
  EXPECT_TRUE(nested->IsExpanded());
  EXPECT_TRUE(second->IsExpanded());
}

// A child that folds groups of its own, answering as told and counting the questions.
class Collapser : public CGenericControl, public CGroupCollapser {
 public:
  Collapser(CGenericControl* parent, bool answer) : CGenericControl(parent, L""), answer(answer) {}
  bool CollapseOneGroup() override {
    ++asked;
    return answer;
  }
  bool answer;
  int asked = 0;
};

TEST_F(CollapseTest, CollapseLastGroupAsksAFoldingChildInItsTurn) {
  struct Case {
    const char* what;
    bool answer;
    bool groupBeforeFolded;
  };
  for (const Case& c : {Case{"its success ends the walk", true, false}, Case{"else the walk goes on", false, true}}) {
    SCOPED_TRACE(c.what);
    root = group(dialog, L"");
    group(root, L"First");
    CFilterParamGroup* before = group(root, L"Before");
    before->SetCollapsible(true);
    auto* collapser = static_cast<Collapser*>(root->Add(new Collapser(root, c.answer)));
    dialog->CreateChildren(false);
    EXPECT_TRUE(root->CollapseLastGroup(false));
    EXPECT_EQ(collapser->asked, 1);
    EXPECT_EQ(!before->IsExpanded(), c.groupBeforeFolded);
    dialog->DeleteChildAt(0);
  }
  // As the first child it is never asked.
  root = group(dialog, L"");
  auto* first = static_cast<Collapser*>(root->Add(new Collapser(root, true)));
  group(root, L"Fixed");
  EXPECT_FALSE(root->CollapseLastGroup(true));
  EXPECT_EQ(first->asked, 0);
}

TEST_F(GroupTest, BackgroundByStyleAndPlace) {
  CFilterParamGroup* root = group(dialog, L"");
  CFilterParamGroup* nested = group(root, L"Nested");
  CFilterParamGroup* deep = group(nested, L"Deep");
  RecordingDraw draw(root);
  EXPECT_EQ(root->GetBackgroundColor(draw), draw.GetDialogBackgroundColor());
  struct Case {
    std::int32_t style;
    ColorWord nestedColor;  // under the root group
    ColorWord deepColor;    // under the nested group of style 0
  };
  const ColorWord face = draw.GetFaceColor();
  const Case cases[] = {
      {0, face, face},
      {1, draw.GetFaceLightColor(), draw.GetFaceLightColor()},
      {2, draw.GetFaceShadeColor(), draw.GetFaceShadeColor()},
      {3, face, face},
      {4, draw.GetFaceShadeColor(), draw.GetFaceShadeColor()},
      {5, face, face},
      {6, face, face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    nested->SetCaptionStyle(c.style);
    EXPECT_EQ(nested->GetBackgroundColor(draw), c.nestedColor);
    nested->SetCaptionStyle(0);
    deep->SetCaptionStyle(c.style);
    EXPECT_EQ(deep->GetBackgroundColor(draw), c.deepColor);
  }
  // Styles 3 and 6 deep inside take their parent's colour.
  nested->SetCaptionStyle(1);
  deep->SetCaptionStyle(3);
  EXPECT_EQ(deep->GetBackgroundColor(draw), draw.GetFaceLightColor());
  // Without a header a group shows its parent's colour.
  nested->SetShowHeader(false);
  nested->SetCaptionStyle(0);
  EXPECT_EQ(nested->GetBackgroundColor(draw), draw.GetDialogBackgroundColor());
  // The header container takes the header colour in style 0 only.
  EXPECT_EQ(deep->GetCaption()->GetBackgroundColor(draw), deep->GetBackgroundColor(draw));
  deep->SetCaptionStyle(0);
  EXPECT_EQ(deep->GetCaption()->GetBackgroundColor(draw), draw.GetRole9Color());
}

}  // namespace
}  // namespace qv::ui_test
