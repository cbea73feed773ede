// Copyright Quorvane. All rights reserved.
// The control tree: action dispatch up the parents, the child chain and its limit, hit
// edges, and native-window creation (styles, identifiers, the dialog's table).
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// Gives a fixed answer to each action and counts the calls, so a test can set whether dispatch
// stops at the handler (true) or goes on to the parent (false).
class AnsweringHandler : public CControlActionHandler {
 public:
  explicit AnsweringHandler(bool answer) : _answer(answer) {}
  bool OnAction(CGenericControl*, void*, int) override {
    ++calls;
    return _answer;
  }
  int calls = 0;

 private:
  bool _answer;
};

// A parent that counts the actions reaching it and answers false.
class CountingParent : public CGenericControl {
 public:
  CountingParent() : CGenericControl(nullptr, L"") {}
  bool OnAction(CGenericControl* sender, void* argument, int id) override {
    ++calls;
    // The base result is dropped on purpose. A control with neither handler nor parent answers
    // true, as the "alone" case shows, so the fixed false proves that the answer the child returns
    // is this parent's.
    CGenericControl::OnAction(sender, argument, id);
    return false;
  }
  int calls = 0;
};

// Adds one to the caller's counter when it is destroyed. The counter is held by pointer, so it
// must outlive the spy.
class DeletionSpy : public CGenericControl {
 public:
  DeletionSpy(CGenericControl* parent, int* deleted) : CGenericControl(parent, L""), _deleted(deleted) {}
  ~DeletionSpy() override { ++*_deleted; }

 private:
  int* _deleted;
};

