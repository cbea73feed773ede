// Copyright Quorvane. All rights reserved.
// The message box: its five button sets (texts, and which button ends it with which
// result), Escape and Enter, the icon column of types 1 to 3 and of the question and the
// information icons, its size from the text, "Copy to Clipboard", and a picture of each
// button set at 96 and 144 dpi.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages_fixture.h"
#include "ui/buttons/push_button.h"
#include "ui/groups/param_group.h"
#include "ui/messages/message_dialog.h"
#include "ui/values/filter_label.h"
#include "util/clipboard.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using Box = Scripted<CMessageDialog>;

// Runs message boxes modally under scripted input and compares their buttons, icon, size and
// answers with tables of expected values. A callback given to scriptOnCreation receives the dialog
// and an input script; it reads what is wanted while the box is open and queues the key or click
// that closes it. Run returns after that, and the remaining checks use the box object, whose
// controls can still be reached. Button sets, types, texts and pictures are parameterised suites,
// so a new case is a new table row.
const wchar_t kMessage[] = L"The file could not be read.";

// The buttons a set shows: OK's and Cancel's texts (null: not shown).
struct ButtonSetCase {
  int set;
  const wchar_t* okText;
  const wchar_t* cancelText;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the case in
// its messages, in place of a dump of the struct's bytes.
void PrintTo(const ButtonSetCase& c, std::ostream* os) { *os << "set " << c.set; }

// Sets 1 and 3 have only a Cancel button, which set 3 labels "Close"; set 4 shows both under other
// words, and set 5 shows neither.
const ButtonSetCase kButtonSets[] = {
    {0, L"OK", nullptr},        {1, nullptr, L"Cancel"}, {2, L"OK", L"Cancel"},
    {3, nullptr, L"Close"},     {4, L"Yes", L"No"},      {5, nullptr, nullptr},
};

class ButtonSetTest : public MessagesTest, public testing::WithParamInterface<ButtonSetCase> {
 protected:
  // Runs the box, clicking OK (or Cancel) when it has one, else pressing Escape; the answer
  // of Run and the dialog's result.
  std::pair<bool, int> runClicking(bool ok) {
    Box box(kMessage, L"Reading", CMessageDialog::kTypeError, GetParam().set, nullptr, 0);
    scriptOnCreation<CMessageDialog>(box, [ok](Box& d, InputScript& s) {
      // Either getter returns null when the set lacks that button, so the pointer is tested before
      // its centre is taken.
      CPushButton* button = ok ? d.GetOKButton() : d.GetCancelButton();
      if (button) {
        s.click(centreOf(*button));
      } else {
        // Without a button to click, some other input has to end the modal loop, or Run would not
        // come back.
        s.key(pf::VK_ESCAPE);
      }
    });
    const bool answer = box.Run(nullptr, false);
    return {answer, box.GetResult()};
  }
};

TEST_P(ButtonSetTest, ShowsItsButtonsWithTheirTexts) {
  const ButtonSetCase& c = GetParam();
  Box box(kMessage, L"Reading", CMessageDialog::kTypeError, c.set, nullptr, 0);
  std::vector<std::wstring> barTexts;
  scriptOnCreation<CMessageDialog>(box, [&](Box& d, InputScript& s) {
    for (CGenericControl* b = d.GetButtonBar()->GetFirstChild(); b; b = b->GetNextSibling()) {
      // Children of the bar that are not push buttons are passed over; the texts keep the bar's
      // order, so the comparison below also fixes OK before Cancel.
      if (dynamic_cast<CPushButton*>(b)) barTexts.push_back(b->GetText());
    }
    s.key(pf::VK_ESCAPE);
  });
  box.Run(nullptr, false);
  std::vector<std::wstring> expected;
  if (c.okText) expected.push_back(c.okText);
  if (c.cancelText) expected.push_back(c.cancelText);
  EXPECT_EQ(barTexts, expected);
  // Presence is asserted in both directions, a button where a text is expected and none where it
  // is null. The tooltip checks below dereference these pointers and rely on it.
  ASSERT_EQ(box.GetOKButton() != nullptr, c.okText != nullptr);
  ASSERT_EQ(box.GetCancelButton() != nullptr, c.cancelText != nullptr);
  // Relabelled buttons take the new text as their tooltip too.
  if (c.set == 3 || c.set == 4) {
    EXPECT_EQ(box.GetCancelButton()->GetTooltipText(), c.cancelText);
  }
  if (c.set == 4) {
    EXPECT_EQ(box.GetOKButton()->GetTooltipText(), L"Yes");
  }
  for (CPushButton* button : {box.GetOKButton(), box.GetCancelButton()}) {
    if (!button) continue;
    EXPECT_EQ(button->GetButtonStyle(), kButtonStyleShaped);
    EXPECT_EQ(button->GetHeight(), 34);
    EXPECT_EQ(button->GetInset(), 3);
  }
}

TEST_P(ButtonSetTest, OKAndYesEndWithOKTheOthersWithCancel) {
  const ButtonSetCase& c = GetParam();
  if (c.okText) {
    // For set 4 this clicks "Yes" and expects true with the OK result; a set without an OK text
    // skips the step, and set 5 skips both.
    EXPECT_EQ(runClicking(true), (std::pair<bool, int>{true, CToolkitDialog::kResultOK}));
  }
  if (c.cancelText) {
    // Set 3's "Close" goes through here too: it is the Cancel button under another label, so Run
    // answers false.
    EXPECT_EQ(runClicking(false), (std::pair<bool, int>{false, CToolkitDialog::kResultCancel}));
  }
}

// Escape always cancels; Enter answers OK only where an OK button is shown, and otherwise
// closes the box as its Cancel would.
TEST_P(ButtonSetTest, EscapeCancelsAndEnterAnswersOKOnlyWithAnOKButton) {
  const ButtonSetCase& c = GetParam();
  for (const std::uint32_t key : {pf::VK_ESCAPE, pf::VK_RETURN}) {
    SCOPED_TRACE(key == pf::VK_ESCAPE ? "Escape" : "Enter");
    // Each key gets a fresh box, so the result read below cannot be left from the previous key.
    Box box(kMessage, L"Reading", CMessageDialog::kTypeInfo, c.set, nullptr, 0);
    scriptOnCreation<CMessageDialog>(box, [key](Box&, InputScript& s) { s.key(key); });
    const bool answer = box.Run(nullptr, false);
    // Enter on set 4 gives true, as "Yes" is its OK button; Enter on set 3 or 5 gives false and
    // the Cancel result, just like Escape.
    const bool ok = key == pf::VK_RETURN && c.okText != nullptr;
    EXPECT_EQ(answer, ok);
    EXPECT_EQ(box.GetResult(), ok ? CToolkitDialog::kResultOK : CToolkitDialog::kResultCancel);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, ButtonSetTest, testing::ValuesIn(kButtonSets));

// Texts given before the box is built replace the set's own.
TEST_F(MessagesTest, OwnButtonTextsReplaceTheSetsTexts) {
  Box box(kMessage, L"Save", CMessageDialog::kTypeWarning, CMessageDialog::kButtonsOKCancel, nullptr, 0);
  box.SetOKText(L"Save");
  box.SetCancelText(L"Discard");
  scriptOnCreation<CMessageDialog>(box, [](Box&, InputScript& s) { s.key(pf::VK_ESCAPE); });
  box.Run(nullptr, false);
  EXPECT_EQ(box.GetOKButton()->GetText(), L"Save");
  EXPECT_EQ(box.GetOKButton()->GetTooltipText(), L"Save");
  EXPECT_EQ(box.GetCancelButton()->GetText(), L"Discard");
}

// The icon asked for in place of the type's.
enum class AskedIcon { none, question, information };

struct TypeCase {
  int type;
  AskedIcon asked;
  const wchar_t* title;
  // Whether the icon's column is expected; when false, the image and the tooltip of the row are
  // not compared.
  bool iconColumn;
  std::int64_t image;
  const wchar_t* tooltip;
};

void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << "type " << c.type << (c.asked == AskedIcon::question ? " question" : "")
      << (c.asked == AskedIcon::information ? " information" : "");
}

class MessageTypeTest : public MessagesTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(MessageTypeTest, TitleAndIconColumnFollowTheType) {
  const TypeCase& c = GetParam();
  Box box(kMessage, L"Reading", c.type, CMessageDialog::kButtonsOK, nullptr, 0);
  // The icon is asked for before Run, and in the rows that do so the type is 0, which alone would
  // show no icon column.
  if (c.asked == AskedIcon::question) box.ShowQuestionIcon();
  if (c.asked == AskedIcon::information) box.ShowInformationIcon();
  std::wstring windowTitle;
  scriptOnCreation<CMessageDialog>(box, [&](Box& d, InputScript& s) {
    // The window's title can only be read while the window exists, so it is taken inside the
    // script and compared after Run.
    windowTitle = pf::getWindowText(d.GetDialogWindow());
    s.key(pf::VK_ESCAPE);
  });
  box.Run(nullptr, false);
  EXPECT_EQ(box.GetTitle(), c.title);
  EXPECT_EQ(windowTitle, c.title);
  // The label's column sits beside the icon's, or alone in an overlaying group.
  auto* inner = dynamic_cast<CFilterParamGroup*>(box.GetMessageLabel()->GetParent()->GetParent());
  // The group two levels above the label holds the columns: the label's parent is its own column,
  // and that column's parent is this group.
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetLayoutType(), c.iconColumn ? kLayoutLeftToRight : kLayoutOverlay);
  EXPECT_EQ(inner->GetChildCount(), c.iconColumn ? 2 : 1);
  ASSERT_EQ(box.GetIconButton() != nullptr, c.iconColumn);
  // Without the column there is no icon button, and the reference taken next would come from a
  // null pointer.
  if (!c.iconColumn) return;
  CMessageButton& icon = *box.GetIconButton();
  EXPECT_EQ(icon.GetImageId(), c.image);
  EXPECT_EQ(icon.GetTooltipText(), c.tooltip);
  EXPECT_EQ(icon.GetParent()->GetWidth(), 50);
  EXPECT_EQ(icon.CopyRect().Width(), 50);
  EXPECT_EQ(icon.CopyRect().Height(), 50);
  // The icon keeps one look: hovered, never pressed nor checked.
  EXPECT_EQ(icon.GetVisualState(), MakeVisualState(true, false, false, true));
}

