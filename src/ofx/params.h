// Copyright Quorvane. All rights reserved.
// Parameters: descriptors defined while the host describes an effect, and the instances an
// effect instance reads and writes.
//
// Descriptors are made by ImageEffectDescriptor::define*Param and live as long as that
// descriptor (one describe action). Instances are fetched through ImageEffect::fetch*Param,
// which checks the host's type of the parameter, and live as long as the effect instance.
// Labels, hints and option texts are UTF-8. Every failed host call throws
// Exception::Suite; the objects are used from the thread that the action runs on, and
// value reads may come from several render threads at once (the host's suite is
// thread-safe for them).
#pragma once

#include <string>

#include "ofx/api/core.h"
#include "ofx/enums.h"
#include "ofx/properties.h"

namespace OFX {

class GroupParamDescriptor;

class ParamDescriptor {
 public:
  ParamDescriptor(std::string name, ParamTypeEnum type, OfxPropertySetHandle props);
  virtual ~ParamDescriptor() = default;
  ParamDescriptor(const ParamDescriptor&) = delete;
  ParamDescriptor& operator=(const ParamDescriptor&) = delete;

  const std::string& getName() const { return _name; }
  ParamTypeEnum getType() const { return _type; }
  PropertySet& getPropertySet() { return _props; }

  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setScriptName(const std::string& name);
  void setHint(const std::string& hint);
  void setParent(const GroupParamDescriptor& group);
  void setIsSecret(bool secret);

 protected:
  std::string _name;
  ParamTypeEnum _type;
  PropertySet _props;
};

// A parameter that holds a value and can animate.
class ValueParamDescriptor : public ParamDescriptor {
 public:
  using ParamDescriptor::ParamDescriptor;
  void setAnimates(bool animates);
};

// An integer or double parameter: default, range and display range in its own type.
template <class T, ParamTypeEnum Type>
class NumberParamDescriptor : public ValueParamDescriptor {
 public:
  NumberParamDescriptor(std::string name, OfxPropertySetHandle props);
  void setDefault(T value);
  void setRange(T min, T max);
  void setDisplayRange(T min, T max);
};

class IntParamDescriptor : public NumberParamDescriptor<int, ParamTypeEnum::eParamTypeInteger> {
 public:
  using NumberParamDescriptor::NumberParamDescriptor;
};

class DoubleParamDescriptor : public NumberParamDescriptor<double, ParamTypeEnum::eParamTypeDouble> {
 public:
  using NumberParamDescriptor::NumberParamDescriptor;
};

class BooleanParamDescriptor : public ValueParamDescriptor {
 public:
  BooleanParamDescriptor(std::string name, OfxPropertySetHandle props);
  void setDefault(bool value);
};

class ChoiceParamDescriptor : public ValueParamDescriptor {
 public:
  ChoiceParamDescriptor(std::string name, OfxPropertySetHandle props);
  void setDefault(int index);
  void appendOption(const std::string& label);
};

class GroupParamDescriptor : public ParamDescriptor {
 public:
  GroupParamDescriptor(std::string name, OfxPropertySetHandle props);
  void setOpen(bool open);
};

class PageParamDescriptor : public ParamDescriptor {
 public:
  PageParamDescriptor(std::string name, OfxPropertySetHandle props);
  // Lists `param` on this page, after the children added before it.
  void addChild(const ParamDescriptor& param);
};

class PushButtonParamDescriptor : public ParamDescriptor {
 public:
  PushButtonParamDescriptor(std::string name, OfxPropertySetHandle props);
};

class Param {
 public:
  Param(std::string name, ParamTypeEnum type, OfxParamHandle handle, OfxPropertySetHandle props);
  virtual ~Param() = default;
  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;

  const std::string& getName() const { return _name; }
  ParamTypeEnum getType() const { return _type; }
  OfxParamHandle getHandle() const { return _handle; }
  PropertySet& getPropertySet() { return _props; }

  void setLabel(const std::string& label);
  void setEnabled(bool enabled);
  void setIsSecret(bool secret);

 protected:
  std::string _name;
  ParamTypeEnum _type;
  OfxParamHandle _handle;
  PropertySet _props;
};

// A parameter holding a value of type T; reads at a time give the animated value there.
template <class T, ParamTypeEnum Type>
class ValueParam : public Param {
 public:
  ValueParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle props);
  T getValue() const;
  T getValueAtTime(double time) const;
  void setValue(T value);
};

class IntParam : public ValueParam<int, ParamTypeEnum::eParamTypeInteger> {
 public:
  using ValueParam::ValueParam;
};

class DoubleParam : public ValueParam<double, ParamTypeEnum::eParamTypeDouble> {
 public:
  using ValueParam::ValueParam;
};

class BooleanParam : public ValueParam<bool, ParamTypeEnum::eParamTypeBoolean> {
 public:
  using ValueParam::ValueParam;
};

// The value of a choice is the index of its option.
class ChoiceParam : public ValueParam<int, ParamTypeEnum::eParamTypeChoice> {
 public:
  using ValueParam::ValueParam;
  int getNOptions() const;
  std::string getOption(int index) const;
  void resetOptions();
  void appendOption(const std::string& label);
};

class GroupParam : public Param {
 public:
  GroupParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle props);
};

class PushButtonParam : public Param {
 public:
  PushButtonParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle props);
};

}  // namespace OFX
