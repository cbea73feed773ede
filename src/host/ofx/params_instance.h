// Copyright Quorvane. All rights reserved.
// The instance side of the parameter exchange: an image effect whose host parameters
// mirror the binding's parameter list. The effect instance derives from it.
//
// The constructor of the derived instance links the host parameters (`_registerParam`
// through video::registerParams); `_paramRefs` never changes afterwards, so
// render threads read it, and `_getParamValue`, without a lock. Everything else runs on the
// host's main thread, in the create and instance-changed actions. Host errors while
// reading or writing one parameter are swallowed: a read gives 0, a write is skipped, and
// no edit is ever aborted by one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/ofx/params.h"
#include "ofx/image_effect.h"

namespace qv {

// The kind of host parameter an entry was linked as.
enum class ParamKind : std::uint8_t { Integer = 0, Double = 1, Boolean = 2, Choice = 3, Group = 4 };

struct ParamRef {
  OFX::Param* param = nullptr;  // owned by the image effect
  ParamKind kind = ParamKind::Integer;
};

class ParamEffect : public OFX::ImageEffect {
 public:
  explicit ParamEffect(OfxImageEffectHandle handle);

  // The user changed a parameter (or the host or the plug-in did): the Settings button
  // opens the Settings dialog, buttons and values go to the binding, choice lists are
  // refreshed; for every change the memory-cache preference is re-read, and the Settings
  // button relabelled through beginEdit.
  void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;

 protected:
  // The registrar for the host object's _registerParams: links the host parameter of
  // `name` as the kind the entry's type and control give.
  bool _registerParam(const std::string& name, pluginroot::ParamType type,
                      pluginroot::ParamControlType control);
  // The linked parameter's value at `time`, or its current value; none for a name that
  // is not linked.
  video::ParamReading _getParamValue(const std::string& name,
                                                 std::optional<double> time = std::nullopt);
  // A getter over _getParamValue at `time` (current values without one).
  video::ValueGetter _valueGetter(std::optional<double> time = std::nullopt);
  // Writes values the binding pushes, in host units, into the "CODE_" parameters.
  void _setParamValues(const pluginroot::HostValueMap& values);
  void _setParamEnabled(const std::string& name, bool enabled);
  void _setParamSecret(const std::string& name, bool hidden);
  // After anything changed: the binding reacts to `code` (0: a general refresh) with the
  // values at `time`, then every enabled and hidden state is applied for current values.
  void _handleControlChange(std::optional<std::int32_t> code = std::nullopt,
                            std::optional<double> time = std::nullopt);
  // Gives every choice the binding's current options; true when one changed. A change
  // with a time, or one that leaves the value past the new options, resets the value.
  bool _refreshParamContent(std::optional<double> time = std::nullopt);

  // OpenFX name -> the linked host parameter.
  std::map<std::string, ParamRef> _paramRefs;

 private:
  bool _refreshChoice(const pluginroot::ParamChoice& entry, std::optional<double> time);
  void _openSettingsDialog();
};

}  // namespace qv
