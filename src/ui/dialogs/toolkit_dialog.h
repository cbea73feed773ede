// Copyright Quorvane. All rights reserved.
// The toolkit's top-level window: a dialog made from an in-memory template, driven by the
// exported dialog procedure (dialog_procedure.h), with its own modal loop in which the
// toolkit's controls see keyboard and mouse input before the window system's dialog
// keyboard does.
//
// A dialog owns its control tree (CGenericDialog keeps the table of the controls created
// in it: the order of focus moves and hit tests). Subclasses build their contents in
// BuildContents, which runs when the window is initialised. The modal loop serves every
// window of the thread: a message for a window of another live dialog (a pop-up opened
// from this one) goes to that dialog's controls. Everything runs on the thread that shows
// the dialog.
//
// Points given to controls are logical, in the client coordinates of the control's window;
// window placement is in pixels, with the process-wide DPI factors that a modal dialog
// reads from the screen when it starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/tooltip.h"
#include "ui/controls/generic_dialog.h"
#include "ui/dialogs/move_timer.h"

class CApplication;
class CFilterParamGroup;
class CPushButton;

class CToolkitDialog : public CGenericDialog {
 public:
  static constexpr int kResultOK = 1;
  static constexpr int kResultCancel = 2;

  // `valueProvider`: the application whose main window owns the dialog (not owned; null
  // for none).
  explicit CToolkitDialog(CApplication* valueProvider);
  ~CToolkitDialog() override;

  // Places the window at (dx, dy) on the screen, pixels, without resizing it: where the
  // toolkit's moves end for a top-level window.
  void MoveBy(int dx, int dy) override;
  // The first table control with a window that accepts the mouse, is enabled and holds the
  // point answers; otherwise the arrow cursor, and false.
  bool OnSetCursor(const CPoint& point) override;
  // The native windows of the table controls: disabled all, or given back the state their
  // controls hold. The controls' own flags stay, so a control disabled on purpose stays
  // disabled when the dialog is activated again.
  void EnableChildren(bool enable) override;

  virtual void BuildContents() = 0;
  // Builds the contents and creates their windows.
  virtual void OnInitDialog();
  virtual void OnDialogCreated() {}
  // Starts the move timer unless it runs already (move_timer.h).
  virtual void StartMoveTimer();
  // Tells each colour-managed control with a window that now lies wholly on another
  // monitor (OnMonitorChanged, then a repaint); without `notify` nothing changes, as this
  // platform has no colour transforms to update.
  void CheckControlMonitors(bool notify);
  // Client size in pixels: OnResize, the move timer, and OnAutoLayout when asked for.
  virtual void OnSize(int width, int height);
  virtual void OnResize(int, int) {}
  virtual void OnAutoLayout() {}
  virtual bool IsMaximized() const;
  virtual void Maximize();

  // Sizes the window to the logical client size; with `fit`, centres it in the work area
  // of its monitor (see GetPlacementWorkArea), limited to the work area and raised to the
  // minimum client size.
  virtual void PlaceOnMonitor(int width, int height, bool fit);
  // Pixels; only when a monitor holds the point.
  virtual void MoveToIfOnMonitor(int x, int y);
  // The minimum client size, logical units.
  virtual void SetSizeLimits(int minWidth, int minHeight);

  // Shows the dialog over `owner` (none: the active window) and runs its modal loop until
  // it closes; true when it closed with the result 1 (OK). False also when the window
  // could not be made.
  virtual bool DoModal(CGenericDialog* owner, const wchar_t* title, bool resizable);
  // Makes the window hidden; its input then comes through the dialog procedure.
  virtual bool CreateModeless(CGenericDialog* owner, const wchar_t* title, bool resizable);
  // Stores the result and destroys the window (which ends the modal loop); unless this is
  // a main dialog, the parent window is enabled and activated first.
  virtual void EndDialog(int result);

  // Activates the frame window, when there is one (the toolkit sets none).
  virtual void MakeFrameWindowActive();
  // Brings the dialog's window to the foreground.
  virtual void ForceForeground();
  qv::platform::WindowHandle GetFrameWindow() const { return _frameWindow; }

