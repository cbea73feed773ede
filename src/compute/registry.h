// Copyright Quorvane. All rights reserved.
// The kernel registry: the module's declared public names and the fill of the kernel map.
//
// Every kernel has two names: the public name pipelines ask for ("process_...") and the
// internal key the devices run it under ("func_N"; on the CUDA device also the PTX entry
// name). _names maps the FNV-1a hash of each public name to its key; the CPU device's
// _kernelMap maps each key to its row loop. xCPUDevice::buildKernelMap fills both from
// the module's catalogue (catalogue.h) once, under a mutex, and keeps each entry's body
// signature under its key for the CUDA launcher; afterwards they are read without locks
// and never written again.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/catalogue.h"

namespace parallelsdk {

// Location text of the registry's and the queues' assertions.
inline constexpr const char* kRegistrySource =
    "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\parallelsdk2.base";

// Hash of a public name (qv::util::fnv1a64) to internal key.
extern std::map<std::uint64_t, std::string> _names;

// Hands the module's catalogue to the registry: the one call a composition root (a
// plug-in's entry point, a test's or benchmark's main) makes before any device exists.
// The entries must outlive the module. A registration after the map is filled changes
// nothing; with no registration the map stays empty and every name is undeclared.
void registerCatalogue(std::span<const xCatalogueEntry> catalogue);

// The body signature of the entry filed under internal key `key` when the kernel map was
// filled; null when no entry has that key or its entry carries none.
const xBodySignature* registeredSignature(std::string_view key);

// Declares that the public name hashing to `realhash` runs as `fake`, and returns `fake`.
// A hash already declared under another key raises an assertion; the later key wins.
std::string_view declareFunction(std::uint64_t realhash, std::string_view fake);

// The entries in ascending order of the number N of their keys "func_N" (so "func_10"
// follows "func_9"); entries of equal number keep their order.
std::vector<xCatalogueEntry> inKeyOrder(std::span<const xCatalogueEntry> entries);

}  // namespace parallelsdk
