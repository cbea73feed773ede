// Copyright Quorvane. All rights reserved.
// Parameter descriptors and instances: the objects behind OfxParamSetHandle and
// OfxParamHandle.
//
// The host offers the parameter types the suite's effects use: integer, double,
// boolean, choice, group, page and push button. Describing defines descriptors (property
// sets only); an instance's set is a copy of them holding one value each, starting at
// the default. Values do not animate: the value is the same at every time, and setting
// it at a time sets it everywhere. Integer and double values are kept within their
// minimum and maximum; boolean values are 0 or 1; a choice value must name an option.
//
// Status codes: a value asked of a descriptor or of a parameter without a value (group,
// page, push button) is kOfxStatErrBadHandle, an unusable value kOfxStatErrValue.
// When a plug-in sets an instance value, the set reports the parameter's name to its
// listener, so the host can tell the plug-in about its own edit once the current
// action has returned.
#pragma once

#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ofx/api/param.h"
#include "tools/ofxhost/handle.h"
#include "tools/ofxhost/property_set.h"

namespace qv::ofxhost {

class ParamSet;

class Param : public Tagged<HandleKind::Param> {
 public:
  using Value = std::variant<std::monostate, int, double>;

  Param(ParamSet& owner, std::string name, std::string type, PropertySet props);

  const std::string& name() const { return _name; }
  const std::string& type() const { return _type; }
  PropertySet& props() { return _props; }
  const PropertySet& props() const { return _props; }
  const Value& value() const { return _value; }

  // Instance values. `set` keeps the value in range as described above.
  OfxStatus set(Value value);
  // A value written as text: a number, a boolean 0/1/true/false, or a choice's index or
  // option label.
  OfxStatus setFromText(std::string_view text);
  // The suite's variadic forms: the getter reads one pointer, the setter one value.
  OfxStatus getVariadic(std::va_list args) const;
  OfxStatus setVariadic(std::va_list args);

  OfxParamHandle handle() { return handleAs<OfxParamHandle>(); }
  static Param* fromHandle(OfxParamHandle handle) { return Tagged::fromHandle<Param>(handle); }

 private:
  friend class ParamSet;
  bool valued() const { return !std::holds_alternative<std::monostate>(_value); }
  Value defaultValue() const;

  ParamSet* _owner;
  std::string _name;
  std::string _type;
  PropertySet _props;
  Value _value;
};

class ParamSet : public Tagged<HandleKind::ParamSet> {
 public:
  using EditListener = std::function<void(const std::string& name)>;

  explicit ParamSet(bool instance);
  ParamSet(const ParamSet&) = delete;
  ParamSet& operator=(const ParamSet&) = delete;

  bool isInstance() const { return _instance; }

  // paramDefine: kOfxStatErrBadHandle on an instance, kOfxStatErrExists for a name
  // already defined, kOfxStatErrUnsupported for a standard type this host does not
  // offer, kOfxStatErrUnknown for any other type.
  OfxStatus define(const char* type, const char* name, Param** param);
  Param* find(std::string_view name);
  const std::vector<std::unique_ptr<Param>>& params() const { return _params; }
  PropertySet& props() { return _props; }

  // An instance's set: a copy of these descriptors, each holding its default value.
  std::unique_ptr<ParamSet> instantiate() const;
  void setEditListener(EditListener listener) { _listener = std::move(listener); }

  OfxParamSetHandle handle() { return handleAs<OfxParamSetHandle>(); }
  static ParamSet* fromHandle(OfxParamSetHandle handle) {
    return Tagged::fromHandle<ParamSet>(handle);
  }

 private:
  friend class Param;
  void pluginEdited(const std::string& name) const;

  bool _instance;
  PropertySet _props;
  std::vector<std::unique_ptr<Param>> _params;
  EditListener _listener;
};

// The table of parameter-suite functions the host hands out.
const OfxParameterSuiteV1& parameterSuite();

}  // namespace qv::ofxhost