// Types 1 to 3 put a word before the title. Type 7, which has no icon of its own, still gets the
// column, with image 0, an empty tooltip and the bare title. An icon asked for on type 0 brings
// the column and its tooltip but leaves the title as given.
INSTANTIATE_TEST_SUITE_P(Types, MessageTypeTest,
                         testing::Values(TypeCase{0, AskedIcon::none, L"Reading", false, 0, L""},
                                         TypeCase{1, AskedIcon::none, L"Error: Reading", true, 2108, L"Error"},
                                         TypeCase{2, AskedIcon::none, L"Warning: Reading", true, 10023, L"Warning"},
                                         TypeCase{3, AskedIcon::none, L"Info: Reading", true, 10003, L"Info"},
                                         TypeCase{7, AskedIcon::none, L"Reading", true, 0, L""},
                                         TypeCase{0, AskedIcon::question, L"Reading", true, 10030, L"Question"},
                                         TypeCase{0, AskedIcon::information, L"Reading", true, 10003, L"Info"}));

// Lines = ceil(6 units a character / 350) + line feeds; 18 units each; the client area is
// the label plus 100 by 160.
struct SizeCase {
  std::wstring message;
  int labelHeight;
  bool multiline;
  int clientWidth;
  int clientHeight;
};

class MessageSizeTest : public MessagesTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(MessageSizeTest, TheBoxFitsItsText) {
  const SizeCase& c = GetParam();
  Box box(c.message.c_str(), L"Size", CMessageDialog::kTypeInfo, CMessageDialog::kButtonsOK, nullptr, 0);
  CRect client{}, label{};
  scriptOnCreation<CMessageDialog>(box, [&](Box& d, InputScript& s) {
    // The client size and the laid-out rectangle are taken while the box is open; the label's own
    // width and height are compared separately after Run.
    client = d.GetClientSize();
    label = d.GetMessageLabel()->CopyRect();
    s.key(pf::VK_ESCAPE);
  });
  box.Run(nullptr, false);
  CFilterLabel& messageLabel = *box.GetMessageLabel();
  EXPECT_EQ(messageLabel.GetWidth(), 350);
  EXPECT_EQ(messageLabel.GetHeight(), c.labelHeight);
  EXPECT_EQ(messageLabel.GetMultiline(), c.multiline);
  // The label's column is 80 higher than the label, and the client area another 80 higher: 18
  // gives 98 and 178.
  EXPECT_EQ(messageLabel.GetParent()->GetHeight(), c.labelHeight + 80);
  EXPECT_EQ(client.Width(), c.clientWidth);
  EXPECT_EQ(client.Height(), c.clientHeight);
  EXPECT_EQ(label.Width(), 350);
  EXPECT_EQ(label.Height(), c.labelHeight);
}

