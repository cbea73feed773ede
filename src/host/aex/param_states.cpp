// Copyright Quorvane. All rights reserved.
// The binding's enabled and hidden states as user-interface flags and, in After Effects,
// as the hidden flag of each parameter's stream.
#include <optional>

#include "host/aex/params.h"
#include "host/aex/adapter_state.h"
#include "host/aex/param_ui.h"
#include "host/param_walk.h"

namespace video::aex {

using namespace pluginroot;

std::optional<PF_ParamUIFlags> stateUiFlags(std::optional<bool> hidden, bool enabled, PF_ParamUIFlags flags) {
  const bool disabled = (flags & PF_PUI_DISABLED) != 0;
  const bool invisible = (flags & PF_PUI_INVISIBLE) != 0;
  const auto with = [&](bool disable, bool hide) {
    PF_ParamUIFlags next = flags & ~(PF_PUI_DISABLED | PF_PUI_INVISIBLE);
    if (disable) next |= PF_PUI_DISABLED;
    if (hide) next |= PF_PUI_INVISIBLE;
    return next;
  };
  if (!hidden) {
    if (enabled == !disabled) return std::nullopt;
    return with(!enabled, invisible);
  }
  if (*hidden && enabled) {
    if (!disabled && invisible) return std::nullopt;
    return with(false, true);
  }
  if (!*hidden && enabled) {
    if (!disabled && !invisible) return std::nullopt;
    return with(false, false);
  }
  if (!*hidden && !enabled) {
    if (disabled && !invisible) return std::nullopt;
    return with(true, false);
  }
  if (disabled && invisible) return std::nullopt;
  return with(true, true);
}

namespace {

// The AEGP plug-in id the global setup registered, from the effect's global data.
AEGP_PluginID aegpPluginId(PF_InData* in_data) {
  if (in_data->global_data == nullptr || *in_data->global_data == nullptr) return 0;
  return static_cast<const AexGlobalData*>(*in_data->global_data)->aegpPluginId;
}

// Hides or shows parameters' streams in the effect's AEGP handle, which it asks for on
// creation and disposes at the end.
class StreamHider {
 public:
  explicit StreamHider(PF_InData* in_data)
      : _in(in_data),
        _pluginId(aegpPluginId(in_data)),
        _streams(in_data, kAEGPStreamSuite, kAEGPStreamSuiteVersion6),
        _dynamic(in_data, kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion2) {}

  // The effect handle's request; A_Err_MISSING_SUITE without the interface suite.
  A_Err requestEffect() {
    const ScopedSuite<AEGP_PFInterfaceSuite1> pf(_in, kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1);
    if (!pf) return pf.error();
    _requestError = pf->AEGP_GetNewEffectForEffect(_pluginId, _in->effect_ref, &_effect);
    return A_Err_NONE;
  }

  bool hasEffect() const { return _effect != nullptr && _requestError == A_Err_NONE; }

  // Sets the stream's hidden flag (not undoable); the stream counts as touched when the
  // host had one for the index.
  A_Err hide(PF_ParamIndex index, bool hidden) {
    const ScopedSuite<AEGP_StreamSuite6>& streams = _streams.get();
    if (!streams) return streams.error();
    AEGP_StreamRefH stream = nullptr;
    A_Err error = streams->AEGP_GetNewEffectStreamByIndex(_pluginId, _effect, index, &stream);
    if (error != A_Err_NONE || stream == nullptr) return error;
    const ScopedSuite<AEGP_DynamicStreamSuite2>& dynamic = _dynamic.get();
    error = dynamic ? dynamic->AEGP_SetDynamicStreamFlag(stream, AEGP_DynStreamFlag_HIDDEN, false, hidden)
                    : dynamic.error();
    const A_Err disposed = streams->AEGP_DisposeStream(stream);
    if (error == A_Err_NONE) error = disposed;
    _touched = true;
    return error;
  }

  // Disposes the effect handle; true when a stream was touched and neither the request nor
  // the disposal failed, so the host must render again.
  bool finish() {
    A_Err error = A_Err_NONE;
    if (_effect != nullptr) {
      const ScopedSuite<AEGP_EffectSuite2> effects(_in, kAEGPEffectSuite, kAEGPEffectSuiteVersion2);
      error = effects ? effects->AEGP_DisposeEffect(_effect) : effects.error();
      _effect = nullptr;
    }
    return _touched && _requestError == A_Err_NONE && error == A_Err_NONE;
  }

 private:
  PF_InData* _in;
  AEGP_PluginID _pluginId;
  LazySuite<AEGP_StreamSuite6> _streams;
  LazySuite<AEGP_DynamicStreamSuite2> _dynamic;
  AEGP_EffectRefH _effect = nullptr;
  A_Err _requestError = A_Err_NONE;
  bool _touched = false;
};

}  // namespace

PF_Err applyParamStates(vBase& binding, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  const std::unique_ptr<InternalData> data = readParamsFromArray(binding, in_data, params);
  const void* record = data ? data->record : nullptr;
  // Premiere has no AEGP interface: hidden parameters only lose their controls there.
  const bool streamsToo = in_data->appl_id != PF_APPL_ID_PREMIERE;
  StreamHider hider(in_data);
  if (streamsToo) {
    if (const A_Err error = hider.requestEffect(); error != A_Err_NONE) return error;
  }
  const Params list = aexParamList(binding);
  const ParamIndexMap indices = buildIndexMap(list);
  ParamUiUpdater updater(in_data);
  PF_Err error = PF_Err_NONE;
  walkLinked(list, [&](const auto& entry) {
    const auto index = indices.find(entry.id);
    const PF_ParamDef* current = index == indices.end() ? nullptr : paramAt(in_data, params, index->second);
    if (current == nullptr) return true;
    const std::optional<bool> hidden = binding.isHidden(entry.id, record);
    if (const std::optional<PF_ParamUIFlags> flags = stateUiFlags(hidden, binding.isEnabled(entry.id, record),
                                                                  current->ui_flags)) {
      PF_ParamDef def = *current;
      def.ui_flags = *flags;
      error = updater.update(index->second, def);
    }
    if (error == PF_Err_NONE && hidden && streamsToo && hider.hasEffect()) error = hider.hide(index->second, *hidden);
    return error == PF_Err_NONE;
  });
  if (hider.finish()) out_data->out_flags |= PF_OutFlag_FORCE_RERENDER;
  return error;
}

}  // namespace video::aex
