// Copyright Quorvane. All rights reserved.
// The tree with a check box in front of every visible row. A box edits its item's check
// state directly (checked, unchecked or mixed); a change goes down to the item's direct
// children and up through its ancestors, each of which shows the common state of its
// children or mixed when they differ.
//
// The boxes are window-less: they exist exactly for the current rows (recreated at every
// rebuild), the tree paints them with its own surface after the rows, and offers them
// its mouse events first.
#pragma once

#include <memory>
#include <vector>

#include "ui/tree/tree_control.h"
#include "ui/values/filter_checkbox.h"

class CCheckboxTreeControl;

class CTreeFilterCheckbox : public CFilterCheckbox {
 public:
  CTreeFilterCheckbox(CCheckboxTreeControl& tree, TreeItem& item);
  void NotifyChanged() override;
  TreeItem& GetItem() const { return _item; }

 private:
  CCheckboxTreeControl& _tree;
  TreeItem& _item;
};

class CCheckboxTreeControl : public CTreeControl {
 public:
  CCheckboxTreeControl(CGenericControl* parent, const wchar_t* text);
  ~CCheckboxTreeControl() override;

  virtual void OnCheckChanged() {}

  void DrawContent(ControlDraw& draw, std::int32_t scrollX, std::int32_t scrollY, std::int32_t width,
                   std::int32_t height) override;
  void OnContentLButtonDown(const CPoint& point, const CPoint& content) override;
  void OnContentLButtonUp(const CPoint& point, const CPoint& content) override;
  void OnContentMouseMove(const CPoint& point, const CPoint& content) override;
  void OnContentDblClk(const CPoint& point, const CPoint& content) override;
  void OnRowsRebuilt() override;
  // The check box column between the expander and the text.
  std::int32_t GetExtraIndent(TreeItem*) override { return kIndent; }

  // After the item's box changed: its state goes to its direct children, then each
  // ancestor below the root takes the common state of its children.
  void OnBoxValueChanged(TreeItem& item);
  // The boxes of the current rows, in row order, placed for the current scroll position.
  const std::vector<std::unique_ptr<CTreeFilterCheckbox>>& GetBoxes();

 private:
  using BoxEvent = void (CGenericControl::*)(const CPoint&);
  void PositionBoxes();
  // Hands the event to the first box holding the client point (edges included).
  bool OfferToBox(const CPoint& point, BoxEvent event);

  std::vector<std::unique_ptr<CTreeFilterCheckbox>> _boxes;
  // Boxes replaced while one of them handled an event: they live until that event returns.
  std::vector<std::unique_ptr<CTreeFilterCheckbox>> _retired;
  bool _inBoxEvent = false;
};
