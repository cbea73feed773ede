// Copyright Quorvane. All rights reserved.
// The instance side of the parameter exchange: linking the host parameters, reading and
// writing their values and states, and handling the user's edits.
#include "host/ofx/params_instance.h"

#include <fmt/format.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/preferences.h"
#include "app/video_application.h"
#include "host/ofx/instance_host.h"
#include "ofx/exceptions.h"
#include "platform/module/module_base.h"
#include "util/logger.h"

namespace qv {

namespace {

using pluginroot::HostValueMap;
using video::ParamReading;
using video::vOFX;

// Runs one read or write of a host parameter; false when the host refused it (no such
// parameter, another type, or a failed call).
template <class Step>
bool hostStep(Step&& step) {
  // Two exception types are swallowed; others pass through to the caller. What the step did before
  // the throw stays done, which _refreshChoice relies on.
  try {
    step();
    return true;
  } catch (const OFX::Exception::Suite&) {
  } catch (const OFX::Exception::TypeRequest&) {
  }
  return false;
}

template <class TypedParam, class Value>
void setTraced(TypedParam* param, const char* kind, const std::string& name, Value value) {
  helper::Logger::trace(fmt::format("setting {} param {} to {}", kind, name, value), 0);
  param->setValue(value);
}

}  // namespace

ParamEffect::ParamEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}

bool ParamEffect::_registerParam(const std::string& name, pluginroot::ParamType type,
                                 pluginroot::ParamControlType control) {
  ParamRef ref;
  const bool fetched = hostStep([&] {
    switch (type) {
      case pluginroot::kParamInt:
        // For kParamInt the control type chooses the fetch. A control that matches none of the
        // three leaves ref.param null, which the test after the step turns into false.
        if (control == pluginroot::kControlValue) ref = {fetchIntParam(name), ParamKind::Integer};
        if (control == pluginroot::kControlChoice) ref = {fetchChoiceParam(name), ParamKind::Choice};
        if (control == pluginroot::kControlGroup) ref = {fetchGroupParam(name), ParamKind::Group};
        break;
      case pluginroot::kParamDouble:
      case pluginroot::kParamPercent:
        ref = {fetchDoubleParam(name), ParamKind::Double};
        break;
      case pluginroot::kParamBool:
      case pluginroot::kParamBoolStatic:
        ref = {fetchBooleanParam(name), ParamKind::Boolean};
        break;
    }
  });
  if (!fetched || ref.param == nullptr) return false;
  // The kind is stored with the pointer because _getParamValue casts the base pointer by it, so
  // the two must match. Registering a name again replaces its link.
  _paramRefs[name] = ref;
  return true;
}

ParamReading ParamEffect::_getParamValue(const std::string& name, std::optional<double> time) {
  const auto found = _paramRefs.find(name);
  if (found == _paramRefs.end()) return std::monostate{};
  const auto read = [&](auto* param) { return time ? param->getValueAtTime(*time) : param->getValue(); };
  OFX::Param* param = found->second.param;
  // Zero is set before the step, so a refused read and a group both give 0, while a name that was
  // not linked gives monostate.
  ParamReading reading = std::int32_t{0};
  hostStep([&] {
    switch (found->second.kind) {
      case ParamKind::Integer: reading = std::int32_t{read(static_cast<OFX::IntParam*>(param))}; break;
      case ParamKind::Double: reading = static_cast<float>(read(static_cast<OFX::DoubleParam*>(param))); break;
      case ParamKind::Boolean: reading = std::int32_t{read(static_cast<OFX::BooleanParam*>(param)) ? 1 : 0}; break;
      case ParamKind::Choice: reading = std::int32_t{read(static_cast<OFX::ChoiceParam*>(param))}; break;
      case ParamKind::Group: break;
    }
  });
  return reading;
}

video::ValueGetter ParamEffect::_valueGetter(std::optional<double> time) {
  // The getter holds this, so it must not outlive the effect.
  return [this, time](const std::string& name) { return _getParamValue(name, time); };
}

void ParamEffect::_setParamValues(const HostValueMap& values) {
  for (const auto& entry : values) {
    // Named, not a structured binding: lambdas may not capture those before C++20, and
    // not every compiler has caught up.
    const auto& value = entry.second;
    const std::string name = video::codeName(entry.first);
    // One step per value: a refused write is skipped and the remaining ones still run. The type is
    // asked of the host, and getParamType sits inside the step because it can throw for an unknown
    // name.
    hostStep([&] {
      switch (getParamType(name)) {
        case OFX::ParamTypeEnum::eParamTypeInteger:
          setTraced(fetchIntParam(name), "int", name, pluginroot::hostValueInt(value));
          break;
        case OFX::ParamTypeEnum::eParamTypeDouble:
          setTraced(fetchDoubleParam(name), "double", name, pluginroot::hostValueReal(value));
          break;
        case OFX::ParamTypeEnum::eParamTypeBoolean:
          setTraced(fetchBooleanParam(name), "bool", name, pluginroot::hostValueInt(value) != 0);
          break;
        case OFX::ParamTypeEnum::eParamTypeChoice:
          setTraced(fetchChoiceParam(name), "choice", name, pluginroot::hostValueInt(value));
          break;
        default:
          break;
      }
    });
  }
}

void ParamEffect::_setParamEnabled(const std::string& name, bool enabled) {
  const auto found = _paramRefs.find(name);
  if (found == _paramRefs.end()) return;
  hostStep([&] { found->second.param->setEnabled(enabled); });
}