// An action goes to the control's own handler first. True from the handler ends the dispatch, so
// the parent sees 0 calls; false, or having no handler, passes it to the parent, whose answer
// becomes the result. With neither, the control answers true.
TEST(ControlActionTest, ReachesHandlerThenParent) {
  struct Case {
    const char* name;
    bool hasHandler;
    bool handlerAnswer;
    bool hasParent;
    bool expected;
    int parentCalls;
  };
  const Case cases[] = {
      {"alone", false, false, false, true, 0},
      {"handler answers true", true, true, true, true, 0},
      {"handler answers false", true, false, true, false, 1},
      {"no handler", false, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingParent parent;
    AnsweringHandler handler(c.handlerAnswer);
    CGenericControl* control = new CGenericControl(c.hasParent ? &parent : nullptr, L"x");
    if (c.hasParent) parent.Add(control);
    if (c.hasHandler) control->SetActionHandler(&handler);
    EXPECT_EQ(control->OnAction(control, nullptr, 7), c.expected);
    EXPECT_EQ(parent.calls, c.parentCalls);
    // A control that was added belongs to its parent, which deletes it at the end of the pass.
    // Only the one without a parent is deleted by hand; doing so for the others would free them
    // twice.
    if (!c.hasParent) delete control;
  }
}

// Insert places a control before the given child and appends it when the reference is no child of
// this parent. The chain grows as a b, a b c, d a b c, d a e b c.
TEST(ControlChainTest, InsertDetachAndLimit) {
  CGenericControl parent(nullptr, nullptr);
  EXPECT_EQ(parent.GetText(), L"");
  auto* a = parent.Add(new CGenericControl(&parent, L"a"));
  auto* b = parent.Add(new CGenericControl(&parent, L"b"));
  CGenericControl stranger(nullptr, L"s");
  // Before a control that is not a child: appended.
  auto* c = parent.Insert(&stranger, new CGenericControl(&parent, L"c"));
  // Before the first child or null: the new first child.
  auto* d = parent.Insert(a, new CGenericControl(&parent, L"d"));
  auto* e = parent.Insert(b, new CGenericControl(&parent, L"e"));
  const std::vector<CGenericControl*> expected{d, a, e, b, c};
  ASSERT_EQ(parent.GetChildCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parent.GetChildAt(i), expected[static_cast<std::size_t>(i)]);

  // Detaching unlinks the child without deleting it, so the caller owns it from here. Its sibling
  // link is cleared, and b moves from index 3 to index 2.
  CGenericControl* detached = parent.DetachChildAt(2);
  EXPECT_EQ(detached, e);
  EXPECT_EQ(detached->GetNextSibling(), nullptr);
  EXPECT_EQ(parent.GetChildAt(2), b);
  delete detached;
  // An index past the end is harmless: detaching answers null and deleting answers false, with the
  // chain left as it was.
  EXPECT_EQ(parent.DetachChildAt(9), nullptr);
  EXPECT_TRUE(parent.DeleteChildAt(0));
  EXPECT_FALSE(parent.DeleteChildAt(9));
  // Deleting index 0 removed d, so a is first again.
  EXPECT_EQ(parent.GetFirstChild(), a);
}

// A parent holds at most 40 children. Add and Insert take ownership even when they refuse: they
// delete the control and return null, so a caller must not use or delete the pointer it passed in.
TEST(ControlChainTest, FortyFirstChildIsRefusedAndDeleted) {
  int deleted = 0;
  {
    // The inner block ends the parent's life before the last check, while the counter declared
    // outside it is still valid. The total of 42 is the two refused spies plus the 40 in the
    // chain.
    CGenericControl parent(nullptr, nullptr);
    for (int i = 0; i < 40; ++i) ASSERT_NE(parent.Add(new DeletionSpy(&parent, &deleted)), nullptr);
    EXPECT_EQ(parent.Add(new DeletionSpy(&parent, &deleted)), nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(parent.Insert(nullptr, new DeletionSpy(&parent, &deleted)), nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(parent.GetChildCount(), 40);
  }
  // The parent deletes its whole chain.
  EXPECT_EQ(deleted, 42);
}

// Null is accepted for both texts and reads back as an empty string. The width estimate follows
// the stored text: 30 for the five characters of "Hello", 0 once the text is cleared.
TEST(ControlTextTest, NullTextsStoreEmpty) {
  CGenericControl control(nullptr, L"Hello");
  EXPECT_EQ(control.EstimateTextWidth(), 30);
  control.SetText(nullptr);
  EXPECT_EQ(control.GetText(), L"");
  EXPECT_EQ(control.EstimateTextWidth(), 0);
  control.SetTooltipText(nullptr);
  EXPECT_EQ(control.GetTooltipText(), L"");
}

// All four edges belong to the control, right and bottom included, unlike the usual half-open
// rectangle. Here x from 10 to 30 and y from 20 to 40 hit, and one unit beyond any side misses.
TEST(ControlHitTest, EdgesAreInside) {
  CGenericControl control(nullptr, L"");
  control.SetRect({10, 20, 30, 40});
  struct Case {
    CPoint p;
    bool inside;
  };
  const Case cases[] = {{{10, 20}, true}, {{30, 40}, true}, {{10, 40}, true}, {{30, 20}, true},
                        {{20, 30}, true}, {{9, 30}, false}, {{31, 30}, false}, {{20, 19}, false},
                        {{20, 41}, false}};
  for (const Case& c : cases) EXPECT_EQ(control.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// The hold is set on the parent alone. The child reports it by asking up the chain and is free
// again as soon as the parent lets go.
TEST(ControlLayoutHoldTest, HeldThroughAnAncestor) {
  CGenericContainer parent(nullptr, L"");
  auto* child = parent.Add(new CGenericControl(&parent, L""));
  parent.SetLayoutHold(true);
  EXPECT_TRUE(child->IsLayoutHeld());
  parent.ReleaseLayoutHold(false);
  EXPECT_FALSE(child->IsLayoutHeld());
}

// Creates windows for a mixed tree in one call, then checks three results: the style bits, the
// identifiers in creation order, and the order in which controls enter the dialog's table.
TEST_F(ControlTest, CreationGivesStylesIdentifiersAndTableOrder) {
  auto* shown = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {0, 0, 10, 10})));
  auto* hidden = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {0, 20, 10, 30})));
  hidden->Show(false);
  hidden->SetTextAlignment(1);
  auto* disabled = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {0, 40, 10, 50})));
  disabled->Enable(false);
  disabled->SetTextAlignment(2);
  auto* group = static_cast<CGenericContainer*>(dialog->Add(new CGenericContainer(dialog, L"")));
  auto* inner = static_cast<RecordingControl*>(group->Add(new RecordingControl(group, {0, 60, 10, 70})));
  auto* spacer = dialog->Add(new CGenericControl(dialog, L""));

  dialog->CreateChildren(false);

  const auto style = [](CGenericControl* c) {
    return static_cast<std::uint32_t>(getWindowLongPtr(c->GetWindowHandle(), GWL_STYLE));
  };
  // 0x56000000 is child, visible, clip siblings and clip children; 0xB is the owner-drawn button
  // type.
  EXPECT_EQ(style(shown), 0x56000000u | 0xBu);
  // A hidden control lacks the visible bit 0x10000000, which turns 0x56000000 into 0x46000000. The
  // alignment bit 0x1 is already part of 0xB, so the sum is 0x4600000B.
  EXPECT_EQ(style(hidden), 0x46000000u | 0xBu | 0x1u);
  EXPECT_FALSE(isWindowEnabled(disabled->GetWindowHandle()));
  EXPECT_EQ(style(disabled) & 0x3u, 0x3u);  // owner-drawn 0xB already holds both low bits
  EXPECT_EQ(getParent(shown->GetWindowHandle()), dialog->GetDialogWindow());
  EXPECT_EQ(shown->GetWindowId(), 1000);
  EXPECT_EQ(hidden->GetWindowId(), 1001);
  EXPECT_EQ(disabled->GetWindowId(), 1002);
  // The inner control follows straight after 1002, so its group is not numbered ahead of it.
  EXPECT_EQ(inner->GetWindowId(), 1003);
  EXPECT_FALSE(spacer->HasWindow());
  // A plain container follows its children; a control without window is registered too.
  const std::vector<CGenericControl*> table{shown, hidden, disabled, inner, group, spacer};
  ASSERT_EQ(dialog->GetControlCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dialog->GetControlAt(i), table[static_cast<std::size_t>(i)]);

  // A second creation does nothing.
  const WindowHandle window = shown->GetWindowHandle();
  shown->CreateChildren(false);
  EXPECT_EQ(shown->GetWindowHandle(), window);
  EXPECT_EQ(dialog->GetControlCount(), 6);
}

