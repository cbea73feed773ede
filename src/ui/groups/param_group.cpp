// Copyright Quorvane. All rights reserved.
// Parameter groups: layout, preferred size, colours, header painting and folding.
#include "ui/groups/param_group.h"

#include <algorithm>
#include <array>

#include "app/application.h"
#include "app/preferences.h"
#include "ui/controls/dpi_scale.h"
#include "ui/controls/generic_dialog.h"

namespace {

// The next free bit of the "Collapsed Groups" mask, in creation order.
int NextCollapseBit = 0;

constexpr int kGroupFont = 3;
constexpr int kHeaderFont = 4;
constexpr int kHeaderButtonSize = 17;
// The left edge of the text where no arrow is drawn, and the room kept free to its right in the
// bar, etched, title and bordered styles.
constexpr int kTextIndent = 10;
constexpr int kPanelCorner = 16;  // the rounded panel's corner size

// The expand arrow: pointing down while expanded, right while collapsed, centred in `box`.
void DrawExpandArrow(ControlDraw& draw, const CRect& box, bool expanded, ColorWord color) {
  // Integer halves set the centre: the box {1, 1, 26, 26} of an expanded bar gives 13, 13, so the
  // down arrow has its corners at (10, 12), (16, 12) and (13, 16).
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  constexpr int h = 3;
  const std::array<CPoint, 3> down{CPoint{cx - h, cy - h / 2}, CPoint{cx + h, cy - h / 2}, CPoint{cx, cy + h}};
  const std::array<CPoint, 3> right{CPoint{cx - h / 2, cy - h}, CPoint{cx - h / 2, cy + h}, CPoint{cx + h, cy}};
  draw.FillPolygon(expanded ? down : right, color);
}

// A while expanded darker and, always, a one unit taller lighter outline of the strip.
void DrawEtchedStrip(ControlDraw& draw, const CRect& strip, ColorWord background, bool expanded) {
  if (expanded) draw.DrawRect(strip, ControlDraw::Darken(background));
  // Shares the top, left and right edges with the darker outline and is drawn after it, so of the
  // darker one only the bottom edge stays, one unit above this one's.
  draw.DrawRect({strip.left, strip.top, strip.right, strip.bottom + 1}, ControlDraw::Lighten(background));
}

}  // namespace

CFilterParamGroupCaption::CFilterParamGroupCaption(CFilterParamGroup* group)
    : CGenericContainer(group, L""), _group(group) {
  SetStyle(kLayoutRightToLeft);
  SetHeight(0);
}

// In the bar style the strip must match the header colour PaintHeader fills the bar with; in the
// others it follows the group's own background.
ColorWord CFilterParamGroupCaption::GetBackgroundColor(ControlDraw& draw) {
  return _group->GetCaptionStyle() == kCaptionBar ? _group->GetHeaderColor(draw) : _group->GetBackgroundColor(draw);
}

void CFilterParamGroupTimer::OnTimer() {
  // SetExpanded deletes this timer: nothing of it may be touched afterwards.
  CFilterParamGroup* group = _group;
  // TogglePending only starts the timer and leaves the expanded state alone, so negating it here
  // gives the state the arrow already shows.
  group->SetExpanded(!group->IsExpanded());
}

CFilterParamGroup::CFilterParamGroup(CGenericControl* parent, const wchar_t* text) : CGenericContainer(parent, text) {
  SetFontIndex(kGroupFont);
  // A group built without text gets no caption, and AddToHeader then refuses controls unless
  // SetCaption supplies one.
  if (!GetText().empty()) _caption = static_cast<CFilterParamGroupCaption*>(Add(new CFilterParamGroupCaption(this)));
}

CFilterParamGroup::~CFilterParamGroup() {
  // A new dialog numbers its groups from 0 again.
  if (_collapseBit != -1) NextCollapseBit = 0;
}

CFilterParamGroup* CreateParamGroup(CGenericControl* container, const wchar_t* text) {
  return static_cast<CFilterParamGroup*>(container->Add(new CFilterParamGroup(container, text)));
}

