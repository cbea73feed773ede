// Copyright Quorvane. All rights reserved.
// The controls over the system's own windows: the progress bar (range and position handed
// to its window, the bar's filled share as painted) and the text box (window styles,
// reading its text, the bound buffer, and the word wrap of a multi-line box against the
// text measurement of the same font).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "../controls/control_fixture.h"
#include "platform/drawing/device_context.h"
#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "ui/labels/generic_progress.h"
#include "text_box_styles.h"
#include "ui/labels/text_box.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

constexpr std::uint32_t kBarPixel = 0xFF06B025;  // the bar's fill, opaque

// The filled pixels along the bar's middle row.
int filledPixels(CGenericProgress& bar) {
  const std::optional<Surface> shot = captureWindow(bar.GetWindowHandle());
  EXPECT_TRUE(shot.has_value());
  if (!shot) return -1;
  int filled = 0;
  for (int x = 0; x < shot->width(); ++x) filled += shot->pixel(x, shot->height() / 2) == kBarPixel;
  return filled;
}

TEST_F(ControlTest, ProgressBarShowsItsPositionWithinItsRange) {
  // 202 pixels wide: 200 inside the one-pixel border.
  auto* bar = static_cast<CGenericProgress*>(dialog->Add(new CGenericProgress(dialog, L"")));
  bar->SetRect({10, 10, 212, 30});
  bar->SetRange(0, 200);
  bar->SetPosition(50);  // before the window exists: handed over when it is made
  dialog->CreateChildren(false);
  ASSERT_TRUE(bar->HasWindow());
  EXPECT_EQ(sendMessage(bar->GetWindowHandle(), PBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(filledPixels(*bar), 50);
  struct Case {
    const char* what;
    std::int32_t minimum, maximum, position;
    std::int64_t expectedPosition;  // as the window keeps it
  };
  const Case cases[] = {
      {"a quarter", 0, 200, 50, 50},
      {"offset range", -100, 100, 0, 0},
      {"full", 0, 200, 200, 200},
      {"past the end is kept at the end", 0, 200, 500, 200},
      {"below the start is kept at the start", 10, 20, 0, 10},
      // A range wider than 16 bits keeps its proportions.
      {"wide range", 0, 400000, 100000, 100000},
      {"whole int range", INT_MIN, INT_MAX, 0, 0},
      {"a range without width is empty", 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar->SetRange(c.minimum, c.maximum);
    bar->SetPosition(c.position);
    EXPECT_EQ(sendMessage(bar->GetWindowHandle(), PBM_GETPOS, 0, 0), c.expectedPosition);
    const std::int64_t span = std::int64_t{c.maximum} - c.minimum;
    const int expected = span <= 0 ? 0 : static_cast<int>((c.expectedPosition - c.minimum) * 200 / span);
    EXPECT_EQ(filledPixels(*bar), expected);
  }
  EXPECT_FALSE(bar->IsOwnerPainted());
}

TEST_F(ControlTest, TextBoxWindowStylesFollowItsFlags) {
  const TextBoxStyleCase cases[] = {
      {false, false, false, 0x1080}, {false, false, true, 0x1880}, {false, true, false, 0x1004},
      {false, true, true, 0x1804},   {true, false, false, 0x10A0}, {true, true, true, 0x18A0},
  };
  expectTextBoxStyles(dialog, cases);
  CTextBox box(dialog, L"");
  EXPECT_TRUE(box.GetMultiLine());
  EXPECT_TRUE(box.IsTabStop());
  EXPECT_FALSE(box.IsOwnerPainted());
}

TEST_F(ControlTest, TextBoxReadsItsTextIntoBuffers) {
  auto* box = static_cast<CTextBox*>(dialog->Add(new CTextBox(dialog, L"System report")));
  box->SetRect({10, 10, 210, 60});
  box->SetReadOnly(true);
  dialog->CreateChildren(false);
  EXPECT_NE(getWindowLongPtr(box->GetWindowHandle(), GWL_STYLE) & ES_READONLY, 0);

  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  box->CopyTextToBuffer();  // no bound buffer: nothing
  box->ReadText(buffer, 7);
  EXPECT_EQ(std::wstring(buffer), L"System");  // six characters and the zero
  box->ReadText(buffer, 0);                    // nothing is written
  EXPECT_EQ(std::wstring(buffer), L"System");

  wchar_t bound[6];
  std::fill(std::begin(bound), std::end(bound), L'#');
  box->SetBuffer(bound, 6);
  EXPECT_EQ(box->GetBuffer(), bound);
  box->CopyTextToBuffer();  // size capacity - 1: four characters and the zero
  EXPECT_EQ(std::wstring(bound), L"Syst");
  EXPECT_EQ(bound[5], L'#');
}

// The font each created window reports: the toolkit's font of the control's kind, in
// pixels for a window the system paints (an edit) and in logical units for one the
// toolkit paints through its world transform (an owner-drawn button).
TEST_F(ControlTest, ACreatedWindowGetsTheToolkitFontOfItsKind) {
  useDpi(120);  // a factor of 1.25: the scaled heights drop their fractions
  struct Case {
    int kind;
    bool ownerPainted;
    int height, weight;
  };
  const Case cases[] = {
      {0, false, -15, 400}, {3, false, -15, 700}, {4, false, -17, 400}, {6, false, -17, 700},
      {7, false, -13, 400}, {9, false, -13, 700}, {5, false, -15, 400}, {0, true, -12, 400},
      {3, true, -12, 700},  {4, true, -14, 400},  {6, true, -14, 700},  {7, true, -11, 400},
      {9, true, -11, 700},  {8, true, -12, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.ownerPainted ? " owner-painted" : " system-painted"));
    CGenericControl* control = c.ownerPainted ? static_cast<CGenericControl*>(new RecordingControl(dialog, {10, 10, 110, 40}))
                                              : new CTextBox(dialog, L"");
    dialog->Add(control);
    control->SetRect({10, 10, 110, 40});
    control->SetFontIndex(c.kind);
    dialog->CreateChildren(false);
    ASSERT_TRUE(control->HasWindow());
    ASSERT_EQ(control->IsOwnerPainted(), c.ownerPainted);
    const Font* font = qv::platform::test_window::windowFont(control->GetWindowHandle());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->height, c.height);
    EXPECT_EQ(font->weight, c.weight);
    EXPECT_EQ(font->face, L"Trebuchet MS");
    dialog->DeleteChildAt(0);
  }
}

// The lines a painted edit shows: the rows holding text ink, in line bands of the font's
// single-line height from the top of the text area.
int inkedLines(CTextBox& box, int lineHeight, int textTop) {
  const std::optional<Surface> shot = captureWindow(box.GetWindowHandle());
  EXPECT_TRUE(shot.has_value());
  if (!shot) return -1;
  int lowest = -1;
  for (int y = 0; y < shot->height(); ++y) {
    for (int x = 0; x < shot->width(); ++x) {
      const std::uint32_t p = shot->pixel(x, y);
      // Text is drawn black on white: any clearly dark pixel is ink.
      if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) lowest = y;
    }
  }
  return lowest < 0 ? 0 : (lowest - textTop) / lineHeight + 1;
}

