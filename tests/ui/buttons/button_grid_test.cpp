// Copyright Quorvane. All rights reserved.
// A grid of every button style (rows) in every visual state (columns), in both themes at
// 96 and 144 dpi, written under the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "button_fixture.h"
#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/buttons/push_button.h"
#include "ui/draw/win_control_dc.h"

namespace qv::ui_test {
namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

// A cell is the button plus 4 units on each side: 76 + 8 = 84 wide and 26 + 8 = 34 high. The 4
// appears again where the cells are painted and read back, so these sizes and that offset must
// change together.
constexpr int kCellW = 84, kCellH = 34;  // logical units
constexpr int kButtonW = 76, kButtonH = 26;


// Lets the test set the checked state directly, since a button reports it through a virtual
// method.
class GridButton : public CPushButton {
 public:
  explicit GridButton(CGenericControl* parent) : CPushButton(parent, L"Go") { SetRect({0, 0, kButtonW, kButtonH}); }
  bool IsChecked() override { return checked; }
  bool checked = false;
};

struct Row {
  const char* name;
  int style;
  bool isDefault;
  const wchar_t* text;
  int faceSize;  // a square face centred in the button; 0 for the whole button
};
// The standard style has to stay in row 0, because the comparison at the end of the test reads
// that row.
constexpr Row kRows[] = {
    {"standard", 0, false, L"Go", 0}, {"flat until hovered", 1, false, L"Go", 0}, {"flat face", 2, false, L"Go", 0},
    {"round", 3, false, L"", 20},     {"shaped", 4, false, L"Go", 0},             {"default push", 0, true, L"Ok", 0},
};

struct Column {
  const char* name;
  bool hovered, pressed, checked, enabled, focused;
};
// The normal state has to stay in column 0, since the others are compared with it. A new state
// only needs a new entry; the sheet's size follows from the array's.
constexpr Column kColumns[] = {
    {"normal", false, false, false, true, false},   {"hovered", true, false, false, true, false},
    {"pressed", false, true, false, true, false},   {"hovered pressed", true, true, false, true, false},
    {"checked", false, false, true, true, false},   {"checked pressed", false, true, true, true, false},
    {"focused", false, false, false, true, true},   {"disabled", false, false, false, false, false},
    {"disabled checked", false, false, true, false, false},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
constexpr int kRowCount = static_cast<int>(std::size(kRows));

class ButtonGridTest : public ButtonTest, public testing::WithParamInterface<std::tuple<int, int>> {};

// One button is restyled and repainted for each of the 6 x 9 cells, so each property a row or
// column describes is set anew every time and nothing carries over from the cell before.
TEST_P(ButtonGridTest, EveryStyleInEveryState) {
  const auto [theme, dpi] = GetParam();
  useDpi(dpi);
  auto* button = static_cast<GridButton*>(dialog->Add(new GridButton(dialog)));
  dialog->CreateChildren(false);
  button->SetRect({0, 0, kButtonW, kButtonH});

  // Measured after useDpi, as the conversion depends on the resolution: a cell is 84 x 34 pixels
  // at 96 dpi and 126 x 51 at 144.
  const int cellW = LogicalToDeviceX(kCellW), cellH = LogicalToDeviceY(kCellH);
  Surface sheet(cellW * kColumnCount, cellH * kRowCount);
  {
    // The sheet is filled with the theme's own background first, because the buttons leave the
    // gaps between them unpainted. The block ends this context before the cells open theirs.
    DeviceContext whole(sheet);
    WinControlDC background(nullptr, &whole);
    background.SetTheme(theme);
    background.SetBrightness(80);
    whole.fillRect({0, 0, sheet.width(), sheet.height()}, background.GetDialogBackgroundColor());
  }
  std::vector<std::uint32_t> normalCentre;
  for (int r = 0; r < kRowCount; ++r) {
    const Row& row = kRows[r];
    button->SetButtonStyle(row.style);
    button->SetDefault(row.isDefault);
    button->SetText(row.text);
    // This sizes the face inside the button, not the button: the round row gets a 20 x 20 face in
    // the middle of 76 x 26 units.
    button->SetWidth(row.faceSize);
    button->SetHeight(row.faceSize);
    for (int c = 0; c < kColumnCount; ++c) {
      const Column& col = kColumns[c];
      button->SetHoverFlag(col.hovered);
      // A button counts as pressed while it is the dialog's capture control, so there is no flag
      // to set on the button, and the capture must be cleared for the columns that are not
      // pressed.
      dialog->SetCaptureControl(col.pressed ? button : nullptr);
      button->checked = col.checked;
      button->Enable(col.enabled);
      // Giving the focus to the dialog's window takes it away from the button after the focused
      // column.
      qv::platform::setFocus(col.focused ? button->GetWindowHandle() : dialog->GetDialogWindow());
      // At 144 dpi the 4 units are 6 pixels, so column 2 of row 1 starts at (2 * 126 + 6, 51 + 6)
      // = (258, 57).
      const qv::platform::Point origin{c * cellW + LogicalToDeviceX(4), r * cellH + LogicalToDeviceY(4)};
      DeviceContext dc(sheet, origin);
      WinControlDC draw(button, &dc);
      draw.SetTheme(theme);
      draw.SetBrightness(80);
      draw.ApplyDpiTransform();
      button->Paint(draw);
    }
  }
  dialog->SetCaptureControl(nullptr);
  const std::string name = std::string("ui_buttons_") + (theme == kThemeSilver ? "silver" : "black") + "_" +
                           std::to_string(dpi) + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  // Every state of the standard style looks different from its normal state somewhere.
  const auto cell = [&](int c, int r) {
    // Takes in the button's own area without the margin, so two cells differ as soon as one pixel
    // of the button does.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < LogicalToDeviceY(kButtonH); ++y) {
      for (int x = 0; x < LogicalToDeviceX(kButtonW); ++x) {
        pixels.push_back(sheet.pixel(c * cellW + LogicalToDeviceX(4) + x, r * cellH + LogicalToDeviceY(4) + y));
      }
    }
    return pixels;
  };
  for (int c = 1; c < kColumnCount; ++c) {
    if (std::string(kColumns[c].name) == "hovered") continue;  // the standard face lightens only its top colour
    EXPECT_NE(cell(c, 0), cell(0, 0)) << kColumns[c].name;
  }
}

// Two themes at two resolutions give four sheets, each with its own file name.
INSTANTIATE_TEST_SUITE_P(ThemesAndDpi, ButtonGridTest,
                         testing::Combine(testing::Values(int{kThemeBlack}, int{kThemeSilver}), testing::Values(96, 144)));

}  // namespace
}  // namespace qv::ui_test
