// Copyright Quorvane. All rights reserved.
// The install wizard driven as a user drives it, in the temporary root of wizards_main.cpp
// (DaVinci Resolve installed, Premiere Pro not): the licence confirmation and each of its
// answers, the selection page's ticks and its Next, the list of what will be installed, a
// run through the waiting dialog and the install driver that puts the built plug-ins into
// the OpenFX folder, a failed run with its Retry and Details, and a picture of each page.
#include "installer/wizards/install_wizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/app/entry.h"
#include "installer/engine/drivers.h"
#include "installer/engine/logger.h"
#include "platform/shell/shell_open.h"
#include "wizard_fixture.h"
#include "wizard_roots.h"

namespace installer::test {
namespace {

namespace fs = std::filesystem;
using ux2::WizardDialog;

const std::wstring kDvTitles[] = {L"Velourn plugin for DaVinci Resolve", L"Mutenza plugin for DaVinci Resolve",
                                  L"Halvix plugin for DaVinci Resolve"};
const std::wstring kPrTitles[] = {L"Velourn plugin for Premiere Pro / After Effects",
                                  L"Mutenza plugin for Premiere Pro / After Effects",
                                  L"Halvix plugin for Premiere Pro / After Effects"};

const pf::TaskDialogAnswer kAgree{true, WizardDialog::kAgree};
const pf::TaskDialogAnswer kDisagree{true, WizardDialog::kDisagree};

fs::path ofxLibrary(const std::string& library) {
  return ofxFolder() / "Quorvane" / (library + ".ofx.bundle/Contents/Linux-x86-64/" + library + ".ofx");
}

class InstallWizardTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    fs::remove_all(ofxFolder() / "Quorvane");
    fs::remove_all(mediaCoreFolder() / "Quorvane");
  }

  void run(ux2::InstallationWizardDialog& shown) { WizardTest::run(shown, kInstallWizardTitle); }

  struct Buttons {
    bool back, next, close;
    std::wstring nextText;
    friend bool operator==(const Buttons&, const Buttons&) = default;
  };
  Buttons buttons() const { return {enabled(L"Back"), !nextText().empty() && nextEnabled(), enabled(L"Close"), nextText()}; }
  bool nextEnabled() const { return enabled(nextText()); }
};

