// Copyright Quorvane. All rights reserved.
// The theme half of the drawing surface: colour roles, derived colours, the image-id map
// and the composite drawings built from the device's primitives.
#include "ui/draw/control_draw.h"

#include <algorithm>
#include <cwctype>

#include "app/preferences.h"
#include "app/video_application.h"
#include "ui/draw/toolkit_variant.h"

namespace {

// Turns a few user preferences into the greys and state colours that controls are painted with. A
// surface with an owner copies four theme values into its settings when made; later colour calls
// read that copy, so a theme must be loaded or set before colours are asked for. Role colours come
// from a two-column table, and variations are computed from them per channel. The composite
// drawings pick colours from a control's state and hand them to the device's virtual primitives,
// where the order of calls decides which line stays visible.
struct Grey3 {
  std::int32_t r, g, b;
};

// [role][theme] as 8-bit red, green, blue.
constexpr Grey3 kRoleTable[kColorRoleCount][2] = {
    {{0, 0, 0}, {231, 231, 231}},        // dialog background
    {{231, 231, 231}, {0, 0, 0}},        // text
    {{0, 0, 0}, {224, 224, 224}},        // secondary text
    {{144, 144, 144}, {103, 103, 103}},  // disabled text
    {{224, 224, 224}, {240, 240, 240}},  // list background
    {{135, 135, 135}, {240, 240, 240}},  // tab bar background
    {{80, 80, 80}, {208, 208, 208}},     // face
    {{48, 48, 48}, {192, 192, 192}},     // face shade
    {{96, 96, 96}, {224, 224, 224}},     // face light
    {{64, 64, 64}, {160, 160, 160}},     // role 9
    {{128, 128, 128}, {224, 224, 224}},  // checked face
    {{16, 16, 16}, {48, 48, 48}},        // frame inner line
    {{71, 71, 71}, {71, 71, 71}},        // frame outer line
};

// The one id outside the map that still changes: an old information icon.
constexpr int kLegacyInformation = 15003;
constexpr int kLegacyInformationTarget = 11003;

// The Black theme's text factor: 0.75 at brightness 0, 1 at 100.
float brightnessFactor(std::int32_t brightness) {
  return static_cast<float>(brightness) / 400.0f + 0.75f;
}

// The results are joined with OR, so f must return 0 to 255: a larger value would spill into the
// next channel, and a negative one would set the bits of higher channels. The top byte of the
// colour is dropped.
template <typename F>
ColorWord perChannel(ColorWord color, F f) {
  ColorWord out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<ColorWord>(f(static_cast<std::int32_t>((color >> shift) & 0xFF))) << shift;
  return out;
}

// A missing entry gives 0, which for the theme means Black and for the brightness a text factor of
// 0.75.
std::int32_t currentValue(const CPreferences& preferences, std::int64_t id) {
  const CValue* value = preferences.find(id);
  return value ? value->map.GetValue(value->map.currentKey) : 0;
}

}  // namespace

// The values fill ThemeSettings by position. All four fields have the same type, so a changed
// order would still compile.
ThemeSettings ReadThemeSettings(const CPreferences& preferences) {
  return {currentValue(preferences, prTm), currentValue(preferences, prBl),
          currentValue(preferences, prPb), currentValue(preferences, prTb)};
}

ThemeSettings ReadInstallerThemeSettings(const CPreferences& preferences) {
  constexpr std::int32_t kInstallerBrightness = 200;
  return {kThemeBlack, kInstallerBrightness, currentValue(preferences, prPb), currentValue(preferences, prTb)};
}

ControlDraw::ControlDraw(ControlDrawOwner* owner) : _owner(owner) { LoadThemePreferences(); }

// Loading again replaces values set through SetTheme and the other setters. With a null owner the
// load returns early and the earlier settings stay.
void ControlDraw::SetOwner(ControlDrawOwner* owner) {
  _owner = owner;
  LoadThemePreferences();
}