CImagePushButton* CFilterParamGroup::AddHeaderButton(int commandId, std::int64_t imageId,
                                                     std::int64_t disabledImageId, const wchar_t* tooltip) {
  auto* button = new CImagePushButton(this, L"");
  button->SetActionId(commandId);
  button->SetImageId(imageId);
  button->SetDisabledImageId(disabledImageId);
  button->SetTooltipText(tooltip);
  button->SetWidth(kHeaderButtonSize);
  button->SetHeight(kHeaderButtonSize);
  button->SetVerticalAlignment(kAlignCentre);
  // Without a caption AddToHeader has already deleted the button, so its result goes to the caller
  // and `button` must not be used after this call.
  return static_cast<CImagePushButton*>(AddToHeader(button));
}

// Takes the control over even when it fails: with no caption it is deleted here, and a caller that
// gets null has nothing left to free.
CGenericControl* CFilterParamGroup::AddToHeader(CGenericControl* control) {
  if (!_caption) {
    delete control;
    return nullptr;
  }
  return _caption->Add(control);
}

int CFilterParamGroup::GetHeaderHeight() const {
  if (!_showHeader || GetText().empty()) return 0;
  switch (_captionStyle) {
    case kCaptionBar: return 26;
    case kCaptionSquare: return 22;
    // Any control in the caption makes the strip 6 taller. SetRect trims 7 from it, which leaves
    // 25 for a 17 high button.
    case kCaptionEtched: return _caption && _caption->GetChildCount() > 0 ? 32 : 26;
    case kCaptionTitle:
    case kCaptionNone: return 56;
    case kCaptionBordered: return 48;
    default: return 0;
  }
}

// The dialog lays its content out in the one group directly under it.
bool CFilterParamGroup::IsRootGroup() const {
  const CGenericControl* parent = GetParent();
  // The null test matters: with neither parent nor dialog, two nulls would compare equal and the
  // group would pass for a root.
  return parent != nullptr && parent == const_cast<CFilterParamGroup*>(this)->GetDialog();
}

// Shrinks a copy of the rectangle step by step to the content area. With top-to-bottom layout, the
// default margin 5, no offset and a 26 high header, {0, 0, 200, 100} becomes {5, 26, 195, 100}.
// The bottom margin of a vertical group is not taken off here; GetLayoutHeight adds it to the
// height asked for.
void CFilterParamGroup::SetRect(const CRect& r) {
  if (!IsRootGroup() && r == CopyRect() && !_relayout) return;
  CGenericControl::SetRect(r);
  CRect c = r;
  if (_layoutType == kLayoutTopToBottom) c.top += _contentOffset;
  if (_layoutType == kLayoutLeftToRight) c.left += _contentOffset;
  if (HasHeaderSpace()) {
    if (_layoutType == kLayoutTopToBottom) {
      c.left += _innerMargin;
      c.right -= _innerMargin;
    } else if (_layoutType == kLayoutLeftToRight) {
      c.top += _innerMargin;
      c.bottom -= EffectiveBottomMargin();
    }
  }
  const int header = GetHeaderHeight();
  c.top += header;
  // The caption is a child too, but belongs over the header and is placed on its own below, so the
  // content layout must pass it by.
  CGenericControl* const skip[] = {_caption};
  Layout(&c, _layoutType, _spacing, nullptr, skip, false);
  if (_caption) {
    CRect strip{r.left, r.top, r.right, r.top + header};
    // Keeps the caption inside the painted frame: a 26 high bar at top 0 leaves the rows from 1 to
    // 25.
    if (_captionStyle == kCaptionBar) strip = {strip.left, strip.top + 1, strip.right - 2, strip.bottom - 1};
    if (_captionStyle == kCaptionEtched) strip = {strip.left, strip.top + 3, strip.right - 1, strip.bottom - 4};
    _caption->SetRect(strip);
    _caption->Layout(&strip, _caption->GetStyle(), _spacing, nullptr, {}, false);
    _caption->Invalidate(false, false);
  }
  Invalidate(false, false);
}

