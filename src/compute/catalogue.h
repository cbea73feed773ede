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
// Kernels that several builds share are listed once without keys (xListedKernel); each
// build places them at its own keys with a few runs of consecutive entries (xKeyRun), and
// keyedRows makes the build's rows from the list and its runs at compile time. A build
// may leave entries out or place one entry under two keys, and its keys may have gaps.
//
// The row loop is instantiated per body, so the per-row call of the body is a direct
// call; the loop itself is reached through one pointer per chunk.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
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
  // What the body reads, which the CUDA launcher holds each call to; null for an entry
  // made without one, whose calls the CUDA launcher cannot check and so refuses.
  const xBodySignature* signature = nullptr;
};

// Runs Body over rows [rowBegin, rowEnd) of the whole launch width. Cancellation is
// polled only at rows whose low four bits are all set (15, 31, 47, ... counted from launch
// row 0): a byte of 1 there stops the chunk before that row. Rows already run keep their
// output; the executor learns of the stop from the byte itself.
//
// A body of flat elements (xSpanUse::perElement) handles element row x columns + column,
// so the rows between two polls (the whole chunk without a cancel byte) are one call over
// the same elements as row 0's columns; any other body is called once per row.
template <xKernelBody Body, xSpanUse Span = xSpanUse::perPixel>
void rowLoopWrapper(std::span<const xKernelParam> params, std::int32_t rowBegin,
                    std::int32_t rowEnd, std::pair<std::uint32_t, std::uint32_t> size,
                    const xCPUDevice::KernelInfo& info) {
  const xParamRange range{params.data(), params.data() + params.size()};
  const auto columns = static_cast<std::int32_t>(size.second);
  for (std::int32_t row = rowBegin; row < rowEnd;) {
    if ((row & 15) == 15 && info.cancel != nullptr &&
        info.cancel->load(std::memory_order_relaxed) == 1) {
      return;
    }
    // Up to the next row that polls.
    const std::int32_t end = info.cancel != nullptr ? std::min(rowEnd, (row + 1) | 15) : rowEnd;
    const std::int64_t lastElement = std::int64_t{end} * columns;
    if (Span == xSpanUse::perElement && lastElement <= std::numeric_limits<std::int32_t>::max()) {
      Body(range, xRowSpan{0, row * columns, static_cast<std::int32_t>(lastElement)});
    } else {
      for (std::int32_t r = row; r < end; ++r) Body(range, xRowSpan{r, 0, columns});
    }
    row = end;
  }
}

template <xKernelBody Body, xSpanUse Span = xSpanUse::perPixel>
constexpr xCatalogueEntry kernelEntry(std::string_view key, std::string_view publicName,
                                      const xBodySignature* signature = nullptr) {
  return xCatalogueEntry{key, publicName, &rowLoopWrapper<Body, Span>, signature};
}

// One row of a build's kernel table.
struct xKernelRow {
  std::string_view key;         // "func_N"
  std::string_view publicName;  // "process_..."
  xKernelBody body;
  xBodySignature signature;
};

// A kernel of a list that several builds share: a row without its key, which each build
// gives it.
struct xListedKernel {
  std::string_view publicName;
  xKernelBody body;
  xBodySignature signature;
};

// List entries [first, first + count) at the keys func_<firstKey> .. func_<firstKey +
// count - 1>, in list order.
struct xKeyRun {
  std::size_t first;
  std::uint32_t firstKey;
  std::size_t count;
};

// The keys func_0 .. func_999 as text with static storage, so that rows made in constant
// evaluation can point at their keys: eight characters each, unterminated.
inline constexpr std::uint32_t kKernelKeyCount = 1000;

struct xKernelKeyText {
  char text[kKernelKeyCount][8];
};

constexpr xKernelKeyText kernelKeyText() {
  xKernelKeyText keys{};
  for (std::uint32_t n = 0; n < kKernelKeyCount; ++n) {
    char* out = keys.text[n];
    for (const char c : std::string_view("func_")) *out++ = c;
    if (n >= 100) *out++ = static_cast<char>('0' + n / 100);
    if (n >= 10) *out++ = static_cast<char>('0' + n / 10 % 10);
    *out = static_cast<char>('0' + n % 10);
  }
  return keys;
}

inline constexpr xKernelKeyText kKernelKeys = kernelKeyText();

// "func_<n>", for n below kKernelKeyCount.
constexpr std::string_view kernelKey(std::uint32_t n) {
  return std::string_view(kKernelKeys.text[n], n < 10 ? 6 : (n < 100 ? 7 : 8));
}

// The rows of the list `List` (a constant array of xListedKernel) at the keys of the runs
// `Runs` (a constant array of xKeyRun), run after run. A run past the end of the list or
// the keys does not compile.
template <const auto& List, const auto& Runs>
constexpr auto keyedRows() {
  constexpr std::size_t kCount = [] {
    std::size_t count = 0;
    for (const xKeyRun& run : Runs) count += run.count;
    return count;
  }();
  static_assert([] {
    for (const xKeyRun& run : Runs) {
      if (run.first + run.count > std::size(List)) return false;
      if (run.firstKey + run.count > kKernelKeyCount) return false;
    }
    return true;
  }(), "a key run reaches past the list or past the keys");
  std::array<xKernelRow, kCount> rows{};
  std::size_t row = 0;
  for (const xKeyRun& run : Runs) {
    for (std::size_t i = 0; i < run.count; ++i) {
      const xListedKernel& k = List[run.first + i];
      rows[row++] = xKernelRow{kernelKey(run.firstKey + static_cast<std::uint32_t>(i)),
                               k.publicName, k.body, k.signature};
    }
  }
  return rows;
}

// A build's own rows followed by the rows it gives the shared kernels.
template <std::size_t A, std::size_t B>
constexpr std::array<xKernelRow, A + B> joinRows(const std::array<xKernelRow, A>& first,
                                                 const std::array<xKernelRow, B>& second) {
  std::array<xKernelRow, A + B> rows{};
  for (std::size_t i = 0; i < A; ++i) rows[i] = first[i];
  for (std::size_t i = 0; i < B; ++i) rows[A + i] = second[i];
  return rows;
}

// The rows of the table `Table` (a constant array of xKernelRow) as catalogue entries.
template <const auto& Table>
constexpr auto catalogueEntries() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<xCatalogueEntry, sizeof...(I)>{
        kernelEntry<Table[I].body, Table[I].signature.span>(Table[I].key, Table[I].publicName,
                                                            &Table[I].signature)...};
  }(std::make_index_sequence<std::size(Table)>{});
}

}  // namespace parallelsdk
