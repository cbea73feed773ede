// Copyright Quorvane. All rights reserved.
#include "ofx/params.h"

#include <type_traits>
#include <utility>

#include "ofx/api/param.h"
#include "ofx/exceptions.h"
#include "ofx/host.h"

namespace OFX {
namespace {

// The suite passes values through C varargs: int for integer, boolean and choice
// parameters, double for double parameters, both ways.
template <class T>
using Wire = std::conditional_t<std::is_same_v<T, double>, double, int>;

// Turns typed parameter calls into host property writes and parameter suite calls. Descriptors
// only write properties, while instances also read and write values through the suite, using the
// host's parameter handle. List properties, such as choice options and page children, grow by
// writing at the index equal to their current length. The number and value templates are defined
// here and instantiated for a fixed set of types, and the two setNumber overloads let one template
// body serve both int and double.
void setNumber(PropertySet& props, const char* name, int value) { props.setInt(name, value); }
void setNumber(PropertySet& props, const char* name, double value) { props.setDouble(name, value); }

}  // namespace

// The name is kept here as well as at the host, because setParent and addChild refer to other
// descriptors by it. The property handle is only viewed, not owned.
ParamDescriptor::ParamDescriptor(std::string name, ParamTypeEnum type, OfxPropertySetHandle props)
    : _name(std::move(name)), _type(type), _props(props) {}

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                const std::string& longLabel) {
  _props.setString(kOfxPropLabel, label);
  _props.setString(kOfxPropShortLabel, shortLabel);
  _props.setString(kOfxPropLongLabel, longLabel);
}

void ParamDescriptor::setScriptName(const std::string& name) { _props.setString(kOfxParamPropScriptName, name); }
void ParamDescriptor::setHint(const std::string& hint) { _props.setString(kOfxParamPropHint, hint); }
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
  // The link is stored as the group's name, so the group descriptor itself is not referenced after
  // this call.
  _props.setString(kOfxParamPropParent, group.getName());
}
void ParamDescriptor::setIsSecret(bool secret) { _props.setBool(kOfxParamPropSecret, secret); }

void ValueParamDescriptor::setAnimates(bool animates) { _props.setBool(kOfxParamPropAnimates, animates); }

template <class T, ParamTypeEnum Type>
NumberParamDescriptor<T, Type>::NumberParamDescriptor(std::string name, OfxPropertySetHandle props)
    : ValueParamDescriptor(std::move(name), Type, props) {}

template <class T, ParamTypeEnum Type>
void NumberParamDescriptor<T, Type>::setDefault(T value) {
  setNumber(_props, kOfxParamPropDefault, value);
}

template <class T, ParamTypeEnum Type>
void NumberParamDescriptor<T, Type>::setRange(T min, T max) {
  // Minimum and maximum are two separate host writes, with no check here that they are in order.
  // If the second throws, the new minimum stays in place.
  setNumber(_props, kOfxParamPropMin, min);
  setNumber(_props, kOfxParamPropMax, max);
}

template <class T, ParamTypeEnum Type>
void NumberParamDescriptor<T, Type>::setDisplayRange(T min, T max) {
  // Written to properties of their own, so the display range can be narrower than the range from
  // setRange without altering it.
  setNumber(_props, kOfxParamPropDisplayMin, min);
  setNumber(_props, kOfxParamPropDisplayMax, max);
}

// The member definitions are visible only in this source file, so each type and parameter kind
// used elsewhere needs an explicit instantiation here; a new number descriptor without one would
// fail to link.
template class NumberParamDescriptor<int, ParamTypeEnum::eParamTypeInteger>;
template class NumberParamDescriptor<double, ParamTypeEnum::eParamTypeDouble>;

BooleanParamDescriptor::BooleanParamDescriptor(std::string name, OfxPropertySetHandle props)
    : ValueParamDescriptor(std::move(name), ParamTypeEnum::eParamTypeBoolean, props) {}
void BooleanParamDescriptor::setDefault(bool value) { _props.setBool(kOfxParamPropDefault, value); }

ChoiceParamDescriptor::ChoiceParamDescriptor(std::string name, OfxPropertySetHandle props)
    : ValueParamDescriptor(std::move(name), ParamTypeEnum::eParamTypeChoice, props) {}
// The default is the zero-based position of an option, not its text, and it is not compared here
// with the options appended so far.
void ChoiceParamDescriptor::setDefault(int index) { _props.setInt(kOfxParamPropDefault, index); }
void ChoiceParamDescriptor::appendOption(const std::string& label) {
  // The current length is the next free index: with two options at 0 and 1, getDimension gives 2
  // and the new label becomes option 2.
  _props.setString(kOfxParamPropChoiceOption, label, _props.getDimension(kOfxParamPropChoiceOption));
}

