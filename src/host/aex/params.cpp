// Copyright Quorvane. All rights reserved.
// Registration, the index map, the three readers and the writers of the parameter layer.
#include "host/aex/params.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <string>
#include <variant>

#include "host/aex/param_ui.h"
#include "host/param_makers.h"
#include "host/param_walk.h"

namespace video::aex {

using namespace pluginroot;

namespace {

// The name cut to the host's 31 characters.
void setDefName(PF_ParamDef& def, std::string_view name) {
  // The last byte of the array is kept for the terminator. A 40-byte name therefore copies 31
  // bytes and ends at index 31, and a view without its own NUL is fine because the length comes
  // from the view.
  const std::size_t length = std::min(name.size(), sizeof(def.name) - 1);
  std::memcpy(def.name, name.data(), length);
  def.name[length] = '\0';
}

// A zeroed definition with the entry's id and its name cut to the host's 31 characters.
PF_ParamDef blankDef(std::int32_t id, std::string_view name) {
  // Value initialisation zeroes the union as well, so the callers below set just the fields their
  // parameter type needs.
  PF_ParamDef def{};
  def.uu.id = id;
  setDefName(def, name);
  return def;
}

// The registered flag is only the starting state; applyParamStates works from the flags the host
// holds later and replaces them where the binding's answer differs.
PF_ParamUIFlags hiddenFlag(bool secret) { return secret ? PF_PUI_INVISIBLE : PF_PUI_NONE; }

// One whole unit in 16.16 fixed point: 1.5 becomes 98304, and 98304 / 65536.0 reads back as 1.5.
constexpr double kFixedOne = 65536.0;

// `value` in 16.16 fixed point, held to its range; 0 for NaN.
PF_Fixed heldFixed(double value) { return truncateToInt32(value * kFixedOne); }

// Adds definitions in list order; texts the definitions point at live in the list or in
// `labels` until add_param has copied them.
class ParamRegistrar {
 public:
  explicit ParamRegistrar(PF_InData* in_data) : _in(in_data) {}

  // Each entry goes to the overload for its type, and a group comes back here with its children,
  // so the list is walked depth first. The first false unwinds every level, which leaves the
  // refusal in _error and the accepted definitions in _count.
  bool add(const Params& list) {
    for (const Param& param : list.entries) {
      if (!std::visit([&](const auto& entry) { return add(entry); }, param)) return false;
    }
    return true;
  }

  // Counts definitions, not list entries: a group adds two besides those of its children.
  std::int32_t count() const { return _count; }
  PF_Err error() const { return _error; }

 private:
  bool add(const ParamValue& entry) {
    PF_ParamDef def = blankDef(entry.id, entry.name);
    def.ui_flags = hiddenFlag(entry.secret);
    switch (entry.type) {
      case kParamInt:
        def.param_type = PF_Param_SLIDER;
        // Supervision makes the host report a user's change of this slider to the effect, unlike
        // the double sliders below.
        def.flags = PF_ParamFlag_SUPERVISE | PF_ParamFlag_COLLAPSE_TWIRLY;
        def.u.sd.valid_min = def.u.sd.slider_min = entry.min;
        def.u.sd.valid_max = def.u.sd.slider_max = entry.max;
        def.u.sd.value = def.u.sd.dephault = entry.defaultValue;
        break;
      case kParamDouble:
      case kParamPercent:
        // Not supervised: moving a double slider never reaches the binding as a change.
        def.param_type = PF_Param_FIX_SLIDER;
        def.flags = PF_ParamFlag_COLLAPSE_TWIRLY;
        // The limits are converted like the default, so all of them are in host units: a minimum
        // of 0.5 is stored as 32768. Limits outside what 16.16 can hold are clamped, not wrapped.
        def.u.fd.valid_min = def.u.fd.slider_min = heldFixed(entry.min);
        def.u.fd.valid_max = def.u.fd.slider_max = heldFixed(entry.max);
        def.u.fd.value = def.u.fd.dephault = heldFixed(entry.defaultValue);
        def.u.fd.precision = 1;
        // Changes only how the number is shown; the stored value has the same units as a plain
        // double.
        if (entry.type == kParamPercent) def.u.fd.display_flags = PF_ValueDisplayFlag_PERCENT;
        break;
      case kParamBool:
      case kParamBoolStatic:
        def.param_type = PF_Param_CHECKBOX;
        // Any nonzero default counts as checked, so a default of 5 registers as 1.
        def.u.bd.value = def.u.bd.dephault = entry.defaultValue != 0 ? 1 : 0;
        if (entry.type == kParamBoolStatic) {
          // The name column stays blank and the box carries the name, as for a switch.
          def.flags = PF_ParamFlag_CANNOT_TIME_VARY;
          setDefName(def, " ");
          // The box label is a pointer, not an array like def.name, so the text needs storage that
          // outlives this call up to add_param.
          def.u.bd.u.nameptr = keep(entry.name);
        } else {
          // Here the name column already carries the name, so the box gets an empty label, not a
          // null pointer.
          def.u.bd.u.nameptr = "";
        }
        break;
    }
    return addDef(def);
  }

