// Copyright Quorvane. All rights reserved.
// The After Effects host object: what every host command that needs the effect makes to
// reach the build's effect binding, and the parameter exchange between the binding's
// parameter list and the host's parameters.
//
// Each command makes its own pair with make() and drops it when it returns; nothing is
// kept between commands (the binding's lasting state is its own process-wide storage), so
// commands running on several host threads never share one. The binding's class is the
// build's: its maker arrives with the plug-in's registration (registration.h).
//
// Parameter lists: every list the exchange works on is topParams() followed by the
// binding's allParams(), so host index 0 is the input layer, index 1 the adapter's
// "Settings" button and the binding's entries follow. The operations read and write the
// host's parameters of the command they serve; `params` is that command's parameter array.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "host/aex/sdk/ae_effect.h"
#include "host/aex/sdk/pr_types.h"
#include "host/binding.h"
#include "host/host_object.h"

namespace video {

// A new binding of the registered build's class (mzBase, vlBase or hxBase) whose host
// object is `host`; `host` is empty for the temporaries of the command handlers. With every
// flag byte 0; null only when no plug-in was registered, which an assertion reports.
std::unique_ptr<pluginroot::vBase> makeAexBuildBinding(std::weak_ptr<pluginroot::vHost> host);

// How written values reach the host: straight into the command's parameter array, marked
// changed (PF_Cmd_USER_CHANGED_PARAM), or through the host's parameter-UI update on a copy
// of the definition (PF_Cmd_UPDATE_PARAMS_UI).
enum class ParamWriteMode { userChange, uiUpdate };

// What registering a list of entries did: the definitions added and the first error.
struct DescribedParams {
  std::int32_t count = 0;
  PF_Err error = PF_Err_NONE;
};

// Parameter id to host parameter index.
using ParamIndexMap = std::map<std::int32_t, std::int32_t>;

// Premiere's parameter record for a host index, as its GPU filter reads it.
using PremiereParamReader = std::function<PrParam(std::int32_t hostIndex)>;

class vAEX : public pluginroot::vHost {
 public:
  // A new host object with a new binding that refers back to it.
  static std::shared_ptr<vAEX> make();

  // {"AEPP", "Premiere Pro After Effects"}.
  pluginroot::HostDescriptor descriptor() const override;

  pluginroot::vBase& base() const;

  // The adapter's own leading entry: the "Settings" button, whose id is the binding's
  // paramIdLimit().
  pluginroot::Params topParams() const;

  // PF_Cmd_PARAMS_SETUP: registers topParams() and the binding's list.
  PF_Err _setupParams(PF_InData* in_data, PF_OutData* out_data);
  // Adds one definition per entry of `list` (a group its start, its children, its end).
  DescribedParams _describeParams(PF_InData* in_data, const pluginroot::Params& list);
  // Host index of every id of `list`, counting from 1.
  ParamIndexMap _buildIndexMap(const pluginroot::Params& list) const;

  // A fresh record holding the host's values; null when the binding cannot apply them.
  // At the command's current time, checking each parameter out and in again.
  std::unique_ptr<pluginroot::InternalData> _readParamsAtTime(PF_InData* in_data);
  // From the command's parameter array.
  std::unique_ptr<pluginroot::InternalData> _readParamsFromArray(PF_InData* in_data,
                                                                 PF_ParamDef* params[]);
  // From Premiere's GPU filter, through `read`.
  std::unique_ptr<pluginroot::InternalData> _readParamsFromPremiere(const PremiereParamReader& read);

  // Writes the values of `values` into the host; false at the first failing update.
  bool _setParamValues(ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[],
                       const pluginroot::HostValueMap& values);
  // Renames the parameter of `id`.
  bool _setParamName(ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[],
                     std::int32_t id, std::string_view name);
  // Fills the choice lists that the binding builds at run time.
  PF_Err _updateChoiceLists(PF_InData* in_data, PF_ParamDef* params[],
                            const pluginroot::HostValueMap& values);
  // Shows, hides, enables and disables the parameters as the binding decides for the
  // current values.
  PF_Err _applyParamStates(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);

 private:
  vAEX() = default;

  std::unique_ptr<pluginroot::vBase> _base;
};

// The entry of `id` in `list`, depth first in order (a group matches on its start id before
// its children are searched); null when none has it.
const pluginroot::Param* findParamById(const pluginroot::Params& list, std::int32_t id);

}  // namespace video
