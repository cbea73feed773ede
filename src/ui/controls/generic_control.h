// Copyright Quorvane. All rights reserved.
// The base of every windowed control of the toolkit: its place in the control tree, its
// rectangle in logical units, texts, state flags and layout properties, and the native
// child window it may own.
//
// Principles shared by every operation here:
// - Ownership: a control owns its children (the first child and, through it, the chain
//   of next siblings); the parent, the action handler and the capture control are never
//   owned.
// - Geometry is logical (1/96 inch), relative to the dialog's client area, also for the
//   children of a windowed group; it becomes pixels (dpi_scale.h) only when the native
//   window is moved or painted.
// - Events have empty default handlers; a key handler answers false when it did not
//   handle the key, and the event goes on.
// - Everything runs on the thread that shows the dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/cursor.h"
#include "platform/window/screen.h"
#include "platform/window/window_class.h"
#include "platform/window/window_handle.h"
#include "ui/draw/control_draw.h"
#include "ui/draw/geometry.h"

class CApplication;
class CContextMenu;
class CContextMenuProvider;
class CGenericControl;
class CGenericDialog;

// Where a control reports what the user did.
class CControlActionHandler {
 public:
  virtual ~CControlActionHandler() = default;
  // True: handled.
  virtual bool OnAction(CGenericControl* sender, void* argument, int commandId) = 0;
};

// The native window class a control creates its window of.
struct ControlWindowClass {
  const wchar_t* className;
  std::uint32_t style;
  std::uint32_t exStyle;
};

// The owner-drawn button window most toolkit controls paint on.
inline constexpr ControlWindowClass kOwnerDrawnButtonClass{L"BUTTON", 0xB, 0};
// The owner-drawn static window of parameter groups.
inline constexpr ControlWindowClass kOwnerDrawnStaticClass{L"STATIC", 0xD, 0};

// Resource ids of the toolkit's own cursors ("CURSOR" resources of every module that shows
// dialogs, see cursors/): 131 (an open hand) and 135 (a hand with a stop mark) are shown
// only through SetCursorId.
inline constexpr int kCursorPointingHand = 128;
inline constexpr int kCursorOpenHand = 129;
inline constexpr int kCursorClosedHand = 130;
inline constexpr int kCursorCrosshair = 132;
inline constexpr int kCursorZoomIn = 133;
inline constexpr int kCursorZoomOut = 134;
inline constexpr int kCursorZoom = 136;
inline constexpr int kCursorSizeWE = 137;
inline constexpr int kCursorSizeNS = 138;
inline constexpr int kCursorPicker = 139;
inline constexpr int kCursorPickerPlus = 140;
inline constexpr int kCursorPickerRing = 141;
// The system cursors, which controls show without storing them.
inline constexpr int kSystemCursorArrow = qv::platform::IDC_ARROW;
inline constexpr int kSystemCursorIBeam = qv::platform::IDC_IBEAM;
inline constexpr int kSystemCursorWait = qv::platform::IDC_WAIT;

// The window system's current cursor: a toolkit resource id or a system cursor number.
struct CurrentCursor {
  int id = kSystemCursorArrow;
  bool system = true;
  friend bool operator==(const CurrentCursor&, const CurrentCursor&) = default;
};
CurrentCursor GetCurrentCursor();

class CGenericControl : public CControlActionHandler, public ControlDrawOwner {
 public:
  static constexpr int kMaxChildren = 40;

  CGenericControl(CGenericControl* parent, const wchar_t* text);
  ~CGenericControl() override;
  CGenericControl(const CGenericControl&) = delete;
  CGenericControl& operator=(const CGenericControl&) = delete;

  bool OnAction(CGenericControl* sender, void* argument, int commandId) override;

