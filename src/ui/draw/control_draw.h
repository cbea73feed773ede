// Copyright Quorvane. All rights reserved.
// The drawing surface every control of the toolkit paints through, and its two themes.
//
// A paint handler never talks to the platform directly: it gets a ControlDraw, asks it for
// the theme's colours and images and calls its primitives and composite drawings. The
// surface holds the theme (Black or Silver, the brightness and the two background
// percentages), read from the user's preferences when it is made for a control, so a
// changed preference shows at the next paint without any notification. Everything that
// depends only on the theme lives here; the primitives and the device colours are pure and
// come from the drawing device (WinControlDC, win_control_dc.h). A surface is a local
// object of the painting code and lives for one paint, erase or measurement.
//
// Colours are colour words 0x00BBGGRR (red in the low byte). MakeColor builds them from
// 16-bit channels, so code that computes colours works on 16-bit values (8-bit c is c<<8).
// Nothing here reports errors: a role outside the table gives the fallback colour and an
// image id outside the map passes through unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window/window_handle.h"
#include "ui/draw/geometry.h"

namespace qv::platform {
class DeviceContext;
class Surface;
}  // namespace qv::platform

class CPreferences;
class ControlDraw;

using ColorWord = std::uint32_t;

// The themes, by the value of the "Color Theme" preference.
enum ThemeIndex : std::int32_t { kThemeBlack = 0, kThemeSilver = 1 };

// The colour roles of both themes; every role is a grey.
enum ColorRole : std::int32_t {
  kRoleDialogBackground = 0,
  kRoleText = 1,
  kRoleSecondaryText = 2,
  kRoleDisabledText = 3,
  kRoleListBackground = 4,
  kRole5 = 5,  // tab bar background
  kRoleFace = 6,
  kRoleFaceShade = 7,
  kRoleFaceLight = 8,
  kRole9 = 9,
  kRoleCheckedFace = 10,
  kRoleFrameInner = 11,
  kRoleFrame = 12,
};
inline constexpr int kColorRoleCount = 13;

// What the surface needs of the control it paints; the toolkit's control base implements it.
class ControlDrawOwner {
 public:
  // The colour behind the control (asked of its parent).
  virtual ColorWord GetBackgroundColor(ControlDraw& draw) = 0;
  // The control's rectangle in logical units; double buffering covers its size.
  virtual CRect& GetRectRef() = 0;
  // The native window the control paints in; null when it has none.
  virtual qv::platform::WindowHandle GetWindowHandle() = 0;
  // Whether images drawn for it are converted into the monitor's colour profile.
  virtual bool UsesColorProfile() { return false; }

 protected:
  ~ControlDrawOwner() = default;
};

// The visual state of a control as the composite drawings take it.
struct ControlState {
  bool enabled = true;
  bool hot = false;  // the pointer is over it
  bool pressed = false;
  bool checked = false;
  bool focused = false;
};

// The state-colour kinds: 3 round (radio) boxes, 4 square boxes; others take the plain face.
inline constexpr int kStateKindRound = 3;
inline constexpr int kStateKindSquare = 4;
// The button face style drawn flat while neither pressed nor checked.
inline constexpr int kButtonStyleFlat = 2;

// Shape types of DrawShape and FillShape: which corners are rounded.
enum ShapeType : int {
  kShapeRect = 0,         // DrawShape: DrawRoundRect; FillShape: FillRect
  kShapeTopLeft = 1,
  kShapeTopRight = 2,
  kShapeBottomLeft = 3,
  kShapeBottomRight = 4,
  kShapeLeft = 5,         // top-left and bottom-left
  kShapeRight = 6,        // bottom-right and top-right
  kShapeAll = 7,
};

// Linear gradient directions of the rounded gradient fills.
enum GradientMode : int {
  kGradientHorizontal = 0,
  kGradientVertical = 1,
  kGradientForwardDiagonal = 2,
  kGradientBackwardDiagonal = 3,
};

// Text alignment of DrawTextInRect: 0 left, 1 centred, any other value right.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignRight = 2;

// Image ids the toolkit uses by name (the map below gives their other theme's id).
inline constexpr int kImageCheckBox = 10004;
inline constexpr int kImageCheckBoxSecond = 20004;
inline constexpr int kImageMenuButton = 10007;
inline constexpr int kImageMenuButtonSecond = 20007;
inline constexpr int kImageError = 2108;
inline constexpr int kImageWarning = 10023;
inline constexpr int kImageInformation = 10003;
inline constexpr int kImageQuestion = 10030;
inline constexpr int kImageAbout = 203;

// The theme values a surface reads from the preferences.
struct ThemeSettings {
  std::int32_t theme = kThemeBlack;
  std::int32_t brightness = 0;
  std::int32_t previewBackground = 0;
  std::int32_t thumbnailBackground = 0;
};
// prTm, prBl, prPb and prTb at each entry's current key; a missing entry reads 0.
ThemeSettings ReadThemeSettings(const CPreferences& preferences);
// The installer's theme: always Black at brightness 200 (text and bright text white); only
// prPb and prTb come from the preferences.
ThemeSettings ReadInstallerThemeSettings(const CPreferences& preferences);

