// Copyright Quorvane. All rights reserved.
// Parameter groups: the container every dialog builds its layout from. A group stacks its
// children in one direction with a spacing and margins, may show a header (the group's text
// in one of seven caption styles over a caption container that holds small header buttons)
// and, when collapsible, folds to its header on a click of the expand arrow or a
// double-click on the header, 200 ms later so that a second click cancels the first.
//
// Collapsible groups number themselves in creation order (bits 0..30 of the "Collapsed
// Groups" preference) and remember there which of them the user folded; a dialog's first
// group destroyed starts the numbering again for the next dialog. Ownership as for every
// container; the toggle timer belongs to its group. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/buttons/generic_button.h"
#include "ui/controls/generic_container.h"
#include "util/timer.h"

// The header styles a group draws.
enum CaptionStyle : std::int32_t {
  kCaptionBar = 0,       // a bar in the header colour inside a frame
  kCaptionSquare = 1,    // the arrow in a square, the group framed while expanded
  kCaptionEtched = 2,    // an etched strip, font 4
  kCaptionOutline = 3,   // no header; an outline around the group
  kCaptionTitle = 4,     // a tall title in capitals
  kCaptionBordered = 5,  // a title in capitals over a bordered group
  kCaptionNone = 6,      // nothing drawn
  kCaptionPanel = 7,     // no header; the group a filled rounded panel (the installer's step column)
};

class CFilterParamGroup;

// A child that folds groups of its own when a dialog must shrink (the tab bar folds one of
// its pages' groups); CollapseLastGroup asks it as it meets it among the children.
class CGroupCollapser {
 public:
  // True when a group was folded.
  virtual bool CollapseOneGroup() = 0;

 protected:
  ~CGroupCollapser() = default;
};

// The header strip's container: it lays the header buttons out by its style as a layout
// type (right to left by default) and takes the header's colour.
class CFilterParamGroupCaption : public CGenericContainer {
 public:
  explicit CFilterParamGroupCaption(CFilterParamGroup* group);

  ColorWord GetBackgroundColor(ControlDraw& draw) override;

 private:
  CFilterParamGroup* _group;  // the parent
};

// Runs a pending expand or collapse once the double-click time has passed.
class CFilterParamGroupTimer : public qv::util::CTimer {
 public:
  explicit CFilterParamGroupTimer(CFilterParamGroup* group) : _group(group) {}
  void OnTimer() override;

 private:
  CFilterParamGroup* _group;  // not owned
};

// A button showing only an image, for the header.
class CImagePushButton : public CGenericButton {
 public:
  CImagePushButton(CGenericControl* parent, const wchar_t* text) : CGenericButton(parent, text) {}
};

class CFilterParamGroup : public CGenericContainer {
 public:
  // Collapsible groups beyond this many keep no state in the preference.
  static constexpr int kCollapseBitCount = 31;
  // The delay that lets a second click cancel the first.
  static constexpr std::uint32_t kToggleDelay = 200;

  // With a non-empty text the group gets a caption container as its first child.
  CFilterParamGroup(CGenericControl* parent, const wchar_t* text);
  ~CFilterParamGroup() override;

  virtual std::int32_t GetCaptionStyle() const { return _captionStyle; }
  virtual std::int32_t& CaptionStyleRef() { return _captionStyle; }
  virtual void SetCaptionStyle(std::int32_t style) { _captionStyle = style; }
  virtual std::int32_t GetBorderWidth() const { return _borderWidth; }
  virtual std::int32_t& BorderWidthRef() { return _borderWidth; }
  virtual void SetBorderWidth(std::int32_t width) { _borderWidth = width; }
  virtual std::int32_t GetContentOffset() const { return _contentOffset; }
  virtual std::int32_t& ContentOffsetRef() { return _contentOffset; }
  virtual void SetContentOffset(std::int32_t offset) { _contentOffset = offset; }
  virtual std::int32_t GetSpacing() const { return _spacing; }
  virtual std::int32_t& SpacingRef() { return _spacing; }
  virtual void SetSpacing(std::int32_t spacing) { _spacing = spacing; }
  virtual std::int32_t GetInnerMargin() const { return _innerMargin; }
  virtual std::int32_t& InnerMarginRef() { return _innerMargin; }
  virtual void SetInnerMargin(std::int32_t margin) { _innerMargin = margin; }
  // The bottom margin of horizontal layouts; -1: the inner margin. Named apart from the
  // control's own bottom margin, which the parent's layout reads.
  virtual std::int32_t GetContentBottomMargin() const { return _groupBottomMargin; }
  virtual std::int32_t& ContentBottomMarginRef() { return _groupBottomMargin; }
  virtual void SetContentBottomMargin(std::int32_t margin) { _groupBottomMargin = margin; }
  virtual std::int32_t GetLayoutType() const { return _layoutType; }
  virtual std::int32_t& LayoutTypeRef() { return _layoutType; }
  virtual void SetLayoutType(std::int32_t type) { _layoutType = type; }
  virtual bool IsCreated() const { return _created; }
  virtual void SetCreated(bool created) { _created = created; }
  virtual CFilterParamGroupCaption* GetCaption() const { return _caption; }
  virtual void SetCaption(CFilterParamGroupCaption* caption) { _caption = caption; }
  virtual bool IsCollapsible() const { return _collapsible; }
  virtual void SetCollapsible(bool collapsible) { _collapsible = collapsible; }
  virtual bool GetUnderline() const { return _underline; }
  virtual void SetUnderline(bool underline) { _underline = underline; }
  virtual bool IsLocked() const { return _locked; }
  virtual void SetLocked(bool locked) { _locked = locked; }
  // A button of the header: 17 by 17, vertically centred, firing `commandId`. Null when the
  // group has no caption container or it is full.
  virtual CImagePushButton* AddHeaderButton(int commandId, std::int64_t imageId, std::int64_t disabledImageId,
                                            const wchar_t* tooltip);
  // The dialog background for the dialog's root group, the face colour otherwise.
  virtual ColorWord GetOwnBackground(ControlDraw& draw);
  virtual ColorWord GetHeaderColor(ControlDraw& draw) { return draw.GetRole9Color(); }
  // Null when the group has no caption container or it is full.
  virtual CGenericControl* AddToHeader(CGenericControl* control);
  virtual int GetHeaderHeight() const;