  // The child chain.
  virtual int GetMaxChildren() const { return kMaxChildren; }
  virtual bool AppendChild(CGenericControl* child);
  // Deletes the child and answers null when it cannot be appended.
  virtual CGenericControl* Add(CGenericControl* child);
  // Before a control that is not a child (or null) the child goes to the end (the front
  // for null or an empty chain).
  virtual bool InsertChild(CGenericControl* before, CGenericControl* child);
  virtual CGenericControl* Insert(CGenericControl* before, CGenericControl* child);
  virtual CGenericControl* DetachChildAt(int index);
  virtual bool DeleteChildAt(int index);
  virtual CGenericControl* GetChildAt(int index) const;
  virtual int GetChildCount() const;
  virtual CGenericControl* GetFirstChild() const { return _firstChild; }
  virtual void SetFirstChild(CGenericControl* child) { _firstChild = child; }
  CGenericControl* GetNextSibling() const { return _nextSibling; }
  CGenericControl* GetParent() const { return _parent; }

  // A held control keeps its place in container layouts and is not repainted by SetRect;
  // a control counts as held when it or an ancestor is.
  virtual void SetLayoutHold(bool hold) { _layoutHold = hold; }
  virtual bool IsLayoutHeld() const;
  virtual void ReleaseLayoutHold(bool reapply);

  // The native window.
  virtual const ControlWindowClass* GetWindowClass() const { return nullptr; }
  virtual void CreateNativeWindow();
  virtual qv::platform::WindowProc GetPreviousWindowProc() const { return _previousWindowProc; }
  virtual bool CanCreateWindow() const { return GetWindowClass() != nullptr && _creatable; }
  virtual void SetCreatable(bool creatable) { _creatable = creatable; }
  virtual bool IsOwnerPainted() const { return true; }

  // Geometry, logical units.
  virtual void SetRect(const CRect& rect);
  virtual void SetSize(int width, int height);
  virtual void MoveTo(int x, int y);
  virtual void MoveBy(int dx, int dy);
  CRect& GetRectRef() override { return _rect; }
  virtual CRect CopyRect() const { return _rect; }

  virtual void SetText(const wchar_t* text);
  virtual const std::wstring& GetText() const { return _text; }
  // Stores the text; a shown tip asks for it again. A control registers its tool only when
  // its window is made, so a text given later to a control without one shows nothing.
  virtual void SetTooltipText(const wchar_t* text);
  virtual const std::wstring& GetTooltipText() const { return _tooltipText; }
  // Six units per character.
  virtual int EstimateTextWidth() const { return static_cast<int>(_text.size()) * 6; }

  virtual int GetWindowId() const { return _windowId; }
  // A non-zero id given before creation attaches the control to that dialog item.
  void SetWindowId(int id) { _windowId = id; }
  virtual void SetActionId(int id) { _actionId = id; }
  virtual int GetActionId() const { return _actionId; }
  qv::platform::WindowHandle GetWindowHandle() override { return _window; }
  virtual bool HasWindow() const { return _window != nullptr; }
  virtual void SetFontIndex(int kind) { _fontKind = kind; }
  virtual int GetFontIndex() const { return _fontKind; }
  virtual void SetTextFormat(std::uint32_t format) { _textFormat = format; }
  virtual std::uint32_t GetTextFormat() const { return _textFormat; }
  void SetTextAlignment(int code) { _textAlignment = code; }

  // Asked up the parent chain; the dialog answers for itself.
  virtual qv::platform::WindowHandle GetDialogWindow() const;
  virtual CGenericDialog* GetDialog();
  // The dialog's value provider; null outside a dialog or when it has none.
  CApplication* FindValueProvider();
  // The nearest ancestor with a native window; the dialog when none has one.
  virtual CGenericControl* GetWindowedAncestor();
  virtual CRect GetClientSize() const;
  // With a native window its screen rectangle in pixels, otherwise the logical rectangle.
  virtual CRect GetWindowRect() const;
  // Logical units: the client area moved by the scroll offset (pixels).
  virtual CRect GetClientRect() const;
  // Pixels on the screen.
  virtual CRect GetScreenRect();

