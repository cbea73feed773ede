// Copyright Quorvane. All rights reserved.
#include "app/system_info_pci_names.h"

#include <csetjmp>
#include <cstdlib>

extern "C" {
#include <pci/pci.h>
}

namespace qv::app {
namespace {

// libpci's default handlers print, or end the process; a plug-in must do neither. libpci
// reports a damaged name list (and an exhausted heap) through its error handler, which must
// not return, so the handler jumps back to the lookup that is running on this thread, which
// then treats the list as absent: the names stay numeric.
thread_local std::jmp_buf* tRunningLookup = nullptr;

// The GNU spelling of noreturn, which clang makes part of the function's type as libpci's
// declaration of the handler does.
__attribute__((noreturn)) void abandonLookup(char*, ...) {
  if (tRunningLookup) std::longjmp(*tRunningLookup, 1);
  std::abort();  // every libpci call that can reach this handler runs inside a lookup
}

void ignoreMessage(char*, ...) {}

// One libpci lookup; false when libpci gave up on it. Only C frames lie between the jump
// and this function, and nothing here needs unwinding.
bool tryLookup(pci_access* access, char* buffer, int size, unsigned vendor, unsigned device,
               const char*& text) {
  std::jmp_buf lookup;
  if (setjmp(lookup) != 0) {
    tRunningLookup = nullptr;
    return false;
  }
  tRunningLookup = &lookup;
  // Only the list, not udev's hardware database, so that every machine names alike.
  text = pci_lookup_name(access, buffer, size,
                         PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE | PCI_LOOKUP_NO_HWDB, vendor,
                         device);
  tRunningLookup = nullptr;
  return true;
}

}  // namespace

PciNames::PciNames(const std::filesystem::path& root)
    : _listPath((root / std::filesystem::path(PCI_PATH_IDS_DIR).relative_path() / PCI_IDS)
                    .string()),
      _access(pci_alloc()) {
  _access->error = abandonLookup;
  _access->warning = ignoreMessage;
  _access->debug = ignoreMessage;
  pci_set_name_list_path(_access, _listPath.data(), 0);
}

PciNames::~PciNames() { pci_cleanup(_access); }

std::string PciNames::name(std::uint16_t vendor, std::uint16_t device) {
  char buffer[256];
  const char* text = nullptr;
  if (!tryLookup(_access, buffer, sizeof buffer, vendor, device, text)) {
    forgetList();
    if (!tryLookup(_access, buffer, sizeof buffer, vendor, device, text)) return {};
  }
  return text ? std::string(text) : std::string();
}

void PciNames::forgetList() {
  // The entries read before the damage are dropped too, and an empty path names no file,
  // so libpci names every device by its ids from now on without reading the list again.
  pci_free_name_list(_access);
  _listPath.clear();
  pci_set_name_list_path(_access, _listPath.data(), 0);
}

}  // namespace qv::app
