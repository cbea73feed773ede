// Copyright Quorvane. All rights reserved.
#include "host/aex/param_commands.h"

#include <memory>

#include "app/preferences.h"
#include "host/aex/about_command.h"
#include "host/aex/params.h"
#include "host/aex/vaex.h"

namespace video {

namespace {

// The binding's setter for `mode`: run-time choice lists first, so a value the binding
// selects in a refreshed list lands in the new list.
pluginroot::ValueSetter paramWriter(vAEX& host, ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[]) {
  return [&host, mode, in_data, params](const pluginroot::HostValueMap& values) {
    host._updateChoiceLists(in_data, params, values);
    host._setParamValues(mode, in_data, params, values);
  };
}

}  // namespace

PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                        const PF_UserChangedParamExtra* extra) {
  if (extra == nullptr || in_data == nullptr) return PF_Err_NONE;
  const std::shared_ptr<vAEX> host = vAEX::make();
  const std::unique_ptr<pluginroot::InternalData> data = host->_readParamsFromArray(in_data, params);
  const ParamIndexMap indices = host->_buildIndexMap(aex::aexParamList(host->base()));
  for (const auto& [id, index] : indices) {
    if (index != extra->param_index) continue;
    if (id == host->base().paramIdLimit()) {
      AboutCommand(in_data, out_data, params);
    } else {
      host->base().controlChanged(id, data.get(), paramWriter(*host, ParamWriteMode::userChange, in_data, params));
    }
    break;
  }
  return PF_Err_NONE;
}

PF_Err UpdateParameterUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* /*output*/) {
  // The same answer as the global set-up gives a host that sends no command blocks.
  if (in_data == nullptr || out_data == nullptr) return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  out_data->out_flags |= PF_OutFlag_REFRESH_UI | PF_OutFlag_FORCE_RERENDER;
  const std::shared_ptr<vAEX> host = vAEX::make();
  pluginroot::vBase& binding = host->base();
  host->_setParamName(ParamWriteMode::uiUpdate, in_data, params, binding.paramIdLimit(), "Settings");
  if (!qv::app::isMemoryCacheEnabled()) {
    binding.memoryCache = false;
    binding.setupCaches();
  }
  const std::unique_ptr<pluginroot::InternalData> data = host->_readParamsFromArray(in_data, params);
  binding.controlChanged(0, data.get(), paramWriter(*host, ParamWriteMode::uiUpdate, in_data, params));
  return host->_applyParamStates(in_data, out_data, params);
}

}  // namespace video