  bool add(const ParamButton& entry) {
    // The button's text sits on the control itself, so the name column stays empty. Buttons carry
    // no value, and defReading answers nothing for them.
    PF_ParamDef def = blankDef(entry.id, "");
    def.param_type = PF_Param_BUTTON;
    def.flags = PF_ParamFlag_SUPERVISE;
    def.u.button_d.u.namesptr = keep(entry.buttonText);
    return addDef(def);
  }

  bool add(const ParamChoice& entry) {
    PF_ParamDef def = blankDef(entry.id, entry.name);
    def.param_type = PF_Param_POPUP;
    def.flags = PF_ParamFlag_SUPERVISE;
    def.ui_flags = hiddenFlag(entry.secret);
    // A default of -1 marks a choice whose list is known only at run time. updateChoiceLists uses
    // the same mark to find it again, so the two tests must stay in step.
    if (entry.defaultValue == -1 && !entry.options.empty()) {
      // Filled by the first user-interface update; until then the host shows no choices.
      def.flags |= PF_ParamFlag_CANNOT_TIME_VARY;
      def.ui_flags |= PF_PUI_STD_CONTROL_ONLY;
      def.u.pd.value = def.u.pd.dephault = 1;
      def.u.pd.num_choices = 0;
      def.u.pd.u.namesptr = "";
    } else {
      // The host numbers popup choices from 1 and the binding from 0: default 2 registers as 3.
      // defReading and writeValue make the matching shifts.
      def.u.pd.value = def.u.pd.dephault = static_cast<A_short>(entry.defaultValue + 1);
      def.u.pd.num_choices = static_cast<A_short>(entry.optionCount);
      def.u.pd.u.namesptr = entry.options.c_str();
    }
    return addDef(def);
  }

  bool add(const ParamGroup& entry) {
    PF_ParamDef start = blankDef(entry.id, entry.name);
    start.param_type = PF_Param_GROUP_START;
    if (!entry.open) start.flags = PF_ParamFlag_START_COLLAPSED;
    start.ui_flags = hiddenFlag(entry.secret);
    // The children must be registered between the start and the end, because the host nests by
    // position. A refused child returns before the end is added, so the group is left unclosed and
    // the whole registration reports the error.
    if (!addDef(start) || !add(entry.children)) return false;
    PF_ParamDef end = blankDef(entry.endId, "");
    end.param_type = PF_Param_GROUP_END;
    return addDef(end);
  }

  bool addDef(PF_ParamDef& def) {
    // Index -1 appends, so host indices follow the order of these calls. buildIndexMap relies on
    // that order.
    _error = _in->inter.add_param(_in->effect_ref, -1, &def);
    if (_error != PF_Err_NONE) return false;
    ++_count;
    return true;
  }

