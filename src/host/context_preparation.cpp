// Copyright Quorvane. All rights reserved.
#include "host/context_preparation.h"

#include <utility>

namespace pluginroot {
namespace {

using parallelsdk::xDevice;
using parallelsdk::xImageDesc;

// Drops whatever an earlier preparation left in the job.
void clearContexts(PreparedJob& job) {
  job.contexts.clear();
  job.sharedContext.reset();
}

}  // namespace

ContextList acquireContexts(ContextPool& pool, std::uint64_t deviceKey,
                            const std::shared_ptr<xDevice>& device,
                            const std::vector<xImageDesc>& frameDescs, const xImageDesc& outputDesc,
                            bool usePool, const ContextRecipe& recipe) {
  // Checked before drawing: a draw would otherwise empty the pool of another device's
  // contexts for a job that cannot run at all.
  if (!device || frameDescs.empty()) return {};
  const ContextMaker make = [&](const xImageDesc& sourceDesc, const xImageDesc& output) {
    return recipe.make(device, sourceDesc, output);
  };
  if (!usePool) return makeContexts(frameDescs, outputDesc, make);
  return pool.draw(deviceKey, recipe.type, frameDescs, outputDesc, make);
}

bool preProcess(PreparedJob& job, std::uint64_t deviceKey, const std::shared_ptr<xDevice>& device,
                bool usePool, const ContextRecipe& frameRecipe) {
  clearContexts(job);
  const std::shared_ptr<ContextPool> pool = job.pool.lock();
  if (!pool) return false;
  const std::vector<xImageDesc> frameDescs(job.frames.size(), job.sourceDesc);
  job.contexts =
      acquireContexts(*pool, deviceKey, device, frameDescs, job.outputDesc, usePool, frameRecipe);
  return job.contexts.size() == job.frames.size();
}

bool preProcess(PreparedJob& job, std::uint64_t deviceKey, const std::shared_ptr<xDevice>& device,
                bool usePool, const ContextRecipe& frameRecipe, const ContextRecipe& sharedRecipe) {
  if (!preProcess(job, deviceKey, device, usePool, frameRecipe)) return false;
  const std::shared_ptr<ContextPool> pool = job.pool.lock();
  if (pool) {
    const ContextList shared = acquireContexts(*pool, deviceKey, device, {job.sourceDesc},
                                               job.outputDesc, usePool, sharedRecipe);
    if (!shared.empty()) job.sharedContext = shared.front();
  }
  if (job.sharedContext) return true;
  // Holding the frame contexts of a job that cannot run would keep them from other renders.
  clearContexts(job);
  return false;
}

}  // namespace pluginroot
