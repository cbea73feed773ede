// Copyright Quorvane. All rights reserved.
// A drawing surface that records the primitives a paint handler calls, with their
// rectangles, colours and texts, so tests can check which primitive got which colour.
#pragma once

#include <string>
#include <vector>

#include "platform/drawing/surface.h"
#include "ui/draw/control_draw.h"

namespace qv::ui_test {

// Stands in for a real drawing surface: each drawing primitive appends one record to a single
// list, so a test runs a paint handler and then reads back what it asked for, in order. Lines and
// text push their record themselves, because the shared helper takes no points or string; the
// other recorded calls go through that helper. Records are filled by position, so a field added or
// moved here shifts what every initializer list below sets. Colour queries get fixed answers, and
// double buffering only moves a counter.
struct DrawCall {
  std::string op;
  CRect rect{};
  ColorWord color = 0;
  std::wstring text;
  int value = 0;   // shape type, image id or text alignment
  int value2 = 0;  // diameter, image margin or font kind
  CPoint a{}, b{};
  bool multiLine = false;  // of a text
};

// What a record has no field for is dropped, such as the flags of the fills, the later colours of
// a gradient or the points of a polygon, so a test cannot check those through this class.
class RecordingDraw final : public ControlDraw {
 public:
  explicit RecordingDraw(ControlDrawOwner* owner) : ControlDraw(owner) {}

  // The calls of one primitive, in order.
  std::vector<DrawCall> of(const std::string& op) const {
    std::vector<DrawCall> picked;
    for (const DrawCall& c : calls) {
      // The whole name must match: "DrawShape" does not pick up "DrawShapeF". A primitive that was
      // not called gives an empty list, and the order between different primitives can be read
      // only from calls.
      if (c.op == op) picked.push_back(c);
    }
    return picked;
  }

  qv::platform::DeviceContext* GetHandle() override { return nullptr; }
  ColorWord GetBlack() override { return 0; }
  // Black is 0, the same value that calls without a colour record, so a test for black has to look
  // at the op too.
  ColorWord GetWhite() override { return 0xFFFFFF; }
  ColorWord GetSystemFaceShade() override { return 0x808080; }
  ColorWord GetFallbackColor() override { return 0x123456; }
  // Red sits in the lowest byte, as in MakeColor, so this is pure red.
  ColorWord GetAlertColor() override { return 0x0000FF; }
  ColorWord MakeColor(std::int32_t r, std::int32_t g, std::int32_t b) override {
    // Channels arrive with 16 bits and keep their upper 8: r = 0xFF00, g = 0x8000, b = 0 gives
    // 0xFF | 0x80 << 8 = 0x80FF. Nothing is masked, so a channel above 0xFFFF would spill into the
    // next one.
    return static_cast<ColorWord>((r >> 8) | ((g >> 8) << 8) | ((b >> 8) << 16));
  }

