// Copyright Quorvane. All rights reserved.
// Cursor pictures and the thread's current cursor.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/cursor.h"

namespace qv::platform {
namespace {

// A picture of 32 rows: the first row black at x 0, white at x 1, the rest transparent.
std::string picture(const std::string& values, const std::string& colours = "\". c None\",\n\"# c #000000\",\n\"o c #FFFFFF\",\n",
                    int rows = kCursorSize, int rowLength = kCursorSize) {
  std::string text = "/* XPM */\nstatic const char *c[] = {\n\"" + values + "\",\n" + colours;
  for (int y = 0; y < rows; ++y) {
    std::string row(static_cast<std::size_t>(rowLength), '.');
    if (y == 0) row.replace(0, 2, "#o");
    text += "\"" + row + "\"" + (y + 1 < rows ? ",\n" : "};\n");
  }
  return text;
}

std::optional<CursorPicture> parse(const std::string& text) {
  return parseCursorPicture({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(CursorPictureTest, AThirtyTwoPixelPictureWithItsHotSpotIsRead) {
  const std::optional<CursorPicture> read = parse(picture("32 32 3 1 7 3"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->hotSpot, (Point{7, 3}));
  EXPECT_EQ(read->at(0, 0), CursorPixel::black);
  EXPECT_EQ(read->at(1, 0), CursorPixel::white);
  EXPECT_EQ(read->at(2, 0), CursorPixel::transparent);
  EXPECT_EQ(read->at(31, 31), CursorPixel::transparent);
}

TEST(CursorPictureTest, PicturesThatAreNoCursorAreRefused) {
  const std::string colours = "\". c None\",\n\"# c #000000\",\n\"o c #FFFFFF\",\n";
  const std::string cases[] = {
      picture("32 32 3 1"),                  // no hot spot
      picture("32 32 3 1 32 0"),             // hot spot outside
      picture("32 32 3 1 -1 0"),
      picture("16 16 3 1 0 0"),              // another size
      picture("32 32 3 2 0 0"),              // two characters per pixel
      picture("32 32 3 1 0 0", "\". c None\",\n\"# c #000000\",\n\"o c #FF0000\",\n"),  // a colour
      picture("32 32 3 1 0 0", colours, 31),       // a row missing
      picture("32 32 3 1 0 0", colours, 32, 31),   // rows too short
      "no picture at all",
      "\"32 32 3 1 0 0\", \"unterminated",
  };
  for (const std::string& c : cases) EXPECT_FALSE(parse(c).has_value()) << c.substr(0, 60);
}

TEST(CursorTest, SystemCursorsAreKnownByTheirNumbersAndTheArrowIsCurrentAtFirst) {
  EXPECT_EQ(cursorId(getCursor()), IDC_ARROW);
  EXPECT_TRUE(isSystemCursor(getCursor()));
  for (int id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_SIZENWSE}) {
    const CursorHandle cursor = loadSystemCursor(id);
    ASSERT_NE(cursor, nullptr) << id;
    EXPECT_EQ(cursorId(cursor), id);
    EXPECT_EQ(cursorPicture(cursor), nullptr);
    EXPECT_EQ(loadSystemCursor(id), cursor);  // loaded once
  }
  EXPECT_EQ(loadSystemCursor(1), nullptr);
  const CursorHandle previous = setCursor(loadSystemCursor(IDC_WAIT));
  EXPECT_EQ(cursorId(previous), IDC_ARROW);
  EXPECT_EQ(cursorId(getCursor()), IDC_WAIT);
  setCursor(previous);
}

// This test program carries no resources: no module cursor loads.
TEST(CursorTest, AModuleWithoutTheResourceHasNoCursor) {
  EXPECT_EQ(loadCursor(nullptr, 128), nullptr);
  EXPECT_EQ(loadCursor(nullptr, 0), nullptr);
}

}  // namespace
}  // namespace qv::platform
