// Copyright Quorvane. All rights reserved.
// The system's task dialog as the toolkit shows it on a display: the message box's frame
// with the information icon and, right of it, the main instruction (bold, larger) over the
// content; below them the caller's buttons in order. The default one looks like OK and
// takes Enter; Escape and the window manager's close answer no button. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/task_dialog/task_dialog.h"
#include "ui/messages/message_dialog.h"

class CTaskDialogBox : public CMessageDialog {
 public:
  // The title is the request's title alone.
  CTaskDialogBox(const qv::platform::TaskDialogRequest& request, CApplication* application);

  void OnInitDialog() override;
  void OnDialogCreated() override { _opened = true; }
  void BuildContents() override;
  // Enter: the default button (the first when the request names none) answers.
  bool OnOK() override;
  // A click on the button `id` answers it and ends the dialog.
  void Choose(int id);

  // Whether its window was made: the window manager's close ends the dialog with no
  // result, as a window that failed to open does.
  bool WasOpened() const { return _opened; }
  // The button that answered; none while open and when the dialog was closed otherwise.
  std::optional<int> GetChosenButton() const { return _chosen; }
  CFilterLabel* GetInstructionLabel() const { return _instructionLabel; }
  // The buttons in the request's order (not owned).
  const std::vector<CGenericButton*>& GetChoiceButtons() const { return _choiceButtons; }

 protected:
  void AddMessageColumn(CGenericControl& inner) override;

 private:
  std::wstring _instruction;
  std::vector<qv::platform::TaskDialogButton> _buttons;
  std::optional<int> _defaultButton;
  std::optional<int> _chosen;
  bool _opened = false;
  CFilterLabel* _instructionLabel = nullptr;
  CFilterLabel* _contentLabel = nullptr;
  std::vector<CGenericButton*> _choiceButtons;
  int _textHeight = 0;  // both labels and the space between them
};
