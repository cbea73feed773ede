// Copyright Quorvane. All rights reserved.
// The dialog's button bar and its layout, and the parameter groups a dialog's contents are
// built from.
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/groups/param_group.h"

namespace {

// The strip at the bottom of the client area that the bar's buttons take by default, and
// how far in from the sides a horizontal bar starts.
constexpr int kBarStripHeight = 43;
constexpr int kBarSideInset = 20;
constexpr int kBarSpacing = 5;

}  // namespace

// The bar is itself a parameter group, and it becomes _contentGroup. Groups added later therefore
// go inside it, and a second call nests a new bar in the first. When Add returns null,
// _contentGroup stays as it was.
void CToolkitDialog::CreateButtonBar() {
  CGenericControl& parent = _contentGroup ? *_contentGroup : *this;
  auto* bar = static_cast<CFilterParamGroup*>(parent.Add(new CFilterParamGroup(&parent, L"")));
  if (!bar) return;
  _contentGroup = bar;
  bar->SetLayoutType(kLayoutOverlay);
  bar->SetHorizontalAlignment(kAlignFillInside);
  bar->SetVerticalAlignment(kAlignFillInside);
  bar->SetCaptionStyle(kCaptionOutline);
  bar->SetUnderline(false);
  bar->SetMargin(0);
  bar->SetLeftMargin(0);
  bar->SetTopMargin(0);
  bar->SetRightMargin(0);
  bar->SetBottomMargin(0);
}

CGenericContainer* CToolkitDialog::GetButtonBar() const { return dynamic_cast<CGenericContainer*>(_contentGroup); }

// Two passes share one area from opposite ends: _barButtons from the right (or top),
// _extraBarButtons from the left (or bottom). A given rect is used as it stands, without the side
// inset.
void CToolkitDialog::LayoutButtonBar(const CRect* rect, bool vertical) {
  CGenericContainer* bar = GetButtonBar();
  if (!bar) return;
  CRect area{};
  if (rect) {
    area = *rect;
  } else {
    // A client area of 400 x 300 gives a horizontal bar the strip 20, 257 to 380, 300.
    area = GetClientSize();
    area.top = area.bottom - kBarStripHeight;
    if (!vertical) {
      area.left += kBarSideInset;
      area.right -= kBarSideInset;
    }
  }
  bar->Layout(&area, vertical ? kLayoutTopToBottom : kLayoutRightToLeft, kBarSpacing, nullptr, _barButtons,
              !vertical && ReverseButtonBar());
  bar->Layout(&area, vertical ? kLayoutBottomToTop : kLayoutLeftToRight, kBarSpacing, nullptr, _extraBarButtons,
              false);
}

void CToolkitDialog::ApplyLayout(int type, int spacing, const CRect* barInsets, bool vertical) {
  // Stored by value, so that RelayoutContents can repeat the call after the caller's insets are
  // gone.
  _appliedLayout = AppliedLayout{type, spacing, barInsets ? std::optional<CRect>(*barInsets) : std::nullopt, vertical};
  // The hold spans only the contents' layout; LayoutButtonBar places these buttons afterwards.
  for (CGenericControl* button : _barButtons) button->SetLayoutHold(true);
  Layout(nullptr, type, spacing, nullptr, {}, false);
  for (CGenericControl* button : _barButtons) button->ReleaseLayoutHold(false);
  if (!barInsets) {
    LayoutButtonBar(nullptr, vertical);
    return;
  }
  CGenericContainer* bar = GetButtonBar();
  if (!bar) return;
  const auto* group = dynamic_cast<const CFilterParamGroup*>(bar);
  const int header = group ? group->GetHeaderHeight() : 0;
  const CRect r = bar->CopyRect();
  // Insets are added on all four sides, so negative right and bottom values shrink the area: right
  // edge 400 with -10 gives 390.
  const CRect area{r.left + barInsets->left, r.top + header + barInsets->top, r.right + barInsets->right,
                   r.bottom + barInsets->bottom};
  LayoutButtonBar(&area, vertical);
}

bool CToolkitDialog::RelayoutContents() {
  if (!_appliedLayout) return false;
  // A copy, because ApplyLayout assigns _appliedLayout while it still reads the insets through the
  // pointer.
  const AppliedLayout layout = *_appliedLayout;
  ApplyLayout(layout.type, layout.spacing, layout.barInsets ? &*layout.barInsets : nullptr, layout.vertical);
  return true;
}

// Leaves _contentGroup unchanged, so successive groups become siblings under the same parent.
CFilterParamGroup* CToolkitDialog::AddParamGroup(const wchar_t* title) {
  CGenericControl& parent = _contentGroup ? *_contentGroup : *this;
  auto* group = static_cast<CFilterParamGroup*>(parent.Add(new CFilterParamGroup(&parent, title)));
  if (!group) return nullptr;
  group->SetHorizontalAlignment(kAlignStart);
  group->SetVerticalAlignment(kAlignStart);
  return group;
}
