// Copyright Quorvane. All rights reserved.
// The three doors of an After Effects build: registration, the effect's commands and
// Premiere's GPU filter module. A composition root exports them with
// QV_AEX_ENTRY_POINTS(build) (entry_points.h); each registers the build, then serves the
// call.
//
// Nothing is thrown across them: an exception that reaches one becomes the host's error
// (PF_Err_INTERNAL_STRUCT_DAMAGED, or suiteError_Fail from the GPU filter module).
#pragma once

#include "host/aex/registration.h"
#include "host/aex/sdk/ae_effect.h"
#include "host/aex/sdk/pr_gpu_filter.h"

namespace video {

// Every command: the handler of the command, PF_Err_NONE for a command without one.
PF_Err dispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra);

}  // namespace video

namespace qv {

PF_Err aexEffectMain(const AexPluginBuild& build, PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                     PF_ParamDef* params[], PF_LayerDef* output, void* extra);

// Registers the build, then describes it to the host (registration.h).
PF_Err aexPluginDataEntry(const AexPluginBuild& build, PF_PluginDataPtr inPtr,
                          PF_PluginDataCB2 inPluginDataCallBackPtr);

prSuiteError aexGPUFilterEntry(const AexPluginBuild& build, csSDK_uint32 hostInterfaceVersion,
                               csSDK_int32* ioIndex, prBool startup, piSuitesPtr suites,
                               PrGPUFilter* outFilter, PrGPUFilterInfo* outInfo);

}  // namespace qv
