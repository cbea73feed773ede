// Copyright Quorvane. All rights reserved.
// The toolkit's message box: a text with an optional Error, Warning or Info icon, one of
// five button sets and an optional "Copy to Clipboard" button that copies the text. The
// installer's questions add a question icon to a box of no type; the system's message box
// on a display adds the information icon to one.
//
// The dialog sizes itself to its text: the label is 350 units wide and one 18-unit line
// high per 350 units of estimated text width (6 units a character) plus one per line feed.
// OK, Yes and Enter end it with the OK result (1), Cancel, No, Close and Escape with 2;
// a box that shows no OK button never answers OK. UI thread only.
#pragma once

#include <string>

#include "ui/buttons/generic_button.h"
#include "ui/dialogs/toolkit_dialog.h"

class CApplication;
class CFilterLabel;
class CFilterParamGroup;

// The icon: always drawn hovered, never pressed nor checked, so it keeps one look.
class CMessageButton : public CGenericButton {
 public:
  CMessageButton(CGenericControl* parent, const wchar_t* text) : CGenericButton(parent, text) {}
  bool IsHovered() const override { return true; }
  bool IsPressed() override { return false; }
  bool IsChecked() override { return false; }
};

// Its click asks its message box to copy the message.
class CCopyToClipboardButton : public CGenericButton {
 public:
  CCopyToClipboardButton(CGenericControl* parent, const wchar_t* text) : CGenericButton(parent, text) {}
  void OnClick(const CPoint& point) override;
};

class CMessageDialog : public CToolkitDialog {
 public:
  enum Type : int { kTypeNone = 0, kTypeError = 1, kTypeWarning = 2, kTypeInfo = 3 };
  // Any other value (kButtonsNone) shows no button.
  enum ButtonSet : int {
    kButtonsNone = -1,
    kButtonsOK = 0,
    kButtonsCancel = 1,
    kButtonsOKCancel = 2,
    kButtonsClose = 3,
    kButtonsYesNo = 4
  };
  static constexpr int kLabelWidth = 350;
  static constexpr int kCharacterWidth = 6;

  // The title is "Error: ", "Warning: " or "Info: " and the caption for types 1 to 3, the
  // caption alone otherwise. A non-zero `copy` adds "Copy to Clipboard".
  CMessageDialog(const wchar_t* message, const wchar_t* caption, int type, int buttonSet, CApplication* application,
                 int copy);
  // Empty texts and every number 0.
  explicit CMessageDialog(CApplication* application);

  // Runs the modal loop over `owner` with the title; true when it ended with OK.
  bool Run(CGenericDialog* owner, bool resizable);

  // Builds the contents, sizes the client area to the label plus 100 by 160, centred, and
  // lays it out.
  void OnInitDialog() override;
  void BuildContents() override;
  // Agrees at once (the default handling, which remembers the monitor, is skipped); in a
  // box without an OK button the dialog ends with the Cancel result instead.
  bool OnOK() override;
  // Puts the message on the clipboard; a clipboard that refuses it is not reported.
  void CopyMessage();

  const std::wstring& GetMessage() const { return _message; }
  const std::wstring& GetTitle() const { return _title; }
  int GetType() const { return _type; }
  int GetButtonSet() const { return _buttonSet; }
  // An empty text keeps the button's own.
  void SetOKText(const wchar_t* text) { _okText = text ? text : L""; }
  void SetCancelText(const wchar_t* text) { _cancelText = text ? text : L""; }
  // Before the box is built: shows the question (or the information) icon in place of the
  // type's; the title stays the type's.
  void ShowQuestionIcon() { _icon = IconChoice::kQuestion; }
  void ShowInformationIcon() { _icon = IconChoice::kInformation; }

  // The controls, once built (not owned).
  CGenericControl* GetMainGroup() const { return _mainGroup; }
  CMessageButton* GetIconButton() const { return _iconButton; }
  CFilterLabel* GetMessageLabel() const { return _messageLabel; }

 protected:
  // The column right of the icon: the message, centred.
  virtual void AddMessageColumn(CGenericControl& inner);

 private:
  void AddIconColumn(CGenericControl& inner);
  void AddButtons();
  void AddCopyButton();

  CGenericControl* _mainGroup = nullptr;
  CMessageButton* _iconButton = nullptr;
  CFilterLabel* _messageLabel = nullptr;
  std::wstring _message;
  std::wstring _title;
  int _buttonSet = 0;
  int _type = 0;
  std::wstring _okText;
  std::wstring _cancelText;
  int _copy = 0;
  enum class IconChoice { kType, kQuestion, kInformation };
  IconChoice _icon = IconChoice::kType;
};

// A group of the box's columns: no header and no frame, it only arranges its children by
// `layoutType`; null when it could not be added.
CFilterParamGroup* AddPlainGroup(CGenericControl& parent, int layoutType);

// Sizes a label of the box's kind to its text at `width` units: one line of its height per
// `width` units of the text's estimated width plus one per line feed, multi-line when more
// than one.
void FitLabelToText(CFilterLabel& label, int width, int estimatedTextWidth);