std::wstring hundredWithTwoLineFeeds() {
  std::wstring text(100, L'x');
  // The line feeds overwrite two characters instead of being inserted, so the length stays 100 and
  // only the feeds add lines.
  text[30] = L'\n';
  text[70] = L'\n';
  return text;
}

// 20 characters take 120 units, one line of 18. The hundred take 600, so two lines, plus two
// feeds: 4 * 18 = 72. 59 characters take 354, just over 350, and so need a second line, where 58
// would take 348 and fit. The empty text would come to no line at all but still gets the height of
// one.
INSTANTIATE_TEST_SUITE_P(Texts, MessageSizeTest,
                         testing::Values(SizeCase{std::wstring(20, L'a'), 18, false, 450, 178},
                                         SizeCase{hundredWithTwoLineFeeds(), 72, true, 450, 232},
                                         SizeCase{std::wstring(59, L'b'), 36, true, 450, 196},
                                         SizeCase{L"", 18, false, 450, 178}));

// The copy button sits in the bar, 140 wide, copies the whole message and leaves the box open.
TEST_F(MessagesTest, CopyToClipboardCopiesTheMessageAndKeepsTheBoxOpen) {
  // A line feed and a character beyond ASCII show that the text reaches the clipboard unchanged.
  const std::wstring message = L"Line one\nLine two \u00E9";
  // A known text goes in first, so that the final comparison cannot pass on what an earlier run
  // left in the clipboard.
  qv::util::SetClipboardText(L"before");
  Box box(message.c_str(), L"Copy", CMessageDialog::kTypeError, CMessageDialog::kButtonsClose, nullptr, 1);
  CCopyToClipboardButton* copy = nullptr;
  std::optional<std::wstring> whileOpen;
  scriptOnCreation<CMessageDialog>(box, [&](Box& d, InputScript& s) {
    for (CGenericControl* b = d.GetButtonBar()->GetFirstChild(); b; b = b->GetNextSibling()) {
      if (auto* c = dynamic_cast<CCopyToClipboardButton*>(b)) copy = c;
    }
    ASSERT_NE(copy, nullptr);
    // The copy click does not close the box, so Escape has to follow it in the same script.
    s.click(centreOf(*copy)).key(pf::VK_ESCAPE);
  });
  const bool answer = box.Run(nullptr, false);
  // The assertion inside the callback leaves only the callback, not the test, so the pointer is
  // checked again before it is used here.
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(answer);
  EXPECT_EQ(qv::util::GetClipboardText(), message);
  EXPECT_EQ(copy->GetText(), L"Copy to Clipboard");
  EXPECT_EQ(copy->GetWidth(), 140);
  EXPECT_EQ(copy->GetHeight(), 34);
  EXPECT_EQ(copy->GetTextFormat(), static_cast<std::uint32_t>(kAlignCenter));
  EXPECT_EQ(copy->GetParent(), box.GetButtonBar());
}

