// Copyright Quorvane. All rights reserved.
// Dialog templates in the standard binary form.
#include <array>

#include "platform/window/dialog.h"

namespace qv::platform {
namespace {

// Turns the bytes of a binary dialog template into a DialogTemplate, reading strictly from front
// to back. The header comes first, then each item, and every read moves one shared offset, so the
// order of the calls is the format itself. A read past the end marks the reader as failed and
// yields zeros from then on, which lets callers read a whole group of fields and check ok() once.
constexpr std::uint32_t kSetFont = 0x40;  // DS_SETFONT: a point size and face follow the title

// Reads little-endian words from the template; any read past the end fails it.
class TemplateReader {
 public:
  explicit TemplateReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

  bool ok() const { return _ok; }

  std::uint16_t word() {
    // The offset never passes the size, so the subtraction cannot wrap. Moving it to the end on
    // failure makes the later reads fail as well.
    if (_bytes.size() - _offset < 2) {
      _ok = false;
      _offset = _bytes.size();
      return 0;
    }
    const auto value = static_cast<std::uint16_t>(_bytes[_offset] | (_bytes[_offset + 1] << 8));
    _offset += 2;
    return value;
  }
  std::uint32_t dword() {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation
    // and the low word comes first.
    const std::uint32_t low = word();
    return low | (std::uint32_t{word()} << 16);
  }
  // Signed, so 0xFFFF reads as -1.
  int coordinate() { return static_cast<std::int16_t>(word()); }

  // A zero-terminated UTF-16 text.
  std::wstring text() {
    std::wstring out;
    for (std::uint16_t unit = word(); _ok && unit != 0; unit = word()) {
      if (unit >= 0xD800 && unit < 0xDC00) {
        const std::uint16_t low = word();
        // Joins a surrogate pair into one character: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      } else {
        out += static_cast<wchar_t>(unit);
      }
    }
    return out;
  }

  // An array that is empty (0), an ordinal (0xFFFF then the number) or a text.
  struct NameOrOrdinal {
    std::wstring name;
    std::uint16_t ordinal = 0;
    bool empty() const { return name.empty() && ordinal == 0; }
  };
  NameOrOrdinal nameOrOrdinal() {
    const std::size_t start = _offset;
    const std::uint16_t first = word();
    if (first == 0) return {};
    if (first == 0xFFFF) return {L"", word()};
    // The word just read is the text's first character, so the reader steps back before reading it
    // as text.
    _offset = start;
    return {text(), 0};
  }

  void skip(std::size_t count) {
    if (_bytes.size() - _offset < count) {
      _ok = false;
      _offset = _bytes.size();
    } else {
      _offset += count;
    }
  }
  // Counts from the start of the template: offset 6 skips 2 bytes, and offset 8 skips none thanks
  // to the outer remainder.
  void alignTo4() { skip((4 - _offset % 4) % 4); }

 private:
  std::span<const std::uint8_t> _bytes;
  std::size_t _offset = 0;
  bool _ok = true;
};

std::wstring systemClassName(std::uint16_t atom) {
  static const std::array<const wchar_t*, 6> names = {L"BUTTON", L"EDIT", L"STATIC", L"LISTBOX",
                                                       L"SCROLLBAR", L"COMBOBOX"};
  // 0x82 gives "STATIC". A number outside the table gives an empty name, which makes readItem
  // reject the item.
  return atom >= 0x80 && atom < 0x80 + names.size() ? names[atom - 0x80] : L"";
}

Rect readRect(TemplateReader& in) {
  const int x = in.coordinate();
  const int y = in.coordinate();
  const int width = in.coordinate();
  const int height = in.coordinate();
  // The format stores a size, the Rect an exclusive edge: x 10 and width 50 give right 60.
  return {x, y, x + width, y + height};
}

std::optional<DialogItemTemplate> readItem(TemplateReader& in) {
  in.alignTo4();
  DialogItemTemplate item;
  item.style = in.dword();
  item.exStyle = in.dword();
  item.rect = readRect(in);
  item.id = in.word();
  const TemplateReader::NameOrOrdinal windowClass = in.nameOrOrdinal();
  item.className = windowClass.ordinal ? systemClassName(windowClass.ordinal) : windowClass.name;
  // Text given as an ordinal is read past but not kept, so the item's text is then empty.
  item.text = in.nameOrOrdinal().name;
  // Creation data: a size word counting itself, or 0 for none.
  const std::uint16_t extra = in.word();
  // A size of 6 leaves 4 bytes to skip.
  if (extra > 2) in.skip(extra - 2u);
  if (!in.ok() || item.className.empty()) return std::nullopt;
  return item;
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> bytes) {
  TemplateReader in(bytes);
  DialogTemplate t;
  t.style = in.dword();
  t.exStyle = in.dword();
  const std::uint16_t count = in.word();
  t.rect = readRect(in);
  const bool menu = !in.nameOrOrdinal().empty();
  const bool ownClass = !in.nameOrOrdinal().empty();
  t.title = in.text();
  if (t.style & kSetFont) {
    // The font is not kept, but its size and face must be read past to reach the first item.
    in.word();
    in.text();
  }
  if (!in.ok() || menu || ownClass) return std::nullopt;
  // A count larger than the bytes can hold ends at the first item that cannot be read.
  for (std::uint16_t i = 0; i < count; ++i) {
    std::optional<DialogItemTemplate> item = readItem(in);
    if (!item) return std::nullopt;
    t.items.push_back(std::move(*item));
  }
  return t;
}

}  // namespace qv::platform