// Measures with the group's real spacing. As the layout starts at 0, 0, the right and bottom of
// the result read directly as the width and height needed.
CRect CFilterParamGroup::ChildrenBounds(int type) const {
  CGenericControl* const skip[] = {_caption};
  const CRect origin{0, 0, 0, 0};
  CRect bounds{};
  const_cast<CFilterParamGroup*>(this)->Layout(&origin, type, _spacing, &bounds, skip, false);
  if (bounds.right < bounds.left) return origin;  // no child takes part
  return bounds;
}

// The order of the tests decides: a folded group is as high as its header even when a fixed height
// is set, and a fixed height goes before measuring.
int CFilterParamGroup::GetLayoutHeight() const {
  const int header = GetHeaderHeight();
  if (!_expanded) return header;
  if (GetHeight() != 0) return GetHeight();
  if (_layoutType == kLayoutTopToBottom && !_stacked) {
    const int needed = std::max(0, ChildrenBounds(_layoutType).bottom);
    // For example a 26 high header, children reaching down to 60, no offset and the default margin
    // of 5 ask for 91.
    return header + needed + _contentOffset + (HasHeaderSpace() ? EffectiveBottomMargin() : 0);
  }
  int largest = header;
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) {
    // Here the children do not add up; the tallest counts, with its margin on both sides: 40 high
    // with margin 3 asks for 46.
    if (c != _caption) largest = std::max(largest, c->GetLayoutHeight() + 2 * c->GetMargin());
  }
  if (_layoutType == kLayoutTopToBottom) largest += _contentOffset;
  return largest;
}

// Does not look at the expanded state, so folding a group leaves the width it asks for unchanged.
int CFilterParamGroup::GetLayoutWidth() const {
  if (GetWidth() != 0) return GetWidth();
  if (_layoutType != kLayoutTopToBottom && !_stacked) {
    const int needed = std::max(0, ChildrenBounds(_layoutType).right);
    return needed + _contentOffset + (HasHeaderSpace() ? _innerMargin : 0);
  }
  int largest = 0;
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) {
    if (c != _caption) largest = std::max(largest, c->GetLayoutWidth() + 2 * c->GetMargin());
  }
  if (HasHeaderSpace()) largest += _spacing;
  if (_layoutType != kLayoutTopToBottom) largest += _contentOffset;
  return largest;
}

void CFilterParamGroup::CreateChildren(bool runHook) {
  _created = true;
  CreateNativeWindow();
  CGenericContainer::CreateChildren(runHook);
  // One bit per group, taken before the shown state so that a restored collapse hides the
  // children before they are ever shown.
  AssignCollapseBit();
  // Passes the group's own visibility back in, which leaves the group as it is but hides the
  // children if the preference has just folded it.
  Show(IsVisible());
}

void CFilterParamGroup::Show(bool show) {
  CGenericControl::Show(show);
  // A nested group goes through this same override, so one that is folded keeps its children
  // hidden when the group around it unfolds.
  for (CGenericControl* c = GetFirstChild(); c; c = c->GetNextSibling()) c->Show(show && (_expanded || c == _caption));
}

void CFilterParamGroup::Enable(bool enable) {
  const bool enabled = enable && IsActive();
  CGenericControl::Enable(enabled);
  EnableChildren(enabled);
}

ColorWord CFilterParamGroup::GetOwnBackground(ControlDraw& draw) {
  return IsRootGroup() ? draw.GetDialogBackgroundColor() : draw.GetFaceColor();
}

// Bar and bordered groups return their first colour, and the square, etched and title styles end
// with a fixed one. What the parent contributes therefore counts only for the remaining styles:
// below a group that is not the root they take the parent's background, even with their header
// shown.
ColorWord CFilterParamGroup::GetBackgroundColor(ControlDraw& draw) {
  CGenericControl* parent = GetParent();
  ColorWord color = _showHeader || !parent ? GetOwnBackground(draw) : parent->GetBackgroundColor(draw);
  if (_captionStyle == kCaptionBar || _captionStyle == kCaptionBordered) return color;
  const auto* parentGroup = dynamic_cast<const CFilterParamGroup*>(parent);
  const bool parentIsTop = parent == GetDialog() || (parentGroup && parentGroup->IsRootGroup());
  if (parent && !parentIsTop) color = parent->GetBackgroundColor(draw);
  switch (_captionStyle) {
    case kCaptionSquare: return draw.GetFaceLightColor();
    case kCaptionEtched:
    case kCaptionTitle: return draw.GetFaceShadeColor();
    default: return color;
  }
}

