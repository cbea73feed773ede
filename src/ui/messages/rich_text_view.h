// Copyright Quorvane. All rights reserved.
// The rich-text control: formatted text (rich_text.h) word-wrapped to the control's width
// on its group's background inside a frame, scrolled vertically by its scroll bar and the mouse wheel.
//
// The layout is made at paint time on the paint's own device, again whenever the control's
// size changes, so the lines always fit the control as it is now.
#pragma once

#include "platform/drawing/text.h"
#include "ui/messages/rich_text.h"
#include "ui/scroll/scrollable_view.h"

class CRichTextView : public CScrollableView {
 public:
  // The text between the edges and the lines, logical units.
  static constexpr int kPadding = 6;
  // Wheel notches scroll by this many units each.
  static constexpr int kWheelStep = 48;

  CRichTextView(CGenericControl* parent, const wchar_t* text);

  void SetDocument(RichTextDocument document);
  // The module's RTF resource of that name (names ignore case); an empty document when the
  // module has none.
  void ShowRtfResource(const wchar_t* name);
  const RichTextDocument& GetDocument() const { return _document; }
  // The lines of the last paint.
  const RichTextLayout& GetLayout() const { return _layout; }

  // The scrolled text and its bar, then the frame around them.
  void Paint(ControlDraw& draw) override;
  void BeforePaint(ControlDraw& draw) override;
  void DrawContent(ControlDraw& draw, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height) override;
  void OnMouseWheel(const CPoint& point, int notches) override;

 private:
  void LayOut(ControlDraw& draw, int viewWidth);

  RichTextDocument _document;
  RichTextLayout _layout;
  bool _laidOut = false;
  CPoint _laidOutSize{};  // the client size the layout was made for
};

// The device font of a style: the pinned face at the style's size (a point is 4/3 of a
// logical unit), bold, oblique and underlined as it says.
qv::platform::Font RichTextFont(const RichTextStyle& style);
