// Copyright Quorvane. All rights reserved.
// Dialog templates in the standard binary form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/dialog.h"

namespace qv::platform {
namespace {

// Writes a template byte by byte, little-endian, as the standard form lays it out.
struct Bytes {
  // Open to the tests, which also patch single bytes by their offset.
  std::vector<std::uint8_t> data;
  Bytes& word(std::uint16_t v) {
    data.push_back(static_cast<std::uint8_t>(v));
    data.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  // The low word goes first, so 0x82C0084C is stored as 4C 08 C0 82.
  Bytes& dword(std::uint32_t v) { return word(static_cast<std::uint16_t>(v)).word(static_cast<std::uint16_t>(v >> 16)); }
  // Writes UTF-16 units and a closing zero word. An empty string is thus a single zero word, the
  // same as an absent menu, class or title.
  Bytes& text(const std::u16string& s) {
    for (char16_t c : s) word(c);
    return word(0);
  }
  // Each item has to start at a multiple of four bytes from the template's start, so this comes
  // before an item's first field. It adds nothing when the size already fits.
  Bytes& align4() {
    while (data.size() % 4) data.push_back(0);
    return *this;
  }
};

// The toolkit's own template: a 36-byte header with a font entry and no items.
Bytes toolkitTemplate() {
  Bytes b;
  // Style, extended style, item count, x, y, width and height: 18 bytes. The nine zero words below
  // add the other 18.
  b.dword(0x82C0084C).dword(0).word(0).word(100).word(100).word(600).word(400);
  for (int i = 0; i < 9; ++i) b.word(0);  // menu, class, title, point size, face, padding
  return b;
}

Bytes twoItems() {
  Bytes b;
  b.dword(WS_POPUP | WS_CAPTION).dword(0).word(2).word(10).word(20).word(200).word(100);
  // No menu and the default class, then a title whose last character lies beyond 16 bits and so
  // takes two UTF-16 units.
  b.word(0).word(0).text(u"Title \U0001F600");
  b.align4().dword(WS_VISIBLE | WS_TABSTOP).dword(0).word(5).word(6).word(50).word(14).word(IDOK);
  b.word(0xFFFF).word(0x0080).text(u"OK").word(0);  // BUTTON by ordinal, no creation data
  b.align4().dword(WS_VISIBLE).dword(WS_EX_CLIENTEDGE).word(5).word(30).word(80).word(12).word(300);
  // The count includes its own word: 4 covers the count and 0xABCD. A reader that took four more
  // bytes after the count would run past the end.
  b.text(u"QvCustom").text(u"").word(4).word(0xABCD);  // four bytes of creation data
  return b;
}

TEST(DialogTemplateTest, TheToolkitsHeaderReadsAsAnEmptyDialog) {
  const Bytes bytes = toolkitTemplate();
  ASSERT_EQ(bytes.data.size(), 36u);
  const std::optional<DialogTemplate> t = parseDialogTemplate(bytes.data);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->style, 0x82C0084Cu);
  // The template stores a size, the result holds edges: 100 + 600 = 700 and 100 + 400 = 500.
  EXPECT_EQ(t->rect, (Rect{100, 100, 700, 500}));
  EXPECT_TRUE(t->title.empty());
  EXPECT_TRUE(t->items.empty());
}

TEST(DialogTemplateTest, ItemsComeWithTheirClassesTextsAndRectangles) {
  const std::optional<DialogTemplate> t = parseDialogTemplate(twoItems().data);
  ASSERT_TRUE(t);
  // The two UTF-16 units of the last character must come out joined as one wchar_t, which needs a
  // wchar_t wider than 16 bits.
  EXPECT_EQ(t->title, std::wstring(L"Title ") + static_cast<wchar_t>(0x1F600));
  EXPECT_EQ(t->rect, (Rect{10, 20, 210, 120}));
  ASSERT_EQ(t->items.size(), 2u);
  EXPECT_EQ(t->items[0].className, L"BUTTON");
  EXPECT_EQ(t->items[0].text, L"OK");
  EXPECT_EQ(t->items[0].id, IDOK);
  EXPECT_EQ(t->items[0].style, WS_VISIBLE | WS_TABSTOP);
  EXPECT_EQ(t->items[0].rect, (Rect{5, 6, 55, 20}));
  EXPECT_EQ(t->items[1].className, L"QvCustom");
  EXPECT_EQ(t->items[1].exStyle, WS_EX_CLIENTEDGE);
  EXPECT_EQ(t->items[1].id, 300);
  EXPECT_EQ(t->items[1].rect, (Rect{5, 30, 85, 42}));
}

TEST(DialogTemplateTest, BytesEndingEarlyOrNamingAMenuAreRefused) {
  const std::vector<std::uint8_t> full = twoItems().data;
  // Stops one short of the full size, which is valid. Cutting just the last byte must fail too, so
  // the creation data's count has to be checked against the bytes that remain.
  for (std::size_t length = 0; length < full.size(); ++length) {
    EXPECT_FALSE(parseDialogTemplate(std::span(full).first(length))) << "length " << length;
  }
  Bytes withMenu;
  withMenu.dword(WS_POPUP).dword(0).word(0).word(0).word(0).word(10).word(10).word(0xFFFF).word(5).word(0).word(0);
  EXPECT_FALSE(parseDialogTemplate(withMenu.data));
  Bytes unknownOrdinal = toolkitTemplate();
  // Offset 8 follows the two four-byte styles and is the low byte of the item count.
  unknownOrdinal.data[8] = 1;  // one item
  // The item is complete down to its empty text and creation data, so the class number 0x99 is the
  // one thing left to refuse.
  unknownOrdinal.align4().dword(0).dword(0).word(0).word(0).word(1).word(1).word(1).word(0xFFFF).word(0x99).word(0).word(0);
  EXPECT_FALSE(parseDialogTemplate(unknownOrdinal.data));
}

}  // namespace
}  // namespace qv::platform