TEST_F(MessagesTest, WithoutTheCopyFlagThereIsNoCopyButton) {
  Box box(kMessage, L"Copy", CMessageDialog::kTypeError, CMessageDialog::kButtonsOK, nullptr, 0);
  bool found = false;
  scriptOnCreation<CMessageDialog>(box, [&](Box& d, InputScript& s) {
    for (CGenericControl* b = d.GetButtonBar()->GetFirstChild(); b; b = b->GetNextSibling()) {
      // The flag only ever turns true, so one copy button anywhere in the bar is enough to fail
      // the test.
      found = found || dynamic_cast<CCopyToClipboardButton*>(b) != nullptr;
    }
    s.key(pf::VK_ESCAPE);
  });
  box.Run(nullptr, false);
  EXPECT_FALSE(found);
}

// Pictures of every button set, each with another icon, the last with the copy button.
struct PictureCase {
  int set;
  int type;
  // Passed on as the box's last argument: 1 adds the copy button, 0 leaves it out.
  int copy;
  int dpi;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << "set " << c.set << " at " << c.dpi << " dpi"; }

class MessagePictureTest : public MessagesTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(MessagePictureTest, WritesThePicture) {
  const PictureCase& c = GetParam();
  // The screen's resolution is set before the box is constructed, so that the box is built and
  // laid out for it.
  useScreen(c.dpi);
  // At 97 characters the message takes 582 units, so by the sizing rule above it fills two lines
  // and the picture shows a wrapped text.
  Box box(L"The preset could not be saved: the folder is read-only. Choose another folder in the Preferences.",
          L"Presets", c.type, c.set, nullptr, c.copy);
  bool written = false;
  scriptOnCreation<CMessageDialog>(box, [&](Box& d, InputScript& s) {
    // The set and the resolution make up the file name; two rows sharing both would write to the
    // same file, even with different types.
    written = writePicture(d, "message_box_set" + std::to_string(c.set) + "_" + std::to_string(c.dpi) + "dpi.png");
    s.key(pf::VK_ESCAPE);
  });
  box.Run(nullptr, false);
  EXPECT_TRUE(written);
}

std::vector<PictureCase> pictureCases() {
  std::vector<PictureCase> cases;
  // Five rows for each of the two resolutions give ten pictures, covering sets 0 to 4.
  for (const int dpi : {96, 144}) {
    cases.push_back({0, CMessageDialog::kTypeInfo, 0, dpi});
    cases.push_back({1, CMessageDialog::kTypeWarning, 0, dpi});
    cases.push_back({2, CMessageDialog::kTypeNone, 0, dpi});
    cases.push_back({3, CMessageDialog::kTypeError, 1, dpi});
    cases.push_back({4, CMessageDialog::kTypeWarning, 0, dpi});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sets, MessagePictureTest, testing::ValuesIn(pictureCases()));

}  // namespace
}  // namespace qv::ui_test
