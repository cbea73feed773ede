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
// The modal run leaves the owner window enabled unless the caller asks otherwise: one that
// wants it disabled either says so or disables it itself. Three hooks let a subclass act
// once the window is shown (after the layout and the hidden flags), and after the backer
// re-enabled itself in an on-demand relayout. Everything runs on the thread that shows the
// dialog.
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
    // Whether the owner stays enabled while the dialog runs (it does unless the dialog was
    // shown asking otherwise).
    bool IsMainDialog() const override { return keep_owner_enabled; }
    void Enable(bool enable) override;
    bool OnOK() override;
    bool OnCancel(bool fromClose) override;

    // Moves every backer to its rectangle in the client area; nothing without a root group.
    // In the installer's build a hidden element is neither moved nor descended into.
    void apply_layout();
    // Lays the tree out again now, for content whose hidden flags or filters changed: every
    // control held from laying itself out meanwhile, then the dialog enabled and repainted
    // with all its controls at once.
    void relayout();

    const std::shared_ptr<Group>& root() const { return _root; }
    // Whether the user ended the last run (a button, Escape or the close box).
    bool answered() const { return _answered; }
    void forget_answer() { _answered = false; }

    // Layout units; set by the caller before the dialog is shown.
    Size requested_size;
    bool keep_owner_enabled = true;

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
  // empty); true exactly when it ended with the result 1 (OK). The owner stays enabled
  // meanwhile when `keepOwnerEnabled` is set.
  virtual bool show_modal(CGenericDialog* owner, const std::optional<std::wstring>& title,
                          bool keepOwnerEnabled);
  bool show_modal(CGenericDialog* owner, const std::optional<std::wstring>& title) {
    return show_modal(owner, title, true);
  }
  // Ends the running dialog with the result 2 when its Cancel handling lets it.
  virtual void close();
  // Run after the backer enabled itself in `relayout`.
  virtual void on_enabled_changed() {}
  // Run once the window exists, is laid out and has its hidden flags applied, before the
  // modal loop takes its first message.
  virtual void on_shown() {}
  // Builds the content into the root group's content stack; false when it could not.
  virtual bool construct() = 0;

  BackerDialog& backer() { return *_backer; }
  const BackerDialog& backer() const { return *_backer; }

 private:
  std::unique_ptr<BackerDialog> _backer;
};

}  // namespace ux2
