// Copyright Quorvane. All rights reserved.
#include "host/aex/shared_context_pool.h"

namespace video {

// Every caller shares one pool object: a reset empties it in place, so pointers handed out earlier
// still refer to it.
std::shared_ptr<pluginroot::ContextPool> getSharedContextPool(bool reset) {
  static const std::shared_ptr<pluginroot::ContextPool> pool =
      std::make_shared<pluginroot::ContextPool>(pluginroot::ContextPool::kInstanceCapacity);
  if (reset) pool->reset();
  return pool;
}

}  // namespace video
