// Copyright Quorvane. All rights reserved.
// Rows, layout, painting, mouse, keys, selection and in-place editing of the tree control.
#include "ui/tree/tree_control.h"

#include <algorithm>
#include <array>

#include "platform/window/messages.h"
#include "ui/draw/win_control_dc.h"

namespace {

namespace pf = qv::platform;

// Darkened four times: the selected row stands out clearly from the list background.
ColorWord SelectionColor(ColorWord background) {
  ColorWord c = background;
  for (int i = 0; i < 4; ++i) c = ControlDraw::Darken(c);
  return c;
}

// The hovered row: a third of the way from the background to its darker shade.
ColorWord HoverColor(ColorWord background) {
  return ControlDraw::Mix(ControlDraw::Darken(background), background, 0.3f);
}

}  // namespace

CTreeControlEditBox::CTreeControlEditBox(CGenericControl* parent, CTreeControl& tree)
    : CTextBox(parent, L""), _tree(tree) {}

// Both keys are handled by ending the edit through the tree; a plain Enter returns false like
// every other key, so it is not taken as a commit.
bool CTreeControlEditBox::OnKeyDown(std::uint32_t key) {
  if (key == pf::VK_RETURN && IsCtrlKeyDown()) {
    _tree.EndEdit(false);
    return true;
  }
  if (key == pf::VK_ESCAPE) {
    _tree.EndEdit(true);
    return true;
  }
  return false;
}

// After Ctrl+Enter or Esc this may run again while the box is being hidden. EndEdit has reset
// _editField by then and returns at once, so a cancelled edit is not committed here.
void CTreeControlEditBox::OnFocusChanged(bool focused) {
  if (!focused) _tree.EndEdit(false);
}

CTreeControl::CTreeControl(CGenericControl* parent, const wchar_t* text, bool fitWidth)
    : CScrollableView(parent, text),
      _fitWidth(fitWidth),
      _editBox(std::make_unique<CTreeControlEditBox>(parent, *this)) {
  // Done in the body, when _editField already holds kEditNone: a focus notice caused by hiding the
  // box would then find no edit to end.
  _editBox->Show(false);
}

CTreeControl::~CTreeControl() = default;

// The hover pointer goes too, because the item under the mouse may be moving or going away; the
// next mouse move finds it again. The selection survives, even if its row will no longer be shown.
void CTreeControl::InvalidateRows() {
  _rowsValid = false;
  _hover = nullptr;
}

// Must run while the items still exist, since Holds climbs their parent pointers. An edit inside
// the doomed subtree is cancelled rather than committed, as its target is about to be destroyed.
// Null pointers pass through untouched because Holds returns false for null.
void CTreeControl::ForgetItems(const TreeItem& item) {
  if (item.Holds(_editItem)) {
    EndEdit(true);
    _editItem = nullptr;
  }
  if (item.Holds(_selection)) _selection = nullptr;
  if (item.Holds(_hover)) _hover = nullptr;
  InvalidateRows();
}

void CTreeControl::RebuildRows() {
  if (_rowsValid) return;
  _rows.clear();
  // Pre-order, descending only into expanded items.
  struct Walker {
    std::vector<TreeRow>& rows;
    void walk(const TreeItem& parent, std::int32_t depth) {
      for (std::int32_t i = 0; i < parent.GetChildCount(); ++i) {
        TreeItem* child = parent.GetChild(i);
        rows.push_back({child, depth, 0, 0, 0});
        // A collapsed item still gets its own row; its descendants get none, so RowIndexOf returns
        // -1 for them.
        if (child->IsExpanded()) walk(*child, depth + 1);
      }
    }
  };
  Walker{_rows}.walk(_root, 0);
  // Set before Relayout, which calls back into RebuildRows while the rows are invalid; the other
  // order would recurse without end. OnRowsRebuilt comes last, so an override sees finished
  // positions.
  _rowsValid = true;
  Relayout();
  OnRowsRebuilt();
}

const std::vector<TreeRow>& CTreeControl::GetRows() {
  RebuildRows();
  return _rows;
}