TEST_F(ControlTest, MultiLineTextBoxWrapsAtWordsLikeTheTextMeasure) {
  const std::wstring text = L"Graphics card driver version and memory size of every device";
  // The edit lays its text out 2 pixels in from the left and right and 1 from the top.
  Surface scratch(1, 1);
  DeviceContext measure(scratch);
  const int lineHeight = measure.measureText(L"X", kControlFont, std::nullopt).height;
  const int singleWidth = measure.measureText(text, kControlFont, std::nullopt).width;
  ASSERT_GT(lineHeight, 0);
  struct Case {
    const char* what;
    int textWidth;
    bool multiLine;
  };
  const Case cases[] = {
      {"a third of the text's width", singleWidth / 3, true},
      {"just under the text's width", singleWidth - 4, true},
      {"room for the whole text", singleWidth + 10, true},
      {"one-line box", singleWidth / 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* box = static_cast<CTextBox*>(dialog->Add(new CTextBox(dialog, text.c_str())));
    box->SetMultiLine(c.multiLine);
    box->SetRect({0, 0, c.textWidth + 4, 12 * lineHeight});
    dialog->CreateChildren(false);
    const int wrappedHeight = measure.measureText(text, kControlFont, c.multiLine ? std::optional<int>(c.textWidth)
                                                                                  : std::nullopt).height;
    const int expectedLines = wrappedHeight / lineHeight;
    if (c.multiLine && c.textWidth < singleWidth) {
      ASSERT_GT(expectedLines, 1);
    }
    // A one-line box centres its line vertically.
    const int textTop = c.multiLine ? 1 : (12 * lineHeight - lineHeight) / 2;
    EXPECT_EQ(inkedLines(*box, lineHeight, textTop), expectedLines);
    dialog->DeleteChildAt(0);
  }
}

}  // namespace
}  // namespace qv::ui_test
