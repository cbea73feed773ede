// Copyright Quorvane. All rights reserved.
// Module resources, FNV-1a and the restoring of stored models.
#include "util/resources.h"

#include <algorithm>
#include <cstring>

#include "platform/module/module_base.h"
#include "platform/resources/resource_table.h"
#include "util/fnv1a.h"

namespace qv::util {
namespace {

// Stored models are scrambled so that they are no usable model files inside the plug-in:
// a few blocks of the first kilobyte exchanged, which breaks the model's header. The
// build makes a stored model by running the same swaps in reverse order (an exchange
// undoes itself). The trailers are off: the stored models keep their own last bytes.
const ModelRestore* restoreFor(std::int32_t modelType) {
  static const ModelRestore type1{{{64, 0, 512}, {32, 128, 768}}, {}};
  static const ModelRestore type2{{{96, 16, 640}, {48, 256, 896}}, {}};
  static const ModelRestore type3{{{128, 0, 384}, {40, 200, 700}}, {}};
  static const ModelRestore type5{{{80, 32, 560}, {56, 160, 960}}, {}};
  switch (modelType) {
    case 1: return &type1;
    case 2: return &type2;
    case 3: return &type3;
    case 5: return &type5;
    default: return nullptr;
  }
}

bool blockFits(std::uint64_t offset, std::uint64_t length, std::size_t size) {
  return length <= size && offset <= size - length;  // no overflow for huge offsets
}

}  // namespace

Bytes LoadModuleResource(const ResourceId& id) {
  const platform::ModuleHandle module = platform::getModuleBase();
  if (module == nullptr || id.id == 0) return {};
  const auto bytes =
      platform::findResource(module, id.type, static_cast<std::uint16_t>(id.id & 0xFFFF));
  return Bytes(bytes.begin(), bytes.end());
}

Bytes LoadNamedModuleResource(std::wstring_view type, std::wstring_view name) {
  const platform::ModuleHandle module = platform::getModuleBase();
  if (module == nullptr || name.empty()) return {};
  const auto bytes = platform::findResource(module, type, name);
  return Bytes(bytes.begin(), bytes.end());
}

std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= kFnvPrime;
  }
  return hash;
}

bool ApplyModelRestore(std::vector<std::uint8_t>& bytes, const ModelRestore& restore) {
  if (bytes.empty() || restore.swaps.empty()) return false;
  std::vector<std::uint8_t> held;
  for (const BlockSwap& swap : restore.swaps) {
    if (swap.length == 0 || !blockFits(swap.first, swap.length, bytes.size()) ||
        !blockFits(swap.second, swap.length, bytes.size())) {
      return false;
    }
    std::uint8_t* first = bytes.data() + swap.first;
    std::uint8_t* second = bytes.data() + swap.second;
    held.assign(first, first + swap.length);
    std::memmove(first, second, swap.length);
    std::copy(held.begin(), held.end(), second);
  }
  if (restore.trailer[0] != 0) {
    if (bytes.size() < sizeof restore.trailer) return false;
    std::copy(std::begin(restore.trailer), std::end(restore.trailer),
              bytes.end() - sizeof restore.trailer);
  }
  return true;
}

bool RestoreModelResource(std::vector<std::uint8_t>& bytes, std::int32_t modelType) {
  const ModelRestore* restore = restoreFor(modelType);
  return restore != nullptr && ApplyModelRestore(bytes, *restore);
}

}  // namespace qv::util