// The text in capitals, as captions and faces of some styles show it.
std::wstring UpperCased(std::wstring text);

class ControlDraw {
 public:
  // With an owner the theme is loaded from the running application's preferences;
  // without one it stays Black with zero values.
  explicit ControlDraw(ControlDrawOwner* owner);
  ControlDraw(const ControlDraw&) = delete;
  ControlDraw& operator=(const ControlDraw&) = delete;

  virtual qv::platform::DeviceContext* GetHandle() = 0;
  ControlDrawOwner* GetOwner() const { return _owner; }
  // Sets the owner and loads the theme again.
  void SetOwner(ControlDrawOwner* owner);

  // Device colours.
  virtual ColorWord GetBlack() = 0;
  virtual ColorWord GetWhite() = 0;
  virtual ColorWord GetSystemFaceShade() = 0;
  virtual ColorWord GetFallbackColor() = 0;  // for a role outside the table
  virtual ColorWord GetAlertColor() = 0;
  virtual ColorWord MakeColor(std::int32_t r16, std::int32_t g16, std::int32_t b16) = 0;

  // Theme colours.
  ColorWord GetPureWhite();
  ColorWord GetBrightTextColor();
  ColorWord GetTextColor();  // brightness-adjusted in the Black theme
  ColorWord GetDisabledTextColor() { return GetRoleColor(kRoleDisabledText); }
  ColorWord GetDialogBackgroundColor() { return GetRoleColor(kRoleDialogBackground); }
  ColorWord GetSecondaryTextColor() { return GetRoleColor(kRoleSecondaryText); }
  ColorWord GetListBackgroundColor() { return GetRoleColor(kRoleListBackground); }
  ColorWord GetRole5Color() { return GetRoleColor(kRole5); }
  ColorWord GetPreviewBackgroundColor();
  ColorWord GetThumbnailBackgroundColor();
  ColorWord GetCheckedFaceColor() { return GetRoleColor(kRoleCheckedFace); }
  ColorWord GetRole9Color() { return GetRoleColor(kRole9); }
  ColorWord GetFaceColor() { return GetRoleColor(kRoleFace); }
  ColorWord GetFaceShadeColor() { return GetRoleColor(kRoleFaceShade); }
  ColorWord GetFaceLightColor() { return GetRoleColor(kRoleFaceLight); }
  ColorWord GetFrameInnerColor() { return GetRoleColor(kRoleFrameInner); }
  ColorWord GetFrameColor() { return GetRoleColor(kRoleFrame); }

  // Derived colours, per 8-bit channel: (c - 16) * 7/8, 0 below 16; c * 9/8 + 14, 255 from 216.
  static ColorWord Darken(ColorWord color);
  static ColorWord Lighten(ColorWord color);
  // `weight` of a and 1 - weight of b.
  static ColorWord Mix(ColorWord a, ColorWord b, float weight);

