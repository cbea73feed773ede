// Copyright Quorvane. All rights reserved.
#include "app/system_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "app/system_info_pci_names.h"
#include "util/utf16.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qv::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t\r\n";

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A text as the kernel gives it in a sysfs attribute: up to a zero byte, without the
// line end.
std::string attributeText(std::string_view text) {
  return std::string(trim(text.substr(0, text.find('\0'))));
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text, int base) {
  text = trim(text);
  if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename Number>
std::optional<Number> readNumber(const fs::path& path, int base) {
  const std::optional<std::string> text = readFile(path);
  if (!text) return std::nullopt;
  return parseNumber<Number>(*text, base);
}

// --- Processors: /proc/cpuinfo holds one block of "key : value" lines per logical
// processor, each with the package ("physical id") and core ("core id") it belongs to
// where the architecture has them.

using CpuBlock = std::map<std::string, std::string, std::less<>>;

std::vector<CpuBlock> processorBlocks(const std::string& cpuinfo) {
  std::vector<CpuBlock> blocks;
  CpuBlock block;
  std::istringstream lines(cpuinfo);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    if (trim(line).empty()) {
      if (block.contains("processor")) blocks.push_back(std::move(block));
      block.clear();
    } else if (colon != std::string::npos) {
      block.emplace(trim(std::string_view(line).substr(0, colon)),
                    trim(std::string_view(line).substr(colon + 1)));
    }
  }
  if (block.contains("processor")) blocks.push_back(std::move(block));
  return blocks;
}

std::string field(const CpuBlock& block, std::string_view key) {
  const auto found = block.find(key);
  return found == block.end() ? std::string() : found->second;
}

// Cores and logical processors of the package the first processor belongs to. A list that
// could be read but names no processor gives 0 and 0.
std::pair<std::int32_t, std::int32_t> processorCounts(const std::vector<CpuBlock>& blocks) {
  if (blocks.empty()) return {0, 0};
  const std::string package = field(blocks.front(), "physical id");
  std::int32_t logical = 0;
  std::set<std::string> cores;
  for (const CpuBlock& block : blocks) {
    if (field(block, "physical id") != package) continue;
    ++logical;
    if (block.contains("core id")) cores.insert(field(block, "core id"));
  }
  // Without core ids (most non-x86 kernels) every logical processor is a core of its own.
  const auto physical = cores.empty() ? logical : static_cast<std::int32_t>(cores.size());
  return {physical, logical};
}

// --- Memory.

std::string memoryText(const fs::path& root) {
  const std::optional<std::string> meminfo = readFile(root / "proc/meminfo");
  if (!meminfo) return {};
  std::istringstream lines(*meminfo);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("MemTotal:")) continue;
    std::string_view value = trim(std::string_view(line).substr(9));
    if (!value.ends_with("kB")) return {};
    value.remove_suffix(2);
    const auto kibibytes = parseNumber<std::uint64_t>(value, 10);
    return kibibytes ? formatMemoryText(*kibibytes * 1024) : std::string();
  }
  return {};
}

// --- Model: the firmware's product name, or on boards without one (most ARM machines)
// the device tree's model.

std::string machineModel(const fs::path& root) {
  for (const char* source : {"sys/class/dmi/id/product_name", "sys/firmware/devicetree/base/model"}) {
    std::string model = attributeText(readFile(root / source).value_or(""));
    if (!model.empty()) return model;
  }
  return {};
}

// --- Operating system: the distribution's name from os-release, which is read from /etc
// or, only when that has none, from /usr/lib; with neither the name is "Linux".

std::string unquote(std::string_view value) {
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') ||
      value.back() != value.front()) {
    return std::string(value);
  }
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out.push_back(value[i]);
  }
  return out;
}

std::string distributionName(const fs::path& root) {
  std::optional<std::string> osRelease = readFile(root / "etc/os-release");
  if (!osRelease) osRelease = readFile(root / "usr/lib/os-release");
  std::map<std::string, std::string, std::less<>> values;
  std::istringstream lines(osRelease.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const std::string_view entry = trim(line);
    const auto equals = entry.find('=');
    if (entry.starts_with('#') || equals == std::string_view::npos) continue;
    values.emplace(entry.substr(0, equals), unquote(entry.substr(equals + 1)));
  }
  for (const char* key : {"PRETTY_NAME", "NAME"}) {
    const auto found = values.find(key);
    if (found != values.end() && !found->second.empty()) return found->second;
  }
  return "Linux";
}

