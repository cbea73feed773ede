// Copyright Quorvane. All rights reserved.
// The value edit box: the key table (digits, signs, deleting, the clipboard, moving and
// selecting) with its range check, long typed numbers that must not wrap into the limits,
// the value text by display kind, caret placement from the character edges and the mouse,
// the focused field's edges, selection and caret, the text beam, the unfocused "Auto"
// text and the caret blinking on the virtual clock.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "../buttons/recording_draw.h"
#include "edit_box_fixture.h"
#include "platform/clipboard/clipboard.h"
#include "platform/window/focus.h"
#include "platform/window/messages.h"
#include "ui/draw/win_control_dc.h"
#include "util/clipboard.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// The control is 80 wide and 20 high. The paint tests derive the text area from these sizes, 2 in
// from each side, which gives (2, 2)-(78, 18).
constexpr CRect kRect{10, 10, 90, 30};
// A screen point over the dialog's window and none of its controls.
constexpr Point kOverDialog{650, 450};

// One key press for press(). Both modifiers default to up, so a bare {VK_HOME} means the key
// alone.
struct Key {
  std::uint32_t code;
  bool shift = false;
  bool ctrl = false;
};

// The key codes by name.
constexpr Key kHome{VK_HOME}, kEnd{VK_END}, kLeft{VK_LEFT}, kRight{VK_RIGHT};
constexpr Key kShiftLeft{VK_LEFT, true}, kShiftHome{VK_HOME, true};
constexpr Key kBackspace{VK_BACK}, kDelete{VK_DELETE};
// The last two share code 187 and differ only in Shift: with it the key counts as a plus, without
// it the box leaves the key unhandled.
constexpr Key kPadPlus{107}, kPadMinus{109}, kShiftEqualsPlus{187, true}, kEqualsPlus{187};
// The other way round from plus: the bare key is the sign, and holding Shift makes it unhandled.
constexpr Key kMinus{189}, kShiftMinus{189, true};
constexpr Key kCopy{'C', false, true}, kCut{'X', false, true}, kPaste{'V', false, true}, kPasteLower{'v', false, true};
// d must lie in 0 to 9, since the code is found by adding it to the first digit's code; the keypad
// digits below follow the same rule from 96, so 3 gives 99.
constexpr Key digit(int d) { return {static_cast<std::uint32_t>('0' + d)}; }
constexpr Key padDigit(int d) { return {static_cast<std::uint32_t>(96 + d)}; }

class EditBoxTest : public ValueControlTest {
 protected:
  // The box keeps working on the caller's int through the pointer, so that int must outlive the
  // control. The table tests therefore delete the control at the end of each round, while the
  // round's value is still in scope.
  EditBoxOwner* addBox(std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
                       std::int32_t kind = kDisplayPlain) {
    auto* owner = add<EditBoxOwner>(kRect, value, minimum, maximum, kind);
    dialog->CreateChildren(false);
    return owner;
  }
  // The key with its modifiers held, as the window system reports them.
  bool press(EditBoxOwner& owner, const Key& key) {
    // OnKeyDown receives nothing but a code, so Shift and Ctrl have to be down as keyboard state
    // before the call. The key itself goes straight to the owner, whose return value is the result
    // under test.
    holdModifiers(key, true);
    const bool handled = owner.OnKeyDown(key.code);
    // Without this release a held Shift would carry over: in End, Shift+Left, 9 the digit would
    // arrive with Shift still down.
    holdModifiers(key, false);
    return handled;
  }
  void holdModifiers(const Key& key, bool down) {
    // A key without modifiers needs no script, so the message loop is not run for it.
    if (!key.shift && !key.ctrl) return;
    InputScript script;
    for (std::uint32_t code : {VK_SHIFT, VK_CONTROL}) {
      // Skips the modifier that the key does not use. For kCopy, shift is false and ctrl is true,
      // so VK_SHIFT is passed over and only VK_CONTROL is sent.
      if (code == VK_SHIFT ? !key.shift : !key.ctrl) continue;
      if (down) {
        script.keyDown(code);
      } else {
        script.keyUp(code);
      }
    }
    run(script);
  }
  // The focus goes to the owner, not to the box: the owner is the control that the box belongs to,
  // and its HasFocus() is what the text beam test checks before relying on this.
  void focus(EditBoxOwner& owner) {
    setActiveWindow(dialog->GetDialogWindow());
    owner.SetFocus();
  }
};

