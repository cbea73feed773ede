// Copyright Quorvane. All rights reserved.
// The host object's parameter operations: each runs the parameter layer (params.h) on the
// host object's binding.
#include "host/aex/params.h"
#include "host/aex/vaex.h"
#include "host/param_walk.h"

namespace video {

// Forwards the host object's parameter calls to the parameter layer and returns the results
// unchanged, handing over the binding from base() wherever the layer's function takes one. The
// logic lives in that layer, so behaviour is changed there and a signature in both places.
const pluginroot::Param* findParamById(const pluginroot::Params& list, std::int32_t id) {
  return pluginroot::findParamById(list, id);
}

// The limit doubles as the id of the Settings button, which UserChangedParam compares against to
// open the dialog, so both must take it from the same binding.
pluginroot::Params vAEX::topParams() const { return aex::aexTopParams(base().paramIdLimit()); }

PF_Err vAEX::_setupParams(PF_InData* in_data, PF_OutData* out_data) {
  return aex::setupParams(base(), in_data, out_data);
}

DescribedParams vAEX::_describeParams(PF_InData* in_data, const pluginroot::Params& list) {
  // The result is dropped because the layer's function needs no binding; the call is made only for
  // what base() itself does.
  base();
  return aex::describeParams(in_data, list);
}

ParamIndexMap vAEX::_buildIndexMap(const pluginroot::Params& list) const {
  base();
  return aex::buildIndexMap(list);
}

std::unique_ptr<pluginroot::InternalData> vAEX::_readParamsAtTime(PF_InData* in_data) {
  return aex::readParamsAtTime(base(), in_data);
}

std::unique_ptr<pluginroot::InternalData> vAEX::_readParamsFromArray(PF_InData* in_data, PF_ParamDef* params[]) {
  return aex::readParamsFromArray(base(), in_data, params);
}

std::unique_ptr<pluginroot::InternalData> vAEX::_readParamsFromPremiere(const PremiereParamReader& read) {
  return aex::readParamsFromPremiere(base(), read);
}

bool vAEX::_setParamValues(ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[],
                           const pluginroot::HostValueMap& values) {
  return aex::setParamValues(base(), mode, in_data, params, values);
}

bool vAEX::_setParamName(ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[], std::int32_t id,
                         std::string_view name) {
  return aex::setParamName(base(), mode, in_data, params, id, name);
}

// Runs before _setParamValues in the binding's setter, so that a selected value meets the
// refreshed list.
PF_Err vAEX::_updateChoiceLists(PF_InData* in_data, PF_ParamDef* params[], const pluginroot::HostValueMap& values) {
  return aex::updateChoiceLists(base(), in_data, params, values);
}

// UpdateParameterUI calls this last, after controlChanged has had its chance to write values, and
// returns its error to the host.
PF_Err vAEX::_applyParamStates(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]) {
  return aex::applyParamStates(base(), in_data, out_data, params);
}

}  // namespace video