// In the group's own coordinates, starting at 0, 0, as painting and the mouse points use them, not
// at the group's place in its parent.
CRect CFilterParamGroup::HeaderStrip() const {
  const CRect r = CopyRect();
  return {0, 0, r.Width(), GetHeaderHeight()};
}

void CFilterParamGroup::OnLButtonUp(const CPoint& point) {
  // The rectangle comes from the last PaintHeader and is all zeros when no arrow was drawn. With
  // edges included, a click at 0, 0 would still hit it, hence the width test.
  if (_collapsible && ContainsEdgesIncluded(_arrowRect, point) && _arrowRect.Width() > 0) TogglePending();
}

void CFilterParamGroup::OnDoubleClick(const CPoint& point) {
  // A strip of height 0 would still contain the points on its top edge, so the height is tested as
  // well.
  if (_collapsible && GetHeaderHeight() > 0 && ContainsEdgesIncluded(HeaderStrip(), point)) TogglePending();
}

// The timer's existence is the pending flag: creating it asks for a toggle, dropping it takes the
// request back.
void CFilterParamGroup::TogglePending() {
  if (_toggleTimer) {
    _toggleTimer.reset();
  } else {
    _toggleTimer = std::make_unique<CFilterParamGroupTimer>(this);
    _toggleTimer->Start(kToggleDelay);
  }
  // The arrow turns at once, while the layout changes only when the delay has passed.
  Invalidate(false, false);
}

void CFilterParamGroup::SetExpanded(bool expanded) {
  // Any pending toggle is void once the state is set directly. Left in place, it would flip the
  // new state again and paint the arrow the wrong way round.
  _toggleTimer.reset();
  _expanded = expanded;
  Show(IsVisible());
  // Must come before the layout: SetRect ignores an unchanged rectangle, and an enclosing group
  // may well keep its own while its content changes.
  MarkRelayout(true);
  CGenericDialog* dialog = GetDialog();
  if (!dialog || !dialog->RelayoutContents()) RelayoutEnclosingGroups();
  MarkRelayout(false);
  if (_collapseBit != -1) StoreCollapsedBit();
}

// Marks only the path up to the top. Sibling groups are laid out again just when their rectangle
// changes, and parents that are not groups are stepped over.
void CFilterParamGroup::MarkRelayout(bool relayout) {
  for (CGenericControl* c = this; c; c = c->GetParent()) {
    if (auto* group = dynamic_cast<CFilterParamGroup*>(c)) group->_relayout = relayout;
  }
}

void CFilterParamGroup::RelayoutEnclosingGroups() {
  CFilterParamGroup* outermost = this;
  for (CGenericControl* c = GetParent(); c; c = c->GetParent()) {
    if (auto* group = dynamic_cast<CFilterParamGroup*>(c)) outermost = group;
  }
  CRect r = outermost->CopyRect();
  // A root group with this one inside it keeps its rectangle and only places its children anew.
  // Otherwise the height is recomputed: folded to a 26 high header at top 40, the group ends at
  // 66.
  if (outermost == this || !outermost->IsRootGroup()) {
    // A group's height follows its content: the outermost group keeps its top and width.
    r.bottom = r.top + outermost->GetLayoutHeight();
  }
  outermost->SetRect(r);
}

// Needs a bit to be held, as a shift by -1 is undefined; SetExpanded checks that. Without an
// application or a preference entry the state is not stored.
void CFilterParamGroup::StoreCollapsedBit() {
  CApplication* application = FindValueProvider();
  if (!application) return;
  CPreferences preferences = application->copyPreferences();
  CValue* entry = preferences.find(prCg);
  if (!entry) return;
  const auto bit = static_cast<std::uint32_t>(1) << _collapseBit;
  auto mask = static_cast<std::uint32_t>(entry->map.GetValue(entry->map.currentKey));
  // Changes this group's bit alone: with bit 2, folding turns the mask 1 into 5 and unfolding
  // turns 5 back into 1.
  mask = _expanded ? mask & ~bit : mask | bit;
  entry->map.SetValue(static_cast<std::int32_t>(mask));
  // The change was made in a copy, so it takes effect only when handed back here.
  application->setPreferences(std::move(preferences));
}

