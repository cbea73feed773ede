// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_run_parts.h"

#include "compute/buffer.h"

namespace mz {

// Carries state across a run: the tables are uploaded once the host copies are filled, the Light
// cache is adopted before smoothing replaces it, and the result picks it up afterwards.
bool uploadNoiseTables(MZFilterRunner::Context& context) {
  if (!context.edgeTable || !context.combineTable || !context.hostEdgeTable ||
      !context.hostCombineTable) {
    return false;
  }
  context.edgeTable->write(context.hostEdgeTable.get(), sizeof(NoiseLevelTable));
  context.combineTable->write(context.hostCombineTable.get(), sizeof(NoiseLevelTable));
  return true;
}

void adoptLightCache(MZFilterRunner::Context& context, const MZFilterRunner::Result& previous,
                     const NoiseRecord& record) {
  // With a previous Light of 40, a record at 41 clears whatever curve the context still held.
  if (previous && previous->cacheUsable == 1 && previous->params.light == record.light) {
    context.lightCache = previous->lightCache;
  } else {
    context.lightCache.reset();
  }
}

ResultData processedResult(const MZFilterRunner::Context& context, const NoiseRecord& record) {
  ResultData result;
  result.params = record;
  result.cacheUsable = 1;
  result.lightCache = context.lightCache;
  return result;
}

}  // namespace mz
