// Copyright Quorvane. All rights reserved.
#include "compute/registry.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/assertion.h"
#include "util/fnv1a.h"

namespace parallelsdk {

// Filled by buildKernelMap through declareFunction, under _kernelMapMutex. declareFunction takes
// no lock of its own, so any further caller would have to keep other threads away from this map.
std::map<std::uint64_t, std::string> _names;
std::unordered_map<std::string, xCPUDevice::RowLoop> xCPUDevice::_kernelMap;
std::mutex xCPUDevice::_kernelMapMutex;

namespace {

// Guards only the span below. buildKernelMap takes it while already holding _kernelMapMutex, so
// code that holds this one must not go on to take the kernel map's mutex.
std::mutex gCatalogueMutex;
std::span<const xCatalogueEntry> gCatalogue;

// Filled with the kernel map, under its mutex.
std::unordered_map<std::string, const xBodySignature*> gSignatures;

std::span<const xCatalogueEntry> registeredCatalogue() {
  const std::lock_guard lock(gCatalogueMutex);
  return gCatalogue;
}

// N of "func_N"; a key of another form sorts after every numbered key.
std::uint64_t keyNumber(std::string_view key) {
  constexpr std::string_view prefix = "func_";
  std::uint64_t n = std::numeric_limits<std::uint64_t>::max();
  if (key.starts_with(prefix)) {
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    // "func_12" gives 12. "func_12x" stops before the end, "func_" has no digits and a number too
    // large for 64 bits reports an error; all three get the maximum.
    const auto [end, error] = std::from_chars(first, last, n);
    if (error != std::errc{} || end != last) n = std::numeric_limits<std::uint64_t>::max();
  }
  return n;
}

}  // namespace

void registerCatalogue(std::span<const xCatalogueEntry> catalogue) {
  const std::lock_guard lock(gCatalogueMutex);
  gCatalogue = catalogue;
}

// Takes no lock, so it may run only once buildKernelMap has finished filling the map.
const xBodySignature* registeredSignature(std::string_view key) {
  const auto found = gSignatures.find(std::string(key));
  return found == gSignatures.end() ? nullptr : found->second;
}

std::string_view declareFunction(std::uint64_t realhash, std::string_view fake) {
  const auto found = _names.find(realhash);
  // Declaring the same pair again passes; only a different key under the same hash trips the
  // assertion.
  QV_ASSERT_AT(found == _names.end() || found->second == fake, "Another function was declared",
               kRegistrySource, 538);
  _names.insert_or_assign(realhash, std::string(fake));
  return fake;
}

std::vector<xCatalogueEntry> inKeyOrder(std::span<const xCatalogueEntry> entries) {
  std::vector<xCatalogueEntry> sorted(entries.begin(), entries.end());
  // Stability matters for entries with equal keys: the maps are filled with insert_or_assign, so
  // the one registered last wins.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const xCatalogueEntry& a, const xCatalogueEntry& b) {
                     return keyNumber(a.key) < keyNumber(b.key);
                   });
  return sorted;
}

void xCPUDevice::buildKernelMap() {
  const std::lock_guard lock(_kernelMapMutex);
  // An empty map counts as not built: later calls return here, while a call made before any
  // registration leaves the map empty and the next one tries again.
  if (!_kernelMap.empty()) return;
  for (const xCatalogueEntry& entry : inKeyOrder(registeredCatalogue())) {
    // declareFunction hands back the internal key, so the loop is filed under "func_N" and not
    // under the public name.
    _addKernel(declareFunction(qv::util::fnv1a64(entry.publicName), entry.key), entry.loop);
    gSignatures.insert_or_assign(std::string(entry.key), entry.signature);
  }
}

void xCPUDevice::_addKernel(std::string_view name, RowLoop loop) {
  _kernelMap.insert_or_assign(std::string(name), loop);
}

}  // namespace parallelsdk