std::string osText(const SystemSources& sources) {
  const std::string distribution = distributionName(sources.root);
  if (sources.kernelRelease.empty()) return distribution;
  return fmt::format("{}, kernel {}", distribution, sources.kernelRelease);
}

// --- Graphics adapters: the PCI display controllers (class 0x03), in address order. Only
// some drivers tell the dedicated memory (amdgpu's mem_info_vram_total, in bytes).

constexpr std::uint32_t kDisplayControllerClass = 0x03;
constexpr std::uint64_t kBytesPerMiB = 1048576;

std::vector<GpuInfo> gpuList(const fs::path& root) {
  std::vector<fs::path> devices;
  std::error_code error;
  for (fs::directory_iterator it(root / "sys/bus/pci/devices", error), end; !error && it != end;
       it.increment(error)) {
    devices.push_back(it->path());
  }
  std::sort(devices.begin(), devices.end());
  PciNames names(root);
  std::vector<GpuInfo> gpus;
  for (const fs::path& device : devices) {
    const auto deviceClass = readNumber<std::uint32_t>(device / "class", 16);
    if (!deviceClass || (*deviceClass >> 16) != kDisplayControllerClass) continue;
    GpuInfo gpu;
    const auto vendorId = readNumber<std::uint16_t>(device / "vendor", 16);
    const auto deviceId = readNumber<std::uint16_t>(device / "device", 16);
    if (vendorId && deviceId) gpu.name = names.name(*vendorId, *deviceId);
    gpu.memoryMB = readNumber<std::uint64_t>(device / "mem_info_vram_total", 10).value_or(0) /
                   kBytesPerMiB;
    gpus.push_back(std::move(gpu));
  }
  return gpus;
}

// The brand text the processor reports itself: three 16-byte pieces, each up to its
// first zero byte, joined as they are.
std::string cpuidBrand() {
#if defined(__x86_64__) || defined(__i386__)
  std::string brand;
  for (unsigned leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
    unsigned registers[4] = {};
    if (!__get_cpuid(leaf, &registers[0], &registers[1], &registers[2], &registers[3])) {
      return {};
    }
    char piece[sizeof registers];
    std::memcpy(piece, registers, sizeof registers);
    brand.append(piece, strnlen(piece, sizeof piece));
  }
  return brand;
#else
  return {};
#endif
}

}  // namespace

SystemSources SystemSources::live() {
  SystemSources sources;
  sources.root = "/";
  utsname names{};
  if (uname(&names) == 0) sources.kernelRelease = names.release;
  sources.hardwareThreads = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  sources.cpuBrand = cpuidBrand();
  return sources;
}

SystemInfo buildSystemInfo(const SystemSources& sources) {
  SystemInfo info;
  const std::optional<std::string> cpuinfo = readFile(sources.root / "proc/cpuinfo");
  const std::vector<CpuBlock> blocks = processorBlocks(cpuinfo.value_or(""));
  std::tie(info.physicalCores, info.logicalCores) =
      cpuinfo ? processorCounts(blocks)
              : std::pair(sources.hardwareThreads, sources.hardwareThreads);
  info.gpus = gpuList(sources.root);
  info.memoryText = memoryText(sources.root);
  info.model = machineModel(sources.root);
  info.processorName = blocks.empty() ? std::string() : field(blocks.front(), "model name");
  if (info.processorName.empty()) info.processorName = sources.cpuBrand;
  info.osText = osText(sources);
  return info;
}

SystemInfo getSystemInfo() {
  static const SystemInfo info = buildSystemInfo(SystemSources::live());
  return info;
}

std::string formatMemoryText(std::uint64_t totalBytes) {
  // The usable figure is rounded from a single-precision value on purpose: a double can
  // round its last digit differently.
  const float binaryGigabytes = static_cast<float>(totalBytes) * (1.0f / 1073741824.0f);
  return fmt::format("{} GB ({:.1f} GB usable)", totalBytes / 1000000000, binaryGigabytes);
}

std::wstring ansiToWide(std::string_view text) {
  return util::utf8ToWide(text.substr(0, text.find('\0')));
}

std::string wideToAnsi(std::wstring_view text) {
  return util::wideToUtf8(text.substr(0, text.find(L'\0')));
}

}  // namespace qv::app
