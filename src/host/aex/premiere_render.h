// Copyright Quorvane. All rights reserved.
// Premiere Pro's CPU render (PF_Cmd_RENDER): one frame in one of the four pixel formats the
// plug-in declares to Premiere (BGRA and VUYA, 8-bit and float), rendered on the CPU straight
// from the host's input into the host's output. Rows stored bottom-up (negative row bytes)
// are described from their first row in memory. Any other host renders through the smart
// render, and the command does nothing there. Errors are PF_Err codes; nothing throws.
#pragma once

#include "host/aex/sdk/ae_effect.h"

namespace video {

PF_Err PremiereRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);

}  // namespace video
