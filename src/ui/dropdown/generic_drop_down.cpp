// Copyright Quorvane. All rights reserved.
// The drop-down, its popup list and its arrow button; the combo drop-down and its face.
#include "ui/dropdown/generic_drop_down.h"

#include <algorithm>
#include <array>

#include "platform/window/messages.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "ui/controls/dpi_scale.h"
#include "ui/groups/param_group.h"
#include "ui/values/filter_label.h"
#include "util/resources.h"

namespace pf = qv::platform;

namespace {

// There is no lower bound: a rectangle narrower than 2 * by comes back with right below left,
// which is why the painters test the width before dividing by it.
CRect Shrink(const CRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

CRect ToCRect(const pf::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The arrow glyph, 9 by 5 pixels, centred in the rectangle.
void DrawArrowGlyph(ControlDraw& draw, const CRect& rect, bool enabled) {
  const int cx = (rect.left + rect.right) / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  // In a rectangle from 0 to 20 both ways the centre is (10, 10) and the triangle runs through
  // (10, 12), (6, 8) and (14, 8): 9 pixels wide, 5 high, pointing down. The first point is
  // repeated to close the outline.
  const std::array<CPoint, 4> points{CPoint{cx, cy + 2}, CPoint{cx - 4, cy - 2}, CPoint{cx + 4, cy - 2},
                                     CPoint{cx, cy + 2}};
  draw.FillPolygon(points, enabled ? draw.GetTextColor() : draw.GetDisabledTextColor());
}

}  // namespace

bool HasImageResource(std::int64_t id) {
  // Ids below 1 stand for no image and never reach the resource loader.
  return id >= 1 && !qv::util::LoadModuleResource({static_cast<int>(id), {}, L"PNG"}).empty();
}

// ---- placement ----

PopupRoom ComputePopupRoom(const PopupPlacementInput& in) {
  PopupRoom room;
  room.spaceAbove = in.anchor.top - in.workArea.top;
  room.spaceBelow = in.workArea.bottom - in.anchor.bottom;
  // A popupWidth of 0 means as wide as the anchor, and a popupMaxHeight of 0 means no limit beyond
  // the screen.
  const int wanted = in.popupWidth != 0 ? in.popupWidth : in.anchor.right - in.anchor.left;
  room.width0 = std::min(wanted, in.workArea.right - in.workArea.left) - in.hExtra;
  // The roomier side sets the limit. With a work area from 0 to 1080, an anchor from 900 to 920, a
  // maximum of 300 and vExtra 4, there is 900 above and 160 below, so the height is 300 and
  // heightAvail 296. The extras come off here and PlacePopupRect adds them back.
  int height = std::max(room.spaceAbove, room.spaceBelow);
  if (in.popupMaxHeight != 0) height = std::min(height, in.popupMaxHeight);
  room.heightAvail = height - in.vExtra;
  return room;
}

CRect PlacePopupRect(const PopupPlacementInput& in, const PopupRoom& room, std::int32_t width,
                     std::int32_t contentHeight, bool reposition, bool alignLeft) {
  const int outerWidth = width + in.hExtra;
  const int outerHeight = std::min(room.heightAvail, contentHeight) + in.vExtra;
  int left = in.current.left;
  int top = in.current.top;
  if (reposition) {
    // Opens upwards only when the popup does not fit below and there is more room above. With 900
    // above, 160 below and vExtra 4, content of 200 gives 204 and ends at the anchor's top;
    // content of 100 gives 104 and starts at its bottom.
    const bool upwards = outerHeight > room.spaceBelow && room.spaceAbove > room.spaceBelow;
    top = upwards ? in.anchor.top - outerHeight : in.anchor.bottom;
    // The furthest right the popup may start without crossing the work area's right edge: an
    // anchor at 1800, a width of 200 and an edge at 1920 give 1720. Without alignLeft a popup
    // already left of this limit stays where it is.
    const int limit = std::min(in.anchor.left, in.workArea.right - outerWidth);
    left = alignLeft || in.current.left > limit ? limit : in.current.left;
  }
  return {left, top, left + outerWidth, top + outerHeight};
}

// ---- list ----

void CGenericDropDownTreeControl::OnSelectionChanged(bool final) {
  if (!owner) return;
  owner->OnItemChosen(GetSelection(), final);
  owner->Invalidate(true, false);
  // A final change to no selection does not close the popup, so CEditDropDown can drop the
  // selection while it filters without ending the typing.
  if (final && GetSelection()) owner->ShowPopup(false);
}

void CGenericDropDownTreeControl::OnExpansionChanged() {
  // The height is measured again for the new rows, while the left edge stays put if it still fits,
  // so the popup does not jump sideways.
  if (owner) owner->PlacePopup(true, false);
}

// ---- popup ----

void CGenericDropDownDlg::BuildContents() {
  CFilterParamGroup* group = CreateParamGroup(this, L"");
  if (!group) return;
  group->SetMargin(0);
  group->SetCaptionStyle(3);
  group->SetLayoutType(kLayoutOverlay);
  auto* tree = static_cast<CGenericDropDownTreeControl*>(group->Add(new CGenericDropDownTreeControl(group)));
  if (!tree) return;
  tree->SetMargin(0);
  tree->SetVerticalAlignment(kAlignFillInside);
  tree->SetHorizontalAlignment(kAlignFill);
  tree->SetMargin(1);
  tree->owner = ownerDropDown;
  listTree = tree;
  SetContentGroup(group);
  if (ownerDropDown) ownerDropDown->OnPopupContentCreated(group);
}

void CGenericDropDownDlg::CreateChildren(bool runHook) {
  CToolkitDialog::CreateChildren(runHook);
  // A provisional size; PlacePopup fits the window to the rows when the popup opens.
  PlaceOnMonitor(kInitialWidth, kInitialHeight, true);
  LayoutContent();
}

void CGenericDropDownDlg::OnResize(int, int) {
  LayoutContent();
  Invalidate(true, false);
}

void CGenericDropDownDlg::LayoutContent() {
  // A resize can arrive while there is no window to lay out. Past this point redraw is off during
  // the layout and must be turned on again before returning.
  if (!GetDialogWindow()) return;
  SetRedraw(false);
  const CRect client = GetClientSize();
  Layout(&client, kLayoutOverlay, 0, nullptr, {}, false);
  SetRedraw(true);
}

bool CGenericDropDownDlg::OnKeyDown(std::uint32_t key) {
  if (key != pf::VK_RETURN && key != pf::VK_ESCAPE) return false;
  if (ownerDropDown) ownerDropDown->ShowPopup(false);
  return true;
}

void CGenericDropDownDlg::OnActiveChanged(bool active) {
  if (active || keepOpen || !ownerDropDown) return;
  // Read before ShowPopup, which marks the drop-down closed whatever happens.
  const bool wasClosed = ownerDropDown->IsClosed();
  ownerDropDown->ShowPopup(false);
  if (wasClosed) return;
  // A press on the drop-down's own button takes the active state from the popup and closes it; the
  // click that follows would open it again. The flag makes OnClick swallow that one click.
  if (ownerDropDown->GetHoverFlag()) ownerDropDown->suppressNextOpen = true;
}

// ---- arrow button ----

void CDropDownPartButton::OnLButtonDown(const CPoint& point) {
  // Presses go to the button first, for its own state, and then to the target. Wheel, click and
  // key events below go to the target alone, so `_target` must be valid whenever input arrives.
  CPushButton::OnLButtonDown(point);
  _target->OnLButtonDown(point);
}

void CDropDownPartButton::OnLButtonUp(const CPoint& point) {
  CPushButton::OnLButtonUp(point);
  _target->OnLButtonUp(point);
}

void CDropDownPartButton::OnMouseWheel(const CPoint& point, int notches) { _target->OnMouseWheel(point, notches); }
void CDropDownPartButton::OnClick(const CPoint& point) { _target->OnClick(point); }
bool CDropDownPartButton::OnKeyDown(std::uint32_t key) { return _target->OnKeyDown(key); }
bool CDropDownPartButton::OnKeyUp(std::uint32_t key) { return _target->OnKeyUp(key); }

// CGenericDropDown passes `this` from its initialiser list, so `dropDown` is still under
// construction here and may be stored but not called.
CMenuButton::CMenuButton(CGenericControl* parent, const wchar_t* text, CGenericDropDown* dropDown)
    : CDropDownPartButton(parent, text, dropDown), _dropDown(dropDown) {
  SetButtonStyle(kButtonStyleShaped);
  SetShapeType(6);
}

void CMenuButton::Paint(ControlDraw& draw) {
  draw.BeginDoubleBuffer();
  CRect rect = GetClientRect();
  draw.FillRect(rect, GetBackgroundColor(draw));
  const int inset = _dropDown->GetInset();
  SetInset(inset);
  if (GetButtonStyle() == kButtonStyleShaped) {
    // The face reaches left under the text area so that the two read as one shape; the
    // divider is the line between them.
    rect = Shrink(rect, inset);
    // With a client width of 20 and an inset of 2 the face runs from -2 to 16, and the divider at
    // 2/18 of its width falls on 0, the button's left edge. CSelectionButton::Paint puts its
    // divider on the same seam from the other side.
    rect.left -= 2 * inset;
    rect.right -= inset;
    const int width = rect.right - rect.left;
    const std::array<float, 1> divider{width > 0 ? static_cast<float>(inset) / static_cast<float>(width) : 0.0f};
    PaintFace(draw, rect, IsEnabled(), divider);
    // Brings the content back to the visible part, since the face began left of the button.
    rect.left += inset;
    SetImageId(kArrowImage);
    SetDisabledImageId(kDisabledArrowImage);
  } else {
    PaintFace(draw, rect, IsEnabled(), {});
  }
  // Without the theme's arrow image the glyph stands in, so the button never shows blank.
  const std::int64_t image = IsEnabled() ? GetImageId() : GetDisabledImageId();
  if (HasImageResource(image)) {
    PaintContent(draw, rect);
  } else {
    DrawArrowGlyph(draw, rect, IsEnabled());
  }
  draw.EndDoubleBuffer();
}

// ---- drop-down ----

CGenericDropDown::CGenericDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog)
    : CGenericContainer(parent, L""),
      _menuButton(new CMenuButton(parent, L"", this)),
      _ownerDialog(ownerDialog ? ownerDialog : (parent ? parent->GetDialog() : nullptr)) {
  // As with the caption below, a part the parent refuses is deleted and its pointer nulled, so the
  // other methods test for it.
  if (!parent || !parent->Add(_menuButton)) {
    delete _menuButton;
    _menuButton = nullptr;
  }
  if (captionText && *captionText && parent) {
    _captionLabel = new CFilterLabel(parent, captionText);
    // The label takes no room of its own; SetRect gives it _captionWidth.
    _captionLabel->SetWidth(0);
    _captionLabel->SetHeight(0);
    if (!parent->Add(_captionLabel)) {
      delete _captionLabel;
      _captionLabel = nullptr;
    }
  }
}

CGenericDropDown::~CGenericDropDown() {
  if (!CToolkitDialog::IsLiveDialog(_ownerDialog)) {
    // With the owner dialog gone, ShowPopup(false) would call into it. The window is hidden
    // directly instead, and _closing keeps a ShowPopup(false) set off by the hiding away from the
    // dialog too.
    _closing = true;
    if (_popup.GetDialogWindow()) pf::showWindow(_popup.GetDialogWindow(), pf::SW_HIDE);
  } else if (!_closed) {
    ShowPopup(false);
  }
  // The window may already have been destroyed along with its owner, so the handle is checked
  // before it is used.
  if (const pf::WindowHandle window = _popup.GetDialogWindow(); window && pf::isWindow(window)) {
    pf::destroyWindow(window);
  }
}

void CGenericDropDown::SetRect(const CRect& rect) {
  CRect own = rect;
  if (_captionLabel && !_captionLabel->GetText().empty()) {
    _captionLabel->SetRect({rect.left, rect.top, rect.left + _captionWidth, rect.bottom});
    // With a rectangle from 0 to 200, 20 high, and a caption of 60, the label gets 0 to 60 and the
    // drop-down 60 to 200. The square arrow button then takes 180 to 200 and GetTextRect returns
    // 60 to 180.
    own.left += _captionWidth;
  } else if (_captionLabel) {
    _captionLabel->Show(false);
  }
  CGenericContainer::SetRect(own);
  const CRect stored = CopyRect();
  if (_menuButton) {
    _menuButton->CPushButton::SetRect(
        {stored.right - (stored.bottom - stored.top), stored.top, stored.right, stored.bottom});
  }
}

void CGenericDropDown::SetCaptionWidth(std::int32_t width) {
  // The caption's part of the stored rectangle is given back before the new width applies.
  CRect whole = CopyRect();
  // Going from 60 to 80 with 60 to 200 stored, the left edge first returns to 0 and SetRect then
  // moves it to 80. Without this step the control would shrink at each call.
  if (_captionLabel && !_captionLabel->GetText().empty()) whole.left -= _captionWidth;
  _captionWidth = width;
  SetRect(whole);
}

CRect CGenericDropDown::GetTextRect() const {
  CRect rect = CopyRect();
  rect.right -= rect.bottom - rect.top;
  return rect;
}

void CGenericDropDown::CreateChildren(bool runHook) {
  CGenericContainer::CreateChildren(runHook);
  // The popup is built once; later calls only refresh the list.
  if (!_popupCreated) {
    _popupCreated = true;
    // Must come before CreateModeless: BuildContents copies the owner into the list and tells it
    // that the content exists.
    _popup.ownerDropDown = this;
    if (_ownerDialog) _popup.SetValueProvider(_ownerDialog->GetValueProvider());
    _popup.CreateModeless(_ownerDialog, L"", false);
    if (_popup.listTree) _popup.listTree->owner = this;
  }
  UpdateList();
}

void CGenericDropDown::OnWindowCreated() {
  CGenericContainer::OnWindowCreated();
  if (_menuButton) _menuButton->OnWindowCreated();
  if (_captionLabel) _captionLabel->OnWindowCreated();
}

void CGenericDropDown::Show(bool show) {
  CGenericContainer::Show(show);
  if (_menuButton) _menuButton->Show(show);
  if (_captionLabel) _captionLabel->Show(show);
}

void CGenericDropDown::Enable(bool enable) {
  CGenericContainer::Enable(enable);
  if (_menuButton) _menuButton->Enable(enable);
  if (_captionLabel) _captionLabel->Enable(enable);
}

bool CGenericDropDown::GetHoverFlag() const { return _menuButton && _menuButton->GetHoverFlag(); }

void CGenericDropDown::MoveListSelection(std::int32_t direction) {
  // This does not depend on the popup being open, so wheel and arrow keys change the choice of a
  // closed drop-down too.
  if (CGenericDropDownTreeControl* list = GetList()) list->MoveSelection(direction, true, false);
}

void CGenericDropDown::OnMouseWheel(const CPoint&, int notches) {
  if (notches == 0) return;
  // Zero is already excluded, so below 1 means negative: -1 moves to the next row, 1 to the
  // previous.
  MoveListSelection(notches < 1 ? kMoveNext : kMovePrevious);
}

void CGenericDropDown::OnClick(const CPoint&) {
  if (suppressNextOpen) {
    suppressNextOpen = false;
    return;
  }
  ShowPopup(true);
}

bool CGenericDropDown::OnKeyDown(std::uint32_t key) {
  // When closed, Return and Escape fall through to the default and are reported as unhandled,
  // leaving them to the caller.
  if (!_closed && (key == pf::VK_RETURN || key == pf::VK_ESCAPE)) {
    ShowPopup(false);
    return true;
  }
  switch (key) {
    case pf::VK_END: MoveListSelection(kMoveLast); return true;
    case pf::VK_HOME: MoveListSelection(kMoveFirst); return true;
    case pf::VK_UP: MoveListSelection(kMovePrevious); return true;
    case pf::VK_DOWN: MoveListSelection(kMoveNext); return true;
    default: return false;
  }
}

bool CGenericDropDown::OnKeyUp(std::uint32_t) {
  // A key release ends a pending suppression, so that it does not swallow a later, unrelated
  // click.
  suppressNextOpen = false;
  return false;
}

void CGenericDropDown::ShowPopup(bool show) {
  const pf::WindowHandle window = _popup.GetDialogWindow();
  if (show) {
    // Placed before it is shown, so the window appears at its final position and size. On a popup
    // already open, as during type-ahead, this fits it to the changed rows without moving the
    // focus.
    PlacePopup(true, true);
    if (_closed && window) {
      pf::showWindow(window, pf::SW_SHOW);
      if (_popup.listTree) _popup.listTree->SetFocus();
    }
    _popup.Invalidate(true, false);
    if (_ownerDialog) _ownerDialog->SetPopupDialog(&_popup);
  } else if (!_closed && !_closing) {
    _closing = true;
    if (window) pf::showWindow(window, pf::SW_HIDE);
    _closing = false;
    if (_ownerDialog) _ownerDialog->SetPopupDialog(nullptr);
  }
  _closed = !show;
}

void CGenericDropDown::PlacePopup(bool reposition, bool alignLeft) {
  CGenericDropDownTreeControl* list = _popup.listTree;
  const pf::WindowHandle window = _popup.GetDialogWindow();
  if (!list || !window) return;
  PopupPlacementInput in;
  in.anchor = GetScreenRect();
  // The work area is that of the monitor showing the owner dialog, or the popup's own when there
  // is no owner.
  const pf::WindowHandle ownerWindow = _ownerDialog ? _ownerDialog->GetDialogWindow() : window;
  in.workArea = ToCRect(pf::monitorInfo(pf::monitorFromWindow(ownerWindow, pf::MonitorFallback::nearest)).workArea);
  in.current = ToCRect(pf::getWindowRect(window));
  in.popupWidth = _popupWidth;
  in.popupMaxHeight = _popupMaxHeight;
  in.hExtra = 2 * list->GetMargin() + list->GetLeftMargin() + list->GetRightMargin();
  in.vExtra = 2 * list->GetMargin() + list->GetTopMargin() + list->GetBottomMargin();
  const PopupRoom room = ComputePopupRoom(in);

  // The list is laid out at the popup's width (logical units), and again narrower by the
  // scroll bar when its rows do not fit the height.
  const auto layoutAt = [&](int pixels) {
    const CRect r = list->CopyRect();
    list->SetRect({r.left, r.top, r.left + DeviceToLogicalX(std::max(pixels, 0)), r.bottom});
    list->Relayout();
    // Adding 0.5 rounds to the nearest pixel: 101 logical units at a factor of 1.5 are 151.5 and
    // become 152.
    return static_cast<int>(list->GetContentHeight() * DpiScaleY + 0.5);
  };
  // The popup always builds its list to fit the width, so the list is exactly width0 wide.
  int contentHeight = layoutAt(room.width0);
  // Only the list gets narrower; the window keeps the full width0, and the difference is left for
  // the scroll bar.
  if (contentHeight > room.heightAvail) contentHeight = layoutAt(room.width0 - kScrollBarAllowance);
  const int width = room.width0;
  const CRect placed = PlacePopupRect(in, room, width, contentHeight, reposition, alignLeft);
  list->SetRedrawAllowed(false);
  // Moving the popup must not activate it, since changes of the active state open the way to
  // closing it in OnActiveChanged.
  pf::setWindowPos(window, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                   pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
  list->SetRedrawAllowed(true);
}

// ---- combo ----

CSelectionButton::CSelectionButton(CGenericControl* parent, const wchar_t* text, CComboDropDown* combo)
    : CDropDownPartButton(parent, text, combo) {
  SetTextFormat(0);
}

void CSelectionButton::Paint(ControlDraw& draw) {
  draw.BeginDoubleBuffer();
  CRect rect = GetClientRect();
  draw.FillRect(rect, GetBackgroundColor(draw));
  const int inset = GetInset();
  rect = Shrink(rect, inset);
  std::array<float, 1> divider{};
  std::span<const float> dividers;
  const bool shaped = GetButtonStyle() == kButtonStyleShaped;
  if (shaped) {
    // The face reaches right under the arrow button: one shape with it.
    rect.left += inset;
    // With a client width of 120 and an inset of 2 the face runs from 4 to 122, and the divider at
    // 1 - 2/118 falls on 120, the edge shared with the arrow button. It is drawn only while this
    // part is hovered; otherwise the span stays empty.
    rect.right += 2 * inset;
    const int width = rect.right - rect.left;
    if (IsHovered() && width > 0) {
      divider[0] = 1.0f - static_cast<float>(inset) / static_cast<float>(width);
      dividers = divider;
    }
  }
  PaintFace(draw, rect, IsEnabled(), dividers);
  if (shaped) rect.right -= inset;
  // Moves the content down one pixel without changing its height; the face is already painted and
  // stays.
  rect.top += 1;
  rect.bottom += 1;
  PaintContent(draw, rect);
  draw.EndDoubleBuffer();
}

CComboDropDown::CComboDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog)
    : CGenericDropDown(parent, captionText, ownerDialog), _selectionButton(new CSelectionButton(parent, L"", this)) {
  if (!parent || !parent->Add(_selectionButton)) {
    delete _selectionButton;
    _selectionButton = nullptr;
  }
}

void CComboDropDown::SetRect(const CRect& rect) {
  // The base stores the rectangle first, since GetTextRect is derived from it. Sharing the inset
  // makes the two halves of the face meet.
  CGenericDropDown::SetRect(rect);
  if (!_selectionButton) return;
  _selectionButton->SetInset(GetInset());
  _selectionButton->CPushButton::SetRect(GetTextRect());
}

void CComboDropDown::OnWindowCreated() {
  CGenericDropDown::OnWindowCreated();
  if (_selectionButton) _selectionButton->OnWindowCreated();
}

void CComboDropDown::Show(bool show) {
  CGenericDropDown::Show(show);
  if (_selectionButton) _selectionButton->Show(show);
}

void CComboDropDown::Enable(bool enable) {
  CGenericDropDown::Enable(enable);
  if (_selectionButton) _selectionButton->Enable(enable);
}

bool CComboDropDown::GetHoverFlag() const {
  // Either part counts, so a press on the face of an open combo also closes it without the click
  // opening it again.
  return CGenericDropDown::GetHoverFlag() || (_selectionButton && _selectionButton->GetHoverFlag());
}

void CComboDropDown::SetFocus() {
  if (_selectionButton) _selectionButton->SetFocus();
}

void CComboDropDown::OnItemChosen(TreeItem*, bool) {
  if (!_selectionButton) return;
  // The arguments are ignored and the list is asked instead. Without a list or a selection the
  // placeholder is shown, so clearing the selection resets the face. The two spaces indent the
  // text.
  const TreeItem* selected = GetList() ? GetList()->GetSelection() : nullptr;
  _selectionButton->SetText((L"  " + (selected ? selected->GetText() : _selectionButton->GetPlaceholder())).c_str());
  _selectionButton->Invalidate(true, false);
}
