// Copyright Quorvane. All rights reserved.
// The text box in a module that selected the installer's variant: a multi-line box also
// scrolls and has a vertical bar; the one-line and password boxes are the plug-ins'.
#include <gtest/gtest.h>

#include "../controls/control_fixture.h"
#include "support/test_main.h"
#include "ui/draw/toolkit_variant.h"
#include "text_box_styles.h"
#include "ui/labels/text_box.h"

namespace qv::ui_test {
namespace {

TEST_F(ControlTest, InTheInstallerAMultiLineTextBoxScrolls) {
  const TextBoxStyleCase cases[] = {
      {false, true, false, 0x2010C4}, {false, true, true, 0x2018C4}, {false, false, false, 0x1080},
      {false, false, true, 0x1880},   {true, false, false, 0x10A0},  {true, true, true, 0x18A0},
  };
  expectTextBoxStyles(dialog, cases);
}

// The installer's boxes list files in its large face, 16 units high, which the window
// receives in pixels.
TEST_F(ControlTest, InTheInstallerATextBoxGetsTheLargeFaceInPixels) {
  struct Case {
    int dpi, kind, height, weight;
  };
  const Case cases[] = {{96, 4, -16, 400}, {120, 4, -20, 400}, {144, 6, -24, 700}, {120, 7, -13, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, kind " << c.kind);
    useDpi(c.dpi);
    auto* box = static_cast<CTextBox*>(dialog->Add(new CTextBox(dialog, L"")));
    box->SetRect({10, 10, 210, 110});
    box->SetFontIndex(c.kind);
    dialog->CreateChildren(false);
    ASSERT_TRUE(box->HasWindow());
    const qv::platform::Font* font = qv::platform::test_window::windowFont(box->GetWindowHandle());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->height, c.height);
    EXPECT_EQ(font->weight, c.weight);
    EXPECT_EQ(font->face, L"Segoe UI");
    dialog->DeleteChildAt(0);
  }
}

}  // namespace
}  // namespace qv::ui_test

int main(int argc, char** argv) {
  qv::ui::useInstallerVariant();
  return qv::test::runAllTests(argc, argv);
}
