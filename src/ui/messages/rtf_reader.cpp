// Copyright Quorvane. All rights reserved.
// The RTF reader: a single pass over the bytes with a stack of group states.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/messages/rich_text.h"

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the code page is Latin-1. The five unused
// positions read as the replacement character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

wchar_t fromCp1252(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? static_cast<wchar_t>(kCp1252High[byte - 0x80]) : static_cast<wchar_t>(byte);
}

constexpr wchar_t kReplacement = 0xFFFD;

// Font sizes outside these (2 to 72 points) are taken as the nearest bound.
constexpr int kMinHalfPoints = 4;
constexpr int kMaxHalfPoints = 144;

struct GroupState {
  RichTextStyle style;
  RichTextAlignment alignment = RichTextAlignment::left;
  bool skip = false;    // a destination whose text is not shown
  int unicodeSkip = 1;  // \ucN: characters that stand in for each \uN
};

// The destinations that hold no document text.
bool isSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info",   "pict",       "object",   "header",   "footer",
      "headerl", "headerr",  "headerf",    "footerl", "footerr",   "footerf",  "fldinst",  "listtable",
      "listoverridetable",   "rsidtbl",    "generator", "xmlnstbl", "themedata", "datastore", "latentstyles",
      "filetbl", "revtbl",   "footnote",   "bkmkstart", "bkmkend",   "template"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Symbols RTF writers emit as control words.
std::optional<wchar_t> symbolFor(std::string_view word) {
  struct Symbol {
    std::string_view word;
    wchar_t character;
  };
  static constexpr Symbol kSymbols[] = {{"emdash", 0x2014},    {"endash", 0x2013},    {"bullet", 0x2022},
                                        {"lquote", 0x2018},    {"rquote", 0x2019},    {"ldblquote", 0x201C},
                                        {"rdblquote", 0x201D}, {"emspace", 0x2003},   {"enspace", 0x2002},
                                        {"qmspace", 0x2005}};
  for (const Symbol& s : kSymbols) {
    if (s.word == word) return s.character;
  }
  return std::nullopt;
}

class Reader {
 public:
  explicit Reader(std::string_view rtf) : _in(rtf) { _groups.push_back({}); }

  RichTextDocument Read() {
    while (_at < _in.size()) {
      const char c = _in[_at++];
      switch (c) {
        case '{': OpenGroup(); break;
        case '}': CloseGroup(); break;
        case '\\': ControlSequence(); break;
        case '\r':
        case '\n':
        case '\0': break;  // line ends of the file carry no meaning in RTF
        default: Text(fromCp1252(static_cast<std::uint8_t>(c))); break;
      }
    }
    FlushSurrogate();
    if (!_paragraph.runs.empty()) EndParagraph();
    return std::move(_document);
  }

 private:
  GroupState& State() { return _groups.back(); }

  void OpenGroup() {
    _pendingSkip = 0;
    _groups.push_back(State());
  }

  // A closing brace without its opening one is dropped; the outermost state stays.
  void CloseGroup() {
    _pendingSkip = 0;
    if (_groups.size() > 1) _groups.pop_back();
  }

