// Copyright Quorvane. All rights reserved.
// The description of the machine the plug-in runs on, for the log header and the
// system-information report, and the conversions between wide text and the system code
// page (UTF-8 on this platform).
//
// The description is gathered once per process, from the kernel's files (/proc, /sys),
// uname, /etc/os-release and the PCI name list, and never refreshed. Nothing here fails
// loudly: what cannot be read becomes an empty text, a zero or the documented fallback.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::app {

struct GpuInfo {
  std::uint64_t memoryMB = 0;  // dedicated memory in MiB; 0 when not known
  std::string name;            // vendor and device name; empty when not known
};

struct SystemInfo {
  std::int32_t physicalCores = 0;  // of the first processor package
  std::int32_t logicalCores = 0;   // of the first processor package
  std::vector<GpuInfo> gpus;       // display controllers in PCI address order
  std::string memoryText;          // "17 GB (15.9 GB usable)"; empty when not known
  std::string model;               // machine model; may be empty
  std::string processorName;
  std::string osText;              // "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"
};

// Where the description is read from. Files are read below `root` where the system keeps
// them (proc/cpuinfo, proc/meminfo, sys/class/dmi/id/product_name,
// sys/firmware/devicetree/base/model, sys/bus/pci/devices/*, etc/os-release or
// usr/lib/os-release, and the PCI name list in usr/share/misc); the rest is what the
// kernel and the processor report directly. Tests point the root at fixture folders.
struct SystemSources {
  std::filesystem::path root;
  std::string kernelRelease;         // uname's release
  std::int32_t hardwareThreads = 0;  // the core counts when the processor list is unreadable
  std::string cpuBrand;              // the processor's brand text, when the list names none

  // This machine.
  static SystemSources live();
};

SystemInfo buildSystemInfo(const SystemSources& sources);

// This machine's description, gathered by the first call (concurrent first callers wait
// for it). Every caller gets its own copy.
SystemInfo getSystemInfo();

// "{} GB ({:.1f} GB usable)": whole decimal gigabytes rounded down, then binary gigabytes.
std::string formatMemoryText(std::uint64_t totalBytes);

// Conversions between the system code page and wide text; each stops at an embedded zero
// character. Characters that cannot be converted become U+FFFD.
std::wstring ansiToWide(std::string_view text);
std::string wideToAnsi(std::wstring_view text);

}  // namespace qv::app
