// Copyright Quorvane. All rights reserved.
// A sheet of slider rows in both themes at 96 and 144 dpi, written under the build tree for
// a person to look at: a percentage with the preference pages' name width, a signed
// percentage, a plain number (no sign, the 19 units left empty), a disabled row, a focused
// row with its caret, a wide percent sign and a two-line row showing "Auto" and its text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "rows_fixture.h"
#include "ui/draw/win_control_dc.h"
#include "ui/rows/filter_slider.h"
#include "ui/rows/slider_with_text.h"

namespace qv::ui_test {
namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

constexpr int kSheetW = 340, kSheetH = 290;
constexpr int kRowLeft = 20, kRowWidth = 300;

class DescribedSlider : public CFilterSliderWithText {
 public:
  using CFilterSliderWithText::CFilterSliderWithText;
  void UpdateText() override {
    ++updates;
    GetTextLabel().SetText(GetValue() == 0 ? L"Chosen for each frame" : L"Fixed");
  }
  int updates = 0;
};

// 0x00BBGGRR as the surface's 0xRRGGBB.
std::uint32_t rgb(ColorWord c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

class RowsSheetTest : public RowTest, public testing::WithParamInterface<std::pair<int, int>> {
 protected:
  template <class Row = CFilterSlider>
  Row* addRow(int top, const wchar_t* name, CValue& record, std::int32_t kind, int height = CFilterSlider::kHeight) {
    return add<Row>({kRowLeft, top, kRowLeft + kRowWidth, top + height}, name, &record, kind);
  }
  static int px(double logical) { return static_cast<int>(logical * DpiScaleX + 0.5); }
  void paintAll(Surface& sheet, int theme) {
    {
      DeviceContext whole(sheet);
      WinControlDC background(nullptr, &whole);
      background.SetTheme(theme);
      whole.fillRect({0, 0, sheet.width(), sheet.height()}, background.GetDialogBackgroundColor());
    }
    for (int i = 0; i < dialog->GetChildCount(); ++i) {
      CGenericControl* control = dialog->GetChildAt(i);
      const CRect r = control->CopyRect();
      DeviceContext dc(sheet, {px(r.left), px(r.top)});
      WinControlDC draw(control, &dc);
      draw.SetTheme(theme);
      draw.ApplyDpiTransform();
      control->Paint(draw);
    }
  }

  CValue brightness = makeRecord(0, 100, 80, CValue::kPercentage);
  CValue balance = makeRecord(-100, 100, 25, CValue::kPercentage);
  CValue radius = makeRecord(0, 255, 128);
  CValue disabledValue = makeRecord(0, 100, 40, CValue::kPercentage);
  CValue focusedValue = makeRecord(0, 500, 250);
  CValue wide = makeRecord(0, 100, 100, CValue::kPercentage);
  CValue detail = makeRecord(0, 10, 0);
};

TEST_P(RowsSheetTest, SliderRowsInTheThemeAndResolution) {
  const auto [theme, dpi] = GetParam();
  useDpi(dpi);
  CFilterSlider* percent = addRow(10, L"Brightness", brightness, kDisplayPercent);
  percent->SetNameWidth(100);
  percent->SetRect(percent->CopyRect());
  addRow(46, L"Balance", balance, kDisplayPercent | kDisplaySigned);
  CFilterSlider* plain = addRow(82, L"Radius", radius, kDisplayPlain);
  CFilterSlider* disabled = addRow(118, L"Disabled", disabledValue, kDisplayPercent);
  CFilterSlider* focused = addRow(154, L"Focused", focusedValue, kDisplayPlain);
  CFilterSlider* widened = addRow(190, L"Wide sign", wide, kDisplayPercent);
  widened->SetWidePercent(true);
  widened->SetRect(widened->CopyRect());
  auto* twoLine = addRow<DescribedSlider>(226, L"Detail", detail, kDisplayPlain, DescribedSlider::kHeight);
  dialog->CreateChildren(false);
  disabled->Enable(false);
  focus(*focused);
  ASSERT_TRUE(focused->HasFocus());

  Surface sheet(px(kSheetW), px(kSheetH));
  paintAll(sheet, theme);
  const std::string name = std::string("ui_rows_") + (theme == kThemeSilver ? "silver" : "black") + "_" +
                           std::to_string(dpi) + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  Surface probe(1, 1);
  DeviceContext probeDc(probe);
  WinControlDC colours(percent, &probeDc);
  colours.SetTheme(theme);
  const std::uint32_t background = rgb(colours.GetDialogBackgroundColor());
  const auto at = [&](double x, double y) { return sheet.pixel(px(x), px(y)) & 0xFFFFFF; };
  const auto middle = [](CGenericControl* row) { return (row->CopyRect().top + row->CopyRect().bottom) / 2.0; };

  // The thumb lies where the value puts it along the bar, 7 units in at either end: 80% of
  // the way over the bar from 100 to 234.
  const double thumb = kRowLeft + 100 + 7 + (234 - 100 - 14) * 0.8;
  EXPECT_EQ(at(thumb, middle(percent)), rgb(colours.GetBrightTextColor()));
  const double disabledThumb = kRowLeft + 80 + 7 + (234 - 80 - 14) * 0.4;
  EXPECT_EQ(at(disabledThumb, middle(disabled)), rgb(colours.GetCheckedFaceColor()));

  // The plain row leaves its last 19 units empty; the percent rows draw their sign there.
  // Pixels other than the background within [from, to) of the row, below `below` units.
  const auto inkIn = [&](CGenericControl* row, double from, double to, int below = 0) {
    int ink = 0;
    for (int y = px(row->CopyRect().top + below); y < px(row->CopyRect().bottom); ++y) {
      for (int x = px(kRowLeft + from); x < px(kRowLeft + to); ++x) ink += (sheet.pixel(x, y) & 0xFFFFFF) != background;
    }
    return ink;
  };
  EXPECT_EQ(inkIn(plain, 281, 300), 0);
  EXPECT_GT(inkIn(percent, 288, 300), 0);
  EXPECT_GT(inkIn(widened, 286, 302), 0);

  // The focused row's box is a bright field; the two-line row asked for its text once.
  EXPECT_EQ(at(kRowLeft + 243, middle(focused)), rgb(colours.GetBrightTextColor()));
  EXPECT_EQ(twoLine->updates, 1);
  EXPECT_EQ(*twoLine->GetTextLabel().GetText(), L"Chosen for each frame");
  EXPECT_GT(inkIn(twoLine, 80, 234, CFilterSlider::kHeight), 0);
}

INSTANTIATE_TEST_SUITE_P(ThemesAndDpi, RowsSheetTest,
                         testing::Values(std::pair{int{kThemeBlack}, 96}, std::pair{int{kThemeSilver}, 96},
                                         std::pair{int{kThemeBlack}, 144}, std::pair{int{kThemeSilver}, 144}));

}  // namespace
}  // namespace qv::ui_test