  virtual void CreateChildren(bool runHook);
  virtual void DestroyNativeWindow();
  virtual void OnWindowCreated() {}
  virtual void RerunCreationHook();

  // State flags.
  virtual void Show(bool show);
  virtual void SetVisible(bool visible);
  virtual void Reshow();
  virtual void Enable(bool enable);
  virtual void SetActive(bool active) { _active = active; }
  virtual bool IsActive() const { return _active; }
  virtual void SetRedraw(bool redraw);
  // Its own redraw flag and every ancestor's.
  virtual bool CanRedraw() const;
  virtual void Invalidate(bool update, bool erase);
  virtual bool IsVisible() const { return _visible; }
  virtual bool IsEnabled() const { return _enabled; }
  virtual bool IsHovered() const { return GetHoverFlag(); }
  virtual bool HasFocus() const;
  // Only while the dialog's window is active, so a background dialog never steals it.
  virtual void SetFocus();

  // Edges included.
  virtual bool ContainsPoint(const CPoint& point) const;
  virtual bool WheelNeedsFocus() const { return false; }
  virtual bool IsTabStop() const { return false; }
  virtual int GetLayoutHeight() const { return _height; }
  virtual int GetLayoutWidth() const { return _width; }
  virtual bool AcceptsMouse() const { return false; }
  virtual bool SuppressesTooltip() const { return false; }
  virtual bool HasCapture();
  virtual void SetCapture();
  virtual void ReleaseCapture();
  virtual bool GetHoverFlag() const { return _hover; }
  virtual void SetHoverFlag(bool hover) { _hover = hover; }
  virtual int GetStyle() const { return _style; }
  virtual void SetStyle(int style) { _style = style; }

  // Pixels in the client coordinates of the control's window; nothing without a provider
  // or when it yields no menu (context_menu.h).
  virtual void ShowContextMenu(const CPoint& point);
  virtual bool IsMenuItemEnabled(int) { return true; }
  virtual bool IsMenuItemChecked(int) { return false; }
  virtual const wchar_t* GetMenuItemText(int) { return nullptr; }
  // Asked of the parent; the dialog answers its background.
  ColorWord GetBackgroundColor(ControlDraw& draw) override;
  virtual void SetChildStyle(int style) { _childStyle = style; }
  int GetChildStyle() const { return _childStyle; }

  // Mouse and keys; points are logical, relative to the control's window.
  virtual void OnMouseMove(const CPoint&) {}
  virtual void OnMouseDrag(const CPoint&) {}
  virtual void OnLButtonDown(const CPoint&) {}
  virtual void OnLButtonUp(const CPoint&) {}
  // Shows the context menu at the point.
  virtual void OnRButtonDown(const CPoint& point);
  virtual void OnRButtonUp() {}
  virtual void OnMouseLeave() {}
  virtual void OnMouseEnter() {}
  virtual void OnDoubleClick(const CPoint&) {}
  virtual void OnMouseWheel(const CPoint&, int) {}
  virtual void OnClick(const CPoint&) {}
  virtual bool OnKeyDown(std::uint32_t) { return false; }
  virtual bool OnKeyUp(std::uint32_t) { return false; }
  virtual bool OnSetCursor(const CPoint& point);
  virtual void Paint(ControlDraw&) {}
  virtual void PaintOver(ControlDraw&) {}
  virtual void OnMonitorChanged() {}
  bool UsesColorProfile() override { return false; }
  // The monitor nearest to a screen point, pixels.
  virtual qv::platform::MonitorHandle GetMonitorAt(const CPoint& screenPoint);
  // The monitor the dialog last found the control on (none at first).
  qv::platform::MonitorHandle GetCurrentMonitor() const { return _currentMonitor; }
  void SetCurrentMonitor(qv::platform::MonitorHandle monitor) { _currentMonitor = monitor; }