  // A list never moves its elements, so pointers handed out earlier stay valid as labels are
  // added. A vector could relocate its strings, and short ones keep their characters inside the
  // object.
  const char* keep(std::string_view text) { return _labels.emplace_back(text).c_str(); }

  PF_InData* _in;
  std::int32_t _count = 0;
  PF_Err _error = PF_Err_NONE;
  std::list<std::string> _labels;
};

// A definition's value as the record reads it: integers, check boxes and popups (0-based)
// as integers, fixed-point sliders in host units.
ParamReading defReading(const PF_ParamDef& def) {
  // Buttons, group marks and other types without a value give the empty reading. Sliders are
  // returned unscaled; the read scale is applied later, when the record is loaded.
  switch (def.param_type) {
    case PF_Param_SLIDER: return std::int32_t{def.u.sd.value};
    case PF_Param_FIX_SLIDER: return def.u.fd.value / kFixedOne;
    case PF_Param_CHECKBOX: return std::int32_t{def.u.bd.value};
    case PF_Param_POPUP: return std::int32_t{def.u.pd.value - 1};
    default: return {};
  }
}

// Premiere's value by the type it declares; reals as 32-bit floats, as Premiere's filter
// hands them.
ParamReading premiereReading(const PrParam& param) {
  switch (param.mType) {
    case kPrParamType_Int8: return std::int32_t{param.mInt8};
    case kPrParamType_Int16: return std::int32_t{param.mInt16};
    case kPrParamType_Int32: return std::int32_t{param.mInt32};
    // Going through double lets truncateToInt32 clamp large values instead of keeping only their
    // low 32 bits.
    case kPrParamType_Int64: return truncateToInt32(static_cast<double>(param.mInt64));
    case kPrParamType_Float32: return param.mFloat32;
    case kPrParamType_Float64: return static_cast<float>(param.mFloat64);
    case kPrParamType_Bool: return std::int32_t{param.mBool != 0 ? 1 : 0};
    default: return {};
  }
}

// A record from the reading of each host index.
std::unique_ptr<InternalData> readByIndex(vBase& binding,
                                          const std::function<ParamReading(PF_ParamIndex)>& readIndex) {
  // The map covers the adapter's Settings button too; built from the binding's list alone, every
  // index would be one too low. An id outside the map yields an empty reading, and the host is not
  // asked.
  const ParamIndexMap indices = buildIndexMap(aexParamList(binding));
  return loadInternalData(binding, [&](std::int32_t id) -> ParamReading {
    const auto found = indices.find(id);
    return found == indices.end() ? ParamReading{} : readIndex(found->second);
  });
}

// Puts `value` into the definition of a value entry or a choice; false for other entries.
bool writeValue(const Param& entry, const HostValue& value, PF_ParamDef& def) {
  if (std::holds_alternative<ParamChoice>(entry)) {
    // Back to the host's 1-based numbering: the record's choice 0 becomes popup value 1.
    def.u.pd.value = hostValueInt(value) + 1;
    return true;
  }
  const auto* number = std::get_if<ParamValue>(&entry);
  if (number == nullptr) return false;
  switch (number->type) {
    case kParamInt: def.u.sd.value = hostValueInt(value); break;
    case kParamDouble:
    // Undoes the read scale, so that the next read multiplies back to the value the binding wrote.
    case kParamPercent: def.u.fd.value = recordToFixed(hostValueReal(value), readScale(*number)); break;
    case kParamBool:
    case kParamBoolStatic: def.u.bd.value = hostValueInt(value); break;
  }
  return true;
}

}  // namespace

Params aexTopParams(std::int32_t settingsId) { return Params{{makeSettingsButton(settingsId)}}; }

Params aexParamList(const vBase& binding) {
  // The Settings button has to come first: registration and the index map both take their order
  // from this list, and it holds host index 1.
  Params list = aexTopParams(binding.paramIdLimit());
  Params own = binding.allParams();
  list.entries.insert(list.entries.end(), std::make_move_iterator(own.entries.begin()),
                      std::make_move_iterator(own.entries.end()));
  return list;
}

// Must number entries exactly as ParamRegistrar adds them, or values would be read from and
// written to the wrong parameters. With the Settings button at 1, a group with two children takes
// 2 for its start, 3 and 4 for the children and 5 for its end.
ParamIndexMap buildIndexMap(const Params& list) {
  ParamIndexMap indices;
  PF_ParamIndex next = 1;
  const std::function<void(const Params&)> walk = [&](const Params& params) {
    for (const Param& param : params.entries) {
      if (const auto* group = std::get_if<ParamGroup>(&param)) {
        indices[group->id] = next++;
        walk(group->children);
        indices[group->endId] = next++;
      } else {
        indices[std::visit([](const auto& entry) { return entry.id; }, param)] = next++;
      }
    }
  };
  walk(list);
  return indices;
}

DescribedParams describeParams(PF_InData* in_data, const Params& list) {
  ParamRegistrar registrar(in_data);
  // The result can be dropped because the registrar keeps both the count and the error.
  registrar.add(list);
  return {registrar.count(), registrar.error()};
}

PF_Err setupParams(const vBase& binding, PF_InData* in_data, PF_OutData* out_data) {
  const DescribedParams described = describeParams(in_data, aexParamList(binding));
  // Set only after a complete registration. Five accepted definitions give 6, the extra one being
  // the input layer; after a refusal the field is left alone.
  if (described.count != 0 && described.error == PF_Err_NONE) out_data->num_params = described.count + 1;
  return described.error;
}

std::unique_ptr<InternalData> readParamsAtTime(vBase& binding, PF_InData* in_data) {
  return readByIndex(binding, [&](PF_ParamIndex index) -> ParamReading {
    PF_ParamDef def{};
    // A refused checkout leaves this one entry without a reading and must not be checked in, hence
    // the return before checkin_param.
    if (in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time, in_data->time_step,
                                      in_data->time_scale, &def) != PF_Err_NONE) {
      return {};
    }
    // The value is copied out before the definition goes back to the host; after the checkin, def
    // is no longer read.
    ParamReading reading = defReading(def);
    // A popup checked out before the host set it holds no choice yet.
    if (def.param_type == PF_Param_POPUP && def.u.pd.value < 1) reading = std::monostate{};
    in_data->inter.checkin_param(in_data->effect_ref, &def);
    return reading;
  });
}

