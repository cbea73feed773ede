// Copyright Quorvane. All rights reserved.
// Vendor and device names of PCI devices, from the system's PCI name list (through
// libpci), for the graphics adapters of the machine description.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct pci_access;

namespace qv::app {

class PciNames {
 public:
  // Reads the name list below `root`, where the system keeps it, on the first lookup.
  explicit PciNames(const std::filesystem::path& root);
  ~PciNames();
  PciNames(const PciNames&) = delete;
  PciNames& operator=(const PciNames&) = delete;

  // "NVIDIA Corporation AD102 [GeForce RTX 4090]"; ids that the list does not know are
  // given as numbers ("Device 10de:2684"), and so are all ids once the list proves damaged.
  std::string name(std::uint16_t vendor, std::uint16_t device);

 private:
  void forgetList();

  std::string _listPath;  // libpci keeps a pointer to it
  pci_access* _access;
};

}  // namespace qv::app