// A renderer decides both dimensions itself. Otherwise the text line counts as kLineHeight
// whatever its measured height, and a subtitle adds its own height plus kTextGap: a subtitle 14
// units tall gives a row of 20 + 14 + 4 = 38.
void CTreeControl::MeasureRow(TreeItem& item, std::int32_t fitWidth, std::int32_t& width, std::int32_t& height) {
  width = 0;
  height = 0;
  if (CTreeItemRenderer* renderer = item.GetRenderer()) {
    renderer->Measure(*this, item, _fitWidth ? fitWidth : -1, width, height);
    return;
  }
  int textHeight = 0;
  WinControlDC::ControlMeasureText(*this, item.GetText(), GetItemFontKind(&item), width, textHeight, false);
  height = kLineHeight;
  if (item.GetSubtitle().empty()) return;
  // When fitting, the subtitle is measured against the width the row has left, so its height can
  // depend on the control's width. This is why a resize has to lay the rows out again.
  int subtitleWidth = _fitWidth ? fitWidth : 0;
  int subtitleHeight = 0;
  WinControlDC::ControlMeasureText(*this, item.GetSubtitle(), kSubtitleFont, subtitleWidth, subtitleHeight,
                                   _fitWidth);
  height = kLineHeight + subtitleHeight + kTextGap;
  width = std::max(width, subtitleWidth);
}

// Stacks the rows from y = 0 without gaps, each bottom being the next top. When fitting, the
// content is exactly as wide as `available`; otherwise it grows to the widest row, indent
// included. At depth 1 without extra indent, text 100 wide needs 20 + 28 + 100 = 148.
void CTreeControl::Layout(std::int32_t available) {
  std::int32_t contentWidth = _fitWidth ? available : 0;
  std::int32_t y = 0;
  for (TreeRow& row : _rows) {
    row.extraIndent = GetExtraIndent(row.item);
    row.top = y;
    // The text starts 28 units in: the expander column, its gap and a margin as wide again.
    const std::int32_t x = row.depth * kIndent + row.extraIndent + kIndent + 2 * kTextGap;
    std::int32_t width = 0, height = 0;
    MeasureRow(*row.item, available - x, width, height);
    if (!_fitWidth) contentWidth = std::max(contentWidth, x + width);
    y += height;
    row.bottom = y;
  }
  _contentWidth = contentWidth;
  _contentHeight = y;
  SetContentSize(contentWidth, y);
}

void CTreeControl::Relayout() {
  if (!_rowsValid) {
    // RebuildRows comes back here with _rowsValid set, so the layout is done by that nested call
    // and must not be repeated.
    RebuildRows();  // lays out once the rows are there
    return;
  }
  const CRect client = GetClientRect();
  Layout(client.Width());
  // A vertical bar will show: fit the rows into what it leaves.
  if (_fitWidth && client.Height() < _contentHeight) Layout(client.Width() - kBarWidth);
}

void CTreeControl::SetFitWidth(bool fit) {
  _fitWidth = fit;
  if (fit) Relayout();
}

void CTreeControl::SetRect(const CRect& rect) {
  CScrollableView::SetRect(rect);
  // Without fitting, row sizes don't depend on the rectangle. Invalid rows need nothing here
  // either, as their rebuild reads the new client size.
  if (_fitWidth && _rowsValid) Relayout();
}

void CTreeControl::CreateChildren(bool runHook) {
  CScrollableView::CreateChildren(runHook);
  _editBox->CreateChildren(runHook);
}

// The first point is repeated at the end so that the outline closes. In a rectangle from 0,0 to
// 20,20 the centre is 10,10, and the expanded triangle runs through 5,8, 15,8 and 10,13.
void CTreeControl::DrawExpander(ControlDraw& draw, const CRect& rect, bool expanded, ColorWord color) {
  const std::int32_t cx = (rect.left + rect.right) / 2;
  const std::int32_t cy = (rect.top + rect.bottom) / 2;
  const std::array<CPoint, 4> down{CPoint{cx - 5, cy - 2}, CPoint{cx + 5, cy - 2}, CPoint{cx, cy + 3},
                                   CPoint{cx - 5, cy - 2}};
  const std::array<CPoint, 4> right{CPoint{cx - 2, cy - 5}, CPoint{cx - 2, cy + 5}, CPoint{cx + 3, cy},
                                    CPoint{cx - 2, cy - 5}};
  const std::array<CPoint, 4>& points = expanded ? down : right;
  draw.FillPolygon(points, color);
  draw.DrawPolylineGdi(points, color);
}

