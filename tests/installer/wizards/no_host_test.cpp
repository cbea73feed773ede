// Copyright Quorvane. All rights reserved.
// The install wizard on a machine without host applications (this program's root has
// none): every plug-in starts unticked, so Next waits for the first tick and goes away
// again with the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/app/entry.h"
#include "installer/wizards/install_wizard.h"
#include "wizard_fixture.h"

namespace installer::test {
namespace {

const std::wstring kTitles[] = {
    L"Velourn plugin for Premiere Pro / After Effects", L"Mutenza plugin for Premiere Pro / After Effects",
    L"Halvix plugin for Premiere Pro / After Effects",  L"Velourn plugin for DaVinci Resolve",
    L"Mutenza plugin for DaVinci Resolve",              L"Halvix plugin for DaVinci Resolve"};

class NoHostWizardTest : public WizardTest {};

TEST_F(NoHostWizardTest, EveryBoxStartsClearedAndNextWaitsForATick) {
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Installer));
  std::vector<bool> anyTicked;
  std::vector<bool> next;
  look([&] {
    bool any = false;
    for (const std::wstring& title : kTitles) {
      ux2::Checkbox* box = boxOf(title);
      any = any || !box || static_cast<CFilterCheckbox*>(box->backer())->IsChecked();
    }
    anyTicked.push_back(any);
    next.push_back(enabled(L"Next"));
  });
  clickBoxOf(kTitles[4]);
  look([&] { next.push_back(enabled(L"Next")); });
  clickBoxOf(kTitles[0]);
  clickBoxOf(kTitles[4]);
  look([&] { next.push_back(enabled(L"Next")); });
  clickLabel(kTitles[0]);
  look([&] { next.push_back(enabled(L"Next")); });
  run(wizard, kInstallWizardTitle);
  EXPECT_FALSE(missingControl);
  EXPECT_EQ(anyTicked, std::vector<bool>{false});
  EXPECT_EQ(next, (std::vector<bool>{false, true, true, false}));
}

}  // namespace
}  // namespace installer::test
