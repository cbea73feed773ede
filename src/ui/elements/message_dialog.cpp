// Copyright Quorvane. All rights reserved.
// The layout of the question: the text block takes what the button row and its margins
// leave; in the text block the two labels sit in a column 20 in from the left, between
// flexible spacers that centre them vertically.
#include "ui/elements/message_dialog.h"

#include <string>

#include "ui/elements/privacy_page.h"

namespace ux2 {

namespace {

constexpr float kGap = 20.0f;
constexpr float kTextHeight = 40.0f;
constexpr float kRowHeight = 28.0f;
constexpr float kButtonWidth = 80.0f;
constexpr float kBoxWidth = 28.0f;
constexpr float kBoxLabelWidth = 120.0f;
constexpr int kBoldFont = 3;     // the bold 12-unit face
constexpr int kRegularFont = 7;  // the regular 11-unit face

constexpr wchar_t kInvitation[] =
    L"Help us improve your experience by allowing automatic sharing of anonymous diagnostic and usage data.";

std::wstring consentText() {
  return L"By clicking \"YES\", I agree to the privacy policy.\nFor more information please visit " +
         privacyPageAddress() + L".";
}

void addWrappedText(Stack& column, const std::wstring& text, int font) {
  Label* label = column.make<Label>(text);
  if (Label::BackerLabel* backer = label->label_backer()) {
    backer->SetMultiline(true);
    backer->SetFontIndex(font);
  }
  label->set_min_height(kTextHeight);
}

Button* addButton(Stack& row, const wchar_t* text) {
  Button* button = row.make<Button>(std::wstring(text));
  button->set_fixed_width(kButtonWidth);
  button->set_fixed_height(kRowHeight);
  return button;
}

}  // namespace

std::int32_t MessageDialog::ask_again() const {
  const auto entry = results.find(askAgainKey());
  if (entry == results.end()) return 1;
  const auto* value = std::get_if<std::int32_t>(&entry->second);
  return value ? *value : 1;
}

bool MessageDialog::construct() {
  // The box binds to the entry itself (map entries stay where they are); anything but an
  // int there, or no entry, starts it ticked.
  Value& entry = results.try_emplace(askAgainKey(), 1).first->second;
  if (!std::holds_alternative<std::int32_t>(entry)) entry = 1;
  std::int32_t* askAgain = &std::get<std::int32_t>(entry);
  const std::shared_ptr<Group>& root = backer().root();
  Stack* content = root ? root->content().get() : nullptr;
  if (!content) return false;

  Stack* text = content->make<Stack>(kVertical);
  text->make_own_group();
  text->make<Blank>();
  Stack* row = text->make<Stack>(kHorizontal);
  row->make<Blank>(kGap);
  Stack* column = row->make<Stack>(kVertical);
  addWrappedText(*column, kInvitation, kBoldFont);
  column->make<Blank>(kGap);
  addWrappedText(*column, consentText(), kRegularFont);
  text->make<Blank>(kGap);
  text->make<Blank>(kGap);
  text->make<Blank>();

  content->make<Blank>(kGap);
  Stack* buttons = content->make<Stack>(kHorizontal);
  content->make<Blank>(kGap);
  buttons->make<Blank>(kGap);
  buttons->make<Checkbox>(askAgain)->set_min_width(kBoxWidth);
  buttons->make<Blank>(kGap);
  Label* askLabel = buttons->make<Label>(std::wstring(L"Ask about sharing data."));
  askLabel->set_min_width(kBoxLabelWidth);
  askLabel->set_fixed_height(kRowHeight);
  buttons->make<Blank>(kGap);
  buttons->make<Blank>(kGap);
  addButton(*buttons, L"Yes")->callback = [this] { backer().Accept(); };
  buttons->make<Blank>(kGap);
  addButton(*buttons, L"No")->callback = [this] { backer().Cancel(); };
  buttons->make<Blank>(kGap);
  return true;
}

}  // namespace ux2