void CFilterParamGroup::AssignCollapseBit() {
  // A group that already holds a bit keeps it, so a repeated call takes no second one. Numbers
  // follow the order of these calls: adding or reordering collapsible groups makes stored bits
  // apply to other groups.
  if (!_collapsible || _collapseBit != -1 || NextCollapseBit >= kCollapseBitCount) return;
  _collapseBit = NextCollapseBit++;
  CApplication* application = FindValueProvider();
  if (!application) return;
  CPreferences preferences = application->copyPreferences();
  const CValue* entry = preferences.find(prCg);
  const std::int32_t mask = entry ? entry->map.GetValue(entry->map.currentKey) : 0;
  // With the mask 5, bit 2 folds its group and bit 1 does not. A clear bit leaves the state as it
  // was instead of expanding the group.
  if ((static_cast<std::uint32_t>(mask) >> _collapseBit) & 1u) _expanded = false;
}

bool CFilterParamGroup::CollapseLastGroup(bool deeper) {
  const int count = GetChildCount();
  // Goes from the last child to the second, so the group nearest the end folds first and one call
  // folds at most one.
  for (int i = count - 1; i >= 1; --i) {
    CGenericControl* child = GetChildAt(i);
    if (auto* collapser = dynamic_cast<CGroupCollapser*>(child)) {
      if (collapser->CollapseOneGroup()) return true;
      // A child that folds its own groups is never folded itself, even when it had nothing left to
      // fold.
      continue;
    }
    auto* group = dynamic_cast<CFilterParamGroup*>(child);
    // A locked group is passed over with everything in it.
    if (!group || group->IsLocked()) continue;
    // Passing false ends the descent after one level. The inner groups go first, and the group
    // itself is folded only when none of them could be.
    if (deeper && group->CollapseLastGroup(false)) return true;
    if (group->IsCollapsible() && group->IsExpanded()) {
      // Goes through SetExpanded, so this fold is laid out at once and also stored in the
      // preference like one made by the user.
      group->SetExpanded(false);
      return true;
    }
  }
  return false;
}

void CFilterParamGroup::Paint(ControlDraw& draw) {
  if (!IsVisible()) return;
  const CRect r = CopyRect();
  // The background has to go down first, since the header styles draw over it and some leave parts
  // of it showing.
  draw.FillRect({0, 0, r.Width(), r.Height()}, GetBackgroundColor(draw));
  PaintHeader(draw);
}

