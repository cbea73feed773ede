// Copyright Quorvane. All rights reserved.
// A small After Effects effect that exercises the simulated host, built as AeProbe.aex.
//
// Registration "Probe" / "QV_PROBE". GLOBAL_SETUP keeps a 4-byte global handle (disposed at
// GLOBAL_SETDOWN through PF Handle Suite) and asks "PF AE App Suite" 6 whether the host is
// a render engine, failing with A_Err_MISSING_SUITE and a message without it. PARAMS_SETUP
// adds a slider "Gain" (0..100, 50), a popup "Mode" ("Invert|Next|Keep", 1) and a checkbox
// "Flag". Each sequence holds a flat 8-byte counter taking 1, 2, ... in the process.
// A change of "Gain" sets "Mode" to 3 in the parameter array; UPDATE_PARAMS_UI renames
// "Flag" to "Renamed" through PF_UpdateParamUI. The smart render reads the current frame
// (checkout id 0) and the next one (id 1); "Invert" writes max - v to red, green and blue
// with alpha kept, "Next" copies the next frame, "Keep" the current one, at every depth.
#include <cstring>

#include "host/aex/sdk/ae_smart_render.h"
#include "host/aex/sdk/ae_suites.h"

namespace {

// Counts sequences for as long as the module stays loaded. GLOBAL_SETDOWN does not reset it, so
// hosts that share the module continue one numbering.
long gSequences = 0;

PF_Err globalSetup(PF_InData* in, PF_OutData* out) {
  out->my_version = PF_VERSION(1, 2, 3, PF_Stage_DEVELOP, 4);
  out->out_flags = PF_OutFlag_DEEP_COLOR_AWARE;
  out->out_flags2 = PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE;
  const void* table = nullptr;
  // The suite is acquired before the global handle is allocated, so the early return has nothing
  // to free.
  if (in->pica_basicP->AcquireSuite(kPFAppSuite, kPFAppSuiteVersion6, &table) != kSPNoError) {
    // Or-ed in, so the colour depth flag set above survives. The flag asks the host to show
    // return_msg.
    out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    std::strcpy(out->return_msg, "no app suite");
    return A_Err_MISSING_SUITE;
  }
  PF_Boolean engine = 0;
  static_cast<const PFAppSuite6*>(table)->PF_IsRenderEngine(&engine);
  in->pica_basicP->ReleaseSuite(kPFAppSuite, kPFAppSuiteVersion6);
  // A handle points to a pointer to the data, hence the single dereference before the write. The 4
  // bytes hold one A_long.
  out->global_data = in->utils->host_new_handle(4);
  *static_cast<A_long*>(*out->global_data) = engine ? 2 : 1;
  return PF_Err_NONE;
}

PF_Err globalSetdown(PF_InData* in) {
  const void* table = nullptr;
  // Without the suite the handle can't be freed here, so the command reports an error and leaves
  // global_data as it was.
  if (in->pica_basicP->AcquireSuite(kPFHandleSuite, kPFHandleSuiteVersion1, &table) != kSPNoError) {
    return A_Err_MISSING_SUITE;
  }
  // With no global data there is nothing to free, but the suite acquired above is still released.
  if (in->global_data != nullptr) static_cast<const PF_HandleSuite1*>(table)->host_dispose_handle(in->global_data);
  in->pica_basicP->ReleaseSuite(kPFHandleSuite, kPFHandleSuiteVersion1);
  return PF_Err_NONE;
}

PF_Err paramsSetup(PF_InData* in, PF_OutData* out) {
  // Zeroed here and again before each further parameter, because the members of u share storage
  // and the last parameter's values would otherwise carry over. The slider's minimums also stay 0
  // this way.
  PF_ParamDef def{};
  def.param_type = PF_Param_SLIDER;
  def.uu.id = 1;
  std::strcpy(def.name, "Gain");
  // Supervision is what makes the host send USER_CHANGED_PARAM for Gain, on which userChanged
  // depends.
  def.flags = PF_ParamFlag_SUPERVISE;
  def.u.sd.valid_max = def.u.sd.slider_max = 100;
  def.u.sd.value = def.u.sd.dephault = 50;
  // An index of -1 appends, so the order of these calls fixes the indices 1, 2 and 3 that
  // userChanged, updateUI and smartRender use for params[].
  PF_Err err = in->inter.add_param(in->effect_ref, -1, &def);
  def = PF_ParamDef{};
  def.param_type = PF_Param_POPUP;
  def.uu.id = 2;
  std::strcpy(def.name, "Mode");
  def.u.pd.num_choices = 3;
  def.u.pd.value = def.u.pd.dephault = 1;
  def.u.pd.u.namesptr = "Invert|Next|Keep";
  // Each later parameter is added only while no error has occurred, so the first failure is the
  // one returned.
  if (err == PF_Err_NONE) err = in->inter.add_param(in->effect_ref, -1, &def);
  def = PF_ParamDef{};
  def.param_type = PF_Param_CHECKBOX;
  def.uu.id = 3;
  std::strcpy(def.name, "Flag");
  def.u.bd.u.nameptr = "on";
  if (err == PF_Err_NONE) err = in->inter.add_param(in->effect_ref, -1, &def);
  // The count includes the input layer at index 0, which the host supplies.
  out->num_params = 4;
  return err;
}

// Serves both set-up and re-setup. A re-setup that already has data, such as that of a restored
// project, keeps it and its number; one without data falls through and gets a new number like a
// fresh sequence.
PF_Err sequenceSetup(PF_InData* in, PF_OutData* out, bool resetup) {
  if (resetup && out->sequence_data != nullptr) return PF_Err_NONE;
  // The data holds no pointers, so the host can save and restore its bytes as they are. The size
  // has to agree with flat_sdata_size below.
  out->sequence_data = in->utils->host_new_handle(8);
  *static_cast<long*>(*out->sequence_data) = ++gSequences;
  out->flat_sdata_size = 8;
  return PF_Err_NONE;
}

PF_Err userChanged(PF_ParamDef* params[], const PF_UserChangedParamExtra* extra) {
  if (extra->param_index == 1) {
    params[2]->u.pd.value = 3;
    // Marks the value as changed by the effect, so the host knows to take it over.
    params[2]->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  }
  return PF_Err_NONE;
}

PF_Err updateUI(PF_InData* in, PF_ParamDef* params[]) {
  const void* table = nullptr;
  if (in->pica_basicP->AcquireSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &table) != kSPNoError) {
    return A_Err_MISSING_SUITE;
  }
  // The change is made on a copy, leaving the host's own definition untouched until
  // PF_UpdateParamUI passes it on.
  PF_ParamDef copy = *params[3];
  std::strcpy(copy.name, "Renamed");
  const PF_Err err = static_cast<const PF_ParamUtilsSuite3*>(table)->PF_UpdateParamUI(in->effect_ref, 3, &copy);
  in->pica_basicP->ReleaseSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
  return err;
}

