// Copyright Quorvane. All rights reserved.
// The elements' limits, the stack's distribution and the backers' clicks.
#include "ui/elements/element.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/generic_dialog.h"
#include "ui/groups/param_group.h"

namespace ux2 {

namespace {

// A child's limits along and across its stack's axis, with absent ones resolved.
struct ChildLimits {
  // Points into the vector given to distribute, which must stay unchanged while these limits are
  // in use.
  const PanelChild* child;
  float minimum;       // m
  float maximum;       // M, never below m
  float crossMinimum;  // cm
  float crossMaximum;  // cM, never below cm
};

// An absent minimum counts as 0 and an absent maximum as kLargestLength. A maximum below the
// minimum is raised to it, so the minimum wins: 50 and 30 give a fixed length of 50.
ChildLimits limitsOf(const PanelChild& child, Axis axis) {
  const Element& e = *child.element;
  const bool horizontal = axis == kHorizontal;
  const float m = (horizontal ? e.min_width() : e.min_height()).value_or(0.0f);
  const float M = std::max((horizontal ? e.max_width() : e.max_height()).value_or(kLargestLength), m);
  const float cm = (horizontal ? e.min_height() : e.min_width()).value_or(0.0f);
  const float cM = std::max((horizontal ? e.max_height() : e.max_width()).value_or(kLargestLength), cm);
  return {&child, m, M, cm, cM};
}

LayoutNode nodeOf(const ChildLimits& c, Axis axis, float along, float crossLength) {
  // The length across is the stack's own, clamped to the child's limits: a child limited to 30 to
  // 60 in a stack 100 across gets 60.
  const float across = crossLength < c.crossMinimum   ? c.crossMinimum
                       : crossLength > c.crossMaximum ? c.crossMaximum
                                                      : crossLength;
  LayoutNode node;
  node.order = c.child->order;
  node.element = c.child->element.get();
  node.width = axis == kHorizontal ? along : across;
  node.height = axis == kHorizontal ? across : along;
  return node;
}

}  // namespace

// Gives each child its minimum plus a common extra, capped at its maximum, and shares out again
// what capped children leave over. Take a length of 300 and three minimums of 50, the first child
// capped at 80. Round one sets the extra to 50: the first child ends at 80, the others would get
// 100 and 20 is left. Round two shares 220 between those two, raising the extra to 60, for lengths
// of 80, 110 and 110.
LayoutNodes distribute(const std::vector<PanelChild>& children, Axis axis, Size size) {
  float available = axis == kHorizontal ? size.width : size.height;
  const float crossLength = axis == kHorizontal ? size.height : size.width;
  std::vector<ChildLimits> unfinished;
  for (const PanelChild& child : children) unfinished.push_back(limitsOf(child, axis));

  LayoutNodes out;
  float extra = 0.0f;
  while (!unfinished.empty()) {
    // Written so that a length that is not a number stops as well instead of looping.
    if (!(std::floor(available) > 0.0f)) break;
    float wanted = 0.0f;
    for (const ChildLimits& c : unfinished) wanted += std::min(c.minimum + extra, c.maximum);
    const float share = (available - wanted) / static_cast<float>(unfinished.size());
    // The extra never shrinks. When the minimums alone exceed the space, each child still gets its
    // minimum and the row runs past the end: two minimums of 80 in 100 end at 160.
    extra += share > 0.0f ? share : 0.0f;

    float taken = 0.0f;
    float takenByStaying = 0.0f;
    LayoutNodes tentative;
    std::vector<ChildLimits> staying;
    for (const ChildLimits& c : unfinished) {
      const float length = std::min(c.minimum + extra, c.maximum);
      // A child at its maximum cannot grow in a later round, so its node is final. The others are
      // only tentative until the rest is known.
      if (c.maximum <= length) {
        out.push_back(nodeOf(c, axis, length, crossLength));
      } else {
        staying.push_back(c);
        tentative.push_back(nodeOf(c, axis, length, crossLength));
        takenByStaying += length;
      }
      taken += length;
    }
    // Less than a whole pixel left over is not shared again; the tentative lengths become final.
    if (!(std::floor(available - taken) > 0.0f)) {
      out.insert(out.end(), tentative.begin(), tentative.end());
      break;
    }
    // The finished children keep what they took; the others share the rest again.
    unfinished = std::move(staying);
    // Only the finished children's lengths are taken off, because the staying ones are measured
    // again from their minimums.
    available -= taken - takenByStaying;
  }

  // Nodes were added in the order in which they finished, so the children's order is restored
  // before positions are added up.
  std::sort(out.begin(), out.end(), [](const LayoutNode& a, const LayoutNode& b) { return a.order < b.order; });
  float position = 0.0f;
  for (LayoutNode& node : out) {
    float& start = axis == kHorizontal ? node.x : node.y;
    start = position;
    position += axis == kHorizontal ? node.width : node.height;
  }
  return out;
}

std::shared_ptr<Panel> Element::parent() const {
  QV_ASSERT(!_parent.expired(), "Must have a nonnull parent");
  // Building a shared pointer from an expired weak one throws std::bad_weak_ptr, so this never
  // returns null. Code that may run without a parent uses _parent.lock() instead.
  return std::shared_ptr<Panel>(_parent);
}

// In a stack the blank has a length only along the stack's axis and sets no limit across it.
// Without a stack as parent its size counts on both axes.
Length Blank::along(Axis axis) const {
  const std::shared_ptr<Panel> panel = _parent.lock();
  const auto* stack = dynamic_cast<const Stack*>(panel.get());
  if (!stack) return _size;
  return stack->axis() == axis ? _size : std::nullopt;
}

void Control::apply_hidden() {
  if (_backer) _backer->Show(!_hidden);
}

void Control::apply_disabled() {
  if (_backer) _backer->Enable(!_disabled);
}

Button::BackerButton::BackerButton(CGenericControl* parent, const wchar_t* text) : CPushButton(parent, text) {
  SetButtonStyle(kButtonStyleShaped);
  SetTextColorOverride(kNoColorOverride);
#ifdef QV_UX2_INSTALLER_BUILD
  SetTooltipText(L"");
#endif
}

void Button::BackerButton::OnClick(const CPoint&) {
  if (element && element->callback) element->callback();
}

Checkbox::BackerCheckbox::BackerCheckbox(CGenericControl* parent, std::int32_t* value)
    : CFilterCheckbox(parent, L"", value) {
  SetCheckedValue(1);
  SetButtonStyle(kButtonStyleShaped);
#ifdef QV_UX2_INSTALLER_BUILD
  constexpr int kBoxSide = 28;
#else
  constexpr int kBoxSide = 32;
#endif
  SetWidth(kBoxSide);
  SetHeight(kBoxSide);
  SetInset(2);
  SetVerticalAlignment(kAlignCentre);
}

void Checkbox::BackerCheckbox::OnClick(const CPoint& point) {
  // A linked label calls this directly, so the disabled state has to be checked here.
  if (!IsEnabled()) return;
  SetValue(GetValue() == GetCheckedValue() ? 0 : GetCheckedValue());
  if (CGenericDialog* dialog = GetDialog()) dialog->OnValueChanged(0, 1, 1);
  // The release that led here repainted before the value changed.
  Invalidate(true, false);
  // Names CGenericButton to pass over the handling in CFilterCheckbox, since the value has already
  // been toggled above.
  CGenericButton::OnClick(point);
}

// A button face with the check-box image while checked, instead of the drawn check mark.
void Checkbox::BackerCheckbox::Paint(ControlDraw& draw) {
  const bool checked = IsChecked();
  // Chosen at each paint, so the image follows the value however it was changed.
  SetImageId(checked ? kImageCheckBox : 0);
  SetDisabledImageId(checked ? kImageCheckBoxSecond : 0);
  CGenericButton::Paint(draw);
}

void Label::BackerLabel::OnLButtonUp(const CPoint& point) {
  CGenericControl* target = linked;
  // The locked pointer keeps the linked element alive until the click has been handled. A control
  // set in `linked` takes precedence over the element.
  const std::shared_ptr<Element> element = linkedElement.lock();
  if (!target && element) target = element->backer();
  if (!target) {
    CFilterLabel::OnLButtonUp(point);
    return;
  }
  // A release outside the label does nothing, so a press can be cancelled by dragging away.
  if (ContainsEdgesIncluded(GetClientRect(), point)) target->OnClick(point);
}

void Label::link(Element& target) {
  // The link is weak and does not keep the target alive. Once the target is gone, or if no shared
  // pointer owns it, the label behaves as an unlinked one.
  if (BackerLabel* label = label_backer()) label->linkedElement = target.weak_from_this();
}

CGenericControl* Panel::backer() const {
  const std::shared_ptr<Panel> panel = _parent.lock();
  // Only a container that differs from the parent's counts as the panel's own. A panel that shares
  // its parent's container, or has no parent, gives null.
  return panel && panel->_group != _group ? _group : nullptr;
}

void Panel::apply_hidden() {
  for (const PanelChild& child : _children) child.element->apply_hidden();
}

void Panel::apply_disabled() {
  for (const PanelChild& child : _children) child.element->apply_disabled();
}

// The stack must be at least as wide across as its most demanding child: minimums of 20, 35 and
// none give 35, and an empty stack gives 0.
float Stack::crossMinimum() const {
  float minimum = 0.0f;
  for (const PanelChild& child : _children) {
    const Element& e = *child.element;
    minimum = std::max(minimum, (_axis == kHorizontal ? e.min_height() : e.min_width()).value_or(0.0f));
  }
  return minimum;
}

float Stack::crossMaximum() const {
  float maximum = kLargestLength;
  for (const PanelChild& child : _children) {
    const Element& e = *child.element;
    maximum = std::min(maximum, (_axis == kHorizontal ? e.max_height() : e.max_width()).value_or(kLargestLength));
  }
  // The tightest child sets the maximum, but never below the minimum: a maximum of 30 beside
  // another child's minimum of 35 gives 35.
  return std::max(crossMinimum(), maximum);
}

void Stack::set_hidden(bool hidden) {
  Element::set_hidden(hidden);
#ifdef QV_UX2_INSTALLER_BUILD
  // Here the stack's flag overwrites the children's own, so showing the stack also shows a child
  // that had been hidden by itself.
  for (const PanelChild& child : _children) child.element->set_hidden(hidden);
#endif
}

void Stack::apply_hidden() {
  Panel::apply_hidden();
#ifdef QV_UX2_INSTALLER_BUILD
  // A stack without a container of its own shares its parent's, which is not its to hide.
  if (backer()) _group->Show(!_hidden);
#endif
}

std::optional<LayoutNodes> Stack::layout(Size size) {
  std::vector<PanelChild> filtered;
  // An empty filter means all children. Otherwise only the listed ones share the space, in the
  // stack's order and not the filter's.
  if (!id_filter.empty()) {
    for (const PanelChild& child : _children) {
      if (std::find(id_filter.begin(), id_filter.end(), child.element->id()) != id_filter.end()) {
        filtered.push_back(child);
      }
    }
  }
  LayoutNodes nodes = distribute(id_filter.empty() ? _children : filtered, _axis, size);
  for (LayoutNode& node : nodes) {
    // Across the axis the child is laid out in the stack's full size, not its clamped one.
    Size inner = size;
    (_axis == kHorizontal ? inner.width : inner.height) = _axis == kHorizontal ? node.width : node.height;
    // Positions in the nested nodes start at 0 again, so they are relative to this node and not to
    // the stack.
    node.children = node.element->layout(inner);
  }
  return nodes;
}

CGenericContainer* Stack::make_own_group() {
  if (!QV_ASSERT(_group != nullptr, "Must have a nonnull container group")) return nullptr;
  CFilterParamGroup* group = CreateParamGroup(_group, L"");
  if (!QV_ASSERT(group != nullptr, "The container refused the element's control")) return nullptr;
  // Replacing the shared container makes it differ from the parent's, and from then on backer()
  // returns it. On either failure above, _group keeps its old value.
  _group = group;
  return group;
}

Group::Group(CGenericContainer* container) {
  _group = container;
  _content = std::make_shared<Stack>(kVertical);
  // The content stack works in the same container, so it has no control of its own to show or
  // hide.
  _content->_group = container;
  // The group draws nothing of its own: no header, no outline.
  if (auto* group = dynamic_cast<CFilterParamGroup*>(container)) {
    group->SetCaptionStyle(kCaptionOutline);
    group->SetUnderline(false);
  }
}

std::optional<LayoutNodes> Group::layout(Size size) {
  // The content fills the group completely, so both nodes start at 0, 0 and have the full size;
  // the children's nodes hang below the content's.
  LayoutNode content{0, 0.0f, 0.0f, size.width, size.height, _content.get(), _content->layout(size)};
  LayoutNode root{0, 0.0f, 0.0f, size.width, size.height, this, LayoutNodes{std::move(content)}};
  return LayoutNodes{std::move(root)};
}

}  // namespace ux2
