// Copyright Quorvane. All rights reserved.
// Element dialogs: modal dialogs whose content is an element tree (element.h).
//
// A dialog has two halves: ux2::Dialog, the object the caller creates, shows and reads, and
// its backer, the toolkit dialog that owns the native window. When the window's content is
// created the backer makes the root group on its client container and asks the dialog to
// `construct` the tree into the group's content stack; when the window initialises it
// sizes the client area to the requested size (centred), lays the tree out once and moves
// every backer to its rectangle, then applies the hidden flags.
//
// The modal run leaves the owner window enabled: a caller that wants it disabled does that
// itself. Everything runs on the thread that shows the dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/dialogs/toolkit_dialog.h"
#include "ui/elements/element.h"

namespace ux2 {

class Dialog : public std::enable_shared_from_this<Dialog> {
 public:
  class BackerDialog : public CToolkitDialog {
   public:
    BackerDialog(CApplication* application, Dialog* dialog);
    // The root group goes before the toolkit dialog and its controls.
    ~BackerDialog() override;

    // The toolkit's initialisation (the content is built there), then the requested client
    // size with centring, the layout and the hidden flags.
    void OnInitDialog() override;
    // A new root group on the client container (made when missing), filled by `construct`.
    void BuildContents() override;
    // With `source` set, repaints the dialog and all its controls without erasing, at once
    // when `redraw` is set; a zero `source` changes nothing.
    void OnValueChanged(int source, int redraw, int now) override;
    // The owner stays enabled while the dialog runs.
    bool IsMainDialog() const override { return true; }
    bool OnOK() override;
    bool OnCancel(bool fromClose) override;

    // Moves every backer to its rectangle in the client area; nothing without a root group.
    void apply_layout();

    const std::shared_ptr<Group>& root() const { return _root; }
    // Whether the user ended the last run (a button, Escape or the close box).
    bool answered() const { return _answered; }
    void forget_answer() { _answered = false; }

    // Layout units; set by the caller before the dialog is shown.
    Size requested_size;

   private:
    std::shared_ptr<Group> _root;
    Dialog* _dialog;  // not owned
    bool _answered = false;
  };

  explicit Dialog(CApplication* application);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally over `owner` (null: the active window) with the title (none:
  // empty); true exactly when it ended with the result 1 (OK).
  virtual bool show_modal(CGenericDialog* owner, const std::optional<std::wstring>& title);
  // Builds the content into the root group's content stack; false when it could not.
  virtual bool construct() = 0;

  BackerDialog& backer() { return *_backer; }
  const BackerDialog& backer() const { return *_backer; }

 private:
  std::unique_ptr<BackerDialog> _backer;
};

}  // namespace ux2
