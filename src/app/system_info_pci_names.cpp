// Copyright Quorvane. All rights reserved.
#include "app/system_info_pci_names.h"

#include <cstdlib>

extern "C" {
#include <pci/pci.h>
}

namespace qv::app {
namespace {

// libpci's default handlers print, or end the process; a plug-in must do neither. A
// missing or damaged list only leaves the names numeric.
void ignoreMessage(char*, ...) {}

// Called only when libpci runs out of memory, and it must not return.
[[noreturn]] void outOfMemory(char*, ...) { std::abort(); }

}  // namespace

PciNames::PciNames(const std::filesystem::path& root)
    : _listPath((root / std::filesystem::path(PCI_PATH_IDS_DIR).relative_path() / PCI_IDS)
                    .string()),
      _access(pci_alloc()) {
  _access->error = outOfMemory;
  _access->warning = ignoreMessage;
  _access->debug = ignoreMessage;
  pci_set_name_list_path(_access, _listPath.data(), 0);
}

PciNames::~PciNames() { pci_cleanup(_access); }

std::string PciNames::name(std::uint16_t vendor, std::uint16_t device) {
  char buffer[256];
  // Only the list, not udev's hardware database, so that every machine names alike.
  const char* text = pci_lookup_name(_access, buffer, sizeof buffer,
                                     PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE | PCI_LOOKUP_NO_HWDB,
                                     unsigned{vendor}, unsigned{device});
  return text ? std::string(text) : std::string();
}

}  // namespace qv::app
