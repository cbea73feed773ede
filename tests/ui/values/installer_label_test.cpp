// Copyright Quorvane. All rights reserved.
// The plain label in a module that selected the installer's variant: every text change
// repaints it, the plain one as well as the repainting one.
#include <gtest/gtest.h>

#include "counting_label.h"
#include "support/test_main.h"
#include "ui/draw/toolkit_variant.h"
#include "values_fixture.h"

namespace qv::ui_test {
namespace {

TEST_F(ValueControlTest, InTheInstallerEveryTextChangeRepaintsTheLabel) {
  auto* label = add<CountingLabel>({10, 10, 110, 28}, L"Name");
  dialog->CreateChildren(false);
  struct Step {
    bool repainting;
    const wchar_t* text;
    int invalidations;
  };
  const Step steps[] = {{false, L"Plain", 1}, {true, L"Computed", 2}, {false, nullptr, 3}};
  label->invalidations = 0;
  for (const Step& s : steps) {
    if (s.repainting) label->SetTextAndRepaint(s.text);
    else label->SetText(s.text);
    EXPECT_EQ(label->GetText(), s.text ? s.text : L"");
    EXPECT_EQ(label->invalidations, s.invalidations);
  }
}

}  // namespace
}  // namespace qv::ui_test

int main(int argc, char** argv) {
  qv::ui::useInstallerVariant();
  return qv::test::runAllTests(argc, argv);
}
