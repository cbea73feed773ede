// Copyright Quorvane. All rights reserved.
#include "ui/messages/message_dialog.h"

#include <algorithm>

#include "ui/buttons/push_button.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/values/filter_label.h"
#include "util/clipboard.h"

namespace {

// Builds and runs a message box whose size follows its text. The constructor composes the title
// and stores the choices; Run starts the modal loop, during which BuildContents creates the icon
// column, the message column and the buttons from those choices. OnInitDialog then reads the
// fitted label's size to set the client area. Button texts and icon choices therefore have to be
// set before Run.
struct TypeLook {
  const wchar_t* titlePrefix;
  int image;
  const wchar_t* tooltip;
};

// Types 1 to 3; null for the others.
const TypeLook* lookOf(int type) {
  static constexpr TypeLook kLooks[] = {{L"Error: ", kImageError, L"Error"},
                                        {L"Warning: ", kImageWarning, L"Warning"},
                                        {L"Info: ", kImageInformation, L"Info"}};
  // The range test guards the index: type 2 reads entry 1, while 0 or 4 gives null.
  return type >= 1 && type <= 3 ? &kLooks[type - 1] : nullptr;
}

// Only the image and tooltip of these two looks are used; the title comes from lookOf in the
// constructor, which is why their prefixes are empty.
constexpr TypeLook kQuestionLook{L"", kImageQuestion, L"Question"};
constexpr TypeLook kInformationLook{L"", kImageInformation, L"Info"};

constexpr int kIconSize = 50;
constexpr int kIconInset = 3;
constexpr int kFramePadding = 10;
constexpr int kTextColumnRoom = 80;
constexpr int kClientExtraWidth = 100;
constexpr int kClientExtraHeight = 160;
constexpr int kCopyButtonWidth = 140;

// Accepts null so that AddButtons can relabel without first checking which buttons its set
// created.
void relabel(CGenericControl* button, const wchar_t* text) {
  if (!button) return;
  button->SetText(text);
  button->SetTooltipText(text);
}

}  // namespace

void CCopyToClipboardButton::OnClick(const CPoint& point) {
  CGenericButton::OnClick(point);
  // The checked cast makes the click copy nothing when the button sits in another kind of dialog.
  if (auto* dialog = dynamic_cast<CMessageDialog*>(GetDialog())) dialog->CopyMessage();
}

CMessageDialog::CMessageDialog(const wchar_t* message, const wchar_t* caption, int type, int buttonSet,
                               CApplication* application, int copy)
    : CToolkitDialog(application),
      _message(message ? message : L""),
      _buttonSet(buttonSet),
      _type(type),
      _copy(copy) {
  const TypeLook* look = lookOf(type);
  // Type 2 with the caption "Disk" gives "Warning: Disk"; a null caption leaves the prefix alone.
  _title = std::wstring(look ? look->titlePrefix : L"") + (caption ? caption : L"");
}

CMessageDialog::CMessageDialog(CApplication* application) : CToolkitDialog(application) {}

bool CMessageDialog::Run(CGenericDialog* owner, bool resizable) { return DoModal(owner, _title.c_str(), resizable); }

void CMessageDialog::OnInitDialog() {
  CToolkitDialog::OnInitDialog();
  // Read after the base call, since the label is null until the contents are built. If it could
  // not be made, the default width still gives a client area 350 + 100 = 450 units wide.
  const int width = _messageLabel ? _messageLabel->GetWidth() : kLabelWidth;
  const int height = _messageLabel ? _messageLabel->GetHeight() : CFilterLabel::kHeight;
  PlaceAndLayOut(*this, width + kClientExtraWidth, height + kClientExtraHeight);
}

void CMessageDialog::BuildContents() {
  CFilterParamGroup* main = CreateMainGroup(*this);
  _mainGroup = main;
  if (!main) return;
  main->AddSpacer(3);
  CFilterParamGroup* frame = CreateParamGroup(main, L"");
  if (!frame) return;
  frame->SetCaptionStyle(kCaptionBordered);
  frame->SetMargin(0);
  frame->SetInnerMargin(kFramePadding);
  CFilterParamGroup* inner = AddPlainGroup(*frame, kLayoutLeftToRight);
  if (!inner) return;
  // Either a type or an explicitly chosen icon is enough for the icon column, so a question box of
  // type 0 gets one. With neither, the message column is the only child and overlays the whole
  // group.
  if (_type != kTypeNone || _icon != IconChoice::kType) {
    AddIconColumn(*inner);
  } else {
    inner->SetLayoutType(kLayoutOverlay);
  }
  AddMessageColumn(*inner);
  AddButtons();
  if (_copy != 0) AddCopyButton();
}

