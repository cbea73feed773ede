// Copyright Quorvane. All rights reserved.
// The uninstall wizard driven as a user drives it, over plug-ins the install driver put in
// place first: the host-group page with its ticks (a click on the box, the caption or the
// empty area beside it), the list of what will be removed, the question about a running
// host, the run through the waiting dialog and the uninstall driver, the summary with its
// code and status picture after success and after failure, and a picture of each page.
#include "installer/wizards/uninstall_wizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/app/entry.h"
#include "installer/engine/drivers.h"
#include "installer/engine/product_listing.h"
#include "wizard_fixture.h"
#include "wizard_roots.h"

namespace installer::test {
namespace {

namespace fs = std::filesystem;
using ux2::WizardDialog;

const std::wstring kPrGroup = L"Plugins for Premiere Pro / After Effects";
const std::wstring kDvGroup = L"Plugins for DaVinci Resolve";
const std::wstring kDvTitles[] = {L"Velourn plugin for DaVinci Resolve", L"Mutenza plugin for DaVinci Resolve",
                                  L"Halvix plugin for DaVinci Resolve"};
const std::wstring kPrTitles[] = {L"Velourn plugin for Premiere Pro / After Effects",
                                  L"Mutenza plugin for Premiere Pro / After Effects",
                                  L"Halvix plugin for Premiere Pro / After Effects"};

fs::path ofxLibrary(const std::string& library) {
  return ofxFolder() / "Quorvane" / (library + ".ofx.bundle/Contents/Linux-x86-64/" + library + ".ofx");
}

// DaVinci Resolve in the process table, and gone again.
const fs::path kResolveProcess = "proc/40";
void startResolve() {
  fs::create_directories(root() / kResolveProcess);
  fs::create_symlink(root() / "opt/resolve/bin/resolve", root() / kResolveProcess / "exe");
}
void stopResolve() { fs::remove_all(root() / kResolveProcess); }

// A wizard whose product listing could not be read: it has nothing to hand to a run, so the
// run fails, until the listing can be read again.
class UnreadListingWizard : public ux2::UninstallationWizardDialog {
 public:
  using UninstallationWizardDialog::UninstallationWizardDialog;
  installer::PluginSelection selection() const override {
    return listingRead ? UninstallationWizardDialog::selection() : installer::PluginSelection{};
  }
  bool listingRead = false;
};

class UninstallWizardTest : public WizardTest {
 protected:
  // Every video plug-in installed, through the driver the install wizard runs.
  void SetUp() override {
    WizardTest::SetUp();
    PluginSelection all;
    for (ProductCode product : {ProductCode::VideoVelourn, ProductCode::VideoMutenza, ProductCode::VideoHalvix}) {
      all[{HostCode::PremierePro, product}] = true;
      all[{HostCode::Resolve, product}] = true;
    }
    ASSERT_EQ(installPlugins({{1, 1}}, all).code, 1);
    productListing(videoCategories(), true);
  }

  void TearDown() override {
    stopResolve();
    WizardTest::TearDown();
  }

  void run(ux2::UninstallationWizardDialog& shown) { WizardTest::run(shown, kUninstallWizardTitle); }

