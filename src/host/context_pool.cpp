// Copyright Quorvane. All rights reserved.
#include "host/context_pool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

namespace pluginroot {
namespace {

using parallelsdk::xImageDesc;

// Flattening a descriptor lets std::array compare it field by field. A field left out here would
// make two geometries share a key, and a context allocated for one would serve the other.
std::array<std::int32_t, 10> fieldsOf(const xImageDesc& d) {
  return {d.x,     d.y,         d.bottomUp, d.width,       d.height,
          d.pitch, d.pixelSize, d.planes,   d.storageRows, d.format};
}

}  // namespace

bool operator<(const ContextPoolKey& a, const ContextPoolKey& b) {
  if (a.deviceKey != b.deviceKey) return a.deviceKey < b.deviceKey;
  if (const int byName = std::strcmp(a.contextType.name(), b.contextType.name()); byName != 0) {
    return byName < 0;
  }
  return std::tuple(fieldsOf(a.sourceDesc), fieldsOf(a.outputDesc)) <
         std::tuple(fieldsOf(b.sourceDesc), fieldsOf(b.outputDesc));
}

ContextPool::ContextPool(std::uint64_t capacity) : _capacity(capacity) {}

ContextList ContextPool::draw(std::uint64_t deviceKey, std::type_index contextType,
                              const std::vector<xImageDesc>& frameDescs,
                              const xImageDesc& outputDesc, const ContextMaker& make) {
  // The mutex is not recursive, so `make`, which runs under it, must not call back into this pool.
  std::lock_guard lock(_mutex);
  // The pool holds the contexts of one device at a time.
  if (std::any_of(_entries.begin(), _entries.end(),
                  [&](const auto& entry) { return entry.first.deviceKey != deviceKey; })) {
    _entries.clear();
  }
  ContextList drawn;
  for (const xImageDesc& frameDesc : frameDescs) {
    // A new key starts with an empty list, which stays in the map even when `make` then fails.
    ContextList& pooled = _entries[{deviceKey, contextType, frameDesc, outputDesc}];
    // `drawn` holds a second reference to each context already taken, so equal descriptors in one
    // call get different contexts: three equal frames need three.
    const auto free = std::find_if(pooled.begin(), pooled.end(),
                                   [](const auto& context) { return context.use_count() == 1; });
    if (free != pooled.end()) {
      drawn.push_back(*free);
      continue;
    }
    std::shared_ptr<filter::vContext> context = make(frameDesc, outputDesc);
    // Contexts pooled earlier in this call stay pooled and become free again once `drawn` is gone.
    if (!context) return {};
    // A context beyond the capacity belongs to the caller alone: with capacity 40 and 41 equal
    // frames on an empty pool, the last is freed after its render.
    if (pooled.size() < _capacity) pooled.push_back(context);
    drawn.push_back(std::move(context));
  }
  return drawn;
}

void ContextPool::reset() {
  // Freed after the mutex is released: freeing device images can take a while.
  std::map<ContextPoolKey, ContextList> released;
  {
    std::lock_guard lock(_mutex);
    released.swap(_entries);
  }
}

ContextList makeContexts(const std::vector<xImageDesc>& frameDescs, const xImageDesc& outputDesc,
                         const ContextMaker& make) {
  ContextList made;
  for (const xImageDesc& frameDesc : frameDescs) {
    std::shared_ptr<filter::vContext> context = make(frameDesc, outputDesc);
    // Returning here also frees the contexts made so far, since only `made` holds them.
    if (!context) return {};
    made.push_back(std::move(context));
  }
  return made;
}

}  // namespace pluginroot