void ControlDraw::LoadThemePreferences() {
  if (!_owner) return;
  CVideoApplication* app = qv::app::application();
  // Without a running application every preference reads as missing.
  const CPreferences preferences = app ? app->copyPreferences() : CPreferences{};
  _settings = qv::ui::installerVariant() ? ReadInstallerThemeSettings(preferences) : ReadThemeSettings(preferences);
}

int ControlDraw::ThemeColumn() const { return _settings.theme == kThemeSilver ? 1 : 0; }

ColorWord ControlDraw::GetRoleColor(int role) {
  // The unsigned comparison also catches negative roles, since -1 becomes a very large number.
  if (static_cast<unsigned>(role) >= static_cast<unsigned>(kColorRoleCount))
    return GetFallbackColor();
  const Grey3& c = kRoleTable[role][ThemeColumn()];
  return MakeColor(c.r << 8, c.g << 8, c.b << 8);
}

ColorWord ControlDraw::Grey16(std::int32_t level16) { return MakeColor(level16, level16, level16); }

ColorWord ControlDraw::GetPureWhite() { return Grey16(0xFFFF); }

ColorWord ControlDraw::GetTextColor() {
  // Any theme value other than 0 and 1 lands here too and gets the Black column without the
  // brightness factor.
  if (_settings.theme != kThemeBlack) return GetRoleColor(kRoleText);
  const float f = brightnessFactor(_settings.brightness);
  const Grey3& c = kRoleTable[kRoleText][0];
  // Scaling works on 16-bit levels: 231 becomes 59136, which brightness 0 lowers to 44352. The
  // product goes to MakeColor unclamped, and at brightness 200 it is 73920, beyond 16 bits.
  auto scaled = [f](std::int32_t c8) { return static_cast<std::int32_t>(static_cast<float>(c8 << 8) * f); };
  return MakeColor(scaled(c.r), scaled(c.g), scaled(c.b));
}

ColorWord ControlDraw::GetBrightTextColor() {
  if (_settings.theme != kThemeBlack) return Grey16(0xFFFF);
  return Grey16(static_cast<std::int32_t>(brightnessFactor(_settings.brightness) * 65535.0f));
}

ColorWord ControlDraw::GetPreviewBackgroundColor() {
  // The setting is a percentage of full white: 50 gives level 32767 and 100 gives 65535.
  return Grey16(static_cast<std::int32_t>(static_cast<float>(_settings.previewBackground) * 65535.0f / 100.0f));
}

ColorWord ControlDraw::GetThumbnailBackgroundColor() {
  return Grey16(static_cast<std::int32_t>(static_cast<float>(_settings.thumbnailBackground) * 65535.0f / 100.0f));
}

ColorWord ControlDraw::Darken(ColorWord color) {
  // The test keeps the difference from going below zero. For example 80 gives (17920 - 3584) >> 8
  // = 56.
  return perChannel(color, [](std::int32_t c) { return c < 16 ? 0 : (224 * c - 3584) >> 8; });
}

std::wstring UpperCased(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  return text;
}

ColorWord ControlDraw::Lighten(ColorWord color) {
  // The limit is exact: 215 still gives 255, while 216 would give 257 and overflow the channel.
  // Lighten does not undo Darken: 80 darkens to 56, which lightens to 77.
  return perChannel(color, [](std::int32_t c) { return c >= 216 ? 255 : (288 * c + 3584) >> 8; });
}

ColorWord ControlDraw::Mix(ColorWord a, ColorWord b, float weight) {
  ColorWord out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float ca = static_cast<float>(((a >> shift) & 0xFF) << 8);
    const float cb = static_cast<float>(((b >> shift) & 0xFF) << 8);
    // The clamp matters for weights outside 0 to 1. Channels 200 and 100 at weight 0.5 give 38400,
    // which is 150 after the shift.
    const auto v = std::clamp(static_cast<std::int32_t>(ca * weight + cb * (1.0f - weight)), 0, 0xFFFF);
    out |= static_cast<ColorWord>(v >> 8) << shift;
  }
  return out;
}