  virtual void OnClosedWithOK() {}
  virtual void OnClosedOtherwise() {}
  // A main dialog does not disable its owner and owns the shared fonts.
  virtual bool IsMainDialog() const { return false; }
  // Remember the work area of the dialog's monitor for the next dialog, and agree.
  // Answering false keeps the dialog open.
  virtual bool OnOK();
  virtual bool OnCancel(bool fromClose);
  virtual void OnRetry() {}
  virtual void OnAbort() {}
  virtual void OnIgnore() {}
  virtual void OnYes() {}
  virtual void OnNo() {}
  virtual void OnActiveChanged(bool) {}
  // Value-bound controls call the base's OnValueChanged; the dialog's own changes come here.
  void NotifyValueChanged() { OnValueChanged(0, 0, true); }
  // Key presses nothing else handled, with the modifier states.
  virtual bool OnAccelerator(bool, bool, bool, std::uint32_t) { return false; }
  virtual void OnAltDown() {}
  virtual void OnAltUp() {}
  // Every WM_USER message and every identifier posted before initialisation.
  virtual void OnUserMessage(std::uintptr_t) {}
  virtual bool PaintsBackground() const { return true; }

  // The first table control that has the focus, is visible and enabled.
  virtual CGenericControl* GetFocusedControl() const;

  // The OK and Cancel buttons, 90 x 22, in the content group when there is one, else in
  // the dialog. OK is the default button. Null when the button cannot be added.
  virtual CPushButton* CreateOKButton();
  virtual CPushButton* CreateCancelButton();
  // The same with the caller's text, neither default nor remembered, without margin.
  CPushButton* AddOKButtonWithText(const wchar_t* text);
  CPushButton* AddCancelButtonWithText(const wchar_t* text);
  CPushButton* GetOKButton() const { return _okButton; }
  CPushButton* GetCancelButton() const { return _cancelButton; }
  // A further button of the bar, already added to it: laid out from the right, apart from
  // the OK and Cancel buttons that line up from the left.
  void AddExtraBarButton(CGenericControl* button) { _extraBarButtons.push_back(button); }

  // Makes the button bar: a group without header that overlays its children, filling the
  // dialog (or the content group) inside its margins, and becomes the content group.
  virtual void CreateButtonBar();
  // The content group, when it is a container; null when there is none.
  virtual CGenericContainer* GetButtonBar() const;
  // Places the bar's buttons in `rect` (none: the bottom 43 units of the client area, 20
  // in from each side unless vertical): the extra buttons stacked from the right (reversed
  // when ReverseButtonBar answers true), then OK and Cancel from the left, 5 apart. A
  // vertical bar stacks the extra buttons from the top and OK and Cancel from the bottom.
  virtual void LayoutButtonBar(const CRect* rect, bool vertical);
  // Lays the dialog's children out in its client area by `type` and `spacing`, leaving the
  // OK and Cancel buttons to the bar, then lays the bar out: within the bar's own rectangle
  // grown by `barInsets` (left, top, right and bottom added to its edges, the top below its
  // header) when given, otherwise at the default place. Remembered, and repeated when a
  // group folds or unfolds.
  virtual void ApplyLayout(int type, int spacing, const CRect* barInsets, bool vertical);
  virtual bool ReverseButtonBar() const { return false; }
  bool RelayoutContents() override;
  // A group with the title, aligned to the start on both axes, in the content group when
  // there is one, else in the dialog; null when it cannot be added.
  CFilterParamGroup* AddParamGroup(const wchar_t* title);

  CGenericControl* GetContentGroup() const { return _contentGroup; }
  void SetContentGroup(CGenericControl* group) { _contentGroup = group; }
  bool GetAutoLayout() const { return _autoLayout; }
  void SetAutoLayout(bool autoLayout) { _autoLayout = autoLayout; }
  bool GetMaximizeAtStart() const { return _maximizeAtStart; }
  void SetMaximizeAtStart(bool maximize) { _maximizeAtStart = maximize; }

  // Tab order: the next (or previous) table control that is a tab stop, visible and
  // enabled, wrapping around; the first such control when none has the focus.
  void MoveFocus(bool backward);
  // OnCancel(false) and, when it agrees, EndDialog(2); Accept: OnOK and EndDialog(1).
  void Cancel();
  void Accept();
  // Delivered through OnUserMessage: posted as WM_USER once initialised, otherwise kept
  // (a repeated identifier once) and delivered in ascending order at initialisation.
  void PostUserMessage(std::uintptr_t identifier);
  qv::platform::Rect GetMonitorWorkArea() const;
  int GetResult() const { return _result; }
  bool IsInitialised() const { return _initialised.load(); }
  bool IsModeless() const { return _modeless; }
  bool IsResizable() const { return _resizable; }

