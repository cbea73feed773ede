// Copyright Quorvane. All rights reserved.
// Greedy line filling: words go on the line while they fit; the spaces between words take
// the style of the text they stand in, and a line's pieces of one style merge so that each
// is drawn as one string.
#include <algorithm>
#include <cmath>

#include "ui/messages/rich_text.h"

namespace {

struct WordPiece {
  std::wstring text;
  RichTextStyle style;
};

class ParagraphLayout {
 public:
  ParagraphLayout(const RichTextParagraph& paragraph, double width, RichTextMeasure& measure, RichTextLayout& out)
      : _paragraph(paragraph),
        _start(std::max(paragraph.startIndent, 0) / kRichTextTwipsPerUnit),
        _limit(width - std::max(paragraph.rightIndent, 0) / kRichTextTwipsPerUnit),
        _measure(measure),
        _out(out),
        _x(_start) {}

  void Run() {
    for (const RichTextRun& run : _paragraph.runs) {
      for (const wchar_t c : run.text) {
        if (c == L' ') {
          EndWord();
          _space += L' ';
          _spaceStyle = run.style;
        } else if (c == L'\t') {
          EndWord();
          Tab(run.style);
        } else if (c == L'\n') {
          EndWord();
          EndLine();
        } else {
          AddToWord(c, run.style);
        }
      }
    }
    EndWord();
    EndLine();
  }

 private:
  void AddToWord(wchar_t c, const RichTextStyle& style) {
    if (_word.empty() || _word.back().style != style) _word.push_back({{}, style});
    _word.back().text += c;
  }

  double SpaceWidth() const { return _space.empty() ? 0 : _measure.Advance(_space, _spaceStyle); }

  void EndWord() {
    if (_word.empty()) return;
    double wordWidth = 0;
    for (const WordPiece& piece : _word) wordWidth += _measure.Advance(piece.text, piece.style);
    const double space = SpaceWidth();
    if (!_line.pieces.empty() && _x + space + wordWidth > _limit) {
      EndLine();
    } else if (!_line.pieces.empty()) {
      Place(_space, _spaceStyle, space);
    }
    _space.clear();
    for (const WordPiece& piece : _word) Place(piece.text, piece.style, _measure.Advance(piece.text, piece.style));
    _word.clear();
  }

  // To the next stop; a tab that passes the line's end starts a new line at its first stop.
  void Tab(const RichTextStyle& style) {
    _space.clear();
    double stop = NextStop(_x);
    if (stop > _limit && !_line.pieces.empty()) {
      EndLine();
      stop = NextStop(_start);
    }
    _x = stop;
    _lineStyles.push_back(style);
    _tabbed = true;
  }

  // Appends to the line's last piece when it has the same style and ends where this starts.
  void Place(const std::wstring& text, const RichTextStyle& style, double advance) {
    std::vector<RichTextPiece>& pieces = _line.pieces;
    if (!pieces.empty() && pieces.back().style == style && !_tabbed) {
      pieces.back().text += text;
    } else {
      pieces.push_back({_x, text, style});
    }
    _tabbed = false;
    _x += advance;
    _lineStyles.push_back(style);
  }

  void EndLine() {
    if (_lineStyles.empty()) _lineStyles.push_back(_paragraph.markStyle);
    double ascent = 0, height = 0;
    for (const RichTextStyle& style : _lineStyles) {
      const RichTextMetrics m = _measure.Metrics(style);
      ascent = std::max(ascent, m.ascent);
      height = std::max(height, m.lineHeight);
    }
    double shift = 0;
    if (_paragraph.alignment == RichTextAlignment::centre) shift = (_limit - _x) / 2;
    if (_paragraph.alignment == RichTextAlignment::right) shift = _limit - _x;
    for (RichTextPiece& piece : _line.pieces) piece.x += std::max(shift, 0.0);
    _line.top = _out.height;
    _line.baseline = _out.height + ascent;
    _line.height = height;
    _out.height += height;
    _out.lines.push_back(std::move(_line));
    _line = {};
    _lineStyles.clear();
    _space.clear();
    _x = _start;
    _tabbed = false;
  }

  static double NextStop(double x) { return (std::floor(x / kRichTextTabStop) + 1) * kRichTextTabStop; }

  const RichTextParagraph& _paragraph;
  double _start;  // where lines begin
  double _limit;  // where they must end
  RichTextMeasure& _measure;
  RichTextLayout& _out;
  RichTextLine _line;
  std::vector<RichTextStyle> _lineStyles;  // every style on the line, for its height
  std::vector<WordPiece> _word;
  std::wstring _space;
  RichTextStyle _spaceStyle;
  double _x;
  bool _tabbed = false;  // the next piece starts at a tab stop
};

}  // namespace

RichTextLayout LayoutRichText(const RichTextDocument& document, double width, RichTextMeasure& measure) {
  RichTextLayout layout;
  for (const RichTextParagraph& paragraph : document.paragraphs) ParagraphLayout(paragraph, width, measure, layout).Run();
  return layout;
}