// An id of either theme is accepted, so 2108 and 2208 both give 2208 in Silver and 2108 in Black.
// The legacy id is tested after the map, and its target is the same in both themes.
int ControlDraw::MapImageId(int id) const {
  for (const ImageIdPair& pair : kImageIdMap)
    if (pair.black == id || pair.silver == id) return ThemeColumn() == 1 ? pair.silver : pair.black;
  return id == kLegacyInformation ? kLegacyInformationTarget : id;
}

void ControlDraw::GetStateColors(ColorWord& outFill, ColorWord& outBorder, const ControlState& s,
                                 bool accentFill, std::optional<ColorWord> fill, int kind,
                                 std::optional<ColorWord> accent) {
  const ColorWord base = GetRoleColor(kRoleFaceLight);
  const ColorWord face = fill.value_or(GetRoleColor(kRoleFace));
  const ColorWord acc = accent.value_or(GetTextColor());
  outFill = face;
  outBorder = Lighten(base);
  if (kind != kStateKindRound && kind != kStateKindSquare) return;
  // Disabled wins over every other state except checked, which picks the role; the caller's fill
  // and accent are ignored.
  if (!s.enabled) {
    const int role = s.checked ? kRoleCheckedFace : kRoleFace;
    outFill = Darken(GetRoleColor(role));
    outBorder = GetRoleColor(role);
    return;
  }
  // This border is provisional: the pressed, checked and focused cases of a square box replace it,
  // as do the pressed and checked cases of a round one. A focused round box keeps it.
  if (s.hot) outBorder = Lighten(acc);
  if (kind == kStateKindSquare) {
    if (s.hot && accentFill) outFill = acc;
    if (s.pressed && s.checked) outBorder = base;
    else if (s.pressed) outBorder = Lighten(GetRoleColor(kRoleFace));
    else if (s.checked) outBorder = Lighten(Lighten(base));
    else if (s.focused) outBorder = acc;
    return;
  }
  if (s.pressed && s.checked) {
    outFill = Darken(acc);
    outBorder = Lighten(outFill);
  } else if (s.pressed) {
    outFill = Lighten(face);
    outBorder = Lighten(outFill);
  } else if (s.checked) {
    outFill = acc;
    outBorder = Darken(Darken(acc));
  } else if (s.focused) {
    outFill = acc;
  }
}

void ControlDraw::DrawFrame(CRect& rect, bool outer, bool alternate, std::optional<ColorWord> color) {
  if (outer) {
    const ColorWord line = color ? (alternate ? Lighten(*color) : Darken(*color))
                                 : GetRoleColor(alternate ? kRoleCheckedFace : kRoleFrame);
    DrawRect(rect, line);
  } else if (_owner) {
    DrawRect(rect, _owner->GetBackgroundColor(*this));
  }
  // The inner line shares the left and top edges with the outer one and is drawn over it there, so
  // the outer line stays visible at the right and bottom. The shrunken rectangle is also what the
  // caller gets back.
  rect.right -= 1;
  rect.bottom -= 1;
  ColorWord inner;
  if (alternate && color) {
    inner = Darken(Darken(*color));
  } else {
    inner = GetRoleColor(kRoleFrameInner);
    if (!outer && !alternate) inner = Lighten(inner);
  }
  DrawRect(rect, inner);
}

