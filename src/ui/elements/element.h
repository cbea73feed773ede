// Copyright Quorvane. All rights reserved.
// The element layer: a small declarative layout over the control toolkit. A dialog's
// content is a tree of elements (stacks that arrange their children along one axis,
// spacers, and controls each backed by one native toolkit control); `layout` turns the
// tree and a size into a tree of rectangles from the elements' minimum and maximum sizes,
// and the dialog that owns the tree moves every backer to its rectangle
// (element_dialog.h).
//
// Principles shared by every class here:
// - Ownership: elements are owned through shared pointers downward (a panel owns its
//   children, a group its content stack, the dialog the root group) and refer to their
//   parent panel through a weak reference (any element may be referred to weakly, as the
//   installer's labels refer to their check boxes). Backers are owned by the native container they
//   were added to and are destroyed with the dialog, never by the elements.
// - Sizes are in layout units, unscaled: the toolkit scales them by the screen DPI.
// - A missing minimum counts as 0, a missing maximum as the largest float; a maximum below
//   the minimum counts as the minimum, so such an element is fixed at its minimum.
// - Everything runs on the thread that shows the dialog.
//
// The installer carries its own build of this layer (library qv_ui_elements_installer,
// compiled with QV_UX2_INSTALLER_BUILD): there hiding a stack hides its whole subtree and
// its own container, the dialog's placement skips hidden subtrees, the check box is 28 by
// 28 and buttons have no tooltip. The two builds are never linked into one program.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/assertion.h"
#include "ui/buttons/push_button.h"
#include "ui/controls/generic_container.h"
#include "ui/values/filter_checkbox.h"
#include "ui/values/filter_label.h"

namespace ux2 {

struct Size {
  float width = 0.0f;
  float height = 0.0f;
};

// A length that may be absent.
using Length = std::optional<float>;

inline constexpr float kLargestLength = std::numeric_limits<float>::max();

// The direction a stack arranges its children in.
enum Axis : std::int32_t {
  kVertical = 0,    // top to bottom
  kHorizontal = 1,  // left to right
};

class Element;
class Panel;

// One rectangle of a layout result; x and y are relative to the parent node.
struct LayoutNode {
  std::uint64_t order = 0;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  Element* element = nullptr;  // not owned
  std::optional<std::vector<LayoutNode>> children;
};
using LayoutNodes = std::vector<LayoutNode>;

class Element : public std::enable_shared_from_this<Element> {
 public:
  Element() = default;
  virtual ~Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  virtual Length min_width() const { return std::nullopt; }
  virtual Length min_height() const { return std::nullopt; }
  virtual Length max_width() const { return std::nullopt; }
  virtual Length max_height() const { return std::nullopt; }
  // Absent for leaves.
  virtual std::optional<LayoutNodes> layout(Size) { return std::nullopt; }
  // The native control that stands for this element on screen; null when none does.
  virtual CGenericControl* backer() const { return nullptr; }
  virtual bool hidden() const { return _hidden; }
  virtual bool disabled() const { return _disabled; }
  // Show or hide, enable or disable the backers below this element by their flags.
  virtual void apply_hidden() {}
  virtual void apply_disabled() {}

  virtual void set_hidden(bool hidden) { _hidden = hidden; }
  void set_disabled(bool disabled) { _disabled = disabled; }
  CGenericContainer* group() const { return _group; }
  // A number the builder gives an element, so that a stack's id filter can pick it; 0 at
  // creation.
  std::uint64_t id() const { return _id; }
  void set_id(std::uint64_t id) { _id = id; }

  // The panel that holds this element. A parent that is gone is a contract violation: it
  // is reported, and std::bad_weak_ptr is raised.
  std::shared_ptr<Panel> parent() const;

 protected:
  friend class Panel;
  friend class Group;

  bool _hidden = false;
  bool _disabled = false;
  std::uint64_t _id = 0;
  CGenericContainer* _group = nullptr;  // where this element's backers are created; not owned
  std::weak_ptr<Panel> _parent;         // empty for the content stack of a group
};

// A spacer: fixed along its parent stack's axis at its size and free across it; with a
// parent that is not a stack, fixed in both directions. Without a size it is flexible.
class Blank : public Element {
 public:
  explicit Blank(Length size = std::nullopt) : _size(size) {}

  Length min_width() const override { return along(kHorizontal); }
  Length min_height() const override { return along(kVertical); }
  Length max_width() const override { return along(kHorizontal); }
  Length max_height() const override { return along(kVertical); }

 private:
  // The size when `axis` is the parent stack's axis (or the parent is no stack).
  Length along(Axis axis) const;