  bool ticked(const std::wstring& group) const {
    ux2::Checkbox* box = boxOf(group);
    return box && static_cast<CFilterCheckbox*>(box->backer())->IsChecked();
  }
  std::wstring listText() const {
    for (ux2::Element* e : elements()) {
      if (dynamic_cast<ux2::TextControl*>(e)) return e->backer()->GetText();
    }
    return L"<no list>";
  }
  // The empty label beside a group's caption.
  void clickBesideCaption(const std::wstring& group) {
    act([this, group] {
      for (ux2::Element* e : elements()) {
        auto* row = dynamic_cast<ux2::Stack*>(e);
        if (!row || boxOf(group) == nullptr) continue;
        bool holds = false;
        ux2::Element* spare = nullptr;
        for (const ux2::PanelChild& child : row->children()) {
          auto* label = dynamic_cast<ux2::Label*>(child.element.get());
          if (label && label->backer()->GetText() == group) holds = true;
          if (label && label->backer()->GetText().empty()) spare = label;
        }
        if (holds && spare) {
          const pf::Rect r = pf::getWindowRect(spare->backer()->GetWindowHandle());
          script.click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
          return;
        }
      }
      missingControl = true;
    });
  }
};

// What the host-group page shows.
struct Seen {
  int page;
  bool pr, dv, next, back;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// The host groups start cleared with Next disabled; the box, its caption and the empty
// area beside it each toggle it; Next follows whether any group is ticked.
TEST_F(UninstallWizardTest, HostGroupsToggleAndDecideNext) {
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  std::vector<Seen> seen;
  const auto see = [&] {
    look([&] { seen.push_back({wizard.current_page(), ticked(kPrGroup), ticked(kDvGroup), enabled(L"Next"), enabled(L"Back")}); });
  };
  see();
  clickBoxOf(kDvGroup);
  see();
  clickLabel(kDvGroup);
  see();
  clickBesideCaption(kPrGroup);
  see();
  clickLabel(kPrGroup);
  see();
  run(wizard);
  EXPECT_FALSE(missingControl);
  const std::vector<Seen> expected = {{3, false, false, false, true},
                                      {3, false, true, true, true},
                                      {3, false, false, false, true},
                                      {3, true, false, true, true},
                                      {3, false, false, false, true}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(wizard.last_result(), 0);
}

// Resolve alone: the list shows its three titles with no empty first line, the run
// removes only its plug-ins, the summary reports success with Details hidden, and the
// code is the driver's: some video plug-in (Premiere's) is still installed.
TEST_F(UninstallWizardTest, RemovingTheResolveGroup) {
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  std::wstring list;
  std::wstring runLabel;
  std::vector<std::wstring> summary;
  bool detailsShown = true;
  bool back = true, close = true;
  StatusImage status;
  clickBoxOf(kDvGroup);
  clickButton(L"Next");
  look([&] {
    list = listText();
    runLabel = findByText<ux2::Button>(L"Uninstall") ? L"Uninstall" : L"";
  });
  clickButton(L"Uninstall");
  waitForPage(WizardDialog::kSummaryPage);
  look([&] {
    for (const wchar_t* text : {L"Completing uninstallation.", L"Quorvane Plugin(s) have been successfully uninstalled.",
                                L"Click Finish to close setup."}) {
      summary.push_back(findByText<ux2::Label>(text) ? text : L"");
    }
    detailsShown = visible(findByText<ux2::Button>(L"Details"));
    back = enabled(L"Back");
    close = enabled(L"Close");
    status = statusImage();
  });
  clickButton(L"Finish");
  run(wizard);

  EXPECT_FALSE(missingControl);
  EXPECT_EQ(list, kDvTitles[0] + L"\r\n" + kDvTitles[1] + L"\r\n" + kDvTitles[2]);
  EXPECT_EQ(runLabel, L"Uninstall");
  EXPECT_EQ(summary, (std::vector<std::wstring>{L"Completing uninstallation.",
                                                L"Quorvane Plugin(s) have been successfully uninstalled.",
                                                L"Click Finish to close setup."}));
  EXPECT_FALSE(detailsShown);
  EXPECT_FALSE(back);
  EXPECT_FALSE(close);
  EXPECT_EQ(status.id, 901);
  EXPECT_TRUE(sameColour(status.colour, kSuccessDisc)) << std::hex << status.colour;
  EXPECT_EQ(wizard.last_result(), static_cast<int>(UninstallResult::Remaining));
  for (const char* library : {"Velourn5", "Mutenza6", "Halvix3"}) {
    EXPECT_FALSE(fs::exists(ofxLibrary(library))) << library;
  }
  EXPECT_TRUE(fs::exists(mediaCoreFolder() / "Quorvane"));
}

// What the summary shows of the last run.
struct Summary {
  std::vector<std::wstring> texts;  // the title and the two lines
  int image;
  bool imageDrawn;  // the picture's disc is where it should be
  bool details;
  std::wstring next;
  bool back, close;
  friend bool operator==(const Summary&, const Summary&) = default;
};

// A run with nothing to remove fails: the failure texts, the failure picture, Details, Back
// and Close, and Next turned into Retry. Retry asks about the running hosts again and runs
// again; with the listing readable it succeeds and the summary changes to success.
TEST_F(UninstallWizardTest, AFailedRunOffersRetryWhichChecksAndRunsAgain) {
  UnreadListingWizard wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  std::vector<Summary> summaries;
  std::vector<std::wstring> questions;
  const auto seeSummary = [&] {
    look([&] {
      Summary seen;
      for (ux2::Element* e : elements()) {
        auto* label = dynamic_cast<ux2::Label*>(e);
        if (!label || !label->backer() || !visible(label)) continue;
        const std::wstring& text = label->backer()->GetText();
        for (const wchar_t* known :
             {L"Something went wrong.", L"Quorvane Plugins uninstallation has failed.",
              L"Click Details button for more information or click Retry.", L"Completing uninstallation.",
              L"Quorvane Plugin(s) have been successfully uninstalled.", L"Click Finish to close setup."}) {
          if (text == known) seen.texts.push_back(text);
        }
      }
      const StatusImage status = statusImage();
      seen.image = status.id;
      seen.imageDrawn = sameColour(status.colour, status.id == 901 ? kSuccessDisc : kFailureDisc);
      seen.details = visible(findByText<ux2::Button>(L"Details"));
      seen.next = nextText();
      seen.back = enabled(L"Back");
      seen.close = enabled(L"Close");
      summaries.push_back(seen);
    });
  };
  clickBoxOf(kDvGroup);
  clickButton(L"Next");
  clickButton(L"Uninstall");
  press(pf::VK_ESCAPE);  // the waiting dialog has nothing to run: the user closes it
  waitForPage(WizardDialog::kSummaryPage);
  seeSummary();
  picture(fs::path(QV_TEST_OUTPUT_DIR) / "uninstall_failed_96.png");
  look([&] {
    wizard.listingRead = true;
    startResolve();
  });
  clickButton(L"Retry");
  look([&] {
    questions.push_back(pf::getWindowText(pf::getActiveWindow()));
    stopResolve();
  });
  press(pf::VK_RETURN);
  waitUntil([&] { return wizard.last_result() != 0; });
  seeSummary();
  run(wizard);

  EXPECT_FALSE(missingControl);
  const Summary failed{{L"Something went wrong.", L"Quorvane Plugins uninstallation has failed.",
                        L"Click Details button for more information or click Retry."},
                       902, true, true, L"Retry", true, true};
  const Summary succeeded{{L"Completing uninstallation.", L"Quorvane Plugin(s) have been successfully uninstalled.",
                           L"Click Finish to close setup."},
                          901, true, false, L"Finish", false, false};
  EXPECT_EQ(summaries, (std::vector<Summary>{failed, succeeded}));
  EXPECT_EQ(pictures, std::vector<bool>(1, true));
  EXPECT_EQ(questions, std::vector<std::wstring>{L"MSG"});
  EXPECT_EQ(wizard.last_result(), static_cast<int>(UninstallResult::Remaining));
  EXPECT_FALSE(fs::exists(ofxLibrary("Mutenza6")));
}

// A running host is asked about in the question box: Escape cancels and keeps the list
// page; Enter answers OK, which asks again while the host still runs and runs once it is
// closed.
TEST_F(UninstallWizardTest, TheRunningHostQuestion) {
  useScreen(96);
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  std::vector<std::wstring> titles;
  std::vector<int> pages;
  int questionBlue = 0;
  const auto question = [&] { look([&] { titles.push_back(pf::getWindowText(pf::getActiveWindow())); }); };
  look([] { startResolve(); });
  clickBoxOf(kDvGroup);
  clickButton(L"Next");
  clickButton(L"Uninstall");
  question();
  act([&] {
    const pf::WindowHandle box = pf::getActiveWindow();
    pictures.push_back(pf::writeWindowPng(box, fs::path(QV_TEST_OUTPUT_DIR) / "uninstall_question_96.png"));
    // The question icon's disc is the only blue the box shows.
    if (const auto drawn = pf::captureWindow(box)) {
      for (int y = 0; y < drawn->height(); ++y) {
        for (int x = 0; x < drawn->width(); ++x) questionBlue += sameColour(drawn->pixel(x, y) & 0xFFFFFF, 0x3078C8);
      }
    }
  });
  press(pf::VK_ESCAPE);
  look([&] { pages.push_back(wizard.current_page()); });
  clickButton(L"Uninstall");
  question();
  press(pf::VK_RETURN);
  question();
  look([] { stopResolve(); });
  press(pf::VK_RETURN);
  waitForPage(WizardDialog::kSummaryPage);
  clickButton(L"Finish");
  run(wizard);

  EXPECT_FALSE(missingControl);
  EXPECT_EQ(titles, std::vector<std::wstring>(3, L"MSG"));
  EXPECT_EQ(pages, std::vector<int>{WizardDialog::kListPage});
  EXPECT_EQ(pictures, std::vector<bool>(1, true));
  // Most of a disc some 40 pixels across; none without the picture.
  EXPECT_GT(questionBlue, 400);
  EXPECT_EQ(wizard.last_result(), static_cast<int>(UninstallResult::Remaining));
  EXPECT_FALSE(fs::exists(ofxLibrary("Mutenza6")));
}

// Back from the list to the host groups, other ticks, Next again: the list and the
// selection follow the new ticks.
TEST_F(UninstallWizardTest, GoingBackRebuildsTheSelectionFromTheTicks) {
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  std::vector<std::wstring> lists;
  clickBoxOf(kDvGroup);
  clickButton(L"Next");
  look([&] { lists.push_back(listText()); });
  clickButton(L"Back");
  clickBoxOf(kDvGroup);
  clickBoxOf(kPrGroup);
  clickButton(L"Next");
  look([&] { lists.push_back(listText()); });
  run(wizard);
  EXPECT_FALSE(missingControl);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], kDvTitles[0] + L"\r\n" + kDvTitles[1] + L"\r\n" + kDvTitles[2]);
  EXPECT_EQ(lists[1], kPrTitles[0] + L"\r\n" + kPrTitles[1] + L"\r\n" + kPrTitles[2]);
  for (const auto& [key, selected] : wizard.selection()) {
    EXPECT_EQ(selected, key.first == HostCode::PremierePro) << static_cast<int>(key.first);
  }
  EXPECT_EQ(wizard.selection().size(), 6u);
  EXPECT_EQ(wizard.category_flags(), (CategoryStates{{0, 0}, {1, 1}}));
}

// Both groups: everything goes, no video plug-in is left, and the code says so.
TEST_F(UninstallWizardTest, RemovingBothGroups) {
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  clickBoxOf(kDvGroup);
  clickBoxOf(kPrGroup);
  clickButton(L"Next");
  clickButton(L"Uninstall");
  waitForPage(WizardDialog::kSummaryPage);
  clickButton(L"Finish");
  run(wizard);
  EXPECT_FALSE(missingControl);
  EXPECT_EQ(wizard.last_result(), static_cast<int>(UninstallResult::Removed));
  EXPECT_FALSE(fs::exists(ofxLibrary("Mutenza6")));
  EXPECT_FALSE(fs::exists(mediaCoreFolder() / "Quorvane"));
}

TEST_F(UninstallWizardTest, PicturesOfEveryPage) {
  useScreen(96);
  const fs::path out(QV_TEST_OUTPUT_DIR);
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(InstallMode::Uninstaller));
  confirmationAnswers = {{true, WizardDialog::kAgree}};
  picture(out / "uninstall_hosts_96.png");
  clickButton(L"Back");
  picture(out / "uninstall_licence_96.png");
  clickButton(L"Agree");
  clickBoxOf(kDvGroup);
  clickButton(L"Next");
  picture(out / "uninstall_list_96.png");
  clickButton(L"Uninstall");
  waitForPage(WizardDialog::kSummaryPage);
  picture(out / "uninstall_summary_96.png");
  run(wizard);
  EXPECT_FALSE(missingControl);
  EXPECT_EQ(pictures, std::vector<bool>(4, true));
  ASSERT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(confirmations[0].title, L"Uninstaller");
  EXPECT_EQ(confirmations[0].content, L"Click Agree to continue or Disagree to cancel and quit the uninstaller.");
}

}  // namespace
}  // namespace installer::test