void CFilterParamGroup::PaintHeader(ControlDraw& draw) {
  const CRect size = CopyRect();
  const CRect whole{0, 0, size.Width(), size.Height()};
  const int header = GetHeaderHeight();
  const CRect strip = HeaderStrip();
  const bool hasCaption = !GetText().empty();
  const ColorWord background = GetBackgroundColor(draw);
  const ColorWord parentBackground = GetParent() ? GetParent()->GetBackgroundColor(draw) : background;
  const ColorWord textColor = IsEnabled() ? draw.GetTextColor() : draw.GetDisabledTextColor();
  // The arrow shows the state the group is about to take while a toggle is pending.
  const bool arrowExpanded = _expanded != IsTogglePending();
  const int alignment = static_cast<int>(GetTextFormat());
  // Cleared on each paint, so that a style or state without an arrow leaves nothing for
  // OnLButtonUp to hit.
  _arrowRect = {};
  // Returns where the text starts: the right edge of the arrow's box, or the plain indent when the
  // group cannot fold.
  const auto drawArrow = [&](const CRect& box) {
    if (!_collapsible) return kTextIndent;
    _arrowRect = box;
    DrawExpandArrow(draw, box, arrowExpanded, textColor);
    return box.right;
  };
  const auto frameLikeEtched = [&] {
    DrawEtchedStrip(draw, strip, background, _expanded);
    if (_showHeader) {
      draw.DrawRect(whole, ControlDraw::Darken(ControlDraw::Darken(draw.GetCheckedFaceColor())));
    }
  };

  switch (_captionStyle) {
    case kCaptionOutline:
      if (!hasCaption) {
        if (_underline) draw.DrawRect(whole, draw.GetFallbackColor());
        return;
      }
      [[fallthrough]];
    case kCaptionBar: {
      const ColorWord headerColor = GetHeaderColor(draw);
      draw.DrawRect(whole, ControlDraw::Darken(headerColor));
      // Inset by 1 on every side so that the frame just drawn stays visible.
      draw.FillRect({1, 1, whole.right - 1, whole.bottom - 1}, background);
      draw.DrawLine({1, 0}, {whole.right - 1, 0},
                    ControlDraw::Mix(headerColor, ControlDraw::Lighten(headerColor), 0.5f));
      // Folded, the group is only as high as its header, and the bar stops one row short to keep
      // the frame's bottom line. At 26 high it then ends at 25.
      const CRect bar{1, 1, whole.right - 1, _expanded ? header : header - 1};
      draw.FillRect(bar, headerColor);
      // The arrow's box is as wide as the bar is high: expanded with a 26 high header it is 25
      // wide and the text starts at 26.
      const int left = drawArrow({bar.left, bar.top, bar.left + bar.Height(), bar.bottom});
      draw.DrawTextInRect(GetText(), GetFontIndex(), {left, bar.top, bar.right - kTextIndent, bar.bottom}, textColor,
                          alignment, IsEnabled(), textColor, false);
      return;
    }
    case kCaptionSquare: {
      // The strip takes the parent's colour, so the title seems to stand outside the group.
      draw.FillRect(strip, parentBackground);
      const int left = drawArrow({0, 0, header, header});
      draw.DrawTextInRect(GetText(), GetFontIndex(), {left, 0, strip.right, header}, textColor, alignment,
                          IsEnabled(), textColor, false);
      if (_expanded) {
        CRect frame = whole;
        draw.DrawFrame(frame, true, false, background);
      }
      return;
    }
    case kCaptionEtched:
    case kCaptionTitle: {
      const bool title = _captionStyle == kCaptionTitle;
      // The underline setting matters only to the title style here; an etched group gets its strip
      // regardless.
      if (!title || _underline) frameLikeEtched();
      const int left = _collapsible ? drawArrow({0, 0, header / 2, header}) : kTextIndent;
      const std::wstring text = title ? UpperCased(GetText()) : GetText();
      draw.DrawTextInRect(text, kHeaderFont, {left, 1, strip.right - kTextIndent, header}, textColor, alignment,
                          IsEnabled(), textColor, false);
      return;
    }
    case kCaptionBordered: {
      draw.FillRect(strip, parentBackground);
      int left = kTextIndent;
      // Without an arrow the text area starts 10 lower; with one it spans the full strip, as the
      // arrow's box does.
      int top = kTextIndent;
      if (_collapsible) {
        left = drawArrow({0, 0, header / 2, header});
        top = 0;
      }
      draw.DrawTextInRect(UpperCased(GetText()), GetFontIndex(), {left, top, strip.right - kTextIndent, header},
                          textColor, alignment, IsEnabled(), textColor, false);
      if (_borderWidth >= 1 && (!_collapsible || _expanded)) {
        // Scaled and cut to a whole number: 2 at a scale of 1.5 gives 3 nested outlines, drawn
        // inwards. The loop's minimum of 1 keeps a border visible when scaling rounds to 0.
        const int width = static_cast<int>(_borderWidth * DpiScaleX);
        const ColorWord border = draw.GetCheckedFaceColor();
        for (int i = 0; i < std::max(width, 1); ++i) {
          draw.DrawRect({whole.left + i, whole.top + i, whole.right - i, whole.bottom - i}, border);
        }
      }
      return;
    }
    case kCaptionPanel:
      // The corners show the parent's background around the panel's own.
      draw.FillRect(whole, parentBackground);
      draw.FillRoundRect(whole, background, kPanelCorner, false);
      return;
    default:
      return;
  }
}
