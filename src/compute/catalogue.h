// Copyright Quorvane. All rights reserved.
// A module's kernel catalogue: the table from internal key to public name and row loop.
//
// Every module (each plug-in, each test executable) registers one catalogue, a plain table
// of kernelEntry<Body>("func_N", "process_...") rows, from its composition root
// (registerCatalogue in registry.h); the registry declares every public name under its key
// and adds the row loops to the CPU device's kernel map. Tables handed over explicitly
// rather than self-registration, because the linker drops self-registering objects from
// static libraries. A build lists its kernels once, as a
// constant array of xKernelRow that also carries each body's signature: its catalogue is
// catalogueEntries of that array, and the same array generates the entry points of its
// PTX module (tools/cuda_entries), so both devices run one body under one key.
//
// The row loop is instantiated per body, so the per-row call of the body is a direct
// call; the loop itself is reached through one pointer per chunk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "compute/body_signature.h"
#include "compute/cpu_device.h"
#include "compute/kernel_param.h"

namespace parallelsdk {

// rowLoop signature: params, rowBegin, rowEnd, launch size (rows, columns), KernelInfo.
using xRowLoop = xCPUDevice::RowLoop;

struct xCatalogueEntry {
  std::string_view key;         // internal name, "func_N"
  std::string_view publicName;  // what pipelines ask for, "process_..."
  xRowLoop loop;
};

// Runs Body once per row of [rowBegin, rowEnd) over the whole launch width. Cancellation
// is polled only at rows whose low four bits are all set (15, 31, 47, ... counted from
// launch row 0): a byte of 1 there stops the chunk before that row. Rows already run keep
// their output; the executor learns of the stop from the byte itself.
template <xKernelBody Body>
void rowLoopWrapper(std::span<const xKernelParam> params, std::int32_t rowBegin,
                    std::int32_t rowEnd, std::pair<std::uint32_t, std::uint32_t> size,
                    const xCPUDevice::KernelInfo& info) {
  const xParamRange range{params.data(), params.data() + params.size()};
  const auto columns = static_cast<std::int32_t>(size.second);
  for (std::int32_t row = rowBegin; row < rowEnd; ++row) {
    if ((row & 15) == 15 && info.cancel != nullptr &&
        info.cancel->load(std::memory_order_relaxed) == 1) {
      return;
    }
    Body(range, xRowSpan{row, 0, columns});
  }
}

template <xKernelBody Body>
constexpr xCatalogueEntry kernelEntry(std::string_view key, std::string_view publicName) {
  return xCatalogueEntry{key, publicName, &rowLoopWrapper<Body>};
}

// One row of a build's kernel table.
struct xKernelRow {
  std::string_view key;         // "func_N"
  std::string_view publicName;  // "process_..."
  xKernelBody body;
  xBodySignature signature;
};

// The rows of the table `Table` (a constant array of xKernelRow) as catalogue entries.
template <const auto& Table>
constexpr auto catalogueEntries() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<xCatalogueEntry, sizeof...(I)>{
        kernelEntry<Table[I].body>(Table[I].key, Table[I].publicName)...};
  }(std::make_index_sequence<std::size(Table)>{});
}

}  // namespace parallelsdk
