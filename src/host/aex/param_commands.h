// Copyright Quorvane. All rights reserved.
// The two parameter commands: PF_Cmd_USER_CHANGED_PARAM (the user changed a supervised
// parameter or pressed a button) and PF_Cmd_UPDATE_PARAMS_UI (the host refreshes the
// effect's controls). Both make their own host object and read a record from the command's
// parameter array; the binding's answers come back through the parameter layer (params.h).
#pragma once

#include "host/aex/sdk/ae_effect.h"

namespace video {

// The "Settings" button opens the About and Settings dialog; any other parameter goes to
// the binding, whose values are written straight into the array. Always PF_Err_NONE;
// nothing happens without `extra` or in_data, or for an index no entry has.
PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                        const PF_UserChangedParamExtra* extra);

// Asks the host to redraw and render again, names the "Settings" button, drops the
// binding's caches when the memory-cache preference is off, lets the binding refresh its
// values and choice lists, then applies the enabled and hidden states, whose result it
// returns; PF_Err_UNRECOGNIZED_PARAM_TYPE without in_data or out_data.
PF_Err UpdateParameterUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);

}  // namespace video
