// Copyright Quorvane. All rights reserved.
// The commands that bring the process up for a host and take it down again.
//
// PF_Cmd_GLOBAL_SETUP runs once per load of the library: it declares what the effect
// supports, brings up the shared layers (the application object with its preferences, the
// binding's process-wide part, the log folder, the diagnostics upload) and hands the host a
// global block. PF_Cmd_GLOBAL_SETDOWN deletes the application object and finishes the
// binding; a later GLOBAL_SETUP starts everything again.
#pragma once

#include "host/aex/sdk/ae_effect.h"

namespace video {

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err GlobalSetdown(PF_InData* in_data, PF_OutData* out_data);

// The start sequence of global set-up: identifies the host, creates the application object
// when none exists and starts the binding; 0, or the error of a host suite it needed.
PF_Err startAexPlugin(PF_InData* in_data, PF_OutData* out_data);

// Whether the command comes from Premiere Pro.
bool isPremiere(const PF_InData* in_data);

}  // namespace video