// The whole way a user takes: agree, keep the ticks the hosts gave, see the list, install,
// finish. The built plug-ins land in the OpenFX folder and the wizard reports success.
TEST_F(InstallWizardTest, AgreeSelectInstallAndFinish) {
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Plain));
  confirmationAnswers = {kAgree};
  std::vector<Buttons> seen;
  std::vector<int> pages;
  std::vector<bool> ticks;
  std::wstring list;
  std::vector<std::wstring> summary;
  bool detailsShown = false;
  look([&] {
    pages.push_back(wizard.current_page());
    seen.push_back(buttons());
  });
  clickButton(L"Agree");
  look([&] {
    pages.push_back(wizard.current_page());
    seen.push_back(buttons());
    for (const auto& titles : {kPrTitles, kDvTitles}) {
      for (int i = 0; i < 3; ++i) {
        ux2::Checkbox* box = boxOf(titles[i]);
        ticks.push_back(box && static_cast<CFilterCheckbox*>(box->backer())->IsChecked());
      }
    }
  });
  clickButton(L"Next");
  look([&] {
    pages.push_back(wizard.current_page());
    seen.push_back(buttons());
    for (ux2::Element* e : elements()) {
      if (dynamic_cast<ux2::TextControl*>(e)) list = e->backer()->GetText();
    }
  });
  clickButton(L"Install");
  waitForPage(WizardDialog::kSummaryPage);
  look([&] {
    pages.push_back(wizard.current_page());
    seen.push_back(buttons());
    for (const wchar_t* text : {L"Completing installation.", L"Quorvane Plugins have been successfully installed.",
                                L"Click Finish to close setup."}) {
      ux2::Label* label = findByText<ux2::Label>(text);
      summary.push_back(label && visible(label) ? text : L"");
    }
    detailsShown = visible(findByText<ux2::Button>(L"Details"));
  });
  clickButton(L"Finish");
  run(wizard);

  EXPECT_FALSE(missingControl);
  EXPECT_EQ(pages, (std::vector<int>{0, 3, 4, 5}));
  const std::vector<Buttons> expected = {{false, true, true, L"Agree"},
                                         {true, true, true, L"Next"},
                                         {true, true, true, L"Install"},
                                         {false, true, false, L"Finish"}};
  EXPECT_EQ(seen, expected);
  // Resolve is installed here, Premiere Pro is not.
  EXPECT_EQ(ticks, (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_EQ(list, L"\r\n" + kDvTitles[0] + L"\r\n" + kDvTitles[1] + L"\r\n" + kDvTitles[2]);
  EXPECT_EQ(summary, (std::vector<std::wstring>{L"Completing installation.",
                                                L"Quorvane Plugins have been successfully installed.",
                                                L"Click Finish to close setup."}));
  EXPECT_TRUE(detailsShown);
  EXPECT_EQ(wizard.last_result(), 1);
  for (const char* library : {"Velourn5", "Mutenza6", "Halvix3"}) {
    EXPECT_TRUE(fs::is_regular_file(ofxLibrary(library))) << library;
  }
  EXPECT_FALSE(fs::exists(mediaCoreFolder() / "Quorvane"));

  ASSERT_EQ(confirmations.size(), 1u);
  const pf::TaskDialogRequest& asked = confirmations[0];
  EXPECT_EQ(asked.title, L"Installer");
  EXPECT_EQ(asked.mainInstruction,
            L"To continue using the software you must agree to the terms of the software license agreement.");
  EXPECT_EQ(asked.content, L"Click Agree to continue or Disagree to cancel and quit the installer.");
  ASSERT_EQ(asked.buttons.size(), 3u);
  EXPECT_EQ(asked.buttons[0].id, 101);
  EXPECT_EQ(asked.buttons[0].text, L"Agree");
  EXPECT_EQ(asked.buttons[1].id, 102);
  EXPECT_EQ(asked.buttons[1].text, L"Disagree");
  EXPECT_EQ(asked.buttons[2].id, 103);
  EXPECT_EQ(asked.buttons[2].text, L"Read License");
  EXPECT_EQ(asked.defaultButton, 101);
}

// Only Agree leaves the licence page; Disagree ends the wizard with nothing run.
TEST_F(InstallWizardTest, EachAnswerOfTheLicenceConfirmation) {
  struct Case {
    const char* name;
    pf::TaskDialogAnswer answer;
    int page;           // after the answer
    bool stillOpen;     // the wizard still runs after the answer
  };
  const Case cases[] = {
      {"agree", kAgree, WizardDialog::kSelectPage, true},
      {"disagree", kDisagree, WizardDialog::kLicensePage, false},
      {"read licence", {true, WizardDialog::kReadLicense}, WizardDialog::kLicensePage, true},
      {"closed", {true, std::nullopt}, WizardDialog::kLicensePage, true},
      {"failed to open", {false, std::nullopt}, WizardDialog::kLicensePage, true},
  };
  for (const Case& c : cases) {
    ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Plain));
    acts.clear();
    confirmationAnswers = {c.answer};
    bool open = false;
    clickButton(L"Agree");
    look([&] { open = pf::isWindow(wizard.backer().GetWindowHandle()); });
    run(wizard);
    EXPECT_EQ(wizard.current_page(), c.page) << c.name;
    EXPECT_EQ(open, c.stillOpen) << c.name;
    EXPECT_EQ(wizard.last_result(), 0) << c.name;
  }
}

// "installer" opens on the selection page; Back leads to the licence page, whose Agree
// still asks.
TEST_F(InstallWizardTest, TheInstallerModeOpensOnTheSelectionPage) {
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Installer));
  confirmationAnswers = {kAgree};
  std::vector<int> pages;
  const auto page = [&] { look([&] { pages.push_back(wizard.current_page()); }); };
  page();
  clickButton(L"Back");
  page();
  clickButton(L"Agree");
  page();
  run(wizard);
  EXPECT_EQ(pages, (std::vector<int>{3, 0, 3}));
  EXPECT_EQ(confirmations.size(), 1u);
}

// A click on a box or on its title toggles the plug-in; Next follows whether any is
// ticked; the list and the selection the run gets follow the ticks.
TEST_F(InstallWizardTest, TicksDecideNextAndTheList) {
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Installer));
  std::vector<bool> next;
  const auto lookNext = [&] { look([&] { next.push_back(nextEnabled()); }); };
  lookNext();
  for (const std::wstring& title : kDvTitles) clickBoxOf(title);
  lookNext();
  clickLabel(kPrTitles[1]);
  lookNext();
  clickBoxOf(kDvTitles[2]);
  clickLabel(kPrTitles[1]);
  lookNext();
  clickButton(L"Next");
  std::wstring list;
  look([&] {
    for (ux2::Element* e : elements()) {
      if (dynamic_cast<ux2::TextControl*>(e)) list = e->backer()->GetText();
    }
  });
  run(wizard);
  EXPECT_FALSE(missingControl);
  EXPECT_EQ(next, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(list, L"\r\n" + kDvTitles[2]);
  PluginSelection expected;
  for (ProductCode product : {ProductCode::VideoVelourn, ProductCode::VideoMutenza, ProductCode::VideoHalvix}) {
    expected[{HostCode::PremierePro, product}] = false;
    expected[{HostCode::Resolve, product}] = product == ProductCode::VideoHalvix;
  }
  EXPECT_EQ(wizard.selection(), expected);
}

