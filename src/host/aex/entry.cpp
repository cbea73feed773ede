// Copyright Quorvane. All rights reserved.
#include "host/aex/entry.h"

#include "host/aex/about_command.h"
#include "host/aex/global_setup.h"
#include "host/aex/gpu_filter.h"
#include "host/aex/param_commands.h"
#include "host/aex/premiere_render.h"
#include "host/aex/sequence.h"
#include "host/aex/smart_render.h"
#include "host/aex/suites.h"
#include "host/aex/vaex.h"

namespace video {
namespace {

// PF_Cmd_PARAMS_SETUP: the parameters, then, outside Premiere (which has no options
// button), the options button labelled "About". Returns the registration's result.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
  // The adapter object lives only for this call; the shared pointer frees its share of it on each
  // return path below.
  const std::shared_ptr<vAEX> host = vAEX::make();
  const PF_Err err = host->_setupParams(in_data, out_data);
  // Premiere leaves here, before the effect UI suite is requested, so the lack of that suite
  // cannot fail its set-up.
  if (isPremiere(in_data)) return err;
  const ScopedSuite<PF_EffectUISuite1> effectUi(in_data, kPFEffectUISuite, kPFEffectUISuiteVersion1,
                                                out_data);
  if (!effectUi) return effectUi.error();
  // The button is named only after a registration that succeeded. The result of naming is not
  // looked at, so err still speaks for the registration alone.
  if (err == PF_Err_NONE) effectUi->PF_SetOptionsButtonName(in_data->effect_ref, "About");
  return err;
}

}  // namespace

PF_Err dispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra) {
  // The type behind extra depends on the command, so each cast below holds only under its own case
  // label; moving a handler to another case would reinterpret the host's block.
  switch (cmd) {
    case PF_Cmd_ABOUT:
    case PF_Cmd_DO_DIALOG:
      return AboutCommand(in_data, out_data, params);
    case PF_Cmd_GLOBAL_SETUP:
      return GlobalSetup(in_data, out_data);
    case PF_Cmd_GLOBAL_SETDOWN:
      return GlobalSetdown(in_data, out_data);
    case PF_Cmd_PARAMS_SETUP:
      return ParamsSetup(in_data, out_data);
    case PF_Cmd_SEQUENCE_SETUP:
      // The flag is all that tells a new sequence (true) from one the host sets up again (false);
      // both run the same handler.
      return SequenceSetup(in_data, out_data, true);
    case PF_Cmd_SEQUENCE_RESETUP:
      return SequenceSetup(in_data, out_data, false);
    case PF_Cmd_SEQUENCE_SETDOWN:
      return SequenceSetdown(in_data, out_data);
    case PF_Cmd_RENDER:
      return PremiereRender(in_data, out_data, params, output);
    case PF_Cmd_USER_CHANGED_PARAM:
      return UserChangedParam(in_data, out_data, params,
                              static_cast<const PF_UserChangedParamExtra*>(extra));
    case PF_Cmd_UPDATE_PARAMS_UI:
      return UpdateParameterUI(in_data, out_data, params, output);
    case PF_Cmd_SMART_PRE_RENDER:
      return PreRender(in_data, out_data, static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER:
      // Both smart render commands share one handler, and the last argument tells it whether the
      // host asked for the GPU path.
      return SmartRender(in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra), false);
    case PF_Cmd_SMART_RENDER_GPU:
      return SmartRender(in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra), true);
    case PF_Cmd_GPU_DEVICE_SETUP:
      // The effect renders on After Effects' GPU only through its own devices.
      return PF_Err_UNRECOGNIZED_PARAM_TYPE;
    // A command without a handler counts as success, so a host that sends one is not stopped by an
    // error.
    default:
      return PF_Err_NONE;
  }
}

}  // namespace video

namespace qv {

PF_Err aexEffectMain(const AexPluginBuild& build, PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                     PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
  try {
    // Registration comes before the dispatch because handlers such as GlobalSetup read the
    // effect's version and name through registeredAexPlugin(). It stands inside the try so that
    // its own exceptions become an error code too.
    registerAexPlugin(build);
    return video::dispatchCommand(cmd, in_data, out_data, params, output, extra);
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

PF_Err aexPluginDataEntry(const AexPluginBuild& build, PF_PluginDataPtr inPtr,
                          PF_PluginDataCB2 inPluginDataCallBackPtr) {
  try {
    registerAexPlugin(build);
    // Only the effect part of the build is described to the host; the rest of it serves the
    // registration.
    return describeToHost(build.effect, inPtr, inPluginDataCallBackPtr);
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

prSuiteError aexGPUFilterEntry(const AexPluginBuild& build, csSDK_uint32 hostInterfaceVersion,
                               csSDK_int32* ioIndex, prBool startup, piSuitesPtr suites,
                               PrGPUFilter* outFilter, PrGPUFilterInfo* outInfo) {
  try {
    // The build is registered on shutdown calls as well as on startup, since this runs before the
    // startup flag is examined.
    registerAexPlugin(build);
    return video::gpuFilterEntry(hostInterfaceVersion, ioIndex, startup, suites, outFilter, outInfo);
  } catch (...) {
    // This door answers in Premiere's suite error type, so its failure code differs from that of
    // the two doors above.
    return suiteError_Fail;
  }
}

}  // namespace qv