void ParamEffect::_setParamSecret(const std::string& name, bool hidden) {
  hostStep([&] {
    OFX::Param* param = nullptr;
    // The parameter is looked up in the host rather than in _paramRefs, so one that was not
    // linked, such as a push button, can be hidden too. Other types leave the step before param,
    // still null, is used.
    switch (getParamType(name)) {
      case OFX::ParamTypeEnum::eParamTypePushButton: param = fetchPushButtonParam(name); break;
      case OFX::ParamTypeEnum::eParamTypeInteger: param = fetchIntParam(name); break;
      case OFX::ParamTypeEnum::eParamTypeDouble: param = fetchDoubleParam(name); break;
      case OFX::ParamTypeEnum::eParamTypeBoolean: param = fetchBooleanParam(name); break;
      case OFX::ParamTypeEnum::eParamTypeChoice: param = fetchChoiceParam(name); break;
      case OFX::ParamTypeEnum::eParamTypeGroup: param = fetchGroupParam(name); break;
      default: return;
    }
    param->setIsSecret(hidden);
  });
}

void ParamEffect::_handleControlChange(std::optional<std::int32_t> code, std::optional<double> time) {
  const std::shared_ptr<vOFX> host = vOFX::make();
  const std::unique_ptr<pluginroot::InternalData> data = video::loadInternalData(host->base(), _valueGetter(time));
  // The record was read at the edit's time and may be none, in which case the binding gets a null
  // pointer.
  host->base().controlChanged(code.value_or(0), data.get(),
                              [this](const HostValueMap& values) { _setParamValues(values); });
  // This has to follow controlChanged: values pushed through its callback are written by then, and
  // the getter without a time reads them back, so the states fit what the host now holds.
  video::applyParamStates(
      host->base(), _valueGetter(), [this](const std::string& name, bool enabled) { _setParamEnabled(name, enabled); },
      [this](const std::string& name, bool hidden) { _setParamSecret(name, hidden); });
}

bool ParamEffect::_refreshParamContent(std::optional<double> time) {
  bool changed = false;
  const std::function<void(const pluginroot::Params&)> refresh = [&](const pluginroot::Params& params) {
    for (const pluginroot::Param& param : params.entries) {
      if (const auto* group = std::get_if<pluginroot::ParamGroup>(&param)) refresh(group->children);
      if (const auto* choice = std::get_if<pluginroot::ParamChoice>(&param)) {
        // The call stands left of the ||, so a choice is refreshed even after an earlier one has
        // changed. Swapped, the first change would keep the later choices from being updated.
        changed = _refreshChoice(*choice, time) || changed;
      }
    }
  };
  refresh(vOFX::make()->base().allParams());
  return changed;
}

bool ParamEffect::_refreshChoice(const pluginroot::ParamChoice& entry, std::optional<double> time) {
  const std::vector<std::string> labels = video::splitOptions(entry.options);
  const int count = static_cast<int>(labels.size());
  bool changed = false;
  hostStep([&] {
    OFX::ChoiceParam* choice = fetchChoiceParam(video::codeName(entry.id));
    bool same = choice->getNOptions() == count;
    // The count is compared first, so getOption is asked only for indices the host has.
    for (int i = 0; same && i < count; ++i) same = choice->getOption(i) == labels[i];
    if (same) return;
    choice->resetOptions();
    for (const std::string& label : labels) choice->appendOption(label);
    // Set before the value is touched, so a refused setValue still reports the new options.
    changed = true;
    // With a time, the value goes back to the default whenever the options changed. Without one it
    // does so only when out of range: with 3 new options a value of 4 is reset and 2 is kept. A
    // negative default means option 0, as in the description.
    if (time || choice->getValue() >= count) choice->setValue(entry.defaultValue < 0 ? 0 : entry.defaultValue);
  });
  return changed;
}

void ParamEffect::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
  const std::shared_ptr<vOFX> host = vOFX::make();
  // Only the user's edits reach the binding. Values written by _setParamValues come back from the
  // host with another reason, and handling those too would feed the binding its own writes.
  if (args.reason == OFX::InstanceChangeReason::eChangeUserEdit) {
    // The Settings button's index is 1, not 0, so it also goes on to the button branch below.
    if (name == video::buttonName(video::kSettingsButtonId)) _openSettingsDialog();
    if (const std::int32_t button = video::buttonIndex(name)) {
      const std::unique_ptr<pluginroot::InternalData> data =
          video::loadInternalData(host->base(), _valueGetter(args.time));
      host->base().controlChanged(button, data.get(), [&](const HostValueMap& values) {
        _setParamValues(values);
        // The pushed values are in the host by now, so the record is read afresh and the states
        // are applied again; when the binding pushes nothing, this is skipped.
        if (!values.empty()) _handleControlChange(std::nullopt, args.time);
      });
    }
    if (const std::int32_t code = video::codeIndex(name)) {
      helper::Logger::trace(fmt::format("control param changed: {}", code), 0);
      _handleControlChange(code, args.time);
    }
    // New options may have reset choice values, so the binding gets a general refresh after the
    // one for the edited control.
    if (_refreshParamContent(args.time)) _handleControlChange(std::nullopt, args.time);
  }
  // This stands outside the user-edit test and so runs whatever the reason of the change.
  if (!qv::app::isMemoryCacheEnabled()) {
    host->base().memoryCache = false;
    host->base().setupCaches();
  }
  beginEdit();
}

void ParamEffect::_openSettingsDialog() {
  CVideoApplication* application = qv::app::application();
  if (application == nullptr) return;
  // Our window system does not know the windows of other programs yet, so the host's
  // foreground window cannot be found: the dialog opens without an owner.
  application->showAboutDialog({qv::platform::getModuleBase(), nullptr});
}

}  // namespace qv