  // The group layout: the rectangle is stored and the children placed inside the margins,
  // below the header. An unchanged rectangle is not laid out again unless a relayout is
  // pending or the group is the dialog's root group.
  void SetRect(const CRect& rect) override;
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnStaticClass; }
  void CreateChildren(bool runHook) override;
  // A collapsed group hides every child but its caption, which follows the group.
  void Show(bool show) override;
  // Enables only while active, and its children likewise.
  void Enable(bool enable) override;
  int GetLayoutHeight() const override;
  int GetLayoutWidth() const override;
  bool AcceptsMouse() const override { return true; }
  ColorWord GetBackgroundColor(ControlDraw& draw) override;
  void OnLButtonUp(const CPoint& point) override;
  void OnDoubleClick(const CPoint& point) override;
  void Paint(ControlDraw& draw) override;
  virtual void PaintHeader(ControlDraw& draw);

  void SetShowHeader(bool show) { _showHeader = show; }
  bool GetShowHeader() const { return _showHeader; }
  bool KeepsMargins() const { return _keepMargins; }
  void SetKeepsMargins(bool keep) { _keepMargins = keep; }
  bool IsStacked() const { return _stacked; }
  void SetStacked(bool stacked) { _stacked = stacked; }
  bool IsExpanded() const { return _expanded; }
  // Whether a header click is waiting for its delay to pass.
  bool IsTogglePending() const { return _toggleTimer != nullptr; }
  // -1 when the group holds none.
  std::int32_t GetCollapseBit() const { return _collapseBit; }

  // Folds or unfolds the group, lays the dialog out again and stores the state in the
  // preference when the group holds a bit.
  void SetExpanded(bool expanded);
  // Takes the next free bit and starts collapsed when the preference says so.
  void AssignCollapseBit();
  // Collapses the last collapsible, unlocked, expanded child group (with `deeper`, the last
  // such group one level down first); a child that folds groups itself (a tab bar) is asked
  // to in its turn. The first child is never taken. True when one was.
  bool CollapseLastGroup(bool deeper);
  // Lays this group and every enclosing group out at the next SetRect, or stops doing so.
  void MarkRelayout(bool relayout);

 private:
  bool IsRootGroup() const;
  bool HasHeaderSpace() const { return _showHeader || _keepMargins; }
  int EffectiveBottomMargin() const { return _groupBottomMargin == -1 ? _innerMargin : _groupBottomMargin; }
  // The space the children take when laid out from the origin (the caption left out).
  CRect ChildrenBounds(int type) const;
  CRect HeaderStrip() const;
  void TogglePending();
  // Redoes the layout of the outermost enclosing group at its rectangle, for a dialog that
  // has no layout of its own to repeat.
  void RelayoutEnclosingGroups();
  void StoreCollapsedBit();

  std::int32_t _captionStyle = 0;
  std::int32_t _borderWidth = 0;
  std::int32_t _contentOffset = 0;
  std::int32_t _spacing = 2;
  std::int32_t _innerMargin = 5;
  std::int32_t _groupBottomMargin = -1;
  std::int32_t _layoutType = kLayoutTopToBottom;
  bool _created = false;
  CFilterParamGroupCaption* _caption = nullptr;  // a child
  bool _collapsible = false;
  bool _underline = true;
  bool _locked = false;
  bool _showHeader = true;
  bool _keepMargins = false;
  bool _stacked = false;
  bool _expanded = true;
  std::int32_t _collapseBit = -1;
  CRect _arrowRect{};
  bool _relayout = false;
  std::unique_ptr<CFilterParamGroupTimer> _toggleTimer;
};

// A group with the text under the container; null when the container refuses it.
CFilterParamGroup* CreateParamGroup(CGenericControl* container, const wchar_t* text);
