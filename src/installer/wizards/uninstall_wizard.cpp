// Copyright Quorvane. All rights reserved.
#include "installer/wizards/uninstall_wizard.h"

#include <algorithm>

#include "installer/app/entry.h"
#include "installer/app/prerun_checks.h"

namespace ux2 {

namespace {

// Adapts the shared wizard dialog to uninstalling: its texts, a tick box for each host group, and
// the selection that the run gets. The ticks are kept by host in _hostTicks, while _selection has
// an entry for each listed product and starts out cleared. Going to the list page carries the
// ticks over into _selection, which the list text, the pre-run check and the run then read.
// runUninstallWizard shows the dialog modally and returns the code of its last run.
constexpr float kHostGap = 10.0f;
constexpr float kRowGap = 5.0f;
constexpr float kSpareWidth = 160.0f;
constexpr float kSpareHeight = 30.0f;
constexpr int kDefaultFont = 0;

WizardTexts uninstallTexts() {
  WizardTexts texts;
  texts.listStep = L"Uninstall";
  texts.selectTitle = L"Please select video plugin(s) to uninstall:";
  texts.listTitle = L"The following plugin(s) will be uninstalled:";
  texts.runLabel = L"Uninstall";
  texts.confirmationTitle = L"Uninstaller";
  texts.confirmationContent = L"Click Agree to continue or Disagree to cancel and quit the uninstaller.";
  texts.success = {L"Completing uninstallation.", L"Quorvane Plugin(s) have been successfully uninstalled.",
                   L"Click Finish to close setup."};
  texts.failure = {L"Something went wrong.", L"Quorvane Plugins uninstallation has failed.",
                   L"Click Details button for more information or click Retry."};
  texts.waitingTitle = L"Uninstallation dialog";
  texts.resultLineWidth = 470.0f;
  texts.hideDetailsAfterSuccess = true;
  texts.runMode = installer::WaitingMode::Uninstallation;
  return texts;
}

}  // namespace

UninstallationWizardDialog::UninstallationWizardDialog(CApplication* application, int startMode)
    : WizardDialog(application, startMode, uninstallTexts()) {}

void UninstallationWizardDialog::construct_Hosts(Stack& content) {
  content.make<Blank>(kMargin);
  installer::HostCode previous = installer::HostCode::None;
  for (const installer::HostGroupRow& group : installer::uninstallHostGroups()) {
    // The wider gap goes only between rows of different hosts, so there is none above the first
    // row.
    if (group.host != previous && previous != installer::HostCode::None) content.make<Blank>(kHostGap);
    previous = group.host;
    Stack* row = content.make<Stack>(kHorizontal);
    // operator[] adds a zero tick, so a new box starts clear. The box is bound to the address of
    // the map's value, which std::map keeps in place as later hosts are added; a container that
    // moves its values would break the earlier boxes.
    Checkbox* box = add_tick(*row, &_hostTicks[static_cast<std::int32_t>(group.host)]);
    add_tick_label(*row, *box, group.title);
    // The empty area beside the caption toggles the box too.
    Label* spare = row->make<Label>(std::wstring());
    if (Label::BackerLabel* backer = spare->label_backer()) backer->SetFontIndex(kDefaultFont);
    spare->link(*box);
    spare->set_fixed_width(kSpareWidth);
    spare->set_fixed_height(kSpareHeight);
    row->make<Blank>();
    content.make<Blank>(kRowGap);
  }
  content.make<Blank>(kMargin);
}

void UninstallationWizardDialog::after_pages() {
  // Flag 0 is off and flag 1 on, so only plug-ins of video hosts pass categoryListed when the list
  // text is made.
  _categoryFlags = {{0, 0}, {1, 1}};
  // The keys are settled by this listing; prepare_list later changes only their values.
  _selection = installer::selectionOfListing(installer::listedProducts(installer::uninstallCategories()));
}

int UninstallationWizardDialog::first_page() const {
  return _startMode == static_cast<int>(installer::InstallMode::Uninstaller) ? kSelectPage : kLicensePage;
}

bool UninstallationWizardDialog::selection_made() const {
  // Looks at the ticks and not at _selection, which takes them over only on the way to the list
  // page.
  return std::any_of(_hostTicks.begin(), _hostTicks.end(), [](const auto& tick) { return tick.second != 0; });
}

// Every entry is set afresh on each visit, so a group cleared after going Back is also cleared in
// the selection.
void UninstallationWizardDialog::prepare_list() { installer::selectHostGroups(_hostTicks, _selection); }

std::wstring UninstallationWizardDialog::list_text() const {
  return installer::uninstallSummaryText(installer::offeredPlugins(installer::uninstallCategories()), _selection,
                                         _categoryFlags);
}

bool UninstallationWizardDialog::check_before_run() {
  return installer::checkBeforeUninstall(_selection, installer::messageBoxAsker(application()));
}

}  // namespace ux2

namespace installer {

int runUninstallWizard(CPluginManagerApplication& application, InstallMode mode) {
  ux2::UninstallationWizardDialog wizard(&application, static_cast<int>(mode));
  // The result is read after the modal dialog has ended; it is 0 when the user closed the wizard
  // without a run.
  wizard.show_modal(nullptr, std::wstring(kUninstallWizardTitle), true);
  return wizard.last_result();
}

}  // namespace installer