void ControlDraw::DrawButtonFace(const CRect& rect, const ControlState& s, std::optional<ColorWord> fill,
                                 int style, std::optional<ColorWord> accent) {
  // This branch does not look at enabled, focused or the accent; once pressed or checked, the flat
  // style takes the general path below.
  if (style == kButtonStyleFlat && !s.pressed && !s.checked) {
    const ColorWord face = fill.value_or(GetRoleColor(kRoleFace));
    ColorWord border = Lighten(face);
    FillRect(rect, face);
    if (s.hot) border = Lighten(border);
    GradientFillRect({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, Lighten(face), face,
                     true);
    DrawRect(rect, border);
    return;
  }
  CRect copy = rect;
  DrawFrame(copy, true, true, fill);
  // A rectangle of 0, 0, 90, 22 leaves DrawFrame as 0, 0, 89, 21 and becomes 1, 1, 88, 20 here.
  copy = {copy.left + 1, copy.top + 1, copy.right - 1, copy.bottom - 1};
  ColorWord top = GetRoleColor(kRoleFaceLight);
  ColorWord bottom = GetRoleColor(kRoleFaceShade);
  if (s.enabled) {
    if (s.pressed && s.checked) {
      bottom = top;
    } else if (s.pressed) {
      top = bottom = GetRoleColor(kRoleFace);
    } else if (s.checked) {
      top = Lighten(Lighten(GetRoleColor(kRoleFaceLight)));
      bottom = Lighten(top);
    }
    // Applied after the state is chosen, so hovering changes the top colour alone: a pressed face
    // in Black runs from 104 to 80.
    if (s.hot) top = Lighten(top);
  } else {
    top = bottom = GetRoleColor(s.checked ? kRoleCheckedFace : kRoleFace);
  }
  // Moving the left and top edges in by 1 leaves a line of face colour there, which makes the
  // button look sunk. It also applies to a disabled checked button.
  if (s.pressed || s.checked) {
    DrawRect(copy, GetRoleColor(kRoleFace));
    copy.left += 1;
    copy.top += 1;
  }
  GradientFillRect(copy, top, bottom, true);
  DrawRect(copy, top);
  if (s.enabled && s.focused && !s.pressed && !s.checked) DrawRect(copy, accent.value_or(GetTextColor()));
}

void ControlDraw::DrawStateBox(const CRect& rect, std::vector<float> ticks, bool shaded,
                               const ControlState& s, int kind, int shape, std::optional<ColorWord> fill,
                               std::optional<ColorWord> accent) {
  ColorWord face = fill.value_or(GetRoleColor(kRoleFace));
  const ColorWord base = GetRoleColor(kRoleFaceLight);
  ColorWord border = Lighten(base);
  const ColorWord acc = accent.value_or(GetTextColor());
  if (s.enabled) {
    if (s.pressed && s.checked) {
      border = base;
    } else if (s.pressed) {
      border = Lighten(GetRoleColor(kRoleFace));
    } else if (s.checked) {
      border = Lighten(Lighten(base));
      if (kind == kStateKindRound) face = acc;
    }
    // Hot comes last and overrides the border chosen above, unlike in GetStateColors, where the
    // state overrides hot.
    if (s.hot) {
      if (kind == kStateKindSquare && accent) face = *accent;
      border = Lighten(GetTextColor());
    }
  } else {
    face = Darken(GetRoleColor(s.checked ? kRoleCheckedFace : kRoleFace));
  }
  const bool focusOutline = s.enabled && s.focused && !s.pressed && !s.checked;
  if (kind == kStateKindRound) {
    FillEllipse(rect, face, shaded, false);
    DrawEllipse(rect, border);
    if (focusOutline) DrawEllipse(rect, acc);
  } else if (shape == kShapeRect) {
    FillRoundRect(rect, face, 2, shaded);
    DrawRoundRect(rect, border, 2);
    if (focusOutline) DrawRoundRect(rect, acc, 2);
  } else {
    // These shapes get an outline without a fill, so the face colour has no effect on them.
    DrawShape(rect, border, -1, shape);
    if (focusOutline) DrawShape(rect, acc, -1, shape);
  }
  for (float t : ticks) {
    // The position is truncated to a whole unit: from 10 to 110, a tick of 0.5 falls at 60 and a
    // tick of 1 at 110, the right edge itself.
    const auto x = static_cast<std::int32_t>(static_cast<float>(rect.left) +
                                             static_cast<float>(rect.right - rect.left) * t);
    DrawLine({x, rect.top}, {x, rect.bottom - 1}, border);
  }
}
