// Copyright Quorvane. All rights reserved.
// The installer's build of the element layer: hiding a stack hides its subtree and its own
// container, the id filter picks the children laid out, labels click the element they are
// linked to, the 28 by 28 box and the button without tooltip; and its dialogs: hidden
// elements left where they are, the shown hook, close, the owner-enabled choice and the
// on-demand relayout with its enabled hook.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "element_fixture.h"
#include "platform/window/window.h"
#include "ui/dialogs/dialog_fixture.h"
#include "ui/elements/element_dialog.h"
#include "util/timer.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using ux2::Blank;
using ux2::Button;
using ux2::Checkbox;
using ux2::Label;
using ux2::Stack;

class InstallerElementsTest : public ElementTest {};

TEST_F(InstallerElementsTest, HidingAStackHidesItsWholeSubtree) {
  Stack* outer = content().make<Stack>(ux2::kVertical);
  Label* label = outer->make<Label>(std::wstring(L"a"));
  Stack* inner = outer->make<Stack>(ux2::kHorizontal);
  Blank* blank = inner->make<Blank>(5.0f);
  Label* sibling = content().make<Label>(std::wstring(L"b"));
  for (const bool hidden : {true, false}) {
    outer->set_hidden(hidden);
    for (ux2::Element* e : std::vector<ux2::Element*>{outer, label, inner, blank}) EXPECT_EQ(e->hidden(), hidden);
    EXPECT_FALSE(sibling->hidden()) << "outside the stack";
  }
  label->set_hidden(true);
  EXPECT_FALSE(outer->hidden()) << "a child hides only itself";
}

TEST_F(InstallerElementsTest, AStackWithItsOwnContainerShowsAndHidesIt) {
  Stack* page = content().make<Stack>(ux2::kVertical);
  CGenericContainer* own = page->make_own_group();
  ASSERT_NE(own, nullptr);
  Label* label = page->make<Label>(std::wstring(L"a"));
  page->set_hidden(true);
  content().apply_hidden();
  EXPECT_FALSE(own->IsVisible());
  EXPECT_FALSE(label->backer()->IsVisible());
  page->set_hidden(false);
  content().apply_hidden();
  EXPECT_TRUE(own->IsVisible());
  EXPECT_TRUE(label->backer()->IsVisible());
  // The content stack shares the dialog's container, which it never hides.
  content().set_hidden(true);
  content().apply_hidden();
  EXPECT_TRUE(container->IsVisible());
}

// Pages stacked in one column: only those in the filter take part, and share the length.
TEST_F(InstallerElementsTest, TheIdFilterPicksTheChildrenLaidOut) {
  Stack* pages = content().make<Stack>(ux2::kVertical);
  for (const std::uint64_t id : {100u, 103u, 104u}) pages->make<Stack>(ux2::kVertical)->set_id(id);
  const struct {
    std::vector<std::uint64_t> filter;
    std::vector<std::uint64_t> laidOut;
    float height;
  } cases[] = {
      {{}, {100, 103, 104}, 100.0f},
      {{103}, {103}, 300.0f},
      {{104, 100}, {100, 104}, 150.0f},
      {{7}, {}, 0.0f},
  };
  for (const auto& c : cases) {
    pages->id_filter = c.filter;
    const auto nodes = pages->layout({200.0f, 300.0f});
    ASSERT_TRUE(nodes);
    std::vector<std::uint64_t> ids;
    for (const ux2::LayoutNode& node : *nodes) {
      ids.push_back(node.element->id());
      EXPECT_EQ(node.height, c.height);
    }
    EXPECT_EQ(ids, c.laidOut);
  }
}

TEST_F(InstallerElementsTest, TheBoxAndTheButtonOfTheInstaller) {
  std::int32_t value = 0;
  CGenericControl* box = content().make<Checkbox>(&value)->backer();
  EXPECT_EQ(box->GetWidth(), 28);
  EXPECT_EQ(box->GetHeight(), 28);
  CGenericControl* button = content().make<Button>(std::wstring(L"Next"))->backer();
  EXPECT_EQ(button->GetText(), L"Next");
  EXPECT_EQ(button->GetTooltipText(), L"");
  EXPECT_EQ(button->GetTextFormat(), static_cast<std::uint32_t>(kAlignCenter));
}

