// Copyright Quorvane. All rights reserved.
// The tree control: a tree of text items shown as a scrolling list of rows. Items with
// children carry an expander triangle at the left of their row and show their children
// indented below them while expanded; one item can be selected and one is highlighted
// under the mouse; an item may carry a second line of smaller text (its subtitle), and
// the selected item's text or subtitle can be edited in place in a native edit box.
//
// The scrollable view provides the bars, the scroll position and the content events; the
// tree lays out, paints and handles the mouse and keys in content coordinates. The row
// list is rebuilt lazily: structural and expansion changes only mark it invalid, and the
// next paint, hit test or navigation walks the items again and lays the rows out.
// Geometry is logical: rows are 20 units tall plus the subtitle, each level indents by 20
// (the expander column), and the text starts 4 units after the expander.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/labels/text_box.h"
#include "ui/scroll/scrollable_view.h"
#include "ui/tree/tree_item.h"

class CTreeControl;

// The in-place edit box, a sibling of its tree: Ctrl+Enter commits, Esc cancels, and
// losing the focus commits.
class CTreeControlEditBox : public CTextBox {
 public:
  CTreeControlEditBox(CGenericControl* parent, CTreeControl& tree);
  bool OnKeyDown(std::uint32_t key) override;
  void OnFocusChanged(bool focused) override;

 private:
  CTreeControl& _tree;
};

// The directions of MoveSelection.
enum TreeMove : std::int32_t { kMovePrevious = 0, kMoveNext = 1, kMoveFirst = 2, kMoveLast = 3 };
// The fields of BeginEdit.
enum TreeEditField : std::int32_t { kEditNone = -1, kEditText = 0, kEditSubtitle = 1 };

class CTreeControl : public CScrollableView {
 public:
  static constexpr std::int32_t kIndent = 20;      // per level, and the expander column's width
  static constexpr std::int32_t kLineHeight = 20;  // the text line of every row
  static constexpr std::int32_t kTextGap = 4;      // expander column to text
  static constexpr std::int32_t kSubtitleFont = 7;
  static constexpr std::int32_t kWheelStep = 16;
  // Characters taken from the edit box.
  static constexpr std::int32_t kMaxEditLength = 255;

  CTreeControl(CGenericControl* parent, const wchar_t* text, bool fitWidth);
  ~CTreeControl() override;

  // Notifications and item-dependent layout for subclasses.
  virtual void OnSelectionChanged(bool /*final*/) {}
  virtual void OnExpansionChanged() {}
  virtual void OnItemDoubleClicked() {}
  virtual void OnRowsRebuilt() {}
  virtual bool AcceptEdit(std::int32_t /*field*/) { return true; }
  virtual std::int32_t GetExtraIndent(TreeItem*) { return 0; }
  virtual std::int32_t GetItemFontKind(TreeItem*) { return 3; }

  void DrawContent(ControlDraw& draw, std::int32_t scrollX, std::int32_t scrollY, std::int32_t width,
                   std::int32_t height) override;
  void OnContentLButtonUp(const CPoint& point, const CPoint& content) override;
  void OnContentMouseMove(const CPoint& point, const CPoint& content) override;
  void OnContentMouseLeave() override;
  void OnContentDblClk(const CPoint& point, const CPoint& content) override;
  bool OnKeyDown(std::uint32_t key) override;
  void OnMouseWheel(const CPoint& point, int amount) override;
  void CreateChildren(bool runHook) override;
  void SetRect(const CRect& rect) override;
  ColorWord GetBackgroundColor(ControlDraw& draw) override { return draw.GetListBackgroundColor(); }
  bool IsTabStop() const override { return true; }
  bool UsesColorProfile() override { return true; }

  TreeItem& GetRoot() { return _root; }
  TreeItem* GetSelection() const { return _selection; }
  TreeItem* GetHoverItem() const { return _hover; }
  void SetSelection(TreeItem* item, bool notify, bool final);
  void MoveSelection(std::int32_t direction, bool notify, bool final);
  // The selection for null; nothing when there is neither.
  void EnsureVisible(TreeItem* item);
  // -1 when not shown or null.
  std::int32_t RowIndexOf(const TreeItem* item);
  // The item whose row holds the content point's y; null over no row.
  TreeItem* ItemAt(const CPoint& content);
  bool BeginEdit(std::int32_t field);
  void EndEdit(bool cancel);
  std::int32_t GetEditField() const { return _editField; }
  CTreeControlEditBox& GetEditBox() { return *_editBox; }

  // Marks the rows for rebuilding and clears the hover item.
  void InvalidateRows();
  // The items below `item` (and it) are going away: nothing may point at them any more.
  void ForgetItems(const TreeItem& item);
  // Lays out for the client width, and 17 narrower when fitting the width needs a bar.
  void Relayout();
  void SetFitWidth(bool fit);
  bool GetFitWidth() const { return _fitWidth; }
  // The visible rows, rebuilt first when invalid.
  const std::vector<TreeRow>& GetRows();
  std::int32_t GetContentWidth() const { return _contentWidth; }
  std::int32_t GetContentHeight() const { return _contentHeight; }

  // The expander triangle centred in `rect`: pointing down when expanded, right otherwise.
  static void DrawExpander(ControlDraw& draw, const CRect& rect, bool expanded, ColorWord color);

 protected:
  void RebuildRows();
  // Toggles the item's expansion and tells it.
  void Toggle(TreeItem& item);

 private:
  void Layout(std::int32_t available);
  // `fitWidth`: what the row leaves for its text when fitting the width.
  void MeasureRow(TreeItem& item, std::int32_t fitWidth, std::int32_t& width, std::int32_t& height);
  void SetExpansion(TreeItem& item, bool expanded);
  // The row's text, subtitle or renderer and its expander, in client coordinates.
  void PaintRow(ControlDraw& draw, const TreeRow& row, const CRect& rect, std::int32_t scrollX,
                std::vector<CTreeItemRenderer*>& begun);

  std::vector<TreeRow> _rows;
  TreeItem _root{this, nullptr, L"", 0};
  TreeItem* _selection = nullptr;
  TreeItem* _hover = nullptr;
  bool _fitWidth;
  bool _rowsValid = false;
  std::int32_t _contentWidth = 0;
  std::int32_t _contentHeight = 0;
  std::unique_ptr<CTreeControlEditBox> _editBox;
  std::int32_t _editField = kEditNone;
  // The item whose field is being edited: the edit is written back where it started even
  // when the selection moved meanwhile.
  TreeItem* _editItem = nullptr;
};