  // Cursors: the toolkit's own by resource id, loaded from this module, or the system's.
  // An id the module has no cursor for leaves the current cursor as it is.
  virtual void SetCursorId(int id);
  int GetCursorId() const { return _cursorId; }
  virtual void SetOpenHandCursor() { SetCursorId(kCursorOpenHand); }
  virtual void SetClosedHandCursor() { SetCursorId(kCursorClosedHand); }
  virtual void SetPointingHandCursor() { SetCursorId(kCursorPointingHand); }
  virtual void SetCrosshairCursor() { SetCursorId(kCursorCrosshair); }
  virtual void SetZoomInCursor() { SetCursorId(kCursorZoomIn); }
  virtual void SetZoomOutCursor() { SetCursorId(kCursorZoomOut); }
  virtual void SetZoomCursor() { SetCursorId(kCursorZoom); }
  virtual void SetArrowCursor();
  virtual void SetWaitCursor();
  virtual void SetIBeamCursor();
  virtual void SetSizeWECursor() { SetCursorId(kCursorSizeWE); }
  virtual void SetSizeNSCursor() { SetCursorId(kCursorSizeNS); }
  virtual void SetGrabCursor() { SetCursorId(kCursorOpenHand); }
  virtual void SetPickerCursor() { SetCursorId(kCursorPicker); }
  virtual void SetPickerPlusCursor() { SetCursorId(kCursorPickerPlus); }
  virtual void SetPickerRingCursor() { SetCursorId(kCursorPickerRing); }

  virtual void OnTreeNotify(bool) {}
  virtual void OnFocusChanged(bool) {}

  // Layout properties (meaning in generic_container.h); setters only store.
  virtual int GetHorizontalAlignment() const { return _hAlign; }
  virtual int& HorizontalAlignmentRef() { return _hAlign; }
  virtual void SetHorizontalAlignment(int code) { _hAlign = code; }
  virtual int GetVerticalAlignment() const { return _vAlign; }
  virtual int& VerticalAlignmentRef() { return _vAlign; }
  virtual void SetVerticalAlignment(int code) { _vAlign = code; }
  virtual int GetWidth() const { return _width; }
  virtual int& WidthRef() { return _width; }
  virtual void SetWidth(int width) { _width = width; }
  virtual int GetHeight() const { return _height; }
  virtual int& HeightRef() { return _height; }
  virtual void SetHeight(int height) { _height = height; }
  virtual int GetMargin() const { return _margin; }
  virtual int& MarginRef() { return _margin; }
  virtual void SetMargin(int margin) { _margin = margin; }
  virtual int GetInset() const { return _inset; }
  virtual int& InsetRef() { return _inset; }
  virtual void SetInset(int inset) { _inset = inset; }
  virtual int GetLeftMargin() const { return _leftMargin; }
  virtual int& LeftMarginRef() { return _leftMargin; }
  virtual void SetLeftMargin(int margin) { _leftMargin = margin; }
  virtual int GetTopMargin() const { return _topMargin; }
  virtual int& TopMarginRef() { return _topMargin; }
  virtual void SetTopMargin(int margin) { _topMargin = margin; }
  virtual int GetRightMargin() const { return _rightMargin; }
  virtual int& RightMarginRef() { return _rightMargin; }
  virtual void SetRightMargin(int margin) { _rightMargin = margin; }
  virtual int GetBottomMargin() const { return _bottomMargin; }
  virtual int& BottomMarginRef() { return _bottomMargin; }
  virtual void SetBottomMargin(int margin) { _bottomMargin = margin; }
  // Pixels, added to the client rectangle's origin.
  virtual CPoint GetScrollOffset() const { return _scrollOffset; }
  virtual CPoint& ScrollOffsetRef() { return _scrollOffset; }
  virtual void SetScrollOffset(const CPoint& offset) { _scrollOffset = offset; }
  virtual bool IsGroupStart() const { return _groupStart; }
  virtual void SetGroupStart(bool start) { _groupStart = start; }
  virtual bool GetEmphasis() const { return _emphasis; }
  virtual void SetEmphasis(bool emphasis) { _emphasis = emphasis; }
  virtual CControlActionHandler* GetActionHandler() const { return _actionHandler; }
  virtual void SetActionHandler(CControlActionHandler* handler) { _actionHandler = handler; }