TEST_F(InstallerElementsTest, ALinkedLabelClicksItsElement) {
  std::int32_t value = 0;
  Stack* row = content().make<Stack>(ux2::kHorizontal);
  Checkbox* box = row->make<Checkbox>(&value);
  Label* label = row->make<Label>(std::wstring(L"Mutenza plugin for DaVinci Resolve"));
  label->backer()->SetRect({0, 0, 200, 30});
  label->link(*box);
  label->backer()->OnLButtonUp({10, 10});
  EXPECT_EQ(value, 1);
  label->backer()->OnLButtonUp({200, 30});
  EXPECT_EQ(value, 0) << "edges included";
  label->backer()->OnLButtonUp({201, 10});
  EXPECT_EQ(value, 0) << "outside the label";
}

// A dialog of two labels and a button; `shown` runs once the window is there.
class TestElementDialog : public ux2::Dialog {
 public:
  explicit TestElementDialog(CApplication* application) : ux2::Dialog(application) {
    backer().requested_size = {300.0f, 200.0f};
  }
  bool construct() override {
    Stack& content = *backer().root()->content();
    content.make<Blank>(10.0f);
    first = content.make<Label>(std::wstring(L"first"));
    first->set_fixed_height(30.0f);
    second = content.make<Label>(std::wstring(L"second"));
    second->set_fixed_height(30.0f);
    first->set_hidden(hideFirst);
    return true;
  }
  void on_shown() override {
    ++shownCalls;
    if (shown) shown(*this);
  }
  void on_enabled_changed() override { ++enabledCalls; }

  bool hideFirst = false;
  Label* first = nullptr;
  Label* second = nullptr;
  int shownCalls = 0;
  int enabledCalls = 0;
  std::function<void(TestElementDialog&)> shown;
};

class InstallerDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    useScreen(96);
  }
};

TEST_F(InstallerDialogTest, HiddenElementsAreNotMovedAndTheShownHookRunsOnce) {
  TestElementDialog dialog(nullptr);
  dialog.hideFirst = true;
  CRect first, second;
  bool firstVisible = true;
  dialog.shown = [&](TestElementDialog& d) {
    first = d.first->backer()->CopyRect();
    second = d.second->backer()->CopyRect();
    firstVisible = d.first->backer()->IsVisible();
    d.close();
  };
  EXPECT_FALSE(dialog.show_modal(nullptr, std::wstring(L"t"), true)) << "close ends with the result 2";
  EXPECT_EQ(dialog.shownCalls, 1);
  EXPECT_FALSE(firstVisible);
  EXPECT_NE(first, (CRect{0, 10, 300, 40})) << "not placed where it would go when shown";
  EXPECT_EQ(second, (CRect{0, 40, 300, 70}));
}

// A hidden element shown later takes its place on the next relayout, which also enables
// the dialog and runs its hook.
TEST_F(InstallerDialogTest, TheRelayoutPlacesWhatIsShownNow) {
  TestElementDialog dialog(nullptr);
  dialog.hideFirst = true;
  CRect first;
  int enabledBefore = -1;
  dialog.shown = [&](TestElementDialog& d) {
    enabledBefore = d.enabledCalls;
    d.first->set_hidden(false);
    d.backer().relayout();
    first = d.first->backer()->CopyRect();
    d.close();
  };
  dialog.show_modal(nullptr, std::wstring(L"t"), true);
  EXPECT_EQ(enabledBefore, 0);
  EXPECT_EQ(dialog.enabledCalls, 1);
  EXPECT_EQ(first, (CRect{0, 10, 300, 40}));
  EXPECT_FALSE(dialog.first->backer()->IsLayoutHeld()) << "holds released";
}

TEST_F(InstallerDialogTest, TheOwnerStaysEnabledOnlyWhenAsked) {
  for (const bool keep : {true, false}) {
    // A user who waits, so that the loops wait for the timer.
    script.pause(1000);
    pf::setInputScript(&script);
    TestElementDialog ownerDialog(nullptr);
    std::optional<bool> ownerEnabled;
    ownerDialog.shown = [&](TestElementDialog& o) {
      TestElementDialog inner(nullptr);
      // Looked at once the modal loop runs: the owner is disabled after the window is made.
      qv::util::CTimer look;
      inner.shown = [&](TestElementDialog& d) {
        look.SetCallback([&] {
          look.Stop();
          ownerEnabled = pf::isWindowEnabled(o.backer().GetWindowHandle());
          d.close();
        });
        look.Start(10);
      };
      inner.show_modal(&o.backer(), std::wstring(L"inner"), keep);
      o.close();
    };
    ownerDialog.show_modal(nullptr, std::wstring(L"owner"), true);
    pf::setInputScript(nullptr);
    ASSERT_TRUE(ownerEnabled);
    EXPECT_EQ(*ownerEnabled, keep);
  }
}

}  // namespace
}  // namespace qv::ui_test