  Length _size;
};

// An element backed by one native control; its limits are set by the code that builds the
// tree. Equal minimum and maximum give a fixed size.
class Control : public Element {
 public:
  Length min_width() const override { return _minWidth; }
  Length min_height() const override { return _minHeight; }
  Length max_width() const override { return _maxWidth; }
  Length max_height() const override { return _maxHeight; }
  CGenericControl* backer() const override { return _backer; }
  void apply_hidden() override;
  void apply_disabled() override;

  void set_min_width(Length width) { _minWidth = width; }
  void set_min_height(Length height) { _minHeight = height; }
  void set_max_width(Length width) { _maxWidth = width; }
  void set_max_height(Length height) { _maxHeight = height; }
  // Minimum and maximum both.
  void set_fixed_width(float width) { _minWidth = _maxWidth = width; }
  void set_fixed_height(float height) { _minHeight = _maxHeight = height; }

 protected:
  friend class Panel;
  CGenericControl* _backer = nullptr;  // owned by its container

 private:
  Length _minWidth;
  Length _minHeight;
  Length _maxWidth;
  Length _maxHeight;
};

class Button : public Control {
 public:
  // A push button with the text as caption and tooltip, in the shaped style and the
  // theme's text colour; a click calls its element's callback when one is set.
  class BackerButton : public CPushButton {
   public:
    BackerButton(CGenericControl* parent, const wchar_t* text);
    void OnClick(const CPoint& point) override;
    Button* element = nullptr;  // not owned
  };

  using Backer = BackerButton;
  static Backer* make_backer(CGenericContainer* group, const std::wstring& text) {
    return new BackerButton(group, text.c_str());
  }

  std::function<void()> callback;
};

class Checkbox : public Control {
 public:
  // A box bound to an int the caller owns: checked at 1, showing the check-box image while
  // checked (its disabled image while checked and disabled) and no image otherwise, on a
  // shaped 32 by 32 face with an inset of 2. A click on an enabled box writes 0 over 1 and
  // 1 over anything else, tells the dialog (OnValueChanged (0, 1, 1)) and then fires the
  // control's action.
  class BackerCheckbox : public CFilterCheckbox {
   public:
    BackerCheckbox(CGenericControl* parent, std::int32_t* value);
    void OnClick(const CPoint& point) override;
    void Paint(ControlDraw& draw) override;
    Checkbox* element = nullptr;  // not owned
  };

  using Backer = BackerCheckbox;
  static Backer* make_backer(CGenericContainer* group, std::int32_t* value) { return new BackerCheckbox(group, value); }
};

class Label : public Control {
 public:
  // A plain text control; a release of the mouse on it clicks the linked control, when one
  // is linked: `linked`, or else the backer of the element `link` named while it exists.
  class BackerLabel : public CFilterLabel {
   public:
    BackerLabel(CGenericControl* parent, const wchar_t* text) : CFilterLabel(parent, text) {}
    void OnLButtonUp(const CPoint& point) override;
    // A linked label takes the mouse, so that a click on it reaches the linked control.
    bool AcceptsMouse() const override { return linked != nullptr || !linkedElement.expired(); }
    Label* element = nullptr;           // not owned
    CGenericControl* linked = nullptr;  // not owned; null: none
    std::weak_ptr<Element> linkedElement;
  };

  using Backer = BackerLabel;
  static Backer* make_backer(CGenericContainer* group, const std::wstring& text) {
    return new BackerLabel(group, text.c_str());
  }
  // Null when the container refused it.
  BackerLabel* label_backer() const { return static_cast<BackerLabel*>(_backer); }
  // A click on the label clicks `target`'s backer from now on, for as long as `target`
  // lives (the label does not keep it alive).
  void link(Element& target);
};

// One child of a panel: `order` is the number of children the panel had when it was added.
struct PanelChild {
  std::uint64_t order = 0;
  std::shared_ptr<Element> element;
};

class Stack;

class Panel : public Element {
 public:
  // The panel's own container when it differs from its parent panel's; else null.
  CGenericControl* backer() const override;
  void apply_hidden() override;
  void apply_disabled() override;

  const std::vector<PanelChild>& children() const { return _children; }

  // Factories: a new child element at the end, its backer (for a control) created and
  // added in this panel's container. Each answers the new element, which the panel owns:
  //   make<Blank>(), make<Blank>(size), make<Blank>(optional size), make<Stack>(axis),
  //   make<Label>(text), make<Button>(text), make<Checkbox>(int pointer).
  // A panel without a container is a contract violation: reported, and null answered. A
  // container that refuses the backer is reported; the element is made without backer.
  template <class T, class... Args>
  T* make(Args&&... args);

