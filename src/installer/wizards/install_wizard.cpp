// Copyright Quorvane. All rights reserved.
#include "installer/wizards/install_wizard.h"

#include "installer/app/entry.h"
#include "installer/app/prerun_checks.h"
#include "installer/engine/manifest.h"
#include "installer/wizards/selection.h"

namespace ux2 {

namespace {

// Fills in the install side of the shared wizard: its texts, the plug-in selection page, the page
// order and the check before a run. The ticks in _ticks are the one record of the user's choice;
// before_pages gives them their defaults, the checkboxes are tied to them, and selection() turns
// them into the form the engine functions take. before_pages has to come before the pages, since
// the page order and the summary also read the _categoryFlags it passes on.
constexpr float kHostGap = 10.0f;
constexpr float kRowGap = 5.0f;

WizardTexts installTexts() {
  WizardTexts texts;
  texts.listStep = L"Install";
  texts.selectTitle = L"Please select video plugin(s) to install:";
  texts.listTitle = L"The following plugin(s) will be installed:";
  texts.runLabel = L"Install";
  texts.confirmationTitle = L"Installer";
  texts.confirmationContent = L"Click Agree to continue or Disagree to cancel and quit the installer.";
  texts.success = {L"Completing installation.", L"Quorvane Plugins have been successfully installed.",
                   L"Click Finish to close setup."};
  texts.failure = {L"Something went wrong.", L"Quorvane Plugins installation has failed.",
                   L"Click Details button for more information or click Retry."};
  texts.waitingTitle = L"Installation dialog";
  texts.runMode = installer::WaitingMode::Installation;
  return texts;
}

constexpr int kVideoFlag = 1;  // the category flag of the video hosts
// The host presence of the plug-in folders alone (any category but video).
constexpr int kFolderPresence = 1;

// Asked for anew at each call, so the page, the defaults and the summary work from the same list
// of install categories.
installer::ManifestView offeredPlugins() { return installer::offeredPlugins(installer::installCategories()); }

}  // namespace

InstallationWizardDialog::InstallationWizardDialog(CApplication* application, int startMode)
    : WizardDialog(application, startMode, installTexts()) {}

installer::PluginSelection InstallationWizardDialog::selection() const {
  installer::PluginSelection selection;
  // Unticked plug-ins are kept with the value false, so having a key in the result doesn't mean
  // being selected.
  for (const auto& [key, tick] : _ticks) selection[key] = tick != 0;
  return selection;
}

void InstallationWizardDialog::before_pages() {
  // Ticks that already exist are left alone, so a repeated call can't overwrite what the user
  // chose with the defaults.
  if (!_ticks.empty()) return;
  installer::PluginSelection defaults;
  // The video category asks for application and plug-in folder together, which is stricter than
  // the folder test in check_before_run.
  installer::fillDefaultSelection(offeredPlugins(),
                                  installer::hostPresence(static_cast<int>(installer::HostCategory::Video)),
                                  defaults, _categoryFlags);
  for (const auto& [key, selected] : defaults) _ticks[key] = selected ? 1 : 0;
}

void InstallationWizardDialog::construct_Select(Stack& content) {
  content.make<Blank>(kMargin);
  installer::HostCode previous = installer::HostCode::None;
  bool first = true;
  for (const installer::ManifestPlugin& plugin : offeredPlugins()) {
    const installer::HostCode host = installer::hostCode(plugin);
    // Adds a gap where the host changes. For plug-ins of hosts A, A, B only the third gets one: 10
    // on top of the 5 left after the row before. The flag keeps the gap away from the first row,
    // whose host also differs from None. Plug-ins of one host must be adjacent in the list to form
    // one group.
    if (host != previous && !first) content.make<Blank>(kHostGap);
    previous = host;
    first = false;
    Stack* row = content.make<Stack>(kHorizontal);
    // The box gets the address of the entry itself, not a copy of its value. A plug-in without an
    // entry gets one here with 0, so it starts unticked.
    Checkbox* box = add_tick(*row, &_ticks[{host, installer::productCode(plugin)}]);
    add_tick_label(*row, *box, installer::pluginTitle(plugin));
    row->make<Blank>();
    content.make<Blank>(kRowGap);
  }
  content.make<Blank>(kMargin);
}

int InstallationWizardDialog::first_page() const {
  return _startMode == static_cast<int>(installer::InstallMode::Installer) ? kSelectPage : kLicensePage;
}

bool InstallationWizardDialog::selection_made() const {
  // Tests the selected plug-ins and not the map, which also holds the unticked ones.
  return !installer::selectedPlugins(selection()).empty();
}

int InstallationWizardDialog::page_before_list() const {
  // find is used because the method is const and must not add an entry; a missing flag counts like
  // 0 and leads to the licence page.
  const auto video = _categoryFlags.find(kVideoFlag);
  return video != _categoryFlags.end() && video->second > 0 ? kSelectPage : kLicensePage;
}

std::wstring InstallationWizardDialog::list_text() const {
  return installer::installSummaryText(offeredPlugins(), selection(), _categoryFlags);
}

bool InstallationWizardDialog::check_before_run() {
  // kFolderPresence is not the video category, so hostPresence answers by plug-in folder alone. A
  // host whose folder is known but whose application wasn't found therefore counts as present
  // here.
  return installer::checkBeforeInstall(selection(), installer::hostPresence(kFolderPresence),
                                       installer::messageBoxAsker(application()));
}

}  // namespace ux2

namespace installer {

int runInstallWizard(CPluginManagerApplication& application, InstallMode mode) {
  ux2::InstallationWizardDialog wizard(&application, static_cast<int>(mode));
  wizard.show_modal(nullptr, std::wstring(kInstallWizardTitle), true);
  // Read after the modal call has returned and while the wizard still exists; this value is the
  // result of the whole run.
  return wizard.last_result();
}

}  // namespace installer
