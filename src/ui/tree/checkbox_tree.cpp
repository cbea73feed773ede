// Copyright Quorvane. All rights reserved.
#include "ui/tree/checkbox_tree.h"

namespace {

// The children's common state, mixed when they differ or one of them is mixed.
std::int32_t CommonChildState(const TreeItem& parent) {
  // The parent must have at least one child; OnBoxValueChanged ensures this by passing only
  // ancestors of an existing item. The loop starts at 0 again so that a mixed first child is
  // caught too.
  std::int32_t common = parent.GetChild(0)->GetCheckState();
  for (std::int32_t i = 0; i < parent.GetChildCount(); ++i) {
    const std::int32_t state = parent.GetChild(i)->GetCheckState();
    if (state == kMixed || state != common) return kMixed;
  }
  return common;
}

}  // namespace

// The box works on the item's own state through a reference, so the item must outlive the box.
CTreeFilterCheckbox::CTreeFilterCheckbox(CCheckboxTreeControl& tree, TreeItem& item)
    : CFilterCheckbox(&tree, L"", &item.CheckStateRef()), _tree(tree), _item(item) {}

void CTreeFilterCheckbox::NotifyChanged() {
  CFilterCheckbox::NotifyChanged();
  _tree.OnBoxValueChanged(_item);
}

CCheckboxTreeControl::CCheckboxTreeControl(CGenericControl* parent, const wchar_t* text)
    : CTreeControl(parent, text, true) {}

CCheckboxTreeControl::~CCheckboxTreeControl() {
  // Boxes refer to the tree, so they go while it is still whole.
  _boxes.clear();
  _retired.clear();
}

void CCheckboxTreeControl::OnRowsRebuilt() {
  // The box handling the event may be among those replaced. Destroying it here would leave its
  // handler running on a dead object, so the boxes are parked instead.
  if (_inBoxEvent) {
    for (auto& box : _boxes) _retired.push_back(std::move(box));
  }
  _boxes.clear();
  // One box per row in the same order: PositionBoxes pairs them by index.
  for (const TreeRow& row : GetRows()) _boxes.push_back(std::make_unique<CTreeFilterCheckbox>(*this, *row.item));
  PositionBoxes();
}

const std::vector<std::unique_ptr<CTreeFilterCheckbox>>& CCheckboxTreeControl::GetBoxes() {
  RebuildRows();
  // Needed even without a rebuild, since scrolling moves the boxes too.
  PositionBoxes();
  return _boxes;
}

void CCheckboxTreeControl::PositionBoxes() {
  const CRect client = GetClientRect();
  const CPoint scroll = GetScrollPosition();
  const std::vector<TreeRow>& rows = GetRows();
  for (std::size_t i = 0; i < _boxes.size() && i < rows.size(); ++i) {
    const TreeRow& row = rows[i];
    const std::int32_t size = CFilterCheckbox::kHeight;
    // Just after the expander column, centred in the row's text line.
    const std::int32_t x = client.left + row.depth * kIndent + kIndent - scroll.x;
    const std::int32_t y = client.top + row.top + (kLineHeight - size) / 2 - scroll.y;
    _boxes[i]->SetRect({x, y, x + size, y + size});
  }
}

void CCheckboxTreeControl::DrawContent(ControlDraw& draw, std::int32_t scrollX, std::int32_t scrollY,
                                       std::int32_t width, std::int32_t height) {
  CTreeControl::DrawContent(draw, scrollX, scrollY, width, height);
  // Boxes are painted after the rows to lie on top, and those wholly outside the client area are
  // skipped.
  PositionBoxes();
  const CRect client = GetClientRect();
  for (const auto& box : _boxes) {
    const CRect& r = box->GetRectRef();
    if (r.bottom > client.top && r.top < client.bottom) box->Paint(draw);
  }
}

bool CCheckboxTreeControl::OfferToBox(const CPoint& point, BoxEvent event) {
  // Frees boxes parked during an earlier event.
  _retired.clear();
  for (const auto& box : GetBoxes()) {
    if (!ContainsEdgesIncluded(box->GetRectRef(), point)) continue;
    _inBoxEvent = true;
    ((*box).*event)(point);
    _inBoxEvent = false;
    // Leaves the loop at once, because the event may have rebuilt `_boxes` and invalidated its
    // iterator.
    return true;
  }
  return false;
}

void CCheckboxTreeControl::OnContentLButtonDown(const CPoint& point, const CPoint&) {
  OfferToBox(point, &CGenericControl::OnLButtonDown);
}

void CCheckboxTreeControl::OnContentLButtonUp(const CPoint& point, const CPoint& content) {
  // The tree sees the event only when no box took it, so a click on a box does not also act on the
  // row.
  if (!OfferToBox(point, &CGenericControl::OnLButtonUp)) CTreeControl::OnContentLButtonUp(point, content);
}

void CCheckboxTreeControl::OnContentMouseMove(const CPoint& point, const CPoint& content) {
  if (!OfferToBox(point, &CGenericControl::OnMouseMove)) CTreeControl::OnContentMouseMove(point, content);
}

void CCheckboxTreeControl::OnContentDblClk(const CPoint& point, const CPoint& content) {
  if (!OfferToBox(point, &CGenericControl::OnDoubleClick)) CTreeControl::OnContentDblClk(point, content);
}

void CCheckboxTreeControl::OnBoxValueChanged(TreeItem& item) {
  const std::int32_t state = item.GetCheckState();
  for (std::int32_t i = 0; i < item.GetChildCount(); ++i) item.GetChild(i)->SetCheckState(state);
  // Goes from the bottom up, so each ancestor reads children that are already updated. One checked
  // and one unchecked child make their parent mixed, and then every ancestor above it below the
  // root.
  for (TreeItem* up = item.GetParent(); up && up != &GetRoot(); up = up->GetParent()) {
    up->SetCheckState(CommonChildState(*up));
  }
  Invalidate(true, false);
  OnCheckChanged();
}
