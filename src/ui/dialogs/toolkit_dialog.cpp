// Copyright Quorvane. All rights reserved.
// The dialog's life: the window from its template, modal and modeless showing, closing,
// placement on a monitor, focus moves, OK and Cancel.
#include "ui/dialogs/toolkit_dialog.h"

#include <algorithm>
#include <optional>

#include "app/application.h"
#include "app/application_dialogs.h"
#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/x11/x11_presenter.h"
#include "ui/controls/dpi_scale.h"
#include "ui/draw/toolkit_variant.h"
#include "ui/dialogs/dialog_procedure.h"
#include "ui/dialogs/dialog_template.h"
#include "ui/dialogs/ok_cancel_buttons.h"

namespace pf = qv::platform;

namespace {

// Dialogs enter this list in the constructor and leave it in the destructor. The entries are only
// compared, never followed.
std::vector<const void*>& liveDialogs() {
  static std::vector<const void*> dialogs;
  return dialogs;
}

// RememberWorkArea writes this when a dialog closes and GetPlacementWorkArea reads it, so a later
// dialog can open on the monitor where the last one was closed.
LastDialogWorkArea& lastWorkArea() {
  static LastDialogWorkArea area;
  return area;
}

constexpr int kBarButtonWidth = 90;
constexpr int kBarButtonHeight = 22;

// A tab stop that is hidden or disabled is passed over by MoveFocus.
bool takesTabStop(const CGenericControl* c) { return c->IsTabStop() && c->IsVisible() && c->IsEnabled(); }

}  // namespace

LastDialogWorkArea GetLastDialogWorkArea() { return lastWorkArea(); }
void ResetLastDialogWorkArea() { lastWorkArea() = {}; }

CToolkitDialog::CToolkitDialog(CApplication* valueProvider) {
  SetValueProvider(valueProvider);
  // Registration has to come before the window is created: MutenzaProc gets this pointer in lParam
  // of WM_INITDIALOG and drops the message if the dialog is not in the list.
  liveDialogs().push_back(this);
}

CToolkitDialog::~CToolkitDialog() {
  auto& dialogs = liveDialogs();
  // Once erased, a window whose user data still holds this address is answered 0 by MutenzaProc,
  // and TargetOf falls back to the dialog that runs the loop.
  if (auto at = std::find(dialogs.begin(), dialogs.end(), this); at != dialogs.end()) dialogs.erase(at);
}

bool CToolkitDialog::IsLiveDialog(const void* dialog) {
  const auto& dialogs = liveDialogs();
  return std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end();
}

// Despite its name the operation places the window at the given position: it is what the
// toolkit's move operations end in for a top-level window, which is positioned in pixels.
void CToolkitDialog::MoveBy(int dx, int dy) {
  pf::setWindowPos(GetDialogWindow(), dx, dy, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);
}

bool CToolkitDialog::OnSetCursor(const CPoint& point) {
  for (int i = 0; i < GetControlCount(); ++i) {
    CGenericControl* c = GetControlAt(i);
    // The first match in control order decides, and its answer is returned even when it is false;
    // the arrow is set only when no control matches.
    if (c->HasWindow() && c->AcceptsMouse() && c->IsEnabled() && c->ContainsPoint(point)) return c->OnSetCursor(point);
  }
  SetArrowCursor();
  return false;
}

void CToolkitDialog::EnableChildren(bool enable) {
  for (int i = 0; i < GetControlCount(); ++i) {
    CGenericControl* c = GetControlAt(i);
    // Enabling does not override a control's own state: a control that is itself disabled keeps a
    // disabled window.
    if (c->HasWindow()) pf::enableWindow(c->GetWindowHandle(), enable && c->IsEnabled());
  }
}

void CToolkitDialog::OnInitDialog() {
  SetContentGroup(nullptr);
  // The contents are built before CreateChildren runs, so that it finds the controls BuildContents
  // added.
  BuildContents();
  CreateChildren(true);
}

void CToolkitDialog::OnSize(int width, int height) {
  OnResize(width, height);
  StartMoveTimer();
  // Automatic layout comes last, after OnResize has dealt with the new size.
  if (_autoLayout) OnAutoLayout();
}

void CToolkitDialog::MakeFrameWindowActive() {
  // Activating no window would deactivate whatever is active: without a frame window
  // nothing happens.
  if (_frameWindow) pf::setActiveWindow(_frameWindow);
}

