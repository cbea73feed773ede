// Copyright Quorvane. All rights reserved.
// What the tree tests share: a tree that records its notifications, an outline notation
// to build items from, and a dialog whose controls have their windows, so that texts are
// measured and the edit box exists.
#pragma once

#include <string>
#include <vector>

#include "platform/window/messages.h"
#include "ui/tree/checkbox_tree.h"
#include "../values/values_fixture.h"

namespace qv::ui_test {

template <class Base>
class Recording : public Base {
 public:
  template <class... Args>
  explicit Recording(Args&&... args) : Base(std::forward<Args>(args)...) {}
  void OnSelectionChanged(bool final) override { selectionFinals.push_back(final); }
  void OnExpansionChanged() override { ++expansions; }
  void OnItemDoubleClicked() override { ++doubleClicks; }
  bool AcceptEdit(std::int32_t) override { return acceptEdits; }
  std::vector<bool> selectionFinals;
  int expansions = 0;
  int doubleClicks = 0;
  bool acceptEdits = true;
};

class RecordingTree : public Recording<CTreeControl> {
 public:
  explicit RecordingTree(CGenericControl* parent) : Recording(parent, L"", true) {}
};

class RecordingCheckboxTree : public Recording<CCheckboxTreeControl> {
 public:
  explicit RecordingCheckboxTree(CGenericControl* parent) : Recording(parent, L"") {}
  void OnCheckChanged() override { ++checkChanges; }
  int checkChanges = 0;
};

// One line of an outline: its depth below the root (each line is a child of the last line
// one level up), its text, and whether it can be selected and is expanded.
struct OutlineLine {
  int depth;
  const wchar_t* text;
  bool selectable = true;
  bool expanded = false;
};

inline void BuildOutline(CTreeControl& tree, const std::vector<OutlineLine>& lines) {
  std::vector<TreeItem*> parents{&tree.GetRoot()};
  for (const OutlineLine& line : lines) {
    parents.resize(static_cast<std::size_t>(line.depth) + 1);
    TreeItem* item = parents.back()->AddChild(line.text, 0);
    item->SetSelectable(line.selectable);
    parents.push_back(item);
  }
  // Expanded last: expanding an item before its children exist would show nothing new.
  for (const OutlineLine& line : lines) {
    if (!line.expanded) continue;
    tree.GetRoot().Find([&](const TreeItem& i) { return i.GetText() == line.text; })->SetExpanded(true);
  }
}

inline TreeItem* FindText(CTreeControl& tree, const std::wstring& text) {
  return tree.GetRoot().Find([&](const TreeItem& i) { return i.GetText() == text; });
}

// The selection's text, or "-" when nothing is selected.
inline std::wstring SelectedText(const CTreeControl& tree) {
  return tree.GetSelection() ? tree.GetSelection()->GetText() : L"-";
}

class TreeTest : public ValueControlTest {
 protected:
  // A tree at (10, 10) of the dialog; with windows created it measures text.
  template <class Tree = RecordingTree>
  Tree* addTree(const std::vector<OutlineLine>& lines, int width = 200, int height = 100) {
    auto* tree = add<Tree>({10, 10, 10 + width, 10 + height});
    BuildOutline(*tree, lines);
    dialog->CreateChildren(false);
    return tree;
  }
  // Holds or lets go of a key as the user would, so the key state reads it.
  void setKey(std::uint32_t key, bool down) {
    qv::platform::InputScript script;
    if (down) {
      script.keyDown(key);
    } else {
      script.keyUp(key);
    }
    run(script);
  }
};

}  // namespace qv::ui_test
