// Copyright Quorvane. All rights reserved.
#include "ui/messages/task_dialog_box.h"

#include <algorithm>

#include "ui/dialogs/dialog_frame.h"
#include "ui/groups/param_group.h"
#include "ui/values/filter_label.h"

namespace {

// The toolkit's bold 14-unit face, wider than the 6 units a character the labels estimate.
constexpr int kInstructionFont = 6;
constexpr int kInstructionCharacterWidth = 9;
constexpr int kInstructionLineHeight = 22;
// The bar's buttons grow from their 90 units to hold a longer text (capitals in the
// plug-ins' look).
constexpr int kButtonCharacterWidth = 9;
constexpr int kButtonTextRoom = 30;
constexpr int kTextSpacing = 8;
constexpr int kTextColumnRoom = 40;
constexpr int kClientExtraWidth = 100;
constexpr int kClientExtraHeight = 120;

// Its click answers the task dialog with its id.
class CTaskDialogChoice : public CGenericButton {
 public:
  CTaskDialogChoice(CGenericControl* parent, const wchar_t* text, int id) : CGenericButton(parent, text), _id(id) {}
  void OnClick(const CPoint& point) override {
    // The base click runs first, because Choose ends the dialog.
    CGenericButton::OnClick(point);
    // In a dialog of another type, or in none, the click does no more than the base action.
    if (auto* dialog = dynamic_cast<CTaskDialogBox*>(GetDialog())) dialog->Choose(_id);
  }

 private:
  int _id;
};

// Returns null when the column gives no label back; AddMessageColumn then leaves that text out of
// its height sum.
CFilterLabel* addTextLabel(CGenericControl& column, const std::wstring& text) {
  auto* label = static_cast<CFilterLabel*>(column.Add(new CFilterLabel(&column, text.c_str())));
  if (!label) return nullptr;
  label->SetTextFormat(kAlignLeft);
  return label;
}

}  // namespace

// The instruction and the buttons are copied, so building the contents later does not need the
// request. The content text goes to the base class and comes back through GetMessage. The base is
// given no buttons of its own, since BuildContents adds the caller's.
CTaskDialogBox::CTaskDialogBox(const qv::platform::TaskDialogRequest& request, CApplication* application)
    : CMessageDialog(request.content.c_str(), request.title.c_str(), kTypeNone, kButtonsNone, application, 0),
      _instruction(request.mainInstruction),
      _buttons(request.buttons),
      _defaultButton(qv::platform::defaultButtonOf(request)) {
  ShowInformationIcon();
}

void CTaskDialogBox::OnInitDialog() {
  // The message box's own sizing measures a single label.
  CToolkitDialog::OnInitDialog();
  // AddMessageColumn must have run by now, as it sets the _textHeight that the window's height is
  // derived from.
  PlaceAndLayOut(*this, kLabelWidth + kClientExtraWidth, _textHeight + kClientExtraHeight);
}

void CTaskDialogBox::BuildContents() {
  CMessageDialog::BuildContents();
  for (const qv::platform::TaskDialogButton& button : _buttons) {
    auto* choice = AddShapedBarButton<CTaskDialogChoice>(*this, BarButtonFit::kStrip, button.text.c_str(), button.id);
    if (!choice) continue;
    const int width = static_cast<int>(button.text.size()) * kButtonCharacterWidth + kButtonTextRoom;
    // A text of 12 characters asks for 12 * 9 + 30 = 138 units and widens a 90-unit button; one of
    // 4 asks for 66 and leaves it as it is.
    choice->SetWidth(std::max(choice->GetWidth(), width));
    choice->SetTextFormat(kAlignCenter);
    // An empty _defaultButton equals no id, so in that case no button gets the OK look.
    if (button.id == _defaultButton) SetOKButtonLook(*choice, BarButtonFit::kStrip);
    _choiceButtons.push_back(choice);
  }
}

void CTaskDialogBox::AddMessageColumn(CGenericControl& inner) {
  CFilterParamGroup* column = AddPlainGroup(inner, kLayoutTopToBottom);
  if (!column) return;
  column->AddSpacer(kTextSpacing);
  _instructionLabel = addTextLabel(*column, _instruction);
  if (_instructionLabel) {
    _instructionLabel->SetFontIndex(kInstructionFont);
    _instructionLabel->SetHeight(kInstructionLineHeight);
    // The width is worked out here for the bold face: 40 characters count as 360 units, where 6
    // units a character would give only 240.
    FitLabelToText(*_instructionLabel, kLabelWidth, static_cast<int>(_instruction.size()) * kInstructionCharacterWidth);
  }
  column->AddSpacer(kTextSpacing);
  _contentLabel = addTextLabel(*column, GetMessage());
  if (_contentLabel) FitLabelToText(*_contentLabel, kLabelWidth, _contentLabel->EstimateTextWidth());
  // Summed after both labels have been fitted, so that their final heights count. Labels of 22 and
  // 40 give 16 + 62 = 78, which makes the column 118 high and the height asked for in OnInitDialog
  // 198.
  _textHeight = 2 * kTextSpacing;
  for (const CFilterLabel* label : {_instructionLabel, _contentLabel}) {
    if (label) _textHeight += label->GetHeight();
  }
  column->SetHeight(_textHeight + kTextColumnRoom);
  column->SetWidth(kLabelWidth);
}

// A request without buttons leaves _chosen empty, so Enter then answers no button.
bool CTaskDialogBox::OnOK() {
  if (!_buttons.empty()) _chosen = _defaultButton;
  return true;
}

void CTaskDialogBox::Choose(int id) {
  // Stored before the dialog ends, so that the answer is there for the caller once the modal run
  // returns.
  _chosen = id;
  EndDialog(kResultOK);
}
