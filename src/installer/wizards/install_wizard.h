// Copyright Quorvane. All rights reserved.
// The install wizard: the licence, one tick box per video plug-in of the install manifest
// (grouped by host, ticked where the host is present), the list of what will be installed,
// and the summary of the last run.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "installer/wizards/wizard_dialog.h"

namespace ux2 {

class InstallationWizardDialog : public WizardDialog {
 public:
  // Mode 2 opens on the selection page, any other on the licence page.
  InstallationWizardDialog(CApplication* application, int startMode);

  installer::PluginSelection selection() const override;

 protected:
  void construct_Select(Stack& content) override;
  void before_pages() override;
  int first_page() const override;
  bool selection_made() const override;
  int page_before_list() const override;
  std::wstring list_text() const override;
  bool check_before_run() override;

 private:
  // The tick of each plug-in; the boxes are bound to these.
  std::map<std::pair<installer::HostCode, installer::ProductCode>, std::int32_t> _ticks;
};

}  // namespace ux2