// Plays each key list on a fresh box and checks three results together: whether the last key was
// handled, the bound value and the caret. An edit that the range check drops still counts as
// handled; false is expected just for keys the box does not take at all.
TEST_F(EditBoxTest, KeyTable) {
  struct Case {
    const char* what;
    std::int32_t value, minimum, maximum;
    std::vector<Key> keys;            // the last one is the key under test
    // Without a value the clipboard is emptied before the keys; an empty string is different, as
    // it is put on the clipboard as text.
    std::optional<std::wstring> clipboard;
    bool handled;
    std::int32_t expected;
    int caret;
  };
  // An edit is judged by the number its whole text would give: "12" with a 5 at the end is 125,
  // too much for 100 but fine for 200. Text with nothing left counts as 0, which a minimum of 5
  // refuses. The caret ends within the rewritten text: pasting 19 characters before "1" gives 71,
  // so it stands at 2 and not at 19.
  const Case cases[] = {
      {"digit past the maximum is dropped, the caret stays", 12, 0, 100, {kEnd, digit(5)}, {}, true, 12, 2},
      {"leading zero parses away, the caret moves", 12, 0, 100, {kHome, digit(0)}, {}, true, 12, 1},
      {"digit within the limits", 12, 0, 200, {kEnd, digit(5)}, {}, true, 125, 3},
      {"keypad digit types the same digit", 12, 0, 200, {kEnd, padDigit(3)}, {}, true, 123, 3},
      {"typing over a selection of two", 123, 0, 1000, {kEnd, kShiftLeft, kShiftLeft, digit(9)}, {}, true, 19, 2},
      {"typing over one of three keeps the first two", 123, 0, 1000, {kEnd, kShiftLeft, digit(9)}, {}, true, 12, 2},
      {"keypad minus", 25, -100, 100, {kPadMinus}, {}, true, -25, 0},
      {"minus key", 25, -100, 100, {kMinus}, {}, true, -25, 0},
      {"keypad plus", -25, -100, 100, {kPadPlus}, {}, true, 25, 0},
      {"shift with equals-and-plus", -25, -100, 100, {kShiftEqualsPlus}, {}, true, 25, 0},
      {"minus below the minimum is dropped", 25, 0, 100, {kMinus}, {}, true, 25, 0},
      {"equals-and-plus without shift is not handled", -25, -100, 100, {kEqualsPlus}, {}, false, -25, 0},
      {"minus with shift is not handled", 25, -100, 100, {kShiftMinus}, {}, false, 25, 0},
      {"backspace at the start changes nothing", 12, 0, 100, {kHome, kBackspace}, {}, true, 12, 0},
      {"backspace at the end", 12, 0, 100, {kEnd, kBackspace}, {}, true, 1, 1},
      {"delete at the start", 12, 0, 100, {kHome, kDelete}, {}, true, 2, 0},
      {"delete at the end changes nothing", 12, 0, 100, {kEnd, kDelete}, {}, true, 12, 2},
      {"deleting all gives 0", 123, 0, 1000, {kEnd, kShiftHome, kDelete}, {}, true, 0, 0},
      {"deleting all below the minimum is dropped", 123, 5, 1000, {kEnd, kShiftHome, kDelete}, {}, true, 123, 0},
      {"paste at the end", 12, 0, 200, {kEnd, kPaste}, L"7", true, 127, 3},
      {"lower-case paste code", 12, 0, 200, {kEnd, kPasteLower}, L"7", true, 127, 3},
      {"paste past the maximum is dropped", 12, 0, 100, {kEnd, kPaste}, L"7", true, 12, 2},
      {"empty clipboard changes nothing", 12, 0, 200, {kEnd, kPaste}, std::nullopt, true, 12, 2},
      {"paste of more than 20 characters in all is refused", 12, 0, 200, {kEnd, kPaste},
       L"0000000000000000007", true, 12, 2},
      {"paste of 20 characters in all", 1, 0, 200, {kHome, kPaste}, L"0000000000000000007", true, 71, 2},
      {"pasted text stops at its first non-digit", 12, 0, 200, {kEnd, kPaste}, L"7x9", true, 127, 3},
      {"cut the last digit", 123, 0, 1000, {kEnd, kShiftLeft, kCut}, L"", true, 12, 2},
      {"Home, Right, Right", 123, 0, 1000, {kHome, kRight, kRight}, {}, true, 123, 2},
      {"Right stops at the end", 12, 0, 100, {kEnd, kRight}, {}, true, 12, 2},
      {"Left stops at the start", 12, 0, 100, {kHome, kLeft}, {}, true, 12, 0},
      {"a letter is not handled", 12, 0, 100, {kEnd, {'A'}}, {}, false, 12, 2},
      {"Up is left to the owner", 12, 0, 100, {kEnd, {VK_UP}}, {}, false, 12, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t value = c.value;
    EditBoxOwner* owner = addBox(&value, c.minimum, c.maximum);
    // Set in both branches, so that no case can paste what an earlier one left behind.
    if (c.clipboard) {
      ASSERT_TRUE(qv::util::SetClipboardText(*c.clipboard));
    } else {
      qv::platform::emptyClipboard();
    }
    bool handled = false;
    // Each press overwrites the result, so the keys that only prepare the caret or selection are
    // not judged.
    for (const Key& key : c.keys) handled = press(*owner, key);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(owner->box.GetCaret(), c.caret);
    dialog->DeleteChildAt(0);
  }
}

// The anchor is the end of the selection that stays put, here 3, while the caret moves from 3 to
// 1. An anchor of -1 means that nothing is selected.
TEST_F(EditBoxTest, SelectionAfterShiftMovesAndItsEnd) {
  std::int32_t value = 123;
  EditBoxOwner* owner = addBox(&value, 0, 1000);
  press(*owner, kEnd);
  press(*owner, kShiftLeft);
  press(*owner, kShiftLeft);
  EXPECT_EQ(owner->box.GetAnchor(), 3);
  EXPECT_EQ(owner->box.GetCaret(), 1);
  // The caret also takes its step, from 1 to 0, rather than stopping at the edge of the old
  // selection.
  press(*owner, kLeft);  // without Shift the selection goes
  EXPECT_EQ(owner->box.GetAnchor(), -1);
  EXPECT_EQ(owner->box.GetCaret(), 0);
}

TEST_F(EditBoxTest, CopyAndCutPutTheSelectionOnTheClipboard) {
  std::int32_t value = 123;
  EditBoxOwner* owner = addBox(&value, 0, 1000);
  press(*owner, kEnd);
  press(*owner, kShiftLeft);
  press(*owner, kShiftLeft);
  EXPECT_TRUE(press(*owner, kCopy));
  EXPECT_EQ(qv::util::GetClipboardText(), L"23");
  EXPECT_EQ(value, 123);
  // End without Shift drops the selection of "23" and puts the caret back at 3, so that Shift+Home
  // then covers all three digits.
  press(*owner, kEnd);
  press(*owner, kShiftHome);
  EXPECT_TRUE(press(*owner, kCut));
  EXPECT_EQ(qv::util::GetClipboardText(), L"123");
  // The cut leaves no text, which reads as 0; the minimum of 0 lets it through.
  EXPECT_EQ(value, 0);
}

// What a wrap to 32 bits would make of a number.
constexpr std::int32_t wrapped(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Pastes each text over a "0" and expects the value to stay 0 when the number is out of range. The
// texts are short enough for the 20-character limit, so it is the range check that must refuse
// them. Wrapped to 32 bits, 4294967308 would become 12 and slip between 0 and 100.
TEST_F(EditBoxTest, LongTypedNumbersNeverWrapIntoTheLimits) {
  struct Case {
    const char* what;
    std::int32_t minimum, maximum;
    const wchar_t* pasted;  // replaces the text "0"
    // For the nineteen nines this is INT64_MAX, because 64 bits cannot hold the number itself.
    std::int64_t typed;     // the number the text stands for
    std::int32_t expected;
  };
  const Case cases[] = {
      {"2^32 + 12", 0, 100, L"4294967308", (std::int64_t{1} << 32) + 12, 0},
      {"-(2^32) + 100", -100, 100, L"-4294967196", -(std::int64_t{1} << 32) + 100, 0},
      {"2^31 with the whole int range", INT_MIN, INT_MAX, L"2147483648", std::int64_t{1} << 31, 0},
      {"2^32 + 2^31 + 5", INT_MIN, INT_MAX, L"6442450949", (std::int64_t{3} << 31) + 5, 0},
      {"nineteen nines, past 64 bits", INT_MIN, INT_MAX, L"9999999999999999999", INT64_MAX, 0},
      {"long but small", 0, 100, L"0000000000000000042", 42, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An expected 0 marks the numbers that must be refused; 42 is accepted and has no trap to
    // prove.
    if (c.expected == 0) {
      // The case is a real trap: wrapped to 32 bits, the number would lie within the limits.
      const std::int32_t trap = wrapped(c.typed);
      EXPECT_TRUE((c.minimum <= trap && trap <= c.maximum) || c.typed == INT64_MAX);
    }
    std::int32_t value = 0;
    EditBoxOwner* owner = addBox(&value, c.minimum, c.maximum);
    ASSERT_TRUE(qv::util::SetClipboardText(c.pasted));
    // End and Shift+Home select the "0", so the paste replaces it instead of adding digits to it.
    press(*owner, kEnd);
    press(*owner, kShiftHome);
    EXPECT_TRUE(press(*owner, kPaste));
    EXPECT_EQ(value, c.expected);
    dialog->DeleteChildAt(0);
  }
}

// The lowest int has no positive counterpart: plus would need 2147483648, one more than INT_MAX,
// so the edit is dropped. Minus leaves the number negative as it was.
TEST_F(EditBoxTest, SignKeysOnTheLowestIntStayInRange) {
  std::int32_t value = INT_MIN;
  EditBoxOwner* owner = addBox(&value, INT_MIN, INT_MAX);
  EXPECT_TRUE(press(*owner, kPadPlus));  // 2^31 lies above every int
  EXPECT_EQ(value, INT_MIN);
  EXPECT_TRUE(press(*owner, kPadMinus));
  EXPECT_EQ(value, INT_MIN);
}

// The size passed to FormatValue includes the terminator: 3 leaves room for "12" of 12345, and 1
// for no character at all.
TEST_F(EditBoxTest, ValueTextByDisplayKind) {
  struct Case {
    std::int32_t kind, value;
    std::size_t size;
    const wchar_t* text;
  };
  const Case cases[] = {
      {kDisplayPlain, 5, 20, L"5"},
      {kDisplayPlain, -5, 20, L"-5"},
      {kDisplayPercent, 5, 20, L"5"},
      {kDisplaySigned, 5, 20, L"+5"},
      {kDisplaySigned, 1, 20, L"+1"},
      {kDisplaySigned, 0, 20, L"0"},
      {kDisplaySigned, -5, 20, L"-5"},
      {kDisplaySigned | kDisplayPercent, 7, 20, L"+7"},
      {4, 5, 20, L""},
      {kDisplayPlain, 12345, 3, L"12"},  // cut to the buffer, terminated
      {kDisplaySigned, 12345, 1, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::int32_t value = c.value;
    EditBoxOwner* owner = addBox(&value, -100000, 100000, c.kind);
    // The filler shows whether the box wrote anything: an untouched buffer would not compare equal
    // to an empty text.
    std::vector<wchar_t> buffer(c.size, L'#');
    owner->box.FormatValue(buffer.data(), buffer.size());
    EXPECT_EQ(std::wstring(buffer.data()), c.text);
    dialog->DeleteChildAt(0);
  }
}

// The plus shown for a signed kind is a character of the edited text, so End puts the caret at 2.
// Typing 3 makes "+53", which has to read back as 53.
TEST_F(EditBoxTest, SignedTextEditsKeepTheirSign) {
  std::int32_t value = 5;
  EditBoxOwner* owner = addBox(&value, -100, 100, kDisplaySigned);
  press(*owner, kEnd);  // after "+5"
  EXPECT_EQ(owner->box.GetCaret(), 2);
  press(*owner, digit(3));
  EXPECT_EQ(value, 53);
}

// The index is the number of edges at or left of x, held to the number of characters. At x 16 the
// edges 10 and 16 count, giving 2; at 28 all four count, but the text has three characters, so the
// result is 3. A click on a character thus puts the caret after it.
TEST_F(EditBoxTest, CaretIndexFromTheCharacterEdges) {
  std::int32_t value = 123;
  EditBoxOwner* owner = addBox(&value, 0, 1000);
  EXPECT_EQ(owner->box.GetCharIndexAt(50), 0);  // nothing painted yet: no text
  owner->box.SetCharEdges({10, 16, 22, 28});     // three characters, the text ends at 28
  const std::pair<int, int> cases[] = {{5, 0}, {9, 0}, {10, 1}, {15, 1}, {16, 2}, {21, 2},
                                       {22, 3}, {27, 3}, {28, 3}, {100, 3}};
  for (const auto& [x, index] : cases) EXPECT_EQ(owner->box.GetCharIndexAt(x), index) << x;
}

TEST_F(EditBoxTest, MouseSelection) {
  std::int32_t value = 123;
  EditBoxOwner* owner = addBox(&value, 0, 1000);
  owner->box.SetCharEdges({10, 16, 22, 28});
  // x 17 lies past the edges 10 and 16, hence caret 2. The press alone starts no selection; the
  // anchor appears with the first drag that moves the caret away.
  owner->box.OnLButtonDown({17, 5});
  EXPECT_EQ(owner->box.GetCaret(), 2);
  EXPECT_EQ(owner->box.GetAnchor(), -1);
  EXPECT_TRUE(owner->box.GetCaretFlag());
  owner->box.OnMouseDrag({11, 5});
  EXPECT_EQ(owner->box.GetAnchor(), 2);
  EXPECT_EQ(owner->box.GetCaret(), 1);
  owner->box.OnMouseDrag({17, 5});  // back at the anchor: nothing selected
  EXPECT_EQ(owner->box.GetAnchor(), -1);
  EXPECT_EQ(owner->box.GetCaret(), 2);
  owner->box.OnMouseDrag({5, 5});
  owner->box.OnLButtonUp({5, 5});
  EXPECT_EQ(owner->box.GetAnchor(), 2);
  EXPECT_EQ(owner->box.GetCaret(), 0);
  // x 28 would give index 3, so a caret still at 0 proves that releasing the button ended the
  // selection drag.
  owner->box.OnMouseDrag({28, 5});  // no longer selecting
  EXPECT_EQ(owner->box.GetCaret(), 0);
  // A selection by mouse is typed over like one by keys: "123" less "12" and a 9 is 93.
  press(*owner, digit(9));
  EXPECT_EQ(value, 93);
}

TEST_F(EditBoxTest, TextBeamOnlyOverAFocusedEnabledBox) {
  std::int32_t value = 1;
  EditBoxOwner* owner = addBox(&value, 0, 10);
  const CPoint inside{20, 5};
  EXPECT_FALSE(owner->box.OnSetCursor(inside));
  focus(*owner);
  // Stops here if the focus did not arrive, since the false results below would then hold for the
  // wrong reason.
  ASSERT_TRUE(owner->HasFocus());
  // x 200 is outside the 80 wide box, so the focus alone is not enough.
  EXPECT_FALSE(owner->box.OnSetCursor({200, 5}));
  EXPECT_TRUE(owner->box.OnSetCursor(inside));
  EXPECT_EQ(GetCurrentCursor(), (CurrentCursor{kSystemCursorIBeam, true}));
  // It is the owner that gets disabled, yet the box must follow, although the focus was given and
  // the point is inside.
  owner->Enable(false);
  EXPECT_FALSE(owner->box.OnSetCursor(inside));
}

// "Auto" needs the option, a value of 0 and no focus at once; each of the other rows changes one
// of these and expects the plain number.
TEST_F(EditBoxTest, UnfocusedAutoForZero) {
  struct Case {
    const char* what;
    bool autoForZero;
    std::int32_t value;
    bool focused;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"unfocused zero", true, 0, false, L"Auto"},
      {"focused zero", true, 0, true, L"0"},
      {"unfocused non-zero", true, 3, false, L"3"},
      {"without the option", false, 0, false, L"0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t value = c.value;
    EditBoxOwner* owner = addBox(&value, 0, 10);
    owner->box.SetShowAutoForZero(c.autoForZero);
    if (c.focused) focus(*owner);
    RecordingDraw draw(owner);
    owner->Paint(draw);
    const std::vector<DrawCall> texts = draw.of("DrawTextInRect");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].value, kAlignRight);
    EXPECT_EQ(texts[0].rect, (CRect{2, 2, kRect.Width() - 2, kRect.Height() - 2}));  // the owner's client area
    dialog->DeleteChildAt(0);
  }
}

// The text is right-aligned, so its character edges are computed back from the right end of the
// inner area. The test repeats that measurement with the control's own font and then looks for the
// highlight, the selected text and the caret at the resulting positions.
TEST_F(EditBoxTest, FocusedPaintMeasuresEdgesFromTheRightAndMarksSelectionAndCaret) {
  std::int32_t value = 123;
  EditBoxOwner* owner = addBox(&value, 0, 1000);
  focus(*owner);
  press(*owner, kEnd);
  press(*owner, kShiftLeft);  // "3" selected, the caret before it
  RecordingDraw draw(owner);
  owner->Paint(draw);

  // Edge i lies left of the text's right end by the width of the characters from i on,
  // measured with a "0" after them less the width of "0" alone.
  const CRect inner{2, 2, kRect.Width() - 2, kRect.Height() - 2};
  const auto width = [&](const std::wstring& text) {
    int w = 0, h = 0;
    WinControlDC::ControlMeasureText(*owner, text, owner->GetFontIndex(), w, h, false);
    return w;
  };
  const int zero = width(L"0");
  const int edge2 = inner.right - (width(L"30") - zero);
  const int edge1 = inner.right - (width(L"230") - zero);
  // If the measured widths were zero, the edges would coincide and the position checks below would
  // prove little.
  ASSERT_LT(edge1, edge2);
  ASSERT_LT(edge2, inner.right);

  bool highlighted = false;
  // Other fills may be recorded too, so the highlight is found by its rectangle. If several match,
  // the last one decides, as it is the one left visible.
  for (const DrawCall& fill : draw.of("FillRect")) {
    if (fill.rect == CRect{edge2, inner.top, inner.right, inner.bottom}) {
      highlighted = fill.color == draw.GetCheckedFaceColor();
    }
  }
  EXPECT_TRUE(highlighted);
  const std::vector<DrawCall> texts = draw.of("DrawTextInRect");
  // The whole text comes first and the selected part is drawn again over it in the bright colour.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, L"123");
  EXPECT_EQ(texts[0].color, draw.GetFallbackColor());
  EXPECT_EQ(texts[1].text, L"3");
  EXPECT_EQ(texts[1].color, draw.GetBrightTextColor());
  const std::vector<DrawCall> lines = draw.of("DrawLine");
  ASSERT_FALSE(lines.empty());
  // The caret is the last line drawn and stands one pixel left of the edge between "2" and "3";
  // its end point is one short of the inner bottom.
  EXPECT_EQ(lines.back().a, (CPoint{edge2 - 1, inner.top}));
  EXPECT_EQ(lines.back().b, (CPoint{edge2 - 1, inner.bottom - 1}));
  EXPECT_EQ(lines.back().color, draw.GetFallbackColor());
  // A click then finds its character by the painted edges.
  EXPECT_EQ(owner->box.GetCharIndexAt(edge1), 2);
  EXPECT_EQ(owner->box.GetCharIndexAt(edge1 - 1), 1);
}

TEST_F(EditBoxTest, CaretBlinksEveryHalfSecondOnlyWhileFocused) {
  std::int32_t first = 1, second = 2;
  EditBoxOwner* focused = addBox(&first, 0, 10);
  auto* other = add<EditBoxOwner>({10, 40, 90, 60}, &second, 0, 10);
  // Called again because the second control was added after addBox had created the first one's
  // window.
  dialog->CreateChildren(false);
  focus(*focused);
  focused->box.SetCaretFlag(true);
  other->box.SetCaretFlag(true);
  // Sampled between ticks: a quarter period in, then once a period.
  std::vector<bool> seen;
  // The samples fall at 0.25, 1.25, 2.25 and 3.25 periods, with one tick between neighbours, so
  // none coincides with a tick. Starting from true, the flag reads true, false, true, false.
  for (std::uint32_t wait : {CValueEditBoxTimer::kPeriod / 4, CValueEditBoxTimer::kPeriod, CValueEditBoxTimer::kPeriod,
                             CValueEditBoxTimer::kPeriod}) {
    InputScript script;
    script.pause(wait).move(kOverDialog);  // the move ends the wait with a message
    run(script);
    seen.push_back(focused->box.GetCaretFlag());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
  // Three ticks have passed, an odd number, so a box that blinked without the focus would read
  // false here.
  EXPECT_TRUE(other->box.GetCaretFlag());
}

}  // namespace
}  // namespace qv::ui_test
