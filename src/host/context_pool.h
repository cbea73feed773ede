// Copyright Quorvane. All rights reserved.
// The processing contexts an effect instance keeps between renders.
//
// Contexts are expensive (device images and pyramids per frame geometry), so an instance
// keeps them by device key, context class and frame geometry and hands them to the renders
// that need the same again. The pool holds the contexts of one device at a time: drawing
// for another device key empties it first. A context is free when the pool's reference is
// its only one; a render keeps the contexts it drew referenced until it ends, which is what
// keeps a concurrent render from drawing them too.
//
// Threads: every operation holds the pool's mutex for its whole run, including the making
// of new contexts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "compute/image_desc.h"

namespace filter {
class vContext;
}

namespace pluginroot {

using ContextList = std::vector<std::shared_ptr<filter::vContext>>;

// Makes a context allocated for the processing device and the two descriptors; null when it
// cannot be made or allocated.
using ContextMaker = std::function<std::shared_ptr<filter::vContext>(
    const parallelsdk::xImageDesc& sourceDesc, const parallelsdk::xImageDesc& outputDesc)>;

struct ContextPoolKey {
  std::uint64_t deviceKey = 0;
  // The class of the runner's context.
  std::type_index contextType = typeid(void);
  parallelsdk::xImageDesc sourceDesc;
  parallelsdk::xImageDesc outputDesc;
};

// By device key, then by the name of the context class, then by the twenty fields of the
// two descriptors in order.
bool operator<(const ContextPoolKey& a, const ContextPoolKey& b);

class ContextPool {
 public:
  // Most contexts an effect instance keeps per key.
  static constexpr std::uint64_t kInstanceCapacity = 40;

  explicit ContextPool(std::uint64_t capacity);

  // One context per frame descriptor, in order, for `deviceKey` and `contextType`: the
  // first free pooled context of the frame's key, else a new one from `make`, kept when the
  // key holds fewer than `capacity` contexts. Empty when a context cannot be made.
  ContextList draw(std::uint64_t deviceKey, std::type_index contextType,
                   const std::vector<parallelsdk::xImageDesc>& frameDescs,
                   const parallelsdk::xImageDesc& outputDesc, const ContextMaker& make);

  // Drops every pooled context (a context still held by a render lives until it lets go).
  void reset();

 private:
  std::mutex _mutex;
  std::map<ContextPoolKey, ContextList> _entries;
  const std::uint64_t _capacity;
};

// Fresh contexts for a job that does not use the pool, one per frame descriptor, all or
// nothing: empty when any cannot be made.
ContextList makeContexts(const std::vector<parallelsdk::xImageDesc>& frameDescs,
                         const parallelsdk::xImageDesc& outputDesc, const ContextMaker& make);

}  // namespace pluginroot