// Requests the two layers by the ids 0 and 1, which smartRender must use again to fetch their
// pixels. Both checkouts ask for the same rectangle and differ only in time, the second being one
// time_step later.
PF_Err preRender(PF_InData* in, PF_PreRenderExtra* extra) {
  PF_CheckoutResult current{};
  PF_CheckoutResult next{};
  PF_Err err = extra->cb->checkout_layer(in->effect_ref, 0, 0, &extra->input->output_request, in->current_time,
                                         in->time_step, in->time_scale, &current);
  if (err == PF_Err_NONE) {
    err = extra->cb->checkout_layer(in->effect_ref, 0, 1, &extra->input->output_request,
                                    in->current_time + in->time_step, in->time_step, in->time_scale, &next);
  }
  // The output area follows the current frame alone. If its checkout fails, the zeroed result
  // gives an empty rectangle along with the error.
  extra->output->result_rect = current.result_rect;
  extra->output->max_result_rect = current.max_result_rect;
  return err;
}

// Channel is the storage type of one channel and max its full-scale value. The loop is bounded by
// the output, so both inputs must cover at least its width and height.
template <class Channel>
void process(const PF_EffectWorld& current, const PF_EffectWorld* next, PF_EffectWorld& output, A_long mode,
             Channel max) {
  for (A_long y = 0; y < output.height; ++y) {
    // Rows are found by byte offset, each world with its own rowbytes, because rows may carry
    // padding and the worlds need not share a stride.
    const auto* a = reinterpret_cast<const Channel*>(reinterpret_cast<const char*>(current.data) + y * current.rowbytes);
    // With no next frame, b points at the current row, so mode 2 copies the current frame.
    const auto* b = next != nullptr && next->data != nullptr
                        ? reinterpret_cast<const Channel*>(reinterpret_cast<const char*>(next->data) + y * next->rowbytes)
                        : a;
    auto* o = reinterpret_cast<Channel*>(reinterpret_cast<char*>(output.data) + y * output.rowbytes);
    for (A_long i = 0; i < output.width * 4; ++i) {
      if (mode == 1) {
        // Alpha comes first in each pixel, so every fourth value is kept. The subtraction is done
        // in int for the integer depths, hence the cast: at 8 bits, 20 becomes 235.
        o[i] = i % 4 == 0 ? a[i] : static_cast<Channel>(max - a[i]);
      } else {
        o[i] = mode == 2 ? b[i] : a[i];
      }
    }
  }
}

