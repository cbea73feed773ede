// Copyright Quorvane. All rights reserved.
#include "util/clipboard.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clipboard/clipboard.h"

namespace qv::util {
namespace {

using namespace std::string_literals;

// Sends text through the clipboard helpers and back, keeping empty text apart from no text, which
// reads as nullopt.
TEST(Clipboard, TextPutThereIsReadBack) {
  EXPECT_TRUE(SetClipboardText(L"12.5"));
  EXPECT_EQ(GetClipboardText(), L"12.5");
  EXPECT_TRUE(SetClipboardText(L"Gr\u00fc\u00dfe \u65e5\u672c"));
  EXPECT_EQ(GetClipboardText(), L"Gr\u00fc\u00dfe \u65e5\u672c");
}

TEST(Clipboard, EmptyTextIsStillText) {
  EXPECT_TRUE(SetClipboardText(L""));
  EXPECT_EQ(GetClipboardText(), L"");
}

TEST(Clipboard, NothingWhenTheClipboardHoldsNoText) {
  // Puts text there first, so the nullopt below comes from the emptying.
  SetClipboardText(L"x");
  platform::emptyClipboard();
  EXPECT_EQ(GetClipboardText(), std::nullopt);
}

TEST(Clipboard, TextEndsAtItsFirstZeroCharacter) {
  // The s suffix keeps all five characters; a bare literal would already end at the zero.
  EXPECT_TRUE(SetClipboardText(L"ab\0cd"s));
  EXPECT_EQ(GetClipboardText(), L"ab");
}

TEST(Clipboard, SharedByEveryThreadOfTheProcess) {
  // Joined before the read, so the write is complete.
  std::thread([] { SetClipboardText(L"from a render thread"); }).join();
  EXPECT_EQ(GetClipboardText(), L"from a render thread");
}

}  // namespace
}  // namespace qv::util
