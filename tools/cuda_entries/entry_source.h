// Copyright Quorvane. All rights reserved.
// The entry writer: turns a build's catalogue table into the CUDA source of its PTX
// module.
//
// The writer is a small host program made per build (qv_cuda_ptx in cmake/QvCuda.cmake)
// from the build's table header; it takes each row's key and signature in constant
// evaluation, so it links none of the bodies. The source it writes is one translation
// unit: the build's kernel sources, its table header, then one entry per row (see
// compute/cuda/cuda_entry.h), each calling the body of its row through the table itself,
// so the entry and the CPU catalogue cannot name different bodies. A table row is any
// record with a `key` ("func_N"), a `body` and a `signature`.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/body_signature.h"

namespace qv::cuda_entries {

struct EntryRow {
  std::string_view key;
  parallelsdk::xBodySignature signature;
};

template <class Row, std::size_t N>
constexpr std::array<EntryRow, N> entryRows(const std::array<Row, N>& table) {
  std::array<EntryRow, N> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = EntryRow{table[i].key, table[i].signature};
  return rows;
}

struct EntryModule {
  std::vector<std::string> includes;  // kernel sources and the table header, in order
  std::string table;                  // the C++ expression that names the table
};

// The CUDA source of the module's entries.
std::string entrySource(std::span<const EntryRow> rows, const EntryModule& module);

// The writer's main: argv[1] is the file to write, argv[2...] the includes. 0 on success.
int writeEntrySource(int argc, char** argv, std::span<const EntryRow> rows,
                     std::string_view table);

}  // namespace qv::cuda_entries
