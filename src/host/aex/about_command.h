// Copyright Quorvane. All rights reserved.
// The About and Settings command (PF_Cmd_ABOUT, PF_Cmd_DO_DIALOG and the effect's
// "Settings" button): shows the application's About and Settings dialog over the host's
// main window, then nudges the "Settings" button's value so that the host renders again,
// whatever the dialog changed.
#pragma once

#include "host/aex/sdk/ae_effect.h"

namespace video {

// The host index of the adapter's "Settings" button.
inline constexpr PF_ParamIndex kSettingsParamIndex = 1;

// `params` may be null (the host sends About before any parameter exists); then nothing is
// nudged. Returns the result of the parameter update.
PF_Err AboutCommand(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);

// A new value for the button, different from the last with near certainty: 0 to 99.9
// million for a draw from `std::rand`.
PF_ParamValue settingsNudgeValue(int draw);

}  // namespace video