void CMessageDialog::AddIconColumn(CGenericControl& inner) {
  CFilterParamGroup* column = AddPlainGroup(inner, kLayoutOverlay);
  if (!column) return;
  column->SetWidth(kIconSize);
  _iconButton = static_cast<CMessageButton*>(column->Add(new CMessageButton(column, L"")));
  if (!_iconButton) return;
  _iconButton->SetButtonStyle(kButtonStyleRound);
  _iconButton->SetHorizontalAlignment(kAlignCentre);
  _iconButton->SetVerticalAlignment(kAlignCentre);
  _iconButton->SetWidth(kIconSize);
  _iconButton->SetHeight(kIconSize);
  _iconButton->SetMargin(0);
  _iconButton->SetInset(kIconInset);
  // Another non-zero type keeps the column, with an icon that has no image.
  const TypeLook* look = _icon == IconChoice::kQuestion      ? &kQuestionLook
                         : _icon == IconChoice::kInformation ? &kInformationLook
                                                             : lookOf(_type);
  if (look) {
    _iconButton->SetImageId(look->image);
    _iconButton->SetTooltipText(look->tooltip);
  }
}

void CMessageDialog::AddMessageColumn(CGenericControl& inner) {
  CFilterParamGroup* column = AddPlainGroup(inner, kLayoutOverlay);
  if (!column) return;
  _messageLabel = static_cast<CFilterLabel*>(column->Add(new CFilterLabel(column, _message.c_str())));
  if (!_messageLabel) return;
  _messageLabel->SetHorizontalAlignment(kAlignCentre);
  _messageLabel->SetVerticalAlignment(kAlignCentre);
  _messageLabel->SetTextFormat(kAlignCenter);
  // Has to precede the column sizes below, which are taken from the fitted label. A label 36 units
  // high gives a column of 36 + 80 = 116.
  FitLabelToText(*_messageLabel, kLabelWidth, _messageLabel->EstimateTextWidth());
  column->SetHeight(_messageLabel->GetHeight() + kTextColumnRoom);
  // As wide as the label: an overlaying group would otherwise measure its centred child
  // from the origin and take half its width.
  column->SetWidth(_messageLabel->GetWidth());
}

void CMessageDialog::AddButtons() {
  // A set outside the five named ones makes both flags false, and no button is created.
  const bool ok = _buttonSet == kButtonsOK || _buttonSet == kButtonsOKCancel || _buttonSet == kButtonsYesNo;
  const bool cancel = _buttonSet == kButtonsCancel || _buttonSet == kButtonsOKCancel ||
                      _buttonSet == kButtonsClose || _buttonSet == kButtonsYesNo;
  CPushButton* okButton = ok ? CreateOKButton() : nullptr;
  CPushButton* cancelButton = cancel ? CreateCancelButton() : nullptr;
  for (CPushButton* button : {okButton, cancelButton}) {
    if (button) SetOKButtonLook(*button, BarButtonFit::kStrip);
  }
  if (_buttonSet == kButtonsClose) relabel(cancelButton, L"Close");
  if (_buttonSet == kButtonsYesNo) {
    relabel(okButton, L"Yes");
    relabel(cancelButton, L"No");
  }
  // Applied last so that a caller's text replaces the set's own: in a Yes/No box an OK text of
  // "Replace" overwrites "Yes" and its tooltip, while "No" stays.
  if (!_okText.empty()) relabel(okButton, _okText.c_str());
  if (!_cancelText.empty()) relabel(cancelButton, _cancelText.c_str());
}

void CMessageDialog::AddCopyButton() {
  auto* button = AddShapedBarButton<CCopyToClipboardButton>(*this, BarButtonFit::kStrip, L"Copy to Clipboard");
  if (!button) return;
  button->SetWidth(kCopyButtonWidth);
  button->SetTextFormat(kAlignCenter);
}

bool CMessageDialog::OnOK() {
  if (GetOKButton() == nullptr) {
    // Enter reaches OnOK whatever the box shows: without an OK button it may not answer OK.
    EndDialog(kResultCancel);
    return false;
  }
  return true;
}

void CMessageDialog::CopyMessage() { qv::util::SetClipboardText(_message); }

CFilterParamGroup* AddPlainGroup(CGenericControl& parent, int layoutType) {
  CFilterParamGroup* group = CreateParamGroup(&parent, L"");
  if (!group) return nullptr;
  group->SetLayoutType(layoutType);
  group->SetShowHeader(false);
  group->SetCaptionStyle(kCaptionNone);  // no frame either: the columns only arrange
  return group;
}

void FitLabelToText(CFilterLabel& label, int width, int estimatedTextWidth) {
  label.SetWidth(width);
  const std::wstring text = label.GetText();
  // Rounds the division up, then adds the line feeds: an estimate of 720 at width 350 gives (720 +
  // 349) / 350 = 3, and one line feed makes 4 lines. The width must not be 0.
  const int lines = (estimatedTextWidth + width - 1) / width +
                    static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
  label.SetMultiline(lines > 1);
  // Takes the label's current height as that of one line, so the function is meant for a label not
  // yet fitted: a second call would multiply the grown height again. With one line or an empty
  // text the height stays as it was.
  if (lines > 1) label.SetHeight(lines * label.GetHeight());
}
