// Copyright Quorvane. All rights reserved.
// The one pool of processing contexts of an After Effects or Premiere Pro plug-in.
//
// After Effects gives an effect no instance object that lives from render to render, so
// every render path of the adapter (smart render, Premiere's CPU render, the GPU filter)
// draws from this process-wide pool. It is emptied when the contexts could belong to
// something gone: a new sequence, the plug-in's global set-down and the GPU module's
// shut-down. Threads: making the pool is thread-safe, and the pool guards itself.
#pragma once

#include <memory>

#include "host/context_pool.h"

namespace video {

// The process's pool, made on first use with room for 40 contexts per key; with `reset`
// its contexts are dropped first (a context still held by a render lives until it lets go).
std::shared_ptr<pluginroot::ContextPool> getSharedContextPool(bool reset);

}  // namespace video
