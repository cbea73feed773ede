// Copyright Quorvane. All rights reserved.
// Parameter descriptors, instance values and the parameter suite.
#include "tools/ofxhost/param_set.h"

#include <charconv>
#include <cmath>

#include "tools/ofxhost/host_names.h"
#include "tools/ofxhost/object_properties.h"

namespace qv::ofxhost {
namespace {

// Lets ParamSet::define tell a type the standard knows but this host lacks from a misspelt or
// invented one. `type` is a string_view, so the comparison is by text and not by address.
bool isStandardUnofferedType(std::string_view type) {
  for (const char* known : {kOfxParamTypeRGBA, kOfxParamTypeRGB, kOfxParamTypeDouble2D, kOfxParamTypeInteger2D,
                            kOfxParamTypeDouble3D, kOfxParamTypeInteger3D, kOfxParamTypeString,
                            kOfxParamTypeCustom, kOfxParamTypeBytes, kOfxParamTypeParametric}) {
    if (type == known) return true;
  }
  return false;
}

// Stays defined when a plug-in has set the minimum above the maximum, where std::clamp would not:
// with 5 and 2, a value of 3 becomes 5. A NaN compares false with both ends and would come back
// unchanged.
template <class T>
T keptWithin(T value, T low, T high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Succeeds only when the number fills the whole text and fits T: "12" passes, while "12px", " 12",
// "+12" and an empty text fail. std::from_chars ignores the locale, so the decimal separator is a
// dot everywhere.
template <class T>
bool parseWhole(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The value starts as monostate, so valued() stays false until ParamSet::instantiate stores a
// default. Only the owner's address is kept, so the set must outlive its parameters.
Param::Param(ParamSet& owner, std::string name, std::string type, PropertySet props)
    : _owner(&owner), _name(std::move(name)), _type(std::move(type)), _props(std::move(props)) {}

// The monostate result for groups, pages and push buttons is what keeps valued() false for them in
// an instance, and with it every value call at kOfxStatErrBadHandle.
Param::Value Param::defaultValue() const {
  if (_type == kOfxParamTypeDouble) return _props.doubleValue(kOfxParamPropDefault);
  if (_type == kOfxParamTypeInteger || _type == kOfxParamTypeBoolean || _type == kOfxParamTypeChoice) {
    return _props.intValue(kOfxParamPropDefault);
  }
  return std::monostate{};
}

// Reads the bounds or options from the property set on each call, so a range the plug-in changes
// applies from the next set on; the value already held is not checked again. The edit listener is
// not told here, only in setVariadic.
OfxStatus Param::set(Value value) {
  if (!_owner->isInstance() || !valued()) return kOfxStatErrBadHandle;
  if (_type == kOfxParamTypeDouble) {
    const double* d = std::get_if<double>(&value);
    const int* i = std::get_if<int>(&value);
    const double v = d != nullptr ? *d : i != nullptr ? *i : NAN;
    // This must come before the clamp, because keptWithin passes a NaN through. Infinities are
    // refused as well instead of being pulled to the nearest bound.
    if (!std::isfinite(v)) return kOfxStatErrValue;
    _value = keptWithin(v, _props.doubleValue(kOfxParamPropMin), _props.doubleValue(kOfxParamPropMax));
    return kOfxStatOK;
  }
  const int* i = std::get_if<int>(&value);
  // Doubles are not rounded for integer, boolean or choice parameters; they are refused.
  if (i == nullptr) return kOfxStatErrValue;
  if (_type == kOfxParamTypeInteger) {
    _value = keptWithin(*i, _props.intValue(kOfxParamPropMin), _props.intValue(kOfxParamPropMax));
  } else if (_type == kOfxParamTypeBoolean) {
    _value = *i != 0 ? 1 : 0;
  } else {
    const int options = static_cast<int>(_props.strings(kOfxParamPropChoiceOption).size());
    // An index outside the options is refused, not clamped: with three options only 0, 1 and 2
    // pass.
    if (*i < 0 || *i >= options) return kOfxStatErrValue;
    _value = *i;
  }
  return kOfxStatOK;
}

// Turns the text into an int or a double and leaves the range checks to set. The listener hears
// nothing, since this is not an edit by the plug-in.
OfxStatus Param::setFromText(std::string_view text) {
  if (!_owner->isInstance() || !valued()) return kOfxStatErrBadHandle;
  if (_type == kOfxParamTypeDouble) {
    double v = 0.0;
    return parseWhole(text, v) ? set(v) : kOfxStatErrValue;
  }
  if (_type == kOfxParamTypeBoolean) {
    if (text == "1" || text == "true") return set(1);
    if (text == "0" || text == "false") return set(0);
    return kOfxStatErrValue;
  }
  int v = 0;
  // The number is tried before the labels, so "2" means index 2 even if some option is labelled
  // "2". If that index does not exist, the result is set's error and the labels are not searched.
  if (parseWhole(text, v)) return set(v);
  if (_type == kOfxParamTypeChoice) {
    const Strings& options = _props.strings(kOfxParamPropChoiceOption);
    for (std::size_t k = 0; k < options.size(); ++k) {
      if (options[k] == text) return set(static_cast<int>(k));
    }
  }
  return kOfxStatErrValue;
}

// The alternative held decides which pointer type is taken from the arguments: double* for a
// double parameter, int* for integer, boolean and choice. The caller must have passed just that
// type, as va_arg cannot check it.
OfxStatus Param::getVariadic(std::va_list args) const {
  if (!_owner->isInstance() || !valued()) return kOfxStatErrBadHandle;
  if (const double* d = std::get_if<double>(&_value)) {
    double* out = va_arg(args, double*);
    if (out == nullptr) return kOfxStatErrValue;
    *out = *d;
  } else {
    int* out = va_arg(args, int*);
    if (out == nullptr) return kOfxStatErrValue;
    *out = std::get<int>(_value);
  }
  return kOfxStatOK;
}

// The type to read follows the value already held, as in getVariadic. That is why the valued()
// test comes first: without a value there is no telling which type was passed.
OfxStatus Param::setVariadic(std::va_list args) {
  if (!_owner->isInstance() || !valued()) return kOfxStatErrBadHandle;
  const OfxStatus status = std::holds_alternative<double>(_value) ? set(va_arg(args, double))
                                                                  : set(va_arg(args, int));
  // Reported after the value is stored, so a listener that reads the parameter sees the new one. A
  // refused value is not reported; a clamped or unchanged one is.
  if (status == kOfxStatOK) _owner->pluginEdited(_name);
  return status;
}

// The flag is fixed for the life of the set and splits its uses: only a descriptor set accepts
// define, only an instance set lets its parameters be read or set.
ParamSet::ParamSet(bool instance) : _instance(instance), _props(paramSetProperties()) {}

// `param` may be null and is written only on success. The pointer stays good as further parameters
// are added, because the vector holds unique_ptrs and moves those, not the Param objects.
OfxStatus ParamSet::define(const char* type, const char* name, Param** param) {
  if (_instance) return kOfxStatErrBadHandle;
  if (type == nullptr) return kOfxStatErrUnknown;
  if (name == nullptr) return kOfxStatErrValue;
  if (find(name) != nullptr) return kOfxStatErrExists;
  std::optional<PropertySet> props = paramDescriptorProperties(type, name);
  if (!props) return isStandardUnofferedType(type) ? kOfxStatErrUnsupported : kOfxStatErrUnknown;
  _params.push_back(std::make_unique<Param>(*this, name, type, std::move(*props)));
  if (param != nullptr) *param = _params.back().get();
  return kOfxStatOK;
}

// A linear search by exact name; the first match is the only one, since define refuses duplicates.
// Callers must test for a null C string before it becomes a string_view.
Param* ParamSet::find(std::string_view name) {
  for (const auto& p : _params) {
    if (p->name() == name) return p.get();
  }
  return nullptr;
}

// The property sets are copied by value, so later changes to an instance do not reach the
// descriptors or other instances. The new set has its own fresh set properties and no listener;
// setEditListener must be called on it separately.
std::unique_ptr<ParamSet> ParamSet::instantiate() const {
  auto instance = std::make_unique<ParamSet>(true);
  for (const auto& descriptor : _params) {
    PropertySet props = descriptor->props();
    props.assign(kOfxPropType, Strings{kOfxTypeParameterInstance});
    // The owner has to be the new set: Param asks its owner whether it is an instance and sends
    // edits there. The set lives on the heap, so this address still holds after the unique_ptr is
    // returned.
    auto param = std::make_unique<Param>(*instance, descriptor->name(), descriptor->type(), std::move(props));
    param->_value = param->defaultValue();
    instance->_params.push_back(std::move(param));
  }
  return instance;
}

// Calling an empty std::function throws, and a set has no listener until one is installed, so
// edits before that are dropped.
void ParamSet::pluginEdited(const std::string& name) const {
  if (_listener) _listener(name);
}

// The suite: every call first turns its handles back into objects.
namespace {

// The property handle given back points into the new parameter, through which the plug-in goes on
// to set its defaults, range and options. On failure `*props` is left alone.
OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name, OfxPropertySetHandle* props) {
  ParamSet* set = ParamSet::fromHandle(h);
  if (set == nullptr) return kOfxStatErrBadHandle;
  Param* param = nullptr;
  const OfxStatus status = set->define(type, name, &param);
  if (status == kOfxStatOK && props != nullptr) *props = param->props().handle();
  return status;
}

// The parameter handle is required and the property handle optional. Every check comes before the
// first write, so a failed call changes neither output.
OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* out,
                         OfxPropertySetHandle* props) {
  ParamSet* set = ParamSet::fromHandle(h);
  if (set == nullptr) return kOfxStatErrBadHandle;
  // A null name is treated like one nobody defined.
  Param* param = name != nullptr ? set->find(name) : nullptr;
  if (param == nullptr) return kOfxStatErrUnknown;
  if (out == nullptr) return kOfxStatErrValue;
  *out = param->handle();
  if (props != nullptr) *props = param->props().handle();
  return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle h, OfxPropertySetHandle* props) {
  ParamSet* set = ParamSet::fromHandle(h);
  if (set == nullptr) return kOfxStatErrBadHandle;
  if (props == nullptr) return kOfxStatErrValue;
  *props = set->props().handle();
  return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle h, OfxPropertySetHandle* props) {
  Param* param = Param::fromHandle(h);
  if (param == nullptr) return kOfxStatErrBadHandle;
  if (props == nullptr) return kOfxStatErrValue;
  *props = param->props().handle();
  return kOfxStatOK;
}

// Values do not vary over time, so the timed forms are the plain ones.
OfxStatus getValue(OfxParamHandle h, std::va_list args) {
  // After getVariadic has read from `args` its position is unspecified here, so the callers do
  // nothing more with it than va_end.
  const Param* param = Param::fromHandle(h);
  return param == nullptr ? kOfxStatErrBadHandle : param->getVariadic(args);
}

OfxStatus setValue(OfxParamHandle h, std::va_list args) {
  Param* param = Param::fromHandle(h);
  return param == nullptr ? kOfxStatErrBadHandle : param->setVariadic(args);
}

OfxStatus paramGetValue(OfxParamHandle h, ...) {
  std::va_list args;
  va_start(args, h);
  const OfxStatus status = getValue(h, args);
  va_end(args);
  return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
  std::va_list args;
  // va_start takes the last named parameter, so reading begins after `time` and getValue finds the
  // output pointer first, just as in the untimed form.
  va_start(args, time);
  const OfxStatus status = getValue(h, args);
  va_end(args);
  return status;
}

OfxStatus paramSetValue(OfxParamHandle h, ...) {
  std::va_list args;
  va_start(args, h);
  const OfxStatus status = setValue(h, args);
  va_end(args);
  return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
  std::va_list args;
  // Starting after `time` leaves the new value as the first argument, whose type setVariadic picks
  // from the value held.
  va_start(args, time);
  const OfxStatus status = setValue(h, args);
  va_end(args);
  return status;
}

// Derivatives, integrals and copies concern animation curves, which this host has not.
OfxStatus paramGetDerivative(OfxParamHandle h, OfxTime, ...) {
  return Param::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrUnsupported;
}

OfxStatus paramGetIntegral(OfxParamHandle h, OfxTime, OfxTime, ...) {
  return Param::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrUnsupported;
}

OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime, const OfxRangeD*) {
  // Both handles are checked before the refusal, so a bad handle is still reported as such.
  if (Param::fromHandle(to) == nullptr || Param::fromHandle(from) == nullptr) return kOfxStatErrBadHandle;
  return kOfxStatErrUnsupported;
}

// No parameter has keys.
OfxStatus paramGetNumKeys(OfxParamHandle h, unsigned int* count) {
  if (Param::fromHandle(h) == nullptr) return kOfxStatErrBadHandle;
  if (count == nullptr) return kOfxStatErrValue;
  *count = 0;
  return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle h, unsigned int, OfxTime*) {
  // With no keys, every index is out of range.
  return Param::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrBadIndex;
}

OfxStatus paramGetKeyIndex(OfxParamHandle h, OfxTime, int, int*) {
  // A search for a key finds none, which is a plain failure and not a bad index; the output is not
  // written.
  return Param::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatFailed;
}

OfxStatus paramDeleteKey(OfxParamHandle h, OfxTime) {
  return Param::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatErrBadIndex;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle h) {
  // Deleting all of no keys succeeds, unlike deleting one particular key above.
  return Param::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

// Edit brackets group undo steps in interactive hosts; here they only check the handle.
OfxStatus paramEditBegin(OfxParamSetHandle h, const char*) {
  return ParamSet::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

OfxStatus paramEditEnd(OfxParamSetHandle h) {
  return ParamSet::fromHandle(h) == nullptr ? kOfxStatErrBadHandle : kOfxStatOK;
}

}  // namespace

// The entries are positional and must follow the order of OfxParameterSuiteV1. The compiler does
// not catch every swap: paramGetValue and paramSetValue have the same signature, as do
// paramGetValueAtTime, paramSetValueAtTime and paramGetDerivative.
const OfxParameterSuiteV1& parameterSuite() {
  static const OfxParameterSuiteV1 suite = {
      paramDefine,         paramGetHandle,    paramSetGetPropertySet, paramGetPropertySet,
      paramGetValue,       paramGetValueAtTime, paramGetDerivative,   paramGetIntegral,
      paramSetValue,       paramSetValueAtTime, paramGetNumKeys,      paramGetKeyTime,
      paramGetKeyIndex,    paramDeleteKey,    paramDeleteAllKeys,     paramCopy,
      paramEditBegin,      paramEditEnd,
  };
  return suite;
}

}  // namespace qv::ofxhost
