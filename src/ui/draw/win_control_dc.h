// Copyright Quorvane. All rights reserved.
// The drawing device: the one implementation of ControlDraw, drawing on a device context
// of the window system (cairo underneath).
//
// A device is made on the stack for each paint, erase or measurement over the context the
// caller hands it; the caller applies the DPI transform for painting. It owns the
// toolkit's double buffering (nested: only the outermost pair buffers), drawing into
// off-screen bitmaps, and text measurement. Outlines fall on pixel centres and are
// antialiased; rectangle fills, blits and the plain-line primitives are not. Nothing of a
// device outlives the call that made it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/draw/control_draw.h"

// Font kinds of the toolkit's text: 3 bold, 4 large, 6 large bold, 7 small, 9 small bold,
// any other the normal dialog font. Scaled: the height in pixels at DpiScaleY, for the
// windows the system paints (the toolkit's own painting scales the unscaled fonts).
qv::platform::Font GetToolkitFont(int kind, bool scaled);

// Where DrawImage puts an image of w x h in `rect`: centred, and scaled down keeping its
// aspect ratio when that would leave less than `margin` on a side. None for an empty
// image or when the scaled image would have no pixels.
std::optional<CRect> PlaceImage(const CRect& rect, int w, int h, int margin);

class WinControlDC final : public ControlDraw {
 public:
  // `dc` is not owned; it may be null for a device that only answers theme questions.
  WinControlDC(ControlDrawOwner* owner, qv::platform::DeviceContext* dc);
  ~WinControlDC();

  qv::platform::DeviceContext* GetHandle() override { return _dc; }

  ColorWord GetBlack() override { return 0; }
  ColorWord GetWhite() override { return 0xFFFFFF; }
  ColorWord GetSystemFaceShade() override;
  ColorWord GetFallbackColor() override { return 0; }
  ColorWord GetAlertColor() override { return 0x0000FF; }
  ColorWord MakeColor(std::int32_t r16, std::int32_t g16, std::int32_t b16) override;

  void DrawLine(CPoint a, CPoint b, ColorWord color) override;
  void DrawLineSmooth(CPoint a, CPoint b, ColorWord color) override;
  void DrawRect(const CRect& rect, ColorWord color) override;
  void DrawRoundRectF(const CRectF& rect, ColorWord color, float diameter) override;
  void DrawRoundRect(const CRect& rect, ColorWord color, int diameter) override;
  void DrawShapeF(const CRectF& rect, ColorWord color, float diameter, int shape) override;
  void DrawShape(const CRect& rect, ColorWord color, int diameter, int shape) override;
  void DrawDottedRect(const CRect& rect, ColorWord color) override;
  void DrawDottedRectAlt(const CRect& rect, ColorWord color) override;
  void FillRectAlpha(const CRect& rect, ColorWord color, std::uint8_t alpha) override;
  void FillRect(const CRect& rect, ColorWord color) override;
  void FillRoundRectF(const CRectF& rect, ColorWord color, float diameter, bool shaded) override;
  void FillRoundRect(const CRect& rect, ColorWord color, int diameter, bool shaded) override;
  void FillShapeF(const CRectF& rect, ColorWord color, int shape) override;
  void FillShape(const CRect& rect, ColorWord color, int shape) override;
  void DrawEllipse(const CRect& rect, ColorWord color) override;
  void FillEllipse(const CRect& rect, ColorWord color, bool shaded, bool outside) override;
  void DrawImage(const CRect& rect, int id, int margin) override;
  void FillPolygon(std::span<const CPoint> points, ColorWord color) override;
  void DrawPolylineGdi(std::span<const CPoint> points, ColorWord color) override;
  void DrawCurve(std::span<const CPoint> points, ColorWord color) override;
  void DrawPolyline(std::span<const CPoint> points, ColorWord color) override;
  void GradientFillRect(const CRect& rect, ColorWord color1, ColorWord color2, bool vertical) override;
  void FillRoundRectBlend(const CRect& rect, ColorWord color1, ColorWord color2, ColorWord color3,
                          int mode, int diameter) override;
  void FillRoundRectGradient(const CRect& rect, ColorWord color1, ColorWord color2, int mode,
                             int diameter) override;
  void FillMaskShape(const CRect& rect, ColorWord color) override;
  void DrawTextInRect(const std::wstring& text, int fontKind, const CRect& rect, ColorWord color,
                      int alignment, bool enabled, ColorWord second, bool multiLine) override;
  void DrawBitsColorManaged(const std::uint8_t* rows, int width, int height, CPoint position,
                            std::span<const std::uint8_t> profile) override;
  void BeginDoubleBuffer() override;
  void EndDoubleBuffer() override;
  void SetClipRect(const CRect& rect) override;
  std::unique_ptr<qv::platform::Surface> CreateDib(const CRect& rect) override;
  void BeginBitmapTarget(qv::platform::Surface& bitmap) override;
  void EndBitmapTarget(const CRect& source, const CRectF& destination) override;

  // The text's size in logical units: on one line per line feed, or wrapped at `width`.
  void MeasureText(const std::wstring& text, int fontKind, int& width, int& height, bool wrap);
  // The same on the control's window; the outputs stay untouched when it has none.
  static void ControlMeasureText(ControlDrawOwner& control, const std::wstring& text, int fontKind,
                                 int& width, int& height, bool wrap);
  // The toolkit's DPI factors as the world transform of the context(s).
  void ApplyDpiTransform();

 private:
  bool DrawPngResource(const CRect& rect, int id, int margin);
  void DrawBitmapResource(const CRect& rect, int id, int margin);
  void FillShaded(const qv::platform::Path& path, const CRect& box);

  qv::platform::DeviceContext* _dc;
  qv::platform::DeviceContext* _auxiliary = nullptr;  // the window's context while buffering
  int _bufferDepth = 0;
  std::unique_ptr<qv::platform::Surface> _buffer;
  std::unique_ptr<qv::platform::DeviceContext> _bufferDc;
  qv::platform::Surface* _targetBitmap = nullptr;
  std::unique_ptr<qv::platform::DeviceContext> _targetDc;
  qv::platform::DeviceContext* _savedDc = nullptr;
};