 protected:
  std::vector<PanelChild> _children;

 private:
  // Links a new child to this panel and appends it.
  template <class T>
  T* adopt(std::shared_ptr<T> element);
};

class Stack : public Panel {
 public:
  explicit Stack(Axis axis) : _axis(axis) {}

  // Along its own axis the stored limits; across it the largest of the children's
  // minimums and the smallest of their maximums (never below that minimum), both present.
  Length min_width() const override { return _axis == kHorizontal ? _minWidth : crossMinimum(); }
  Length min_height() const override { return _axis == kVertical ? _minHeight : crossMinimum(); }
  Length max_width() const override { return _axis == kHorizontal ? _maxWidth : crossMaximum(); }
  Length max_height() const override { return _axis == kVertical ? _maxHeight : crossMaximum(); }
  // The children's rectangles by the distribution (distribute, below), each laid out in
  // turn with the stack's size whose component along the axis is its own length.
  // With an id filter only the children whose id is in it take part; the others get no
  // node.
  std::optional<LayoutNodes> layout(Size size) override;
  // In the installer's build the whole subtree is hidden or shown with the stack.
  void set_hidden(bool hidden) override;
  // The children's, then (in the installer's build) the stack's own container by its flag.
  void apply_hidden() override;

  Axis axis() const { return _axis; }
  // The ids of the children that take part in the layout; empty: all of them.
  std::vector<std::uint64_t> id_filter;
  // Explicit limits along the axis (the limits across are derived).
  void set_min_width(Length width) { _minWidth = width; }
  void set_min_height(Length height) { _minHeight = height; }
  void set_max_width(Length width) { _maxWidth = width; }
  void set_max_height(Length height) { _maxHeight = height; }
  // Gives the stack a container of its own: a parameter group without caption made in its
  // current one, where its later children's backers go; the stack's backer is then that
  // group. Null (reported) when the stack has no container or the container refuses it.
  CGenericContainer* make_own_group();

 private:
  float crossMinimum() const;
  float crossMaximum() const;

  Length _minWidth;
  Length _minHeight;
  Length _maxWidth;
  Length _maxHeight;
  Axis _axis;
};

// The root element of a dialog: its container (a parameter group, switched to draw nothing
// of its own) and a vertical content stack that gets the whole size.
class Group : public Element {
 public:
  explicit Group(CGenericContainer* container);

  std::optional<LayoutNodes> layout(Size size) override;
  CGenericControl* backer() const override { return _group; }

  const std::shared_ptr<Stack>& content() const { return _content; }

 private:
  std::shared_ptr<Stack> _content;
};

// The lengths of a stack's children along its axis. Every unfinished child gets its
// minimum plus an equal extra share of what is left, capped at its maximum; a child that
// reaches its maximum is finished and the others share again what it did not take, until
// no child reaches its maximum or nothing is left. Across the axis a child gets the cross
// length clamped to its own limits. The nodes come in the children's order, placed end to
// end from 0 along the axis and at 0 across. Less than one unit along the axis gives no
// nodes at all; minimums are never shrunk, so children may overflow the stack.
LayoutNodes distribute(const std::vector<PanelChild>& children, Axis axis, Size size);

// ---- factory templates ----

template <class T>
T* Panel::adopt(std::shared_ptr<T> element) {
  element->_group = _group;
  element->_parent = std::static_pointer_cast<Panel>(weak_from_this().lock());
  T* raw = element.get();
  _children.push_back({static_cast<std::uint64_t>(_children.size()), std::move(element)});
  return raw;
}

template <class T, class... Args>
T* Panel::make(Args&&... args) {
  if (!QV_ASSERT(_group != nullptr, "Must have a nonnull container group")) return nullptr;
  if constexpr (std::is_base_of_v<Control, T>) {
    auto* backer = static_cast<typename T::Backer*>(_group->Add(T::make_backer(_group, std::forward<Args>(args)...)));
    QV_ASSERT(backer != nullptr, "The container refused the element's control");
    // Labels are single-line unless the builder switches wrapping on again.
    if constexpr (std::is_same_v<T, Label>) {
      if (backer) backer->SetMultiline(false);
    }
    auto element = std::make_shared<T>();
    element->_backer = backer;
    if (backer) backer->element = element.get();
    return adopt(std::move(element));
  } else {
    return adopt(std::make_shared<T>(std::forward<Args>(args)...));
  }
}

}  // namespace ux2
