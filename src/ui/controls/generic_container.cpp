// Copyright Quorvane. All rights reserved.
// The container: state changes passed down to the children, and the one layout operation.
#include "ui/controls/generic_container.h"

#include <algorithm>

#include "ui/controls/blank_control.h"
#include "ui/controls/generic_dialog.h"

namespace {

// A child's extent across the stacking direction (or along both axes in an overlay) by
// its alignment code. `start` and `end` bound the working rectangle on that axis.
struct Extent {
  int start;
  int end;
};

// With start 0, end 100, margin 2, startMargin 3, endMargin 5 and size 20: fill gives 2 to 98,
// start 5 to 25, end 73 to 93, centre 40 to 60 and fill inside 5 to 93. The two fill codes ignore
// the size, and centring ignores the margins.
Extent alignedExtent(int code, int start, int end, int margin, int startMargin, int endMargin, int size) {
  switch (code) {
    case kAlignFill:
      return {start + margin, end - margin};
    case kAlignStart:
      return {start + margin + startMargin, start + margin + startMargin + size};
    case kAlignEnd:
      return {end - margin - endMargin - size, end - margin - endMargin};
    case kAlignCentre: {
      // A child larger than the range hangs over on both sides: size 20 in 0 to 10 starts at -5.
      const int left = start + (end - start - size) / 2;
      return {left, left + size};
    }
    case kAlignFillInside:
      return {start + margin + startMargin, end - margin - endMargin};
    default:
      return {start, end};
  }
}

bool stacksVertically(int type) { return type == kLayoutTopToBottom || type == kLayoutBottomToTop; }
bool stacksHorizontally(int type) { return type == kLayoutLeftToRight || type == kLayoutRightToLeft; }

// Whether the child takes no part in this layout.
bool leftOut(const CGenericControl& child, int type, std::span<CGenericControl* const> skip) {
  if (std::find(skip.begin(), skip.end(), &child) != skip.end()) return true;
  if (child.IsLayoutHeld()) return true;
  // The left-out code counts only on an axis where alignment is used. A row ignores it
  // horizontally and a column vertically, while in an overlay either one excludes the child.
  if (child.GetHorizontalAlignment() == kAlignLeftOut && !stacksHorizontally(type)) return true;
  if (child.GetVerticalAlignment() == kAlignLeftOut && !stacksVertically(type)) return true;
  return false;
}

}  // namespace

CGenericContainer::CGenericContainer(CGenericControl* parent, const wchar_t* text)
    : CGenericControl(parent, text) {}

void CGenericContainer::ReleaseLayoutHold(bool reapply) {
  CGenericControl::ReleaseLayoutHold(reapply);
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->ReleaseLayoutHold(reapply);
}

void CGenericContainer::CreateChildren(bool runHook) {
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->CreateChildren(runHook);
  // A style of 0 or less is not passed down, so the children then keep their own.
  if (GetChildStyle() > 0) {
    for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->SetChildStyle(GetChildStyle());
  }
  // The container follows all its children in the dialog's table.
  if (CGenericDialog* dialog = GetDialog(); dialog && dialog != this) {
    // Removing first keeps a single entry when the container is already in the table.
    dialog->RemoveFromControlTable(this);
    dialog->AddToControlTable(this);
  }
}

void CGenericContainer::OnWindowCreated() {
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->OnWindowCreated();
}

void CGenericContainer::RerunCreationHook() {
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->RerunCreationHook();
}

void CGenericContainer::OnTreeNotify(bool flag) {
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->OnTreeNotify(flag);
}

void CGenericContainer::Show(bool show) {
  CGenericControl::Show(show);
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Show(show);
}

void CGenericContainer::Reshow() {
  if (!IsVisible()) return;
  // Calls the base's Show, because the container's own would also show children that were hidden
  // separately. Each child decides by its own Reshow, and a hidden container returns above,
  // leaving its whole subtree untouched.
  CGenericControl::Show(true);
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Reshow();
}

void CGenericContainer::Enable(bool enable) {
  CGenericControl::Enable(enable);
  // Overwrites the children's own states: enabling the container also enables a child that was
  // disabled separately.
  EnableChildren(enable);
}

void CGenericContainer::EnableChildren(bool enable) {
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Enable(enable);
}

void CGenericContainer::SetRedraw(bool redraw) {
  CGenericControl::SetRedraw(redraw);
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->SetRedraw(redraw);
}

void CGenericContainer::Invalidate(bool update, bool erase) {
  CGenericControl::Invalidate(update, erase);
  // The erase request stays with the container's own call; the children are told to repaint
  // without it.
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Invalidate(update, false);
}

void CGenericContainer::Layout(const CRect* rect, int type, int spacing, CRect* bounds,
                               std::span<CGenericControl* const> skip, bool reverse) {
  // Starts inside out so that the first child placed sets all four edges. If no child takes part
  // it stays that way, with left greater than right. Passing bounds only measures: no child is
  // moved.
  if (bounds) *bounds = {32767, 32767, -32767, -32767};
  const CRect area = rect ? *rect : GetClientSize();
  std::vector<CGenericControl*> order;
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) order.push_back(c);
  const bool fromLast = type == kLayoutBottomToTop || type == kLayoutRightToLeft;
  // Stacking from the far edge begins with the last child, so A, B, C still read in that order
  // from top to bottom or left to right. The reverse flag flips the order for each type.
  if (fromLast != reverse) std::reverse(order.begin(), order.end());

  // Distance used up from the starting edge. Heights 20 and 30 with spacing 4 in a column from 0
  // give 0 to 20 and 24 to 54; from the bottom at 100 they give 80 to 100 and 46 to 76.
  int offset = 0;
  for (CGenericControl* child : order) {
    // Skipped before the offset grows, so a left-out child leaves no gap and no extra spacing.
    if (leftOut(*child, type, skip)) continue;
    const int margin = child->GetMargin();
    const int width = child->GetLayoutWidth();
    const int height = child->GetLayoutHeight();
    Extent x{};
    Extent y{};
    if (type == kLayoutLeftToRight) {
      x = {area.left + offset, area.left + offset + width};
    } else if (type == kLayoutRightToLeft) {
      x = {area.right - offset - width, area.right - offset};
    } else {
      x = alignedExtent(child->GetHorizontalAlignment(), area.left, area.right, margin, child->GetLeftMargin(),
                        child->GetRightMargin(), width);
    }
    if (type == kLayoutTopToBottom) {
      y = {area.top + offset, area.top + offset + height};
    } else if (type == kLayoutBottomToTop) {
      y = {area.bottom - offset - height, area.bottom - offset};
    } else {
      y = alignedExtent(child->GetVerticalAlignment(), area.top, area.bottom, margin, child->GetTopMargin(),
                        child->GetBottomMargin(), height);
    }
    // Advanced only after the child's own position is computed. An overlay changes neither way, so
    // its children share the same area.
    if (stacksVertically(type)) offset += spacing + height;
    if (stacksHorizontally(type)) offset += spacing + width;

    const CRect placed{x.start, y.start, x.end, y.end};
    if (bounds) {
      *bounds = {std::min(bounds->left, placed.left), std::min(bounds->top, placed.top),
                 std::max(bounds->right, placed.right), std::max(bounds->bottom, placed.bottom)};
    } else {
      child->SetRect(placed);
    }
  }
}

CGenericControl* CGenericContainer::AddSpacer(int size) {
  CGenericControl* spacer = Add(new CBlankControl(this));
  if (!spacer) return nullptr;
  // Set on both axes, so the spacer takes the same room in a row as in a column.
  spacer->SetWidth(size);
  spacer->SetHeight(size);
  return spacer;
}