GroupParamDescriptor::GroupParamDescriptor(std::string name, OfxPropertySetHandle props)
    : ParamDescriptor(std::move(name), ParamTypeEnum::eParamTypeGroup, props) {}
void GroupParamDescriptor::setOpen(bool open) { _props.setBool(kOfxParamPropGroupOpen, open); }

PageParamDescriptor::PageParamDescriptor(std::string name, OfxPropertySetHandle props)
    : ParamDescriptor(std::move(name), ParamTypeEnum::eParamTypePage, props) {}
void PageParamDescriptor::addChild(const ParamDescriptor& param) {
  // Children are listed by name, in the order of the calls. Adding the same parameter twice lists
  // it twice, as no search for an existing entry is made.
  _props.setString(kOfxParamPropPageChild, param.getName(), _props.getDimension(kOfxParamPropPageChild));
}

PushButtonParamDescriptor::PushButtonParamDescriptor(std::string name, OfxPropertySetHandle props)
    : ParamDescriptor(std::move(name), ParamTypeEnum::eParamTypePushButton, props) {}

// Holds two host handles: the parameter handle serves the value calls of the suite, and the
// property set serves labels, flags and options.
Param::Param(std::string name, ParamTypeEnum type, OfxParamHandle handle, OfxPropertySetHandle props)
    : _name(std::move(name)), _type(type), _handle(handle), _props(props) {}

void Param::setLabel(const std::string& label) { _props.setString(kOfxPropLabel, label); }
void Param::setEnabled(bool enabled) { _props.setBool(kOfxParamPropEnabled, enabled); }
void Param::setIsSecret(bool secret) { _props.setBool(kOfxParamPropSecret, secret); }

template <class T, ParamTypeEnum Type>
ValueParam<T, Type>::ValueParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle props)
    : Param(std::move(name), Type, handle, props) {}

template <class T, ParamTypeEnum Type>
T ValueParam<T, Type>::getValue() const {
  // The host writes through this pointer as an int or a double. A bool variable would be too small
  // for the int it stores, so the value is received in the wire type and converted afterwards.
  Wire<T> value{};
  throwIfFailed(Private::parameterSuite().paramGetValue(_handle, &value), "paramGetValue", _name);
  // For a boolean parameter any nonzero int becomes true.
  return static_cast<T>(value);
}

template <class T, ParamTypeEnum Type>
T ValueParam<T, Type>::getValueAtTime(double time) const {
  Wire<T> value{};
  // Same wire type rule as getValue; the time goes by value ahead of the output pointer, in the
  // order the suite's varargs call expects.
  throwIfFailed(Private::parameterSuite().paramGetValueAtTime(_handle, time, &value), "paramGetValueAtTime", _name);
  return static_cast<T>(value);
}

template <class T, ParamTypeEnum Type>
void ValueParam<T, Type>::setValue(T value) {
  // C varargs carry no type information, so the argument must have exactly the type the host will
  // read. The cast fixes it to int or double, whatever T is.
  throwIfFailed(Private::parameterSuite().paramSetValue(_handle, static_cast<Wire<T>>(value)), "paramSetValue", _name);
}

// One instantiation per value parameter class in the header. Integer and choice both carry an int
// but differ in the parameter type, so they are distinct classes and each needs its own line.
template class ValueParam<int, ParamTypeEnum::eParamTypeInteger>;
template class ValueParam<double, ParamTypeEnum::eParamTypeDouble>;
template class ValueParam<bool, ParamTypeEnum::eParamTypeBoolean>;
template class ValueParam<int, ParamTypeEnum::eParamTypeChoice>;

// The count is asked of the host each time rather than cached, so it follows resetOptions and
// appendOption at once.
int ChoiceParam::getNOptions() const { return _props.getDimension(kOfxParamPropChoiceOption); }
std::string ChoiceParam::getOption(int index) const { return _props.getString(kOfxParamPropChoiceOption, index); }
// Empties the option list only; the parameter's current value is not touched here. The next
// appendOption then starts again at index 0.
void ChoiceParam::resetOptions() { _props.reset(kOfxParamPropChoiceOption); }
void ChoiceParam::appendOption(const std::string& label) {
  // getNOptions is evaluated before the write, so the label lands just past the last existing
  // option.
  _props.setString(kOfxParamPropChoiceOption, label, getNOptions());
}

GroupParam::GroupParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle props)
    : Param(std::move(name), ParamTypeEnum::eParamTypeGroup, handle, props) {}

PushButtonParam::PushButtonParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle props)
    : Param(std::move(name), ParamTypeEnum::eParamTypePushButton, handle, props) {}

}  // namespace OFX