// A control whose identifier matches an existing dialog item takes over that window instead of
// making its own. The identifier must be set before CreateChildren, which does the lookup. The
// window's user data then points back to the control.
TEST_F(ControlTest, ControlWithIdentifierAttachesToTheDialogItem) {
  const WindowHandle item = makeChild(dialog->GetDialogWindow(), {0, 0, 20, 20}, 77);
  auto* control = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {0, 0, 20, 20})));
  control->SetWindowId(77);
  dialog->CreateChildren(false);
  EXPECT_EQ(control->GetWindowHandle(), item);
  EXPECT_EQ(getWindowLongPtr(item, GWLP_USERDATA), reinterpret_cast<std::intptr_t>(control));
}

TEST_F(ControlTest, DestroyingTheControlDestroysItsWindow) {
  auto* control = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {0, 0, 20, 20})));
  dialog->CreateChildren(false);
  // The handle is copied now because the control is gone after DeleteChildAt, and its pointer may
  // no longer be read.
  const WindowHandle window = control->GetWindowHandle();
  ASSERT_TRUE(isWindow(window));
  EXPECT_TRUE(dialog->DeleteChildAt(0));
  EXPECT_FALSE(isWindow(window));
  // The deleted control has also left the dialog's table, so no stale pointer stays behind there.
  EXPECT_EQ(dialog->GetControlCount(), 0);
}

}  // namespace
}  // namespace qv::ui_test