  // Releases the previous provider and keeps this one (or none); the caller has counted
  // the reference the control now holds.
  void SetContextMenuProvider(CContextMenuProvider* provider);
  // The provider's menu, built on first use; none without a provider.
  CContextMenu* GetContextMenu();

 protected:
  qv::platform::WindowHandle NativeWindow() const { return _window; }
  // For the dialog, whose window comes from its template rather than from CreateNativeWindow.
  void AttachWindow(qv::platform::WindowHandle window) { _window = window; }
  // Destroyed with the native window: a dialog keeps its tooltip window here.
  void SetAuxiliaryWindow(qv::platform::WindowHandle window) { _auxiliaryWindow = window; }
  qv::platform::WindowHandle AuxiliaryWindow() const { return _auxiliaryWindow; }
  // Killed when the native window is destroyed.
  void SetWindowTimerId(std::uintptr_t id) { _windowTimerId = id; }
  // Records the control in the window's user data (a window made here or a dialog item
  // attached by id), registers its tooltip tool and subclasses the window.
  void HookWindow();

 private:
  // Gives a window made here the toolkit's font of the control's font kind.
  void SendToolkitFont();
  // A tool of the dialog's tooltip window for this control's window, its text asked of
  // the dialog when it shows; nothing without a tooltip text or when SuppressesTooltip.
  void RegisterTooltip();

  qv::platform::WindowHandle _window = nullptr;
  qv::platform::WindowHandle _auxiliaryWindow = nullptr;
  std::uintptr_t _windowTimerId = 0;
  int _cursorId = 0;
  int _actionId = 0;
  int _windowId = 0;
  CRect _rect{};
  std::wstring _text;
  std::wstring _tooltipText;
  std::uint32_t _textFormat = 0;
  int _fontKind = 0;
  bool _visible = true;
  bool _enabled = true;
  bool _active = true;
  bool _redraw = true;
  qv::platform::MonitorHandle _currentMonitor = nullptr;
  int _textAlignment = 3;
  bool _layoutHold = false;
  int _style = 0;
  int _childStyle = 0;
  bool _hover = false;
  CGenericControl* _firstChild = nullptr;
  CGenericControl* _parent = nullptr;
  CGenericControl* _nextSibling = nullptr;
  bool _creatable = true;
  CContextMenuProvider* _contextMenuProvider = nullptr;
  qv::platform::WindowProc _previousWindowProc = nullptr;
  int _hAlign = 0;
  int _vAlign = 0;
  int _width = 0;
  int _height = 0;
  int _margin = 0;
  int _inset = 0;
  int _leftMargin = 0;
  int _topMargin = 0;
  int _rightMargin = 0;
  int _bottomMargin = 0;
  CPoint _scrollOffset{};
  bool _groupStart = false;
  bool _emphasis = false;
  CControlActionHandler* _actionHandler = nullptr;
};

// The procedure every native child window of a control is subclassed with: it routes
// painting, erasing, focus, cursor and hover traffic into the control's operations.
std::intptr_t ControlWindowProc(qv::platform::WindowHandle window, std::uint32_t message,
                                std::uintptr_t wParam, std::intptr_t lParam);

// Edges included, unlike CRect::ContainsPoint: the toolkit's hit tests take the right and
// bottom edges too.
bool ContainsEdgesIncluded(const CRect& rect, const CPoint& point);

// Whether the key is down now (its state's high bit).
bool IsKeyDown(std::uint32_t virtualKey);
bool IsAltKeyDown();
bool IsCtrlKeyDown();
bool IsShiftKeyDown();

