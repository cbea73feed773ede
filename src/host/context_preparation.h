// Copyright Quorvane. All rights reserved.
// Preparing the processing contexts of a job: one context per job frame, and for bindings
// whose runner also wants one context per render, a shared context given to the first
// frame.
//
// A binding describes each kind of context it needs by a recipe: the context class (part of
// the pool's key) and the function that makes one allocated for a device and the frame and
// output geometries. Everything else (drawing from the instance's pool or making fresh
// contexts, all-or-nothing results, a pool that went away) is the same for every binding.
//
// Threads: drawing holds the pool's mutex for the whole acquisition (see context_pool.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "host/context_pool.h"
#include "host/prepared_job.h"
#include "runner/context.h"

namespace pluginroot {

// Makes a context of one class allocated for the device and the two descriptors; null when
// it cannot be made or allocated.
template <class Context>
using ContextFactory = std::function<std::shared_ptr<Context>(
    const std::shared_ptr<parallelsdk::xDevice>& device, const parallelsdk::xImageDesc& sourceDesc,
    const parallelsdk::xImageDesc& outputDesc)>;

struct ContextRecipe {
  std::type_index type;
  ContextFactory<filter::vContext> make;
};

// A new `Context`, kept only when its allocate succeeds.
template <class Context>
std::shared_ptr<Context> makeAllocatedContext(const std::shared_ptr<parallelsdk::xDevice>& device,
                                              const parallelsdk::xImageDesc& sourceDesc,
                                              const parallelsdk::xImageDesc& outputDesc) {
  auto context = std::make_shared<Context>();
  if (!context->allocate(device, sourceDesc, outputDesc)) return nullptr;
  return context;
}

// The recipe of `Context` made by `make` (such as makeAllocatedContext<Context>); the class
// is named explicitly so that the pool key and the contexts made always agree.
template <class Context>
ContextRecipe contextRecipe(std::type_identity_t<ContextFactory<Context>> make) {
  static_assert(std::is_base_of_v<filter::vContext, Context>);
  return {typeid(Context), std::move(make)};
}

// The contexts of `recipe` for `frameDescs` on `device`: with `usePool`, drawn from `pool`
// under `deviceKey`; otherwise made for this render only, the pool neither read nor filled.
// All or nothing: empty when there is no device, no descriptor, or a context that cannot be
// made.
ContextList acquireContexts(ContextPool& pool, std::uint64_t deviceKey,
                            const std::shared_ptr<parallelsdk::xDevice>& device,
                            const std::vector<parallelsdk::xImageDesc>& frameDescs,
                            const parallelsdk::xImageDesc& outputDesc, bool usePool,
                            const ContextRecipe& recipe);

// Fills the job's contexts on `device`: one context of `frameRecipe` per job frame, each for
// the job's source and output descriptors; the shared context stays empty. True when every
// frame has its context (a job without frames has nothing to prepare). False when the job's
// pool is gone or a context cannot be had; the job then holds no contexts.
bool preProcess(PreparedJob& job, std::uint64_t deviceKey,
                const std::shared_ptr<parallelsdk::xDevice>& device, bool usePool,
                const ContextRecipe& frameRecipe);

// As above, and in addition one context of `sharedRecipe` for the job's source and output
// descriptors as the job's shared context; false, with no contexts kept, without it.
bool preProcess(PreparedJob& job, std::uint64_t deviceKey,
                const std::shared_ptr<parallelsdk::xDevice>& device, bool usePool,
                const ContextRecipe& frameRecipe, const ContextRecipe& sharedRecipe);

}  // namespace pluginroot
