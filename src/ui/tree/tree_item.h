// Copyright Quorvane. All rights reserved.
// One node of a tree control and what a tree shows of it.
//
// Items live in their parent's ordered child list, which owns them; the root of a tree has
// no text and is never shown, its children are the top-level rows. Every operation that
// changes the structure or the expansion tells the owning tree, which lays its rows out
// again at the next paint, hit test or navigation. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/draw/control_draw.h"

class CTreeControl;
class TreeItem;

// Custom measuring and painting of an item in place of its text; the creating code owns it.
class CTreeItemRenderer {
 public:
  virtual ~CTreeItemRenderer() = default;
  // `available`: the width to fit, or -1 for the natural size.
  virtual void Measure(CTreeControl& tree, TreeItem& item, std::int32_t available, std::int32_t& width,
                       std::int32_t& height) = 0;
  virtual void Paint(CTreeControl& tree, TreeItem& item, ControlDraw& draw, const CRect& rect, ColorWord text,
                     ColorWord second, ColorWord subtitle) = 0;
  // Around the rows of one paint, once each.
  virtual void BeginPaint() {}
  virtual void EndPaint() {}
};

// The check states of a check-box tree.
inline constexpr std::int32_t kUnchecked = 0;
inline constexpr std::int32_t kChecked = 1;
inline constexpr std::int32_t kMixed = -1;

class TreeItem {
 public:
  TreeItem(CTreeControl* tree, TreeItem* parent, const wchar_t* text, std::int64_t value);
  TreeItem(const TreeItem&) = delete;
  TreeItem& operator=(const TreeItem&) = delete;

  // Appends a selectable, collapsed, unchecked child.
  TreeItem* AddChild(const wchar_t* text, std::int64_t value);
  void ClearChildren();
  // Direct children only; anything else is left alone.
  void RemoveChild(TreeItem* child);
  // Null when out of range.
  TreeItem* GetChild(std::int32_t index) const;
  std::int32_t GetChildCount() const { return static_cast<std::int32_t>(_children.size()); }
  bool HasChildren() const { return !_children.empty(); }
  // Depth first: each child before its own descendants; null when none matches.
  TreeItem* Find(const std::function<bool(const TreeItem&)>& predicate);
  // Every descendant with a non-zero check state, depth first; only those without children
  // with `leavesOnly`.
  void CollectChecked(std::vector<TreeItem*>& out, bool leavesOnly);
  // Whether `item` is this one or lies below it.
  bool Holds(const TreeItem* item) const;

  std::int64_t GetValue() const { return _value; }
  void SetValue(std::int64_t value) { _value = value; }
  bool IsSelectable() const { return _selectable; }
  void SetSelectable(bool selectable) { _selectable = selectable; }
  bool HasSeparator() const { return _separator; }
  void SetSeparator(bool separator) { _separator = separator; }
  CTreeItemRenderer* GetRenderer() const { return _renderer; }
  void SetRenderer(CTreeItemRenderer* renderer) { _renderer = renderer; }
  std::int32_t GetCheckState() const { return _checkState; }
  std::int32_t& CheckStateRef() { return _checkState; }
  void SetCheckState(std::int32_t state) { _checkState = state; }
  CTreeControl* GetTree() const { return _tree; }
  TreeItem* GetParent() const { return _parent; }
  const std::wstring& GetText() const { return _text; }
  const std::wstring& GetSubtitle() const { return _subtitle; }
  // Both change the row's size, so the rows are laid out again.
  void SetText(const std::wstring& text);
  void SetSubtitle(const std::wstring& text);
  bool IsExpanded() const { return _expanded; }
  void SetExpanded(bool expanded);

 private:
  void StructureChanged();

  std::int64_t _value;
  bool _selectable = true;
  bool _separator = false;
  CTreeItemRenderer* _renderer = nullptr;
  std::int32_t _checkState = kUnchecked;
  CTreeControl* _tree;
  TreeItem* _parent;
  std::wstring _text;
  std::wstring _subtitle;
  std::vector<std::unique_ptr<TreeItem>> _children;
  bool _expanded = false;
};

// One visible row: content coordinates, bottom exclusive.
struct TreeRow {
  TreeItem* item = nullptr;
  std::int32_t depth = 0;  // 0 for the root's children
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  std::int32_t extraIndent = 0;
};