  // Primitives. Float variants truncate their rectangle and sizes to integers. A diameter
  // of -1 is the rectangle's height.
  virtual void DrawLine(CPoint a, CPoint b, ColorWord color) = 0;  // equal points: nothing
  virtual void DrawLineSmooth(CPoint a, CPoint b, ColorWord color) = 0;
  virtual void DrawRect(const CRect& rect, ColorWord color) = 0;
  virtual void DrawRoundRectF(const CRectF& rect, ColorWord color, float diameter) = 0;
  virtual void DrawRoundRect(const CRect& rect, ColorWord color, int diameter) = 0;
  virtual void DrawShapeF(const CRectF& rect, ColorWord color, float diameter, int shape) = 0;
  virtual void DrawShape(const CRect& rect, ColorWord color, int diameter, int shape) = 0;
  virtual void DrawDottedRect(const CRect& rect, ColorWord color) = 0;
  virtual void DrawDottedRectAlt(const CRect& rect, ColorWord color) = 0;
  virtual void FillRectAlpha(const CRect& rect, ColorWord color, std::uint8_t alpha) = 0;
  virtual void FillRect(const CRect& rect, ColorWord color) = 0;
  virtual void FillRoundRectF(const CRectF& rect, ColorWord color, float diameter, bool shaded) = 0;
  virtual void FillRoundRect(const CRect& rect, ColorWord color, int diameter, bool shaded) = 0;
  virtual void FillShapeF(const CRectF& rect, ColorWord color, int shape) = 0;
  virtual void FillShape(const CRect& rect, ColorWord color, int shape) = 0;
  virtual void DrawEllipse(const CRect& rect, ColorWord color) = 0;
  // `outside`: fills the rectangle around the ellipse instead (the corners of a round shape).
  virtual void FillEllipse(const CRect& rect, ColorWord color, bool shaded, bool outside) = 0;
  // The theme's image for `id`, centred, scaled down to keep `margin` free where needed.
  virtual void DrawImage(const CRect& rect, int id, int margin) = 0;
  virtual void FillPolygon(std::span<const CPoint> points, ColorWord color) = 0;
  virtual void DrawPolylineGdi(std::span<const CPoint> points, ColorWord color) = 0;
  virtual void DrawCurve(std::span<const CPoint> points, ColorWord color) = 0;
  virtual void DrawPolyline(std::span<const CPoint> points, ColorWord color) = 0;
  virtual void GradientFillRect(const CRect& rect, ColorWord color1, ColorWord color2,
                                bool vertical) = 0;
  virtual void FillRoundRectBlend(const CRect& rect, ColorWord color1, ColorWord color2,
                                  ColorWord color3, int mode, int diameter) = 0;
  virtual void FillRoundRectGradient(const CRect& rect, ColorWord color1, ColorWord color2,
                                     int mode, int diameter) = 0;
  virtual void FillMaskShape(const CRect& rect, ColorWord color) = 0;
  virtual void DrawTextInRect(const std::wstring& text, int fontKind, const CRect& rect,
                              ColorWord color, int alignment, bool enabled, ColorWord second,
                              bool multiLine) = 0;
  // Rows of 24-bit blue, green, red triples, top row first, each padded to 4 bytes.
  virtual void DrawBitsColorManaged(const std::uint8_t* rows, int width, int height,
                                    CPoint position, std::span<const std::uint8_t> profile) = 0;
  // Nested: only the outermost pair buffers and copies to the window.
  virtual void BeginDoubleBuffer() = 0;
  virtual void EndDoubleBuffer() = 0;
  virtual void SetClipRect(const CRect& rect) = 0;
  // An off-screen bitmap of the rectangle's size, for BeginBitmapTarget.
  virtual std::unique_ptr<qv::platform::Surface> CreateDib(const CRect& rect) = 0;
  // Draws into `bitmap` until EndBitmapTarget, which copies `source` of it to `destination`.
  virtual void BeginBitmapTarget(qv::platform::Surface& bitmap) = 0;
  virtual void EndBitmapTarget(const CRect& source, const CRectF& destination) = 0;

  // Composite drawings.
  void DrawButtonFace(const CRect& rect, const ControlState& state, std::optional<ColorWord> fill,
                      int style, std::optional<ColorWord> accent);
  // One vertical line at each fraction of `ticks` across the box.
  void DrawStateBox(const CRect& rect, std::vector<float> ticks, bool shaded,
                    const ControlState& state, int kind, int shape, std::optional<ColorWord> fill,
                    std::optional<ColorWord> accent);
  // Outer and inner line; the caller's rectangle loses 1 at right and bottom.
  void DrawFrame(CRect& rect, bool outer, bool alternate, std::optional<ColorWord> color);

  ColorWord GetRoleColor(int role);
  int MapImageId(int id) const;
  void GetStateColors(ColorWord& outFill, ColorWord& outBorder, const ControlState& state,
                      bool accentFill, std::optional<ColorWord> fill, int kind,
                      std::optional<ColorWord> accent);

  std::int32_t GetTheme() const { return _settings.theme; }
  std::int32_t& Theme() { return _settings.theme; }
  void SetTheme(std::int32_t theme) { _settings.theme = theme; }
  std::int32_t GetBrightness() const { return _settings.brightness; }
  std::int32_t& Brightness() { return _settings.brightness; }
  void SetBrightness(std::int32_t brightness) { _settings.brightness = brightness; }
  std::int32_t GetPreviewBackground() const { return _settings.previewBackground; }
  std::int32_t& PreviewBackground() { return _settings.previewBackground; }
  void SetPreviewBackground(std::int32_t percent) { _settings.previewBackground = percent; }
  std::int32_t GetThumbnailBackground() const { return _settings.thumbnailBackground; }
  std::int32_t& ThumbnailBackground() { return _settings.thumbnailBackground; }
  void SetThumbnailBackground(std::int32_t percent) { _settings.thumbnailBackground = percent; }

 protected:
  ~ControlDraw() = default;

 private:
  void LoadThemePreferences();
  // The table column of the theme: Silver for 1, Black for every other value.
  int ThemeColumn() const;
  ColorWord Grey16(std::int32_t level16);

  ControlDrawOwner* _owner = nullptr;
  ThemeSettings _settings;
};

// The image-id map: (Black id, Silver id) pairs; the last is the question icon's.
struct ImageIdPair {
  int black;
  int silver;
};
inline constexpr ImageIdPair kImageIdMap[] = {
    {10001, 11001}, {10002, 11002}, {2108, 2208},   {10023, 11023}, {10003, 11003},
    {10004, 11004}, {10005, 11005}, {10006, 11006}, {10007, 11007}, {10008, 10008},
    {10009, 10009}, {10012, 10012}, {10018, 11018}, {10020, 11020}, {10024, 11024},
    {10025, 11025}, {203, 10203},   {10101, 11101}, {10030, 11030},
};
