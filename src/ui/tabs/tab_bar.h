// Copyright Quorvane. All rights reserved.
// The tab bar: a strip of tab headers the bar draws itself, one page per tab in a page
// container that lives beside the bar in its parent, optional close buttons on the tabs, a
// tooltip per tab and horizontal scrolling of the strip in steps of 50 pixels. Pages and
// their container are parameter groups without headers: the pages lie over each other in
// the container, and a dialog that must shrink can fold a collapsible group of the tallest
// page through the bar (CollapseOneGroup).
//
// Each tab is a window-less child (CTabStrip) holding its text, tooltip, caller data, page
// and close button. The bar lays its tabs out at every paint from their measured text, so
// a changed font or text shows at the next paint. Points handed to the mouse operations
// are logical, in the bar's client coordinates; tab rectangles are stored without the
// scroll offset, which is applied when drawing and hit testing. Everything runs on the
// thread that shows the dialog.
#pragma once

#include <string>

#include "ui/buttons/push_button.h"
#include "ui/controls/generic_container.h"
#include "ui/groups/param_group.h"

class CTabBar;
class CTabStrip;

// The small "x" button on a tab; the bar draws it and feeds it the mouse.
class CTabCloseButton : public CPushButton {
 public:
  static constexpr int kWidth = 15;

  CTabCloseButton(CTabBar* bar, CTabStrip* strip);

  bool IsEnabled() const override;
  bool IsHovered() const override { return hovered; }
  bool IsPressed() override { return pressed; }
  void OnClick(const CPoint& point) override;
  // The "x" glyph in `rect`, framed while hovered.
  void PaintContent(ControlDraw& draw, const CRect& rect) override;

  CTabStrip* strip;
  bool pressed = false;
  bool hovered = false;
  bool closeRequested = false;

 private:
  CTabBar* _bar;
};

class CTabStrip : public CGenericControl {
 public:
  CTabStrip(CTabBar* bar, const wchar_t* text, void* data);

  // Drawn by the bar: no window and nothing to create.
  void CreateChildren(bool) override {}
  // Reach the page; the strip keeps its own state.
  void OnWindowCreated() override;
  void Show(bool show) override;
  void Enable(bool enable) override;

  void* GetData() const { return _data; }
  CFilterParamGroup* GetPage() const { return _page; }
  void SetPage(CFilterParamGroup* page) { _page = page; }
  CTabCloseButton& GetCloseButton() { return _closeButton; }

 private:
  void* _data;
  CFilterParamGroup* _page = nullptr;
  CTabCloseButton _closeButton;
};

class CTabBar : public CGenericContainer, public CGroupCollapser {
 public:
  static constexpr int kStripHeight = 35;
  static constexpr int kScrollStep = 50;

  explicit CTabBar(CGenericControl* parent);

  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  // The bar's window is only the strip's height; its stored rectangle keeps the full height.
  void SetRect(const CRect& rect) override;
  void CreateChildren(bool runHook) override;
  // Hiding hides every page; showing shows the current tab's page only.
  void Show(bool show) override;
  bool AcceptsMouse() const override { return true; }
  void OnMouseMove(const CPoint& point) override;
  void OnLButtonDown(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;
  void OnRButtonDown(const CPoint& point) override;
  void OnMouseLeave() override;
  void OnMouseEnter() override {}
  void Paint(ControlDraw& draw) override;
  // The bar's own tooltip, shown while the pointer is over no tab.
  void SetTooltipText(const wchar_t* text) override;

  using CGenericControl::GetTooltipText;
  using CGenericControl::CopyRect;
  // The tooltip of the first tab at the point, else the bar's own.
  std::wstring GetTooltipText(const CPoint& point) const;
  // That tab's rectangle without the scroll offset, else the bar's rectangle.
  CRect CopyRect(const CPoint& point) const;

  bool GetCloseButtonsEnabled() const { return _closeButtonsEnabled; }
  bool& CloseButtonsEnabledRef() { return _closeButtonsEnabled; }
  void SetCloseButtonsEnabled(bool enabled) { _closeButtonsEnabled = enabled; }
  bool GetTopLine() const { return _topLine; }
  bool& TopLineRef() { return _topLine; }
  void SetTopLine(bool topLine) { _topLine = topLine; }
  CFilterParamGroup* GetPageContainerField() const { return _pageContainer; }
  void SetPageContainerField(CFilterParamGroup* container) { _pageContainer = container; }

  // A tab's close button was clicked; removing the tab is the caller's business.
  virtual void OnCloseTab(int) {}
  virtual void DrawTab(ControlDraw& draw, CTabStrip& strip, const std::wstring& text, const CRect& rect,
                       bool selected, int index);
  // Made on first use in the bar's parent, without header, margin or layout of its own (the
  // pages overlay each other); null when the bar has no parent or the parent refuses it.
  CFilterParamGroup* GetPageContainer();
  void SetPageHeight(int height);
  // Null when the bar refuses another child. With `withPage` the tab gets a page in the
  // page container: a group without header or margin, filling the container's width and
  // stacking its children from the top.
  CTabStrip* AddTab(const wchar_t* text, void* data, const wchar_t* tooltip, bool withPage);
  // False, with nothing changed, outside [0, count).
  bool SelectTab(int index);
  // Empty text and null data outside [0, count).
  std::wstring GetTabText(int index) const;
  void* GetTabData(int index) const;
  int GetSelectedIndex() const { return _currentIndex; }
  // Stores the index only: no page switch.
  void SetSelectedIndex(int index) { _currentIndex = index; }
  int GetTabCount() const { return GetChildCount(); }
  CTabStrip* GetTab(int index) const;

  // Scrolling works only while enabled.
  void SetScrollEnabled(bool enabled) { _scrollEnabled = enabled; }
  void EnsureTabVisible(int index, bool refresh);
  void ScrollLeft();
  void ScrollRight();
  int GetScrollX() const { return _scrollOffset; }
  bool IsScrolled() const { return _scrolled; }
  bool HasMoreRight() const { return _moreRight; }

  // The tabs' rectangles and close-button visibility as the next paint draws them.
  void LayoutTabs();

  // Folds the last collapsible group of the page with the greatest height property (the
  // first of equals); tabs without a page are passed over. True when a group was folded.
  bool CollapseOneGroup() override;
  // Folds the last collapsible group of the strip's page; false without a page.
  bool CollapseOneGroupInTab(CTabStrip* strip);

 protected:
  // Where the shown tooltip changes.
  virtual void ApplyTooltip(const std::wstring& text) { CGenericControl::SetTooltipText(text.c_str()); }

 private:
  CRect StripClientRect() const;
  void MeasureTabText(const std::wstring& text, int& width, int& height) const;
  // The shown close button under the point, or null.
  CTabCloseButton* CloseButtonAt(const CPoint& point);
  // The first tab hit at the point (scroll offset applied), or -1.
  int TabIndexAt(const CPoint& point) const;
  // Clears every hover and pressed mark; true when any was set.
  bool ClearCloseMarks();
  void Refresh() { Invalidate(true, false); }

  bool _closeButtonsEnabled = false;
  bool _topLine = true;
  CFilterParamGroup* _pageContainer = nullptr;
  CRect _fullRect{};
  int _scrollOffset = 0;
  bool _scrolled = false;
  bool _moreRight = false;
  bool _scrollEnabled = false;
  int _currentIndex = 0;
  int _leftMargin = 6;
  int _tabHeight = 32;
  int _pageHeight = 0;
  bool _ensureVisiblePending = false;
  std::wstring _ownTooltip;
};