// A run that fails (a file planted where the work folder goes) shows the failure and its
// picture, keeps Back and Close and offers Retry and Details; Retry after the cause is gone
// succeeds and shows the success picture.
TEST_F(InstallWizardTest, AFailedRunOffersRetryAndDetails) {
  const fs::path work = workFolder();
  fs::create_directories(work.parent_path());
  std::ofstream(work) << "in the way";
  std::vector<pf::ShellOpenRequest> opened;
  pf::setShellOpenScript([&](const pf::ShellOpenRequest& request) {
    opened.push_back(request);
    return true;
  });

  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Installer));
  std::vector<Buttons> seen;
  std::vector<std::wstring> failure;
  std::vector<StatusImage> statuses;
  bool detailsShown = false;
  clickButton(L"Next");
  clickButton(L"Install");
  waitForPage(WizardDialog::kSummaryPage);
  look([&] {
    seen.push_back(buttons());
    statuses.push_back(statusImage());
    for (const wchar_t* text : {L"Something went wrong.", L"Quorvane Plugins installation has failed.",
                                L"Click Details button for more information or click Retry."}) {
      failure.push_back(findByText<ux2::Label>(text) ? text : L"");
    }
    detailsShown = visible(findByText<ux2::Button>(L"Details"));
    fs::remove(work);
  });
  clickButton(L"Details");
  clickButton(L"Retry");
  waitUntil([&] { return wizard.last_result() != 0; });
  look([&] {
    seen.push_back(buttons());
    statuses.push_back(statusImage());
  });
  run(wizard);
  pf::setShellOpenScript({});

  EXPECT_FALSE(missingControl);
  const std::vector<Buttons> expected = {{true, true, true, L"Retry"}, {false, true, false, L"Finish"}};
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0].id, 902);
  EXPECT_TRUE(sameColour(statuses[0].colour, kFailureDisc)) << std::hex << statuses[0].colour;
  EXPECT_EQ(statuses[1].id, 901);
  EXPECT_TRUE(sameColour(statuses[1].colour, kSuccessDisc)) << std::hex << statuses[1].colour;
  EXPECT_EQ(failure, (std::vector<std::wstring>{L"Something went wrong.", L"Quorvane Plugins installation has failed.",
                                                L"Click Details button for more information or click Retry."}));
  EXPECT_TRUE(detailsShown);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].path, Logger::log_folder());
  EXPECT_FALSE(opened[0].path.empty());
  EXPECT_EQ(wizard.last_result(), 1);
  EXPECT_TRUE(fs::is_regular_file(ofxLibrary("Mutenza6")));
}

// Closing before any run gives 0; the entry point's function hands on the last result.
TEST_F(InstallWizardTest, ClosingBeforeAnyRunLeavesNothingInstalled) {
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Installer));
  clickButton(L"Close");
  run(wizard);
  EXPECT_FALSE(missingControl);
  EXPECT_EQ(wizard.last_result(), 0);
  EXPECT_FALSE(fs::exists(ofxLibrary("Mutenza6")));
}

TEST_F(InstallWizardTest, PicturesOfEveryPage) {
  useScreen(96);
  const fs::path out(QV_TEST_OUTPUT_DIR);
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Plain));
  confirmationAnswers = {kAgree};
  picture(out / "install_licence_96.png");
  clickButton(L"Agree");
  picture(out / "install_select_96.png");
  clickButton(L"Next");
  picture(out / "install_list_96.png");
  clickButton(L"Install");
  waitForPage(WizardDialog::kSummaryPage);
  picture(out / "install_summary_96.png");
  run(wizard);
  EXPECT_EQ(pictures, std::vector<bool>(4, true));

  // The failure summary, with a file in the work folder's place.
  const fs::path work = workFolder();
  std::ofstream(work) << "in the way";
  ux2::InstallationWizardDialog failing(&application, static_cast<int>(InstallMode::Installer));
  pictures.clear();
  clickButton(L"Next");
  clickButton(L"Install");
  waitForPage(WizardDialog::kSummaryPage);
  picture(out / "install_failed_96.png");
  run(failing);
  fs::remove(work);
  EXPECT_EQ(pictures, std::vector<bool>(1, true));
  EXPECT_EQ(failing.last_result(), 0);
}

}  // namespace
}  // namespace installer::test