  // Whether the pointer names a dialog that is constructed and not yet destroyed.
  static bool IsLiveDialog(const void* dialog);

  // The dialog procedure's work (dialog_procedure.cpp); the answer 1 means handled.
  std::intptr_t HandleDialogMessage(qv::platform::WindowHandle window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam);

 protected:
  // Where PlaceOnMonitor centres: for a main dialog, or when the provider has no main
  // window, the work area where the last dialog closed (when one did) or else this
  // dialog's monitor; otherwise the monitor of the provider's main window.
  qv::platform::Rect GetPlacementWorkArea() const;

 private:
  // Input of the modal loop (modal_loop.cpp).
  enum class Routing { consumed, passOn, passOnUntranslated };
  // The control a mouse message is meant for (the capture control, else the one under the
  // cursor) and the cursor in its logical client coordinates.
  struct Pointer {
    CGenericControl* control = nullptr;
    CPoint point{};
  };
  Pointer PointerAt(qv::platform::Point cursor);
  void RunModalLoop();
  // The dialog that owns the message's window: this one or another live dialog.
  CToolkitDialog* TargetOf(const qv::platform::Message& message);
  // `modal`: in the modal loop; otherwise the input of a modeless dialog's own window,
  // which has no size grip, no accelerator hook and an undivided wheel delta.
  Routing RouteKeyDown(CToolkitDialog& target, const qv::platform::Message& message, bool& handled, bool modal);
  Routing RouteKeyUp(CToolkitDialog& target, const qv::platform::Message& message, bool& handled);
  Routing RouteMouse(CToolkitDialog& target, const qv::platform::Message& message, bool modal);
  bool RouteSizeGrip(const qv::platform::Message& message);
  void PassOn(CToolkitDialog& target, const qv::platform::Message& message, bool translate);

  // The dialog procedure's steps (dialog_procedure.cpp).
  void InitialiseWindow(qv::platform::WindowHandle window);
  // The answers to the tooltip's text request and to the window system's size bounds.
  void AnswerTooltipText(qv::platform::TooltipTextRequest& request);
  void AnswerMinMaxInfo(qv::platform::MinMaxInfo& info) const;
  // A modeless dialog's own input: 1 for a key a control or the dialog handled and for
  // every mouse message, else 0; always 0 for a modal dialog.
  std::intptr_t ModelessInput(const qv::platform::Message& message);
  static bool IsMouseMessage(std::uint32_t message);
  void CloseWithResult(int result);
  void RememberWorkArea() const;

  qv::platform::WindowHandle CreateFromTemplate(CGenericDialog* owner, const wchar_t* title, bool modalFrame,
                                                bool show);

  std::atomic<bool> _initialised{false};
  CDialogMoveTimer _moveTimer{this};
  qv::platform::WindowHandle _frameWindow = nullptr;
  std::vector<CGenericControl*> _barButtons;  // the OK and Cancel buttons made here
  std::vector<CGenericControl*> _extraBarButtons;
  CPushButton* _okButton = nullptr;
  CPushButton* _cancelButton = nullptr;
  int _minClientWidth = 0;
  int _minClientHeight = 0;
  bool _maximizeAtStart = false;
  int _result = 0;
  bool _modeless = false;
  bool _resizable = false;
  bool _quit = false;
  std::set<std::uint32_t> _pendingMessages;
  CGenericControl* _contentGroup = nullptr;
  bool _autoLayout = false;
  // The last ApplyLayout, for RelayoutContents.
  struct AppliedLayout {
    int type;
    int spacing;
    std::optional<CRect> barInsets;
    bool vertical;
  };
  std::optional<AppliedLayout> _appliedLayout;
  // The size grip's drag: the cursor where the last step left it.
  bool _gripDragging = false;
  qv::platform::Point _gripPoint;
};

// The work area of the monitor where the last dialog closed through OK or Cancel.
struct LastDialogWorkArea {
  qv::platform::Rect rect;
  bool valid = false;
};
LastDialogWorkArea GetLastDialogWorkArea();
void ResetLastDialogWorkArea();