// The window system serves the windows of one thread, whose active window is the
// foreground one: no other thread's input has to be attached to take it.
void CToolkitDialog::ForceForeground() { pf::setForegroundWindow(GetDialogWindow()); }

bool CToolkitDialog::IsMaximized() const { return pf::isZoomed(GetDialogWindow()); }

void CToolkitDialog::Maximize() { pf::showWindow(GetDialogWindow(), pf::SW_SHOWMAXIMIZED); }

// Sizes the window from unscaled units, rounding to the nearest pixel: a width of 500 at a scale
// of 1.25 gives 625. Without fit the scaled size is that of the whole window, which keeps its
// position and is not limited. With fit the window is also limited to the work area and centred in
// it.
void CToolkitDialog::PlaceOnMonitor(int width, int height, bool fit) {
  const pf::WindowHandle window = GetDialogWindow();
  const int cx = static_cast<int>(width * DpiScaleX + 0.5);
  const int cy = static_cast<int>(height * DpiScaleY + 0.5);
  if (!fit) {
    pf::setWindowPos(window, 0, 0, cx, cy, pf::SWP_NOMOVE | pf::SWP_NOZORDER);
    return;
  }
  // The frame in pixels, so that the client area gets exactly the scaled size; the
  // installer gives the whole window the scaled size instead.
  const pf::Rect outer = pf::getWindowRect(window);
  const pf::Rect client = pf::getClientRect(window);
  const bool addFrame = !qv::ui::installerVariant();
  const int frameW = addFrame ? outer.width() - client.width() : 0;
  const int frameH = addFrame ? outer.height() - client.height() : 0;
  const pf::Rect work = GetPlacementWorkArea();
  // The minimum is applied last, so it wins over the work area, and it is compared with the size
  // including any frame added above. With cx 800, a frame of 16 and a work area 1920 wide, w is
  // 816; with a minimum of 1000 it is 1000.
  const int w = std::max(std::min(cx + frameW, work.width()), _minClientWidth);
  const int h = std::max(std::min(cy + frameH, work.height()), _minClientHeight);
  // Centred with the final size, not the present one: w 816 in a work area from 0 to 1920 puts the
  // left edge at 552.
  pf::setWindowPos(window, (work.left + work.right - w) / 2, (work.top + work.bottom - h) / 2, 0, 0,
                   pf::SWP_NOSIZE | pf::SWP_NOZORDER);
  pf::setWindowPos(window, 0, 0, w, h, pf::SWP_NOMOVE | pf::SWP_NOZORDER);
}

pf::Rect CToolkitDialog::GetPlacementWorkArea() const {
  const CApplication* provider = GetValueProvider();
  const CFakeWindow* mainWindow = provider ? provider->getMainWindow() : nullptr;
  // An ordinary dialog follows the application's main window. The main dialog, or one without such
  // a window, takes the remembered work area, and before there is one, that of the monitor its own
  // window is on.
  if (IsMainDialog() || mainWindow == nullptr) {
    const LastDialogWorkArea& last = lastWorkArea();
    return last.valid ? last.rect : GetMonitorWorkArea();
  }
  return pf::monitorInfo(pf::monitorFromWindow(mainWindow->windowHandle(), pf::MonitorFallback::nearest)).workArea;
}

pf::Rect CToolkitDialog::GetMonitorWorkArea() const {
  return pf::monitorInfo(pf::monitorFromWindow(GetDialogWindow(), pf::MonitorFallback::nearest)).workArea;
}

void CToolkitDialog::MoveToIfOnMonitor(int x, int y) {
  for (pf::MonitorHandle monitor : pf::displayMonitors()) {
    const pf::Rect b = pf::monitorInfo(monitor).bounds;
    // A position on no monitor leaves the window where it is. A point on the edge two monitors
    // share can match both, which only repeats the same move.
    if (ContainsEdgesIncluded({b.left, b.top, b.right, b.bottom}, {x, y})) {
      pf::setWindowPos(GetDialogWindow(), x, y, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);
    }
  }
}

void CToolkitDialog::SetSizeLimits(int minWidth, int minHeight) {
  _minClientWidth = minWidth;
  _minClientHeight = minHeight;
}

