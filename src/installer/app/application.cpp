// Copyright Quorvane. All rights reserved.
#include "installer/app/application.h"

namespace installer {

// Serves the installer's fixed lists, each a function-local static built on its function's first
// call and returned by reference, so callers share one copy and must not expect a fresh one.
const std::vector<HostCategory>& installCategories() {
  static const std::vector<HostCategory> categories{HostCategory::Video};
  return categories;
}

const std::vector<HostCategory>& uninstallCategories() {
  static const std::vector<HostCategory> categories{HostCategory::Video};
  return categories;
}

const std::vector<HostGroupRow>& uninstallHostGroups() {
  static const std::vector<HostGroupRow> rows{
      {L"Plugins for Premiere Pro / After Effects", HostCode::PremierePro},
      {L"Plugins for DaVinci Resolve", HostCode::Resolve},
  };
  return rows;
}

}  // namespace installer