  void ControlSequence() {
    if (_at >= _in.size()) return;  // a backslash at the very end
    const char c = _in[_at];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      ControlWord();
      return;
    }
    ++_at;
    switch (c) {
      case '\\':
      case '{':
      case '}': Text(static_cast<wchar_t>(c)); break;
      case '~': Text(0x00A0); break;
      case '_': Text(0x2011); break;
      case '-': break;  // an optional hyphen: nothing shows unless the line breaks there
      case '*': State().skip = true; break;
      case '\'': HexCharacter(); break;
      case '\r':
      case '\n': Paragraph(); break;
      default: break;  // an unknown symbol
    }
  }

  // \'hh: a Windows-1252 byte; an escape cut short (fewer than two hex digits) is dropped.
  void HexCharacter() {
    int value = 0;
    for (int i = 0; i < 2; ++i) {
      const int digit = _at < _in.size() ? HexDigit(_in[_at]) : -1;
      if (digit < 0) return;
      value = value * 16 + digit;
      ++_at;
    }
    if (_pendingSkip > 0) {
      --_pendingSkip;
      return;
    }
    Text(fromCp1252(static_cast<std::uint8_t>(value)));
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void ControlWord() {
    const std::size_t start = _at;
    while (_at < _in.size() && std::isalpha(static_cast<unsigned char>(_in[_at])) && _at - start < 32) ++_at;
    const std::string_view word = _in.substr(start, _at - start);
    std::optional<long> parameter;
    bool negative = false;
    if (_at < _in.size() && _in[_at] == '-') {
      negative = true;
      ++_at;
    }
    long value = 0;
    int digits = 0;
    while (_at < _in.size() && std::isdigit(static_cast<unsigned char>(_in[_at]))) {
      if (digits < 10) value = value * 10 + (_in[_at] - '0');  // longer numbers saturate
      ++digits;
      ++_at;
    }
    if (digits > 0) parameter = negative ? -value : value;
    if (_at < _in.size() && _in[_at] == ' ') ++_at;  // the delimiter belongs to the word
    _pendingSkip = 0;
    Apply(word, parameter);
  }

  void Apply(std::string_view word, std::optional<long> parameter) {
    GroupState& state = State();
    const bool on = !parameter || *parameter != 0;
    if (word == "par") {
      Paragraph();
    } else if (word == "line") {
      Text(L'\n');
    } else if (word == "tab") {
      Text(L'\t');
    } else if (word == "b") {
      state.style.bold = on;
    } else if (word == "i") {
      state.style.italic = on;
    } else if (word == "ul") {
      state.style.underline = on;
    } else if (word == "ulnone") {
      state.style.underline = false;
    } else if (word == "fs") {
      if (parameter) state.style.halfPoints = static_cast<int>(std::clamp<long>(*parameter, kMinHalfPoints, kMaxHalfPoints));
    } else if (word == "plain") {
      state.style = {};
    } else if (word == "pard") {
      state.alignment = RichTextAlignment::left;
    } else if (word == "ql" || word == "qj") {
      state.alignment = RichTextAlignment::left;  // justified lines are drawn flush left
    } else if (word == "qc") {
      state.alignment = RichTextAlignment::centre;
    } else if (word == "qr") {
      state.alignment = RichTextAlignment::right;
    } else if (word == "uc") {
      if (parameter) state.unicodeSkip = static_cast<int>(std::clamp<long>(*parameter, 0, 16));
    } else if (word == "u") {
      if (parameter) Unicode(*parameter);
    } else if (isSkippedDestination(word)) {
      state.skip = true;
    } else if (const std::optional<wchar_t> symbol = symbolFor(word)) {
      Text(*symbol);
    }
  }

  // \uN: a UTF-16 unit, negative numbers standing for those above 32767; a pair of
  // surrogates makes one character. The stand-in characters after it are skipped.
  void Unicode(long parameter) {
    const long unit = parameter < 0 ? parameter + 65536 : parameter;
    if (State().skip) return;
    if (unit < 0 || unit > 0xFFFF) {
      Text(kReplacement);
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      FlushSurrogate();
      _highSurrogate = static_cast<char32_t>(unit);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (_highSurrogate) {
        const char32_t high = _highSurrogate;
        _highSurrogate = 0;
        Append(static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00)));
      } else {
        Text(kReplacement);
      }
    } else {
      Text(static_cast<wchar_t>(unit));
    }
    _pendingSkip = State().unicodeSkip;
  }

  void Text(wchar_t c) {
    // Control characters other than the tab and the line break have no glyph.
    if (State().skip || (c < 0x20 && c != L'\t' && c != L'\n')) return;
    if (_pendingSkip > 0) {
      --_pendingSkip;
      return;
    }
    FlushSurrogate();
    Append(c);
  }

  // A high surrogate that no low one followed.
  void FlushSurrogate() {
    if (!_highSurrogate) return;
    _highSurrogate = 0;
    Append(kReplacement);
  }

  void Append(wchar_t c) {
    std::vector<RichTextRun>& runs = _paragraph.runs;
    if (runs.empty() || runs.back().style != State().style) runs.push_back({{}, State().style});
    runs.back().text += c;
  }

  void Paragraph() {
    if (State().skip) return;
    FlushSurrogate();
    EndParagraph();
  }

  void EndParagraph() {
    _paragraph.alignment = State().alignment;
    _paragraph.markStyle = State().style;
    _document.paragraphs.push_back(std::move(_paragraph));
    _paragraph = {};
  }

  std::string_view _in;
  std::size_t _at = 0;
  std::vector<GroupState> _groups;
  RichTextDocument _document;
  RichTextParagraph _paragraph;
  int _pendingSkip = 0;
  char32_t _highSurrogate = 0;
};

}  // namespace

RichTextDocument ParseRtf(std::string_view rtf) { return Reader(rtf).Read(); }

std::wstring RichTextDocument::PlainText() const {
  std::wstring text;
  for (const RichTextParagraph& paragraph : paragraphs) {
    for (const RichTextRun& run : paragraph.runs) text += run.text;
    text += L'\n';
  }
  return text;
}
