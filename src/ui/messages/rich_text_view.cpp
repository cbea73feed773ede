// Copyright Quorvane. All rights reserved.
#include "ui/messages/rich_text_view.h"

#include <cmath>
#include <string>

#include "platform/drawing/device_context.h"
#include "util/resources.h"

namespace {

// Lays out a rich-text document for the control's current width and paints the lines that fall in
// view. SetDocument drops the old layout; BeforePaint makes a new one through LayOut, because
// measuring needs the device that a paint brings, and DrawContent then draws from the stored
// lines. Measuring and drawing both take their font from RichTextFont, so the advances used for
// wrapping belong to the font that is drawn.
class DeviceMeasure final : public RichTextMeasure {
 public:
  explicit DeviceMeasure(qv::platform::DeviceContext& dc) : _dc(dc) {}
  double Advance(std::wstring_view text, const RichTextStyle& style) override {
    return _dc.textAdvance(text, RichTextFont(style));
  }
  RichTextMetrics Metrics(const RichTextStyle& style) override {
    const std::optional<qv::platform::FontMetrics> m = _dc.fontMetrics(RichTextFont(style));
    // A font without metrics counts with the default values, so the layout still completes.
    return m ? RichTextMetrics{m->ascent, m->lineHeight} : RichTextMetrics{};
  }

 private:
  qv::platform::DeviceContext& _dc;
};

}  // namespace

qv::platform::Font RichTextFont(const RichTextStyle& style) {
  // Half points to logical units (1/96 inch): n / 2 * 96 / 72.
  const int em = static_cast<int>(std::lround(style.halfPoints * 2 / 3.0));
  // A style of 24 half points (12 points) gives an em of 16, passed as -16; 700 and 400 are the
  // usual bold and regular weights.
  return {L"Trebuchet MS", -em, style.bold ? 700 : 400, style.italic, style.underline};
}

CRichTextView::CRichTextView(CGenericControl* parent, const wchar_t* text) : CScrollableView(parent, text) {}

void CRichTextView::SetDocument(RichTextDocument document) {
  _document = std::move(document);
  _layout = {};
  // BeforePaint skips a size it has already laid out, so without this a new document in a control
  // of unchanged size would keep the empty layout.
  _laidOut = false;
  SetContentSize(0, 0);
  ScrollTo(0, 0);
}

void CRichTextView::ShowRtfResource(const wchar_t* name) {
  const qv::util::Bytes bytes = qv::util::LoadNamedModuleResource(L"RTF", name ? name : L"");
  // The view only borrows the bytes, which live until the parse is done; the document holds its
  // own decoded text.
  SetDocument(ParseRtf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// Laid out at the full width first; when that overflows the view, again beside the bar.
// Only when the control's size changed since the last layout.
void CRichTextView::BeforePaint(ControlDraw& draw) {
  const CRect client = GetClientRect();
  const CPoint size{client.Width(), client.Height()};
  // Without a device nothing is marked as laid out, so a later paint tries again.
  if (draw.GetHandle() == nullptr || (_laidOut && size == _laidOutSize)) return;
  LayOut(draw, size.x);
  // In a view 200 high, a layout of 190 needs 202 with its padding and is wrapped again, narrower
  // by kBarWidth.
  if (_layout.height + 2 * kPadding > size.y) LayOut(draw, size.x - kBarWidth);
  _laidOut = true;
  _laidOutSize = size;
}

void CRichTextView::LayOut(ControlDraw& draw, int viewWidth) {
  DeviceMeasure measure(*draw.GetHandle());
  // A view narrower than both paddings still gets a positive width: 10 - 12 = -2 becomes 1.
  _layout = LayoutRichText(_document, std::max(viewWidth - 2 * kPadding, 1), measure);
  // Rounded up so that a fraction of a unit at the bottom stays within the scroll range: 100.2
  // gives 101 + 12 = 113.
  SetContentSize(viewWidth, static_cast<std::int32_t>(std::ceil(_layout.height)) + 2 * kPadding);
}

void CRichTextView::DrawContent(ControlDraw& draw, std::int32_t, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
  const CRect client = GetClientRect();
  // The background of the group it lies in, so that the theme's text colour reads on it.
  draw.FillRect({client.left, client.top, client.left + width, client.top + height}, GetBackgroundColor(draw));
  qv::platform::DeviceContext* dc = draw.GetHandle();
  if (!dc) return;
  const ColorWord color = IsEnabled() ? draw.GetTextColor() : draw.GetDisabledTextColor();
  const double left = client.left + kPadding;
  // The scroll offset moves the lines up: with the client top at 0 and y at 48, the layout starts
  // at 6 - 48 = -42.
  const double top = client.top + kPadding - y;
  for (const RichTextLine& line : _layout.lines) {
    // Only lines wholly above or below the view are passed over; one that is partly visible is
    // still drawn.
    if (top + line.top + line.height < client.top || top + line.top > client.top + height) continue;
    for (const RichTextPiece& piece : line.pieces) {
      const qv::platform::Font font = RichTextFont(piece.style);
      const std::optional<qv::platform::FontMetrics> m = dc->fontMetrics(font);
      if (!m) return;
      // Taking each piece's own ascent off the line's baseline lets pieces of different sizes
      // share that baseline.
      dc->textOut({left + piece.x, top + line.baseline - m->ascent}, piece.text, font, color);
    }
  }
}

void CRichTextView::Paint(ControlDraw& draw) {
  CScrollableView::Paint(draw);
  CRect frame = GetClientRect();
  draw.SetClipRect(frame);
  draw.DrawRect(frame, draw.GetFrameColor());
}

void CRichTextView::OnMouseWheel(const CPoint&, int notches) {
  const CPoint at = GetScrollPosition();
  ScrollTo(at.x, at.y - notches * kWheelStep);
  Invalidate(true, false);
}