std::unique_ptr<InternalData> readParamsFromArray(vBase& binding, PF_InData* in_data, PF_ParamDef* params[]) {
  return readByIndex(binding, [&](PF_ParamIndex index) -> ParamReading {
    const PF_ParamDef* def = paramAt(in_data, params, index);
    return def == nullptr ? ParamReading{} : defReading(*def);
  });
}

std::unique_ptr<InternalData> readParamsFromPremiere(vBase& binding, const PremiereParamReader& read) {
  // An empty reader gives no record, before the binding is asked for anything.
  if (!read) return nullptr;
  return readByIndex(binding, [&](PF_ParamIndex index) { return premiereReading(read(index)); });
}

PF_ParamDef* paramAt(PF_InData* in_data, PF_ParamDef* params[], PF_ParamIndex index) {
  // The count includes the input layer, so the last valid index is num_params - 1. The slot itself
  // may also be null, so callers test the result in either case.
  if (params == nullptr || index < 0 || index >= in_data->num_params) return nullptr;
  return params[index];
}

PF_Fixed recordToFixed(double value, float scale) {
  // With scale 100, the value 1 gives 655.36. Rounded up to 656 it reads back as about 1.001,
  // whose integer part is 1; cut to 655 it would read back as 0.9995 and become 0. Negative values
  // use floor for the same reason, so -655.36 becomes -656.
  const double host = value / scale * kFixedOne;
  return truncateToInt32(host < 0.0 ? std::floor(host) : std::ceil(host));
}

