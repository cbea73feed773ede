// Copyright Quorvane. All rights reserved.
#include "ui/tree/tree_item.h"

#include <algorithm>

#include "ui/tree/tree_control.h"

// A null text becomes an empty string.
TreeItem::TreeItem(CTreeControl* tree, TreeItem* parent, const wchar_t* text, std::int64_t value)
    : _value(value), _tree(tree), _parent(parent), _text(text ? text : L"") {}

void TreeItem::StructureChanged() {
  if (_tree) _tree->InvalidateRows();
}

// The returned pointer stays valid when more children are added, since the list holds pointers to
// separately allocated items; it dies with the child's removal.
TreeItem* TreeItem::AddChild(const wchar_t* text, std::int64_t value) {
  _children.push_back(std::make_unique<TreeItem>(_tree, this, text, value));
  StructureChanged();
  return _children.back().get();
}

void TreeItem::ClearChildren() {
  // The tree lets go of what it points at before the items go.
  if (_tree) {
    for (const auto& child : _children) _tree->ForgetItems(*child);
  }
  _children.clear();
  StructureChanged();
}

// The argument is compared by address before it is used, so a pointer that is not in the list is
// never followed.
void TreeItem::RemoveChild(TreeItem* child) {
  const auto at = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
  if (at == _children.end()) return;
  if (_tree) _tree->ForgetItems(*child);
  _children.erase(at);
  StructureChanged();
}

TreeItem* TreeItem::GetChild(std::int32_t index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return _children[static_cast<std::size_t>(index)].get();
}

// The item itself is not tested, just what lies below it; the search stops at the first match.
TreeItem* TreeItem::Find(const std::function<bool(const TreeItem&)>& predicate) {
  for (const auto& child : _children) {
    if (predicate(*child)) return child.get();
    if (TreeItem* found = child->Find(predicate)) return found;
  }
  return nullptr;
}

void TreeItem::CollectChecked(std::vector<TreeItem*>& out, bool leavesOnly) {
  for (const auto& child : _children) {
    // Mixed items count as well, as their state differs from kUnchecked. With `leavesOnly`, a
    // checked parent is passed over but its children are still visited.
    if (child->_checkState != kUnchecked && (!leavesOnly || !child->HasChildren())) out.push_back(child.get());
    child->CollectChecked(out, leavesOnly);
  }
}

// Climbs from `item` towards the root, so the cost is its depth rather than the size of this
// subtree. Null gives false.
bool TreeItem::Holds(const TreeItem* item) const {
  for (const TreeItem* at = item; at; at = at->_parent) {
    if (at == this) return true;
  }
  return false;
}

void TreeItem::SetText(const std::wstring& text) {
  _text = text;
  StructureChanged();
}

void TreeItem::SetSubtitle(const std::wstring& text) {
  _subtitle = text;
  StructureChanged();
}

void TreeItem::SetExpanded(bool expanded) {
  _expanded = expanded;
  StructureChanged();
}