void CTreeControl::PaintRow(ControlDraw& draw, const TreeRow& row, const CRect& rect, std::int32_t scrollX,
                            std::vector<CTreeItemRenderer*>& begun) {
  TreeItem& item = *row.item;
  const bool selected = &item == _selection;
  const ColorWord bright = draw.GetBrightTextColor();
  const ColorWord disabled = ControlDraw::Darken(0);
  const ColorWord text = IsEnabled() ? (selected ? bright : 0) : disabled;
  // The counterpart of `text`: on an enabled control the two swap when the row is selected, and on
  // a disabled one both are the same shade.
  const ColorWord second = IsEnabled() ? (selected ? 0 : bright) : disabled;
  const ColorWord subtitle = ControlDraw::Lighten(text);
  // At depth 2 with no extra indent, rect.left 0 and scrollX 10, the text starts at 40 + 20 + 4 -
  // 10 = 54. Rectangles are in client coordinates, so the scroll offset is taken off here.
  const std::int32_t x0 = rect.left + row.depth * kIndent + row.extraIndent + kIndent + kTextGap - scrollX;
  const std::int32_t x1 = rect.left + _contentWidth - scrollX - kTextGap;
  if (CTreeItemRenderer* renderer = item.GetRenderer()) {
    // Several rows may share a renderer. It is begun at its first painted row and remembered in
    // `begun`, from which DrawContent ends each one after the last row.
    if (std::find(begun.begin(), begun.end(), renderer) == begun.end()) {
      renderer->BeginPaint();
      begun.push_back(renderer);
    }
    renderer->Paint(*this, item, draw, {x0, rect.top, x1, rect.bottom}, text, second, subtitle);
  } else {
    draw.DrawTextInRect(item.GetText(), GetItemFontKind(&item), {x0, rect.top, x1, rect.top + kLineHeight}, text,
                        kAlignLeft, IsEnabled(), second, false);
    if (!item.GetSubtitle().empty()) {
      draw.DrawTextInRect(item.GetSubtitle(), kSubtitleFont, {x0, rect.top + kLineHeight, x1, rect.bottom},
                          subtitle, kAlignLeft, IsEnabled(), second, true);
    }
  }
  if (item.HasChildren()) {
    // The extra indent is left out, so it shifts the text but not the expander. OnContentLButtonUp
    // tests the same column and must change together with this.
    const std::int32_t left = rect.left + row.depth * kIndent - scrollX;
    DrawExpander(draw, {left, rect.top, left + kIndent, rect.bottom}, item.IsExpanded(), text);
  }
}

void CTreeControl::DrawContent(ControlDraw& draw, std::int32_t scrollX, std::int32_t scrollY, std::int32_t width,
                               std::int32_t height) {
  const CRect client = GetClientRect();
  const std::int32_t left = client.left, top = client.top;
  const ColorWord background = GetBackgroundColor(draw);
  draw.FillRect({left, top, left + width, top + height}, background);
  RebuildRows();
  std::vector<CTreeItemRenderer*> begun;
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    const TreeRow& row = _rows[i];
    if (row.top - scrollY >= height || row.bottom - scrollY < 0) continue;
    const std::int32_t y0 = top + row.top - scrollY, y1 = top + row.bottom - scrollY;
    // The separator lies on the row's top two units and is drawn before the highlight, which
    // covers it on a selected or hovered row. The first row has nothing above it to be separated
    // from.
    if (i != 0 && row.item->HasSeparator()) {
      draw.DrawLine({left, y0}, {left + width, y0}, ControlDraw::Darken(background));
      draw.DrawLine({left, y0 + 1}, {left + width, y0 + 1}, ControlDraw::Lighten(background));
    }
    if (row.item == _selection) {
      draw.FillRect({left, y0, left + width, y1}, SelectionColor(background));
    } else if (row.item == _hover) {
      draw.FillRect({left, y0, left + width, y1}, HoverColor(background));
    }
    PaintRow(draw, row, {left, y0, left + width, y1}, scrollX, begun);
  }
  for (CTreeItemRenderer* renderer : begun) renderer->EndPaint();
}

// Just the y coordinate counts, so a point beside the text still hits its row. Bottoms are
// exclusive: with rows 0 to 20 and 20 to 40, y = 20 belongs to the second.
TreeItem* CTreeControl::ItemAt(const CPoint& content) {
  RebuildRows();
  for (const TreeRow& row : _rows) {
    if (row.top <= content.y && content.y < row.bottom) return row.item;
  }
  return nullptr;
}