PF_Err smartRender(PF_InData* in, PF_ParamDef* params[], PF_SmartRenderExtra* extra) {
  PF_EffectWorld* current = nullptr;
  PF_EffectWorld* next = nullptr;
  PF_EffectWorld* output = nullptr;
  PF_Err err = extra->cb->checkout_layer_pixels(in->effect_ref, 0, &current);
  // Remembered at once, because err may be overwritten by a later step while the check-in at the
  // end still depends on whether this checkout succeeded.
  const bool currentOut = err == PF_Err_NONE;
  if (err == PF_Err_NONE) err = extra->cb->checkout_layer_pixels(in->effect_ref, 1, &next);
  const bool nextOut = currentOut && err == PF_Err_NONE;
  if (err == PF_Err_NONE) err = extra->cb->checkout_output(in->effect_ref, &output);
  const void* table = nullptr;
  PF_PixelFormat format = PF_PixelFormat_INVALID;
  // If the suite can't be acquired, err stays clear but format stays INVALID, so the render ends
  // in the unrecognized branch below.
  if (err == PF_Err_NONE &&
      in->pica_basicP->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &table) == kSPNoError) {
    err = static_cast<const PF_WorldSuite2*>(table)->PF_GetPixelFormat(current, &format);
    in->pica_basicP->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
  }
  if (err == PF_Err_NONE && (current == nullptr || output == nullptr)) err = PF_Err_BAD_CALLBACK_PARAM;
  if (err == PF_Err_NONE) {
    const A_long mode = params[2]->u.pd.value;
    // The format names count bits per pixel, so four channels of 8, 16 or 32 bits select the
    // channel type.
    if (format == PF_PixelFormat_ARGB32) {
      process<A_u_char>(*current, next, *output, mode, A_u_char{PF_MAX_CHAN8});
    } else if (format == PF_PixelFormat_ARGB64) {
      process<A_u_short>(*current, next, *output, mode, A_u_short{PF_MAX_CHAN16});
    } else if (format == PF_PixelFormat_ARGB128) {
      process<PF_FpShort>(*current, next, *output, mode, 1.0f);
    } else {
      err = PF_Err_UNRECOGNIZED_PARAM_TYPE;
    }
  }
  // Runs on the error paths too, so a layer that was checked out is returned even when a later
  // step failed. The error reported is the one from the render.
  if (currentOut) extra->cb->checkin_layer_pixels(in->effect_ref, 0);
  if (nextOut) extra->cb->checkin_layer_pixels(in->effect_ref, 1);
  return err;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) PF_Err PluginDataEntryFunction2(
    PF_PluginDataPtr inPtr, PF_PluginDataCB2 callback, SPBasicSuite*, const char*, const char*) {
  // "EffectMain" must match the exported function below, since the host finds the entry point by
  // this name.
  return callback(inPtr, reinterpret_cast<const A_u_char*>("Probe"), reinterpret_cast<const A_u_char*>("QV_PROBE"),
                  reinterpret_cast<const A_u_char*>("Tests"), reinterpret_cast<const A_u_char*>("EffectMain"),
                  QV_AE_FOURCC('e', 'F', 'K', 'T'), 13, 28, 8, reinterpret_cast<const A_u_char*>(""));
}

// C linkage keeps the exported name unmangled. What extra points to depends on the command, so
// each cast below is valid only in its own case.
extern "C" __attribute__((visibility("default"))) PF_Err EffectMain(PF_Cmd cmd, PF_InData* in, PF_OutData* out,
                                                                    PF_ParamDef* params[], PF_LayerDef*,
                                                                    void* extra) {
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP: return globalSetup(in, out);
    case PF_Cmd_GLOBAL_SETDOWN: return globalSetdown(in);
    case PF_Cmd_PARAMS_SETUP: return paramsSetup(in, out);
    case PF_Cmd_SEQUENCE_SETUP: return sequenceSetup(in, out, false);
    case PF_Cmd_SEQUENCE_RESETUP: return sequenceSetup(in, out, true);
    case PF_Cmd_SEQUENCE_SETDOWN:
      if (in->sequence_data != nullptr) in->utils->host_dispose_handle(in->sequence_data);
      // Cleared after the handle is freed, so the host does not keep a dangling one.
      out->sequence_data = nullptr;
      return PF_Err_NONE;
    case PF_Cmd_USER_CHANGED_PARAM:
      return userChanged(params, static_cast<const PF_UserChangedParamExtra*>(extra));
    case PF_Cmd_UPDATE_PARAMS_UI: return updateUI(in, params);
    case PF_Cmd_SMART_PRE_RENDER: return preRender(in, static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER: return smartRender(in, params, static_cast<PF_SmartRenderExtra*>(extra));
    // Commands the probe does not handle succeed without doing anything.
    default: return PF_Err_NONE;
  }
}
