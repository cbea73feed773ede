// Copyright Quorvane. All rights reserved.
// The sequence commands: each sequence of the effect gets a flat 8-byte block with a
// number of its own (AexSequenceData), which the CPU render hands to the binding to tell
// the frames of one sequence from another's.
#pragma once

#include "host/aex/sdk/ae_effect.h"

namespace video {

// PF_Cmd_SEQUENCE_SETUP (`setup` true) and PF_Cmd_SEQUENCE_RESETUP (false). A re-setup of a
// sequence that has its block keeps it, and so the number a saved project restores. 0,
// also when the host could give no block.
PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data, bool setup);

// PF_Cmd_SEQUENCE_SETDOWN: disposes the sequence's block.
PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data);

}  // namespace video