  void DrawLine(CPoint a, CPoint b, ColorWord color) override { calls.push_back({"DrawLine", {}, color, {}, 0, 0, a, b}); }
  void DrawLineSmooth(CPoint a, CPoint b, ColorWord color) override {
    calls.push_back({"DrawLineSmooth", {}, color, {}, 0, 0, a, b});
  }
  void DrawRect(const CRect& r, ColorWord color) override { add("DrawRect", r, color); }
  void DrawRoundRectF(const CRectF& r, ColorWord color, float d) override {
    // Records hold whole numbers, so a diameter of 4.5 is stored as 4.
    add("DrawRoundRectF", r.Truncated(), color, 0, static_cast<int>(d));
  }
  void DrawRoundRect(const CRect& r, ColorWord color, int d) override { add("DrawRoundRect", r, color, 0, d); }
  void DrawShapeF(const CRectF& r, ColorWord color, float d, int shape) override {
    add("DrawShapeF", r.Truncated(), color, shape, static_cast<int>(d));
  }
  void DrawShape(const CRect& r, ColorWord color, int d, int shape) override { add("DrawShape", r, color, shape, d); }
  void DrawDottedRect(const CRect& r, ColorWord color) override { add("DrawDottedRect", r, color); }
  void DrawDottedRectAlt(const CRect& r, ColorWord color) override { add("DrawDottedRectAlt", r, color); }
  // The alpha takes the place of the shape in value.
  void FillRectAlpha(const CRect& r, ColorWord color, std::uint8_t alpha) override { add("FillRectAlpha", r, color, alpha); }
  void FillRect(const CRect& r, ColorWord color) override { add("FillRect", r, color); }
  void FillRoundRectF(const CRectF& r, ColorWord color, float d, bool) override {
    add("FillRoundRectF", r.Truncated(), color, 0, static_cast<int>(d));
  }
  void FillRoundRect(const CRect& r, ColorWord color, int d, bool) override { add("FillRoundRect", r, color, 0, d); }
  void FillShapeF(const CRectF& r, ColorWord color, int shape) override {
    add("FillShapeF", r.Truncated(), color, shape);
    // The record has lost the fractions, so the exact rectangle is kept here; the next call
    // overwrites it.
    lastFillShapeF = r;
  }
  void FillShape(const CRect& r, ColorWord color, int shape) override { add("FillShape", r, color, shape); }
  void DrawEllipse(const CRect& r, ColorWord color) override { add("DrawEllipse", r, color); }
  void FillEllipse(const CRect& r, ColorWord color, bool, bool) override { add("FillEllipse", r, color); }
  void DrawImage(const CRect& r, int id, int margin) override { add("DrawImage", r, 0, id, margin); }
  void FillPolygon(std::span<const CPoint>, ColorWord color) override { add("FillPolygon", {}, color); }
  void DrawPolylineGdi(std::span<const CPoint>, ColorWord color) override { add("DrawPolylineGdi", {}, color); }
  void DrawCurve(std::span<const CPoint>, ColorWord color) override { add("DrawCurve", {}, color); }
  void DrawPolyline(std::span<const CPoint>, ColorWord color) override { add("DrawPolyline", {}, color); }
  void GradientFillRect(const CRect& r, ColorWord c1, ColorWord, bool) override { add("GradientFillRect", r, c1); }
  void FillRoundRectBlend(const CRect& r, ColorWord c1, ColorWord, ColorWord, int mode, int d) override {
    // The blend mode goes into value and the diameter into value2.
    add("FillRoundRectBlend", r, c1, mode, d);
  }
  void FillRoundRectGradient(const CRect& r, ColorWord c1, ColorWord, int mode, int d) override {
    add("FillRoundRectGradient", r, c1, mode, d);
  }
  void FillMaskShape(const CRect& r, ColorWord color) override { add("FillMaskShape", r, color); }
  void DrawTextInRect(const std::wstring& text, int fontKind, const CRect& r, ColorWord color, int alignment, bool,
                      ColorWord, bool multiLine) override {
    calls.push_back({"DrawTextInRect", r, color, text, alignment, fontKind, {}, {}, multiLine});
  }
  void DrawBitsColorManaged(const std::uint8_t*, int, int, CPoint, std::span<const std::uint8_t>) override {
    add("DrawBitsColorManaged", {}, 0);
  }
  // Back at 0 after painting means each begin had its end; an end without a begin leaves it
  // negative.
  void BeginDoubleBuffer() override { ++bufferDepth; }
  void EndDoubleBuffer() override { --bufferDepth; }
  void SetClipRect(const CRect& r) override { add("SetClipRect", r, 0); }
  std::unique_ptr<qv::platform::Surface> CreateDib(const CRect&) override { return nullptr; }
  void BeginBitmapTarget(qv::platform::Surface&) override {}
  void EndBitmapTarget(const CRect&, const CRectF&) override {}

  std::vector<DrawCall> calls;
  int bufferDepth = 0;
  CRectF lastFillShapeF{};

 private:
  void add(const char* op, const CRect& r, ColorWord color, int value = 0, int value2 = 0) {
    calls.push_back({op, r, color, {}, value, value2, {}, {}});
  }
};

}  // namespace qv::ui_test