pf::WindowHandle CToolkitDialog::CreateFromTemplate(CGenericDialog* owner, const wchar_t* title, bool modalFrame,
                                                    bool show) {
  // A null title and an empty one count the same: the window has a caption then only if it has a
  // modal frame.
  const bool hasTitle = title != nullptr && *title != 0;
  const auto bytes = BuildDialogTemplate(DialogTemplateStyle(hasTitle, modalFrame, _resizable, _maximizeAtStart));
  const std::optional<pf::DialogTemplate> parsed = pf::parseDialogTemplate(bytes);
  if (!parsed) return nullptr;
  // Without an owner dialog the window that is active at this moment becomes the owner.
  const pf::WindowHandle ownerWindow = owner ? owner->GetDialogWindow() : pf::getActiveWindow();
  // This window system keeps no text for a failed creation, so there is nothing to tell
  // the user: the caller answers false and the dialog can be tried again.
  const pf::WindowHandle window =
      pf::createDialogIndirectParam(*parsed, ownerWindow, &MutenzaProc, reinterpret_cast<std::intptr_t>(this));
  if (window == nullptr) return nullptr;
  pf::setWindowText(window, title ? title : L"");
  if (show) {
    pf::showWindow(window, _maximizeAtStart ? pf::SW_SHOWMAXIMIZED : pf::SW_SHOW);
    pf::updateWindow(window);
  }
  return window;
}

