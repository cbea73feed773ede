// Copyright Quorvane. All rights reserved.
// Resources of the plug-in's own module, their digest and the restoring of stored models.
//
// Resources are embedded in each shared object at build time (qv_embed_resources) and
// found by type and id in the table of the module whose handle initModuleBase stored, so
// initModuleBase must run before the first load. Failures are empty results or false;
// nothing here raises.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/files.h"
#include "util/fnv1a.h"

namespace qv::util {

struct ResourceId {
  std::int32_t id = 0;  // resource number; 0 means none; only the low 16 bits are used
  std::string name;     // what the resource is to its user (such as a model file name)
  std::wstring type;    // resource type name: L"DIALOGEXT", L"MODEL", L"PNG" ...
};

// A copy of the resource's bytes; empty without a module handle, for id 0, for a
// resource the module does not have, and for an empty resource.
Bytes LoadModuleResource(const ResourceId& id);
// The same for a resource found by name (case ignored), such as L"RTF", L"VLlicense.rtf".
Bytes LoadNamedModuleResource(std::wstring_view type, std::wstring_view name);

// The standard 64-bit FNV-1a hash; the offset basis for no bytes. A hash of earlier bytes
// as `hash` continues it over these, so data can be hashed as it streams in.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes, std::uint64_t hash = kFnvOffsetBasis);

// How a stored model is turned back into its usable form: blocks exchanged in list order,
// then, when trailer[0] is not 0, the seven trailer bytes written over the data's last
// seven bytes.
struct BlockSwap {
  std::uint64_t length;
  std::uint64_t first;   // offset of the first block
  std::uint64_t second;  // offset of the second block
};
struct ModelRestore {
  std::vector<BlockSwap> swaps;
  std::uint8_t trailer[7];  // a 4-byte, a 2-byte and a 1-byte field, in that order
};

// Applies `restore` to `bytes` in place. False for empty bytes, an empty swap list, a
// swap of length 0, a block that would end beyond the data, or a trailer longer than the
// data; swaps done before a failure stay done.
bool ApplyModelRestore(std::vector<std::uint8_t>& bytes, const ModelRestore& restore);

// Restores a stored model of type 1, 2, 3 or 5 in place with that type's description;
// false, with the bytes unchanged, for any other type.
bool RestoreModelResource(std::vector<std::uint8_t>& bytes, std::int32_t modelType);

}  // namespace qv::util
