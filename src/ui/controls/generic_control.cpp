// Copyright Quorvane. All rights reserved.
// The control base: the child chain, action dispatch, rectangles and their DPI scaling,
// native-window creation and the state flags.
#include "ui/controls/generic_control.h"

#include "platform/module/module_base.h"
#include "platform/window/cursor.h"
#include "platform/window/focus.h"
#include "platform/window/input.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/tooltip.h"
#include "platform/window/window.h"
#include "ui/controls/context_menu.h"
#include "ui/controls/dpi_scale.h"
#include "ui/controls/generic_dialog.h"
#include "ui/draw/win_control_dc.h"
#include "util/logger.h"

namespace {

// Child, visible, clip siblings, clip children; the same without visible.
constexpr std::uint32_t kVisibleChildStyle = 0x56000000;
// Differs from the style above by 0x10000000 alone, the visible bit, so a control hidden before
// creation gets a window that never flashes up.
constexpr std::uint32_t kHiddenChildStyle = 0x46000000;

// The alignment bits of the text alignment code: 1 centres, 2 aligns right.
std::uint32_t alignmentStyle(int code) {
  if (code == 1) return 0x1;
  if (code == 2) return 0x2;
  // The default alignment code 3 ends here, like every code but 1 and 2, and adds no bits to the
  // window style.
  return 0;
}

CRect toCRect(const qv::platform::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

CurrentCursor GetCurrentCursor() {
  const qv::platform::CursorHandle cursor = qv::platform::getCursor();
  return {qv::platform::cursorId(cursor), qv::platform::isSystemCursor(cursor)};
}

// Only the link upwards is set here. The parent does not know the control until it is passed to
// Add, Insert or one of their variants.
CGenericControl::CGenericControl(CGenericControl* parent, const wchar_t* text)
    : _text(text ? text : L""), _parent(parent) {}

// Children go first, then the siblings after this control, then its own window, so child controls
// let go of their windows before the parent window is destroyed. Deleting a control that is still
// chained therefore takes every later sibling with it; DetachChildAt cuts it out first. Virtual
// calls made here reach this class's versions, not those of a derived control.
CGenericControl::~CGenericControl() {
  // A control deleted on its own leaves the dialog's table, so that hit tests and focus
  // moves never meet it again.
  if (CGenericDialog* dialog = GetDialog(); dialog && dialog != this) dialog->RemoveFromControlTable(this);
  delete _firstChild;
  delete _nextSibling;
  DestroyNativeWindow();
  SetContextMenuProvider(nullptr);
}

// The control's own handler is asked first; if it answers false the action climbs to the parent
// with the original sender unchanged. At the root an action nobody took still answers true, so
// true is no proof that a handler acted.
bool CGenericControl::OnAction(CGenericControl* sender, void* argument, int commandId) {
  if (_actionHandler && _actionHandler->OnAction(sender, argument, commandId)) return true;
  if (_parent) return _parent->OnAction(sender, argument, commandId);
  return true;
}

// On false the child has not been taken and still belongs to the caller, whereas Add deletes it.
// The child's parent pointer is not touched, so it must have been constructed with this control as
// its parent.
bool CGenericControl::AppendChild(CGenericControl* child) {
  if (GetChildCount() >= GetMaxChildren()) return false;
  if (!_firstChild) {
    _firstChild = child;
    return true;
  }
  CGenericControl* last = _firstChild;
  while (last->_nextSibling) last = last->_nextSibling;
  last->_nextSibling = child;
  return true;
}

// Ownership passes in both outcomes: after a null answer the caller's pointer is dangling and must
// not be used.
CGenericControl* CGenericControl::Add(CGenericControl* child) {
  if (AppendChild(child)) return child;
  delete child;
  return nullptr;
}

bool CGenericControl::InsertChild(CGenericControl* before, CGenericControl* child) {
  if (GetChildCount() >= GetMaxChildren()) return false;
  if (!_firstChild || !before || before == _firstChild) {
    child->_nextSibling = _firstChild;
    _firstChild = child;
    return true;
  }
  // Stops at the control whose next sibling is `before`, or at the last one. With the chain A, B,
  // C and `before` = C it stops at B, and the new child is linked between B and C.
  CGenericControl* at = _firstChild;
  while (at->_nextSibling && at->_nextSibling != before) at = at->_nextSibling;
  child->_nextSibling = at->_nextSibling;  // `before`, or null at the end of the chain
  at->_nextSibling = child;
  return true;
}

CGenericControl* CGenericControl::Insert(CGenericControl* before, CGenericControl* child) {
  if (InsertChild(before, child)) return child;
  delete child;
  return nullptr;
}

// The caller owns the control handed back. Its parent pointer stays set, which lets its destructor
// still find the dialog and leave the control table.
CGenericControl* CGenericControl::DetachChildAt(int index) {
  if (index < 0) return nullptr;
  // Walks the links rather than the controls, so removing the first child needs no case of its
  // own. For index 2 in A, B, C the link ends as B's next-sibling field, which is then overwritten
  // with whatever followed C.
  CGenericControl** link = &_firstChild;
  for (int i = 0; *link && i < index; ++i) link = &(*link)->_nextSibling;
  CGenericControl* child = *link;
  if (!child) return nullptr;
  *link = child->_nextSibling;
  // Deleting a control deletes its siblings after it, so a detached one must hold none.
  child->_nextSibling = nullptr;
  return child;
}

bool CGenericControl::DeleteChildAt(int index) {
  CGenericControl* child = DetachChildAt(index);
  delete child;
  // False for a negative index or one past the end; the delete above then met null and did
  // nothing.
  return child != nullptr;
}

CGenericControl* CGenericControl::GetChildAt(int index) const {
  if (index < 0) return nullptr;
  CGenericControl* child = _firstChild;
  for (int i = 0; child && i < index; ++i) child = child->_nextSibling;
  return child;
}

// Counted afresh on each call, as no total is stored; AppendChild and InsertChild test this
// against the limit before they link anything.
int CGenericControl::GetChildCount() const {
  int count = 0;
  for (CGenericControl* c = _firstChild; c; c = c->_nextSibling) ++count;
  return count;
}

bool CGenericControl::IsLayoutHeld() const {
  for (const CGenericControl* c = this; c; c = c->_parent) {
    if (c->_layoutHold) return true;
  }
  return false;
}

// The flag is cleared before the rectangle is applied again, since SetRect skips the repaint while
// the control counts as held. A held ancestor still suppresses it.
void CGenericControl::ReleaseLayoutHold(bool reapply) {
  _layoutHold = false;
  if (reapply) SetRect(_rect);
}

void CGenericControl::SetRect(const CRect& rect) {
  // Kept even without a window: CreateNativeWindow reads this rectangle when the window is made
  // later.
  _rect = rect;
  if (!_window) return;
  const auto style = static_cast<std::uint32_t>(qv::platform::getWindowLongPtr(_window, qv::platform::GWL_STYLE));
  // A window that is not a child takes the rectangle unscaled and without any shift to an
  // ancestor.
  if (!(style & qv::platform::WS_CHILD)) {
    qv::platform::setWindowPos(_window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           qv::platform::SWP_NOZORDER);
    return;
  }
  CRect r = rect;
  CGenericControl* ancestor = GetWindowedAncestor();
  // A native child is positioned relative to its parent window, while rectangles are relative to
  // the dialog. A control at (110, 60) in a windowed group at (100, 50) thus goes to (10, 10). The
  // dialog is left out because the rectangles already start from its client area.
  if (ancestor && ancestor != GetDialog()) {
    const CRect& a = ancestor->_rect;
    r = {r.left - a.left, r.top - a.top, r.right - a.left, r.bottom - a.top};
  }
  // The width and height are scaled as lengths, not as differences of scaled edges, so controls of
  // equal logical size get equal pixel sizes wherever they stand. The move itself does not
  // repaint; the redraw below does, unless layout is held.
  qv::platform::moveWindow(_window, LogicalToDeviceX(r.left), LogicalToDeviceY(r.top),
                       LogicalToDeviceX(r.right - r.left), LogicalToDeviceY(r.bottom - r.top),
                       false);
  if (!IsLayoutHeld()) {
    qv::platform::redrawWindow(_window, nullptr, qv::platform::RDW_INVALIDATE | qv::platform::RDW_UPDATENOW);
  }
}

void CGenericControl::SetSize(int width, int height) {
  SetRect({_rect.left, _rect.top, _rect.left + width, _rect.top + height});
}

void CGenericControl::MoveTo(int x, int y) { MoveBy(x - _rect.left, y - _rect.top); }

// MoveTo and SetSize also end in SetRect, so a single override there sees every change. Only this
// control's rectangle shifts; the children's, being relative to the dialog, keep their values.
void CGenericControl::MoveBy(int dx, int dy) {
  SetRect({_rect.left + dx, _rect.top + dy, _rect.right + dx, _rect.bottom + dy});
}

void CGenericControl::SetText(const wchar_t* text) {
  _text = text ? text : L"";
  if (_window) qv::platform::setWindowText(_window, _text);
}

void CGenericControl::SetTooltipText(const wchar_t* text) {
  _tooltipText = text ? text : L"";
  CGenericDialog* dialog = GetDialog();
  if (const qv::platform::WindowHandle tooltip = dialog ? dialog->GetTooltipWindow() : nullptr) {
    // The tool was registered with a text callback, so the new string is not sent along; the
    // tooltip window is only told to refresh.
    qv::platform::sendMessage(tooltip, qv::platform::TTM_UPDATE, 0, 0);
  }
}

qv::platform::WindowHandle CGenericControl::GetDialogWindow() const {
  return _parent ? _parent->GetDialogWindow() : nullptr;
}

CGenericDialog* CGenericControl::GetDialog() { return _parent ? _parent->GetDialog() : nullptr; }

CApplication* CGenericControl::FindValueProvider() {
  CGenericDialog* dialog = GetDialog();
  return dialog ? dialog->GetValueProvider() : nullptr;
}

CGenericControl* CGenericControl::GetWindowedAncestor() {
  for (CGenericControl* c = _parent; c; c = c->_parent) {
    if (c->HasWindow()) return c;
  }
  // Null outside a dialog, so callers test the result before using it.
  return GetDialog();
}

CRect CGenericControl::GetClientSize() const {
  const CRect w = GetWindowRect();
  return {0, 0, w.right - w.left, w.bottom - w.top};
}

CRect CGenericControl::GetWindowRect() const {
  return _window ? toCRect(qv::platform::getWindowRect(_window)) : _rect;
}

CRect CGenericControl::GetClientRect() const {
  const CRect w = GetWindowRect();
  // Without a window the logical rectangle comes back as it is, and the scroll offset plays no
  // part.
  if (!_window) return w;
  // The offset is added while everything is still in pixels. An offset of (0, 30) on a window of
  // 200 by 100 gives 0 to 200 across and 30 to 130 down before the conversion to logical units.
  const int x = _scrollOffset.x;
  const int y = _scrollOffset.y;
  return {DeviceToLogicalX(x), DeviceToLogicalY(y),
          DeviceToLogicalX(x + (w.right - w.left)), DeviceToLogicalY(y + (w.bottom - w.top))};
}

// Goes through the dialog's window rather than the control's own, so it also works for a control
// that has no window.
CRect CGenericControl::GetScreenRect() {
  const qv::platform::WindowHandle dialogWindow = GetDialogWindow();
  const qv::platform::Point topLeft =
      qv::platform::clientToScreen(dialogWindow, {LogicalToDeviceX(_rect.left), LogicalToDeviceY(_rect.top)});
  const qv::platform::Point bottomRight = qv::platform::clientToScreen(
      dialogWindow, {LogicalToDeviceX(_rect.right), LogicalToDeviceY(_rect.bottom)});
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CGenericControl::CreateNativeWindow() {
  const ControlWindowClass* windowClass = GetWindowClass();
  // The class is tested separately because CanCreateWindow is virtual and an override need not
  // look at it. A second call with a window in place does nothing.
  if (!CanCreateWindow() || _window || !windowClass) return;
  CGenericControl* ancestor = GetWindowedAncestor();
  if (_windowId != 0) {
    // Attach to the dialog item of that id instead of making a window.
    for (qv::platform::WindowHandle item : qv::platform::childWindows(GetDialogWindow())) {
      // The search does not stop at a match, so the last item with the id wins. With no match the
      // window stays null and nothing is hooked.
      if (qv::platform::getWindowLongPtr(item, qv::platform::GWLP_ID) == _windowId) _window = item;
    }
  } else {
    CRect r = _rect;
    if (ancestor && ancestor != GetDialog()) {
      const CRect& a = ancestor->_rect;
      r = {r.left - a.left, r.top - a.top, r.right - a.left, r.bottom - a.top};
    }
    CGenericDialog* dialog = GetDialog();
    // Each window made here gets its own id from the dialog; outside a dialog the id stays 0.
    if (dialog) _windowId = dialog->TakeNextControlId();
    const std::uint32_t style = (_visible ? kVisibleChildStyle : kHiddenChildStyle) | windowClass->style |
                                alignmentStyle(_textAlignment);
    _window = qv::platform::createWindowEx(windowClass->exStyle, windowClass->className, _text, style,
                                       {r.left, r.top, r.right, r.bottom},
                                       ancestor ? ancestor->GetWindowHandle() : nullptr, _windowId,
                                       reinterpret_cast<std::intptr_t>(this));
    // Only a window made here gets the font; an attached dialog item keeps its own.
    if (_window) SendToolkitFont();
  }
  if (!_window) return;
  HookWindow();
  // Enable only stores its flag while there is no window, so a control disabled earlier is brought
  // into line here.
  if (!_enabled) qv::platform::enableWindow(_window, false);
}

void CGenericControl::SendToolkitFont() {
  // A window the toolkit paints itself draws through the DPI world transform; one the
  // system paints draws in pixels and takes the scaled font.
  const qv::platform::Font font = GetToolkitFont(GetFontIndex(), !IsOwnerPainted());
  qv::platform::sendMessage(_window, qv::platform::WM_SETFONT, reinterpret_cast<std::uintptr_t>(&font), 0);
}

void CGenericControl::HookWindow() {
  // The control is recorded before the procedure is replaced, so the first message that reaches
  // ControlWindowProc already finds it. The replaced procedure is kept for DestroyNativeWindow to
  // put back.
  qv::platform::setWindowLongPtr(_window, qv::platform::GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  RegisterTooltip();
  _previousWindowProc = reinterpret_cast<qv::platform::WindowProc>(qv::platform::setWindowLongPtr(
      _window, qv::platform::GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&ControlWindowProc)));
}

void CGenericControl::RegisterTooltip() {
  namespace pf = qv::platform;
  CGenericDialog* dialog = GetDialog();
  const pf::WindowHandle tooltip = dialog ? dialog->GetTooltipWindow() : nullptr;
  if (!tooltip || _tooltipText.empty() || SuppressesTooltip()) return;
  pf::ToolInfo tool;
  // The first flag makes the id below a window handle; the second lets the tooltip window watch
  // that window's mouse messages itself, with no relaying from the dialog.
  tool.flags = pf::TTF_IDISHWND | pf::TTF_SUBCLASS;
  tool.owner = GetDialogWindow();
  tool.id = reinterpret_cast<std::uintptr_t>(_window);
  tool.instance = pf::getModuleBase();
  tool.text = pf::kTextCallback;
  // The full record first; a tooltip that knows only the first version of the record
  // refuses it and takes the shorter one.
  tool.size = sizeof(pf::ToolInfo);
  bool added = pf::sendMessage(tooltip, pf::TTM_ADDTOOLW, 0, reinterpret_cast<std::intptr_t>(&tool)) != 0;
  if (!added) {
    tool.size = pf::kToolInfoFirstSize;
    added = pf::sendMessage(tooltip, pf::TTM_ADDTOOLW, 0, reinterpret_cast<std::intptr_t>(&tool)) != 0;
  }
  // A refused tool is only logged, and the control goes on without a tip.
  if (!added) helper::Logger::DebugPrint("Error add tooltip");
  pf::sendMessage(tooltip, pf::TTM_ACTIVATE, 1, 0);
}

void CGenericControl::CreateChildren(bool runHook) {
  if (_window) return;
  CGenericDialog* dialog = GetDialog();
  // A full table refuses the control: it gets no window, so no live window lies where
  // focus moves and hit tests cannot reach it.
  if (dialog && !dialog->CheckControlTableRoom()) return;
  CreateNativeWindow();
  // Runs whether or not a window was made, so an override must not assume one.
  if (runHook) OnWindowCreated();
  // Registered even when creation failed: the control stays in the focus and hit order.
  if (dialog) dialog->AddToControlTable(this);
}

void CGenericControl::DestroyNativeWindow() {
  if (!_window) return;
  // The timer is killed while its window still exists, and the zeroed id keeps a later call from
  // killing it again.
  if (_windowTimerId != 0) {
    qv::platform::killWindowTimer(_window, _windowTimerId);
    _windowTimerId = 0;
  }
  if (_auxiliaryWindow) qv::platform::destroyWindow(_auxiliaryWindow);
  // The window's last messages must not reach a control that is going away.
  if (_previousWindowProc) {
    qv::platform::setWindowLongPtr(_window, qv::platform::GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(_previousWindowProc));
  }
  qv::platform::setWindowLongPtr(_window, qv::platform::GWLP_USERDATA, 0);
  qv::platform::destroyWindow(_window);
  _auxiliaryWindow = nullptr;
  _window = nullptr;
}

// WheelNeedsFocus answers false by default, so the hook runs again only in controls that override
// it.
void CGenericControl::RerunCreationHook() {
  if (WheelNeedsFocus()) OnWindowCreated();
}

void CGenericControl::Show(bool show) {
  // Stored first, so a control without a window is later created with the matching style.
  _visible = show;
  if (!_window) return;
  qv::platform::showWindow(_window, show ? qv::platform::SW_SHOW : qv::platform::SW_HIDE);
  // Unlike SetRect this does not pass SWP_NOZORDER, so position and size stay but the stacking
  // order may change.
  if (show) qv::platform::setWindowPos(_window, 0, 0, 0, 0, qv::platform::SWP_NOMOVE | qv::platform::SWP_NOSIZE);
}

// Calls that change nothing are dropped here, which spares the restacking that Show performs.
void CGenericControl::SetVisible(bool visible) {
  if (visible != IsVisible()) Show(visible);
}

void CGenericControl::Reshow() {
  if (_visible) Show(true);
}

void CGenericControl::Enable(bool enable) {
  _enabled = enable;
  if (!_window) return;
  qv::platform::enableWindow(_window, enable);
  // Marks the window for a later paint instead of painting at once, as SetRect does.
  qv::platform::redrawWindow(_window, nullptr, qv::platform::RDW_INVALIDATE);
}

void CGenericControl::SetRedraw(bool redraw) {
  _redraw = redraw;
  // The flag is already set, as Invalidate asks CanRedraw; an ancestor with redraw off still
  // blocks the repaint.
  if (redraw && _window) Invalidate(true, false);
}

bool CGenericControl::CanRedraw() const {
  for (const CGenericControl* c = this; c; c = c->_parent) {
    if (!c->_redraw) return false;
  }
  return true;
}

void CGenericControl::Invalidate(bool update, bool erase) {
  // A request made while redraw is off is dropped, not queued. SetRedraw(true) makes up for it by
  // invalidating the whole window.
  if (!_window || !CanRedraw()) return;
  qv::platform::invalidateRect(_window, nullptr, erase);
  if (update) qv::platform::updateWindow(_window);
}

// The window test matters: getFocus can yield null, which would equal the null handle of a control
// without a window.
bool CGenericControl::HasFocus() const { return _window && qv::platform::getFocus() == _window; }

void CGenericControl::SetFocus() {
  const qv::platform::WindowHandle dialogWindow = GetDialogWindow();
  if (_window && dialogWindow && qv::platform::getActiveWindow() == dialogWindow) qv::platform::setFocus(_window);
}

bool CGenericControl::ContainsPoint(const CPoint& p) const { return ContainsEdgesIncluded(_rect, p); }

bool ContainsEdgesIncluded(const CRect& r, const CPoint& p) {
  // Neighbours that share an edge both match: rectangles spanning 0 to 10 and 10 to 20 each
  // contain x = 10, so the order of testing decides which is hit.
  return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

// Capture here is a pointer held by the dialog, so one control at most has it, and outside a
// dialog none does.
bool CGenericControl::HasCapture() {
  CGenericDialog* dialog = GetDialog();
  return dialog && dialog->GetCaptureControl() == this;
}

void CGenericControl::SetCapture() {
  if (CGenericDialog* dialog = GetDialog()) dialog->SetCaptureControl(this);
}

void CGenericControl::ReleaseCapture() {
  CGenericDialog* dialog = GetDialog();
  // Only the current holder can clear it, so a late release does not take the capture from another
  // control.
  if (dialog && dialog->GetCaptureControl() == this) dialog->SetCaptureControl(nullptr);
}

ColorWord CGenericControl::GetBackgroundColor(ControlDraw& draw) {
  // A control with no parent falls back to black.
  return _parent ? _parent->GetBackgroundColor(draw) : draw.GetBlack();
}

void CGenericControl::ShowContextMenu(const CPoint& point) { ShowControlContextMenu(*this, GetContextMenu(), point); }

// The logical point is scaled and placed on the screen by the window's left and top edges,
// then brought back into the window's client coordinates, where the menu is tracked.
void CGenericControl::OnRButtonDown(const CPoint& point) {
  const CRect window = GetWindowRect();
  // Adding 0.5 before the cast rounds to the nearest pixel. At a scale of 1.25, x = 101 in a
  // window whose left edge is at 300 gives 126.25 + 0.5 + 300 = 426.75, cut to 426.
  const qv::platform::Point screen{static_cast<std::int32_t>(point.x * DpiScaleX + 0.5 + window.left),
                                   static_cast<std::int32_t>(point.y * DpiScaleY + 0.5 + window.top)};
  const qv::platform::Point client = qv::platform::screenToClient(_window, screen);
  ShowContextMenu({client.x, client.y});
}

void CGenericControl::SetContextMenuProvider(CContextMenuProvider* provider) {
  // Setting the provider already held works because the caller has counted a second reference: the
  // count drops from 2 to 1. The destructor passes null to give up the last one held here.
  if (_contextMenuProvider) _contextMenuProvider->Release();
  _contextMenuProvider = provider;
}

CContextMenu* CGenericControl::GetContextMenu() {
  return _contextMenuProvider ? _contextMenuProvider->GetMenu() : nullptr;
}

qv::platform::MonitorHandle CGenericControl::GetMonitorAt(const CPoint& p) {
  return qv::platform::monitorFromPoint({p.x, p.y}, qv::platform::MonitorFallback::nearest);
}

bool CGenericControl::OnSetCursor(const CPoint&) {
  SetArrowCursor();
  return true;
}

void CGenericControl::SetCursorId(int id) {
  // Records the id asked for, even if it fails to load. The system cursor setters below leave it
  // alone, so GetCursorId may differ from the cursor shown; GetCurrentCursor asks the window
  // system.
  _cursorId = id;
  // A cursor the module lacks must not hide the pointer: the current one stays.
  if (const qv::platform::CursorHandle cursor = qv::platform::loadCursor(qv::platform::getModuleBase(), id)) {
    qv::platform::setCursor(cursor);
  }
}

void CGenericControl::SetArrowCursor() { qv::platform::setCursor(qv::platform::loadSystemCursor(kSystemCursorArrow)); }
void CGenericControl::SetWaitCursor() { qv::platform::setCursor(qv::platform::loadSystemCursor(kSystemCursorWait)); }
void CGenericControl::SetIBeamCursor() { qv::platform::setCursor(qv::platform::loadSystemCursor(kSystemCursorIBeam)); }

// The state is a signed value whose high bit means down, so a held key reads as negative. A lock
// key that is merely toggled on reads 1 and does not count.
bool IsKeyDown(std::uint32_t virtualKey) { return qv::platform::getKeyState(virtualKey) < 0; }
bool IsAltKeyDown() { return IsKeyDown(qv::platform::VK_MENU); }
bool IsCtrlKeyDown() { return IsKeyDown(qv::platform::VK_CONTROL); }
bool IsShiftKeyDown() { return IsKeyDown(qv::platform::VK_SHIFT); }