bool CToolkitDialog::DoModal(CGenericDialog* owner, const wchar_t* title, bool resizable) {
  // On a display the dialog is a real window, sized by the display's monitors and DPI.
  pf::installDisplayPresenter();
  UpdateDpiScaleFromScreen();
  _resizable = resizable;
  // Reset because a dialog can be shown again: a loop that ends without EndDialog must not find
  // the OK of an earlier run.
  _result = 0;
  const pf::WindowHandle window = CreateFromTemplate(owner, title, true, true);
  if (window == nullptr) return false;
  // MutenzaProc finds the dialog through this word for every message except WM_INITDIALOG.
  pf::setWindowLongPtr(window, pf::GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  AttachDialogWindow(window);
  OnDialogCreated();
  const pf::WindowHandle ownerWindow = owner ? owner->GetDialogWindow() : nullptr;
  // Kept in a variable because the same answer decides below whether the owner is enabled again. A
  // main dialog leaves its owner enabled.
  const bool disablesOwner = ownerWindow != nullptr && !IsMainDialog();
  if (disablesOwner) pf::enableWindow(ownerWindow, false);
  RunModalLoop();
  // A loop that ran out of input (no display) leaves the window: it goes as if cancelled.
  if (pf::isWindow(window)) pf::destroyWindow(window);
  // These hooks run when the window is already gone and before the owner is restored below, so
  // they can't read anything from the dialog's window.
  if (_result == kResultOK) {
    OnClosedWithOK();
  } else {
    OnClosedOtherwise();
  }
  if (owner) {
    if (disablesOwner) {
      // EndDialog has already done this for the window's parent; it is repeated for a window that
      // went without EndDialog, which would otherwise leave the owner disabled.
      pf::enableWindow(ownerWindow, true);
      pf::setActiveWindow(ownerWindow);
    }
    owner->EnableChildren(true);
  }
  return _result == kResultOK;
}

// Returns at once with the window still hidden, so the caller has to show it. No owner is disabled
// and no loop is run: the window's messages arrive through MutenzaProc from whatever loop the
// thread is in.
bool CToolkitDialog::CreateModeless(CGenericDialog* owner, const wchar_t* title, bool resizable) {
  _resizable = resizable;
  const pf::WindowHandle window = CreateFromTemplate(owner, title, false, false);
  if (window == nullptr) return false;
  pf::setWindowLongPtr(window, pf::GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  OnDialogCreated();
  AttachDialogWindow(window);
  _modeless = true;
  return true;
}

void CToolkitDialog::EndDialog(int result) {
  // Stored before the window is destroyed, since DoModal reads it as soon as its loop has ended.
  _result = result;
  const pf::WindowHandle window = GetDialogWindow();
  if (!IsMainDialog()) {
    if (const pf::WindowHandle parent = pf::getParent(window)) {
      // The parent is enabled and activated while this window still exists; were it still disabled
      // when the window goes, the activation could pass to some other window.
      pf::enableWindow(parent, true);
      pf::setActiveWindow(parent);
    }
  }
  pf::destroyWindow(window);
}

// Needs the window to exist, because the monitor is looked up from it; OnOK and OnCancel therefore
// call it before EndDialog destroys the window.
void CToolkitDialog::RememberWorkArea() const { lastWorkArea() = {GetMonitorWorkArea(), true}; }

bool CToolkitDialog::OnOK() {
  // From here PostUserMessage stores identifiers instead of posting them to a window about to
  // close. An override that may refuse should decide before it calls this, or the dialog stays
  // open in that state.
  _initialised = false;
  RememberWorkArea();
  return true;
}

bool CToolkitDialog::OnCancel(bool) {
  _initialised = false;
  RememberWorkArea();
  return true;
}

void CToolkitDialog::Accept() {
  if (OnOK()) EndDialog(kResultOK);
}

void CToolkitDialog::Cancel() {
  // RunModalLoop also comes here for an Escape that no control, dialog or accelerator took.
  if (OnCancel(false)) EndDialog(kResultCancel);
}

CGenericControl* CToolkitDialog::GetFocusedControl() const {
  for (int i = 0; i < GetControlCount(); ++i) {
    CGenericControl* c = GetControlAt(i);
    // A control that holds the focus while hidden or disabled does not count: keys then go to the
    // dialog alone, and MoveFocus starts from the first tab stop.
    if (c->HasFocus() && c->IsVisible() && c->IsEnabled()) return c;
  }
  return nullptr;
}

void CToolkitDialog::MoveFocus(bool backward) {
  const int count = GetControlCount();
  CGenericControl* focused = GetFocusedControl();
  int start = -1;
  for (int i = 0; focused && i < count; ++i) {
    if (GetControlAt(i) == focused) start = i;
  }
  CGenericControl* next = nullptr;
  // With no focused control both directions begin at the first tab stop.
  if (start < 0) {
    for (int i = 0; i < count && !next; ++i) {
      if (takesTabStop(GetControlAt(i))) next = GetControlAt(i);
    }
  } else {
    // The steps end before count, so the focused control is never its own successor; if it is the
    // only tab stop, the focus stays put.
    for (int step = 1; step < count && !next; ++step) {
      // The remainder of a negative number is negative in C++, hence the second addition: going
      // back from control 0 of 5, -1 % 5 is -1, plus 5 is 4, the last control.
      const int i = ((backward ? start - step : start + step) % count + count) % count;
      if (takesTabStop(GetControlAt(i))) next = GetControlAt(i);
    }
  }
  if (!next) return;
  next->SetFocus();
  next->Invalidate(true, false);
}

void CToolkitDialog::PostUserMessage(std::uintptr_t identifier) {
  if (_initialised) {
    pf::postMessage(GetDialogWindow(), pf::WM_USER, identifier, 0);
  } else {
    // The identifier is kept as 32 bits here, while a posted one keeps its full width.
    _pendingMessages.insert(static_cast<std::uint32_t>(identifier));
  }
}

namespace {

template <class Button>
CPushButton* addBarButton(CGenericControl& parent, const wchar_t* text, std::vector<CGenericControl*>& bar) {
  auto* button = static_cast<CPushButton*>(parent.Add(new Button(&parent, text)));
  // When Add gives back no button, the bar stays unchanged and the null is passed on through the
  // callers.
  if (!button) return nullptr;
  button->SetWidth(kBarButtonWidth);
  button->SetHeight(kBarButtonHeight);
  button->SetSize(kBarButtonWidth, kBarButtonHeight);
  bar.push_back(button);
  return button;
}

}  // namespace

CPushButton* CToolkitDialog::CreateOKButton() {
  CPushButton* button = AddOKButtonWithText(L"OK");
  if (!button) return nullptr;
  button->SetDefault(true);
  button->SetMargin(1);
  // Only a button made here is remembered as the OK button and made the default; one from
  // AddOKButtonWithText just joins the bar.
  _okButton = button;
  return button;
}

CPushButton* CToolkitDialog::CreateCancelButton() {
  CPushButton* button = AddCancelButtonWithText(L"Cancel");
  if (!button) return nullptr;
  button->SetMargin(1);
  _cancelButton = button;
  return button;
}

CPushButton* CToolkitDialog::AddOKButtonWithText(const wchar_t* text) {
  // The buttons go into the content group if one is set, otherwise straight into the dialog, so a
  // group has to be set before they are added.
  return addBarButton<COKButton>(_contentGroup ? *_contentGroup : *this, text, _barButtons);
}

CPushButton* CToolkitDialog::AddCancelButtonWithText(const wchar_t* text) {
  return addBarButton<CCancelButton>(_contentGroup ? *_contentGroup : *this, text, _barButtons);
}