bool setParamValues(const vBase& binding, ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[],
                    const HostValueMap& values) {
  if (values.empty()) return true;
  const Params list = aexParamList(binding);
  const ParamIndexMap indices = buildIndexMap(list);
  ParamUiUpdater updater(in_data);
  for (const auto& [id, value] : values) {
    const Param* entry = video::findParamById(list, id);
    const auto index = indices.find(id);
    // Ids the list does not know are skipped, not treated as failures, and so are buttons and
    // groups further down.
    if (entry == nullptr || index == indices.end()) continue;
    PF_ParamDef* current = paramAt(in_data, params, index->second);
    if (current == nullptr) continue;
    // The change is made on a copy, so the array stays as it was unless the mode is userChange.
    PF_ParamDef def = *current;
    if (!writeValue(*entry, value, def)) continue;
    if (mode == ParamWriteMode::userChange) {
      *current = def;
      // Without this flag the host would not take the edited array entry as a changed value.
      current->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
    } else if (updater.update(index->second, def) != PF_Err_NONE) {
      // Values sent before the refusal stay in force; nothing is rolled back.
      return false;
    }
  }
  return true;
}

bool setParamName(const vBase& binding, ParamWriteMode mode, PF_InData* in_data, PF_ParamDef* params[],
                  std::int32_t id, std::string_view name) {
  const Params list = aexParamList(binding);
  const Param* entry = video::findParamById(list, id);
  const ParamIndexMap indices = buildIndexMap(list);
  const auto index = indices.find(id);
  if (entry == nullptr || index == indices.end()) return false;
  PF_ParamDef* current = paramAt(in_data, params, index->second);
  // Groups are turned down here although they have a name and an index.
  if (current == nullptr || std::holds_alternative<ParamGroup>(*entry)) return false;
  // A button's name is not part of what the host redraws: it goes into the array.
  if (mode == ParamWriteMode::userChange || std::holds_alternative<ParamButton>(*entry)) {
    setDefName(*current, name);
    current->uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
    return true;
  }
  PF_ParamDef def = *current;
  setDefName(def, name);
  return ParamUiUpdater(in_data).update(index->second, def) == PF_Err_NONE;
}

PF_Err updateChoiceLists(const vBase& binding, PF_InData* in_data, PF_ParamDef* params[],
                         const HostValueMap& values) {
  const Params list = aexParamList(binding);
  const ParamIndexMap indices = buildIndexMap(list);
  ParamUiUpdater updater(in_data);
  PF_Err error = PF_Err_NONE;
  walkLinked(list, Overloaded{
                       [&](const ParamChoice& entry) {
                         // Choices with a fixed list were registered in full and need no update.
                         if (entry.defaultValue != -1) return true;
                         const auto index = indices.find(entry.id);
                         const PF_ParamDef* current =
                             index == indices.end() ? nullptr : paramAt(in_data, params, index->second);
                         if (current == nullptr) return true;
                         PF_ParamDef def = *current;
                         const char* hostNames = def.u.pd.u.namesptr != nullptr ? def.u.pd.u.namesptr : "";
                         // Both the count and the text must match to skip the update. When both
                         // counts are zero or less the names are not compared, as there is nothing
                         // to show. A skipped choice also keeps its current selection, whatever
                         // `values` holds.
                         if (entry.optionCount == def.u.pd.num_choices &&
                             (entry.optionCount <= 0 || entry.options == hostNames)) {
                           return true;
                         }
                         def.u.pd.num_choices = static_cast<A_short>(entry.optionCount);
                         // Points into `list`, which lives until this function returns and so
                         // outlasts the update call.
                         def.u.pd.u.namesptr = entry.options.c_str();
                         const auto selected = values.find(entry.id);
                         // A stored selection of 2 becomes popup value 3; without one, value 1
                         // selects the first choice.
                         def.u.pd.value = selected == values.end() ? 1 : hostValueInt(selected->second) + 1;
                         error = updater.update(index->second, def);
                         return error == PF_Err_NONE;
                       },
                       [](const auto&) { return true; },
                   });
  return error;
}

}  // namespace video::aex