std::int32_t CTreeControl::RowIndexOf(const TreeItem* item) {
  if (!item) return -1;
  RebuildRows();
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    if (_rows[i].item == item) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// With `notify` the hook runs even when the item was selected already, whereas the repaint is
// saved in that case. The new selection is stored first, so an override can read it. Whether the
// item is selectable is left to the caller.
void CTreeControl::SetSelection(TreeItem* item, bool notify, bool final) {
  const bool changed = item != _selection;
  _selection = item;
  if (notify) OnSelectionChanged(final);
  if (changed) Invalidate(true, false);
}

void CTreeControl::MoveSelection(std::int32_t direction, bool notify, bool final) {
  RebuildRows();
  if (_rows.empty()) {
    const bool had = _selection != nullptr;
    _selection = nullptr;
    if (notify) OnSelectionChanged(final);
    if (had) Invalidate(true, false);
    return;
  }
  // This is -1 both without a selection and when the selected item sits under a collapsed parent;
  // moving to the previous or next row then starts at row 0.
  const std::int32_t current = RowIndexOf(_selection);
  const std::int32_t last = static_cast<std::int32_t>(_rows.size()) - 1;
  std::int32_t start = 0;
  switch (direction) {
    case kMovePrevious: start = current == -1 ? 0 : current - 1; break;
    case kMoveNext: start = current == -1 ? 0 : current + 1; break;
    case kMoveFirst: start = 0; break;
    default: start = last; break;
  }
  // Moving up from the first row gives -1 and comes back to 0, which is the selected row itself,
  // so nothing changes.
  start = std::clamp(start, 0, last);
  const bool forwards = direction == kMoveNext || direction == kMoveFirst;
  // Unselectable rows are stepped over in the direction of travel: Home goes on downwards from row
  // 0 and End upwards from the last row. If none is found before the edge, the selection stays as
  // it was.
  for (std::int32_t i = start; 0 <= i && i <= last; i += forwards ? 1 : -1) {
    TreeItem* item = _rows[static_cast<std::size_t>(i)].item;
    if (!item->IsSelectable()) continue;
    if (item != _selection) SetSelection(item, notify, final);
    break;
  }
  Invalidate(true, false);
  EnsureVisible(nullptr);
}

void CTreeControl::EnsureVisible(TreeItem* item) {
  if (!item) item = _selection;
  const std::int32_t index = RowIndexOf(item);
  if (index < 0) return;
  const TreeRow& row = _rows[static_cast<std::size_t>(index)];
  const CPoint scroll = GetScrollPosition();
  const std::int32_t visibleHeight = GetViewportSize().y;
  if (row.top < scroll.y) {
    ScrollTo(scroll.x, row.top);
  } else if (row.bottom > scroll.y + visibleHeight) {
    // Brings the bottom edge into view unless that would hide the top of a row taller than the
    // viewport. With a viewport of 100, a row from 180 to 200 scrolls to 100, but one from 180 to
    // 320 scrolls to 180 rather than 220.
    ScrollTo(scroll.x, std::min(row.top, row.bottom - visibleHeight));
  }
  Invalidate(true, false);
}

void CTreeControl::Toggle(TreeItem& item) {
  SetExpansion(item, !item.IsExpanded());
}

// The hook runs while the rows are still invalid, so an override that asks for them gets a list
// built with the new expansion state.
void CTreeControl::SetExpansion(TreeItem& item, bool expanded) {
  item.SetExpanded(expanded);
  InvalidateRows();
  OnExpansionChanged();
  Invalidate(true, false);
}

// A click below the last row clears the selection and notifies with `final` false, while picking
// or unpicking an item notifies with true.
void CTreeControl::OnContentLButtonUp(const CPoint& point, const CPoint& content) {
  TreeItem* item = ItemAt(content);
  if (!item) {
    const bool had = _selection != nullptr;
    _selection = nullptr;
    OnSelectionChanged(false);
    if (had) Invalidate(true, false);
    return;
  }
  // The index can't be -1: ItemAt has just rebuilt the rows and taken the item from one of them.
  const TreeRow& row = _rows[static_cast<std::size_t>(RowIndexOf(item))];
  const std::int32_t expander = row.depth * kIndent;
  // At depth 1 the expander covers x from 20 up to, but not including, 40. Such a click toggles
  // the item through the double-click handler, so OnItemDoubleClicked is called for it as well and
  // the selection is left alone.
  if (item->HasChildren() && expander <= content.x && content.x < expander + kIndent) {
    OnContentDblClk(point, content);
    return;
  }
  if (!item->IsSelectable()) return;
  // Ctrl+click on the selected item deselects it.
  SetSelection(item == _selection && IsCtrlKeyDown() ? nullptr : item, true, true);
}

void CTreeControl::OnContentMouseMove(const CPoint&, const CPoint& content) {
  _hover = ItemAt(content);
  const std::wstring& tip = _hover ? _hover->GetText() : std::wstring();
  if (tip != GetTooltipText()) SetTooltipText(tip.c_str());
}

void CTreeControl::OnContentMouseLeave() { _hover = nullptr; }

void CTreeControl::OnContentDblClk(const CPoint&, const CPoint& content) {
  TreeItem* item = ItemAt(content);
  if (item && item->HasChildren()) Toggle(*item);
  OnItemDoubleClicked();
}

// The sign alone matters: each call scrolls by kWheelStep, or with Shift moves the selection by
// one selectable row, whatever the size of `amount`.
void CTreeControl::OnMouseWheel(const CPoint&, int amount) {
  if (amount == 0) return;
  if (IsShiftKeyDown()) {
    MoveSelection(amount < 0 ? kMoveNext : kMovePrevious, true, false);
    return;
  }
  const CPoint scroll = GetScrollPosition();
  ScrollTo(scroll.x, scroll.y + (amount < 0 ? kWheelStep : -kWheelStep));
  Invalidate(true, false);
}

bool CTreeControl::OnKeyDown(std::uint32_t key) {
  switch (key) {
    case pf::VK_END: MoveSelection(kMoveLast, true, false); return true;
    case pf::VK_HOME: MoveSelection(kMoveFirst, true, false); return true;
    case pf::VK_UP: MoveSelection(kMovePrevious, true, false); return true;
    case pf::VK_DOWN: MoveSelection(kMoveNext, true, false); return true;
    case pf::VK_RIGHT:
    case pf::VK_LEFT:
      // Right expands and Left collapses the selected item, without moving to a child or parent.
      // The keys count as handled even when nothing is selected.
      if (_selection) SetExpansion(*_selection, key == pf::VK_RIGHT);
      return true;
    default: return false;
  }
}

// Refuses when nothing is selected or an edit is already open, so the running edit is never
// replaced. The box is placed from the tree's own rectangle because both share a parent.
bool CTreeControl::BeginEdit(std::int32_t field) {
  if (!_selection || _editField != kEditNone) return false;
  const std::int32_t index = RowIndexOf(_selection);
  if (index < 0) return false;  // a hidden item has no row to place the box on
  const TreeRow& row = _rows[static_cast<std::size_t>(index)];
  _editField = field;
  _editItem = _selection;
  _editBox->SetText((field == kEditSubtitle ? _selection->GetSubtitle() : _selection->GetText()).c_str());
  const CRect r = GetRectRef();
  const CPoint scroll = GetScrollPosition();
  const std::int32_t left =
      std::max(r.left, r.left + row.depth * kIndent + row.extraIndent + kIndent + kTextGap - scroll.x);
  // With the tree's top at 100, a row at 60 and a scroll of 20, the subtitle box starts at 100 +
  // 60 + 20 - 20 = 160. Clamping keeps the start within the tree when the row is scrolled out of
  // view.
  const std::int32_t top =
      std::clamp(r.top + row.top + (field == kEditSubtitle ? kLineHeight : 0) - scroll.y, r.top, r.bottom);
  const std::int32_t height = field == kEditSubtitle ? 3 * kLineHeight : kLineHeight;
  _editBox->SetRect({left, top, r.left + GetViewportSize().x, top + height});
  _editBox->Show(true);
  _editBox->SetFocus();
  return true;
}

void CTreeControl::EndEdit(bool cancel) {
  if (!_editBox->IsVisible() || _editField == kEditNone) return;
  if (!cancel && _editItem) {
    std::array<wchar_t, kMaxEditLength + 1> buffer{};
    _editBox->ReadText(buffer.data(), static_cast<int>(buffer.size()));
    // A copy, not a reference: store overwrites the item's string, and the old text is needed if
    // the edit is refused.
    const std::wstring old = _editField == kEditSubtitle ? _editItem->GetSubtitle() : _editItem->GetText();
    const auto store = [&](const std::wstring& text) {
      if (_editField == kEditSubtitle) {
        _editItem->SetSubtitle(text);
      } else {
        _editItem->SetText(text);
      }
    };
    store(buffer.data());
    // Asked after storing, so an override can inspect the item with its new text. On refusal the
    // old text returns and the function leaves early, with the box still open and the edit still
    // active.
    if (!AcceptEdit(_editField)) {
      store(old);
      return;
    }
    InvalidateRows();
    Invalidate(true, false);
  }
  // Cleared first: hiding the box takes its focus, which would end the edit again.
  _editField = kEditNone;
  _editItem = nullptr;
  _editBox->Show(false);
  SetFocus();
}
