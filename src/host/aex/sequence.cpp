// Copyright Quorvane. All rights reserved.
#include "host/aex/sequence.h"

#include "app/preferences.h"
#include "host/aex/adapter_state.h"
#include "host/aex/shared_context_pool.h"
#include "host/aex/vaex.h"

namespace video {

// Gives a sequence a host-allocated block holding a fresh number, and later disposes it; setup
// leaves the handle in out_data, setdown takes it from in_data.
PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data, bool setup) {
  if (in_data == nullptr || out_data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  if (!setup && out_data->sequence_data != nullptr) return PF_Err_NONE;
  // Contexts made for another sequence are of no use to this one.
  getSharedContextPool(true);

  // Lives only for this call: the unique_ptr destroys the binding on return.
  const std::unique_ptr<pluginroot::vBase> binding = makeAexBuildBinding({});
  binding->memoryCache = qv::app::isMemoryCacheEnabled();
  binding->setupCaches();

  PF_Handle handle = newHostHandle(in_data, sizeof(AexSequenceData));
  // Stored even when null, so a re-setup that still finds null here tries the allocation again.
  out_data->sequence_data = handle;
  if (handle != nullptr) {
    auto* sequence = static_cast<AexSequenceData*>(in_data->utils->host_lock_handle(handle));
    // Increments first: a counter at 4 gives this block 5.
    sequence->sequenceNumber = ++sequenceCounter();
    in_data->utils->host_unlock_handle(handle);
    out_data->flat_sdata_size = sizeof(AexSequenceData);
  }
  return PF_Err_NONE;
}

PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data) {
  if (in_data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  if (in_data->sequence_data != nullptr && in_data->utils != nullptr) {
    in_data->utils->host_dispose_handle(in_data->sequence_data);
  }
  // Cleared so a repeated setdown with the same in_data doesn't dispose the handle twice.
  in_data->sequence_data = nullptr;
  if (out_data != nullptr) out_data->sequence_data = nullptr;
  return PF_Err_NONE;
}

}  // namespace video
