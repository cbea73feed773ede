// Copyright Quorvane. All rights reserved.
// The uninstall wizard: the install wizard's pages, with host groups to tick in place of
// single plug-ins; every plug-in of a ticked host that the product listing knows is then
// removed.
#pragma once

#include "installer/wizards/selection.h"
#include "installer/wizards/wizard_dialog.h"

namespace ux2 {

class UninstallationWizardDialog : public WizardDialog {
 public:
  // Mode 3 (the only one the entry point passes) opens on the host groups, any other on
  // the licence page.
  UninstallationWizardDialog(CApplication* application, int startMode);

  installer::PluginSelection selection() const override { return _selection; }
  const installer::HostGroupTicks& host_group_ticks() const { return _hostTicks; }

 protected:
  void construct_Select(Stack& content) override { construct_Hosts(content); }
  void after_pages() override;
  int first_page() const override;
  bool selection_made() const override;
  void prepare_list() override;
  std::wstring list_text() const override;
  bool check_before_run() override;

 private:
  void construct_Hosts(Stack& content);

  installer::PluginSelection _selection;
  installer::HostGroupTicks _hostTicks;
};

}  // namespace ux2
